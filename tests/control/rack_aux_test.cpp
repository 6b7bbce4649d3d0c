// Rack auxiliaries: load statistics, alarm overrides, case lights, rail
// heaters, leak relays and the node status of a case.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Database/engine/hook_registry.h"
#include "Database/hooks/hooks.h"
#include "circuit_env.h"
#include "devices/node_msg.h"
#include "slib/msgbuf.h"

namespace {

class RackAux : public Circuits {
 protected:
  static std::vector<msg_buf>& sent() {
    static std::vector<msg_buf> s;
    return s;
  }
  static std::vector<std::pair<int, int>>& refreshes() {
    static std::vector<std::pair<int, int>> r;
    return r;
  }
  void SetUp() override {
    Circuits::SetUp();
    sent().clear();
    refreshes().clear();
    node_msg_capture = [](const msg_buf* m) { sent().push_back(*m); };
    saved_hooks_ = hook_link;
    hook_link.global_refresh = [](int s, int l) { refreshes().push_back({s, l}); };
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    hook_link = saved_hooks_;
    Circuits::TearDown();
  }
  // Rack 1, group 1 with circuits of these types, control started.
  static void Start_rack(std::vector<int> types) {
    Configure_rack(1, 1, std::move(types), 0);
    Start();
    Start();
  }
  // Scalar points: relay output, digital input and analog input b.
  static void Scalar_relay(int32_t map, int b) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, Code(b), b);
    Db_raw_put(map, b);
  }
  static void Scalar_input(int32_t map, int b) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, Code(b), b);
    Db_raw_put(map, b);
  }
  static void Scalar_sensor(int32_t map, int b) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(b), b);
    Db_raw_put(map, b);
  }
  // Relay or sensor of element i of a one-index map.
  static void Relay_at(int32_t map, int b, int i, int j = 0) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, Code(b), b);
    if (j) Db_raw_put(map, b, i, j);
    else Db_raw_put(map, b, i);
  }
  static void Sensor_at(int32_t map, int b, int i) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(b), b);
    Db_raw_put(map, b, i);
  }

 private:
  hook_links saved_hooks_{};
};

// ---- Load statistics -------------------------------------------------------

class LoadStats : public RackAux {
 protected:
  // Group 1 floats on load; its circuits are subcoolers, which have no load
  // figure of their own, so the figures set here stay as set.
  void SetUp() override {
    RackAux::SetUp();
    Start_rack({1, 1, 1});
    Db_putval(4, rfsg_float_on_type, 1);
    Db_putval(255, syst_io_network_status);
    now_ = 1000000;
  }
  static void Figure(int c, int k, float f, int status = 1) {
    Db_putfval(f, rfct_mlc_loadfactor, 1, c, k);
    Db_putval(status, rfct_mlc_status, 1, c, k);
  }
  // One run of the statistics `seconds` after the previous, at minute m.
  void Run_at(int seconds, int minute) {
    now_ += seconds;
    Db_putval(now_, syst_current_tot_sec);
    Db_putval(minute, syst_current_day_min);
    Refr_mlc_statistics();
  }
  static std::pair<int, int> Selected() {
    return {Db_getval(rfct_mlc_circuit, 1), Db_getval(rfct_mlc_case, 1)};
  }
  int32_t now_ = 0;
};

TEST_F(LoadStats, SelectionTakesTheFirstOfTheHighestValidFigures) {
  struct Row {
    const char* what;
    std::vector<std::vector<float>> figures;  // {circuit, case, figure, status}
    int excluded;                             // circuit not included, 0 none
    std::pair<int, int> want;
  } rows[] = {
      {"equal highest: lower circuit stays",
       {{2, 1, 1.5f, 1}, {1, 3, 1.5f, 1}, {1, 1, 1.0f, 1}},
       0,
       {1, 3}},
      {"equal highest in one circuit: lower case", {{1, 4, 0.8f, 1}, {1, 2, 0.8f, 1}}, 0, {1, 2}},
      {"all statuses 0", {{1, 1, 1.5f, 0}, {2, 2, 1.9f, 0}}, 0, {0, 0}},
      {"a figure of 0 is never selected", {{1, 1, 0.0f, 1}}, 0, {0, 0}},
      {"invalid status hides a higher figure", {{1, 1, 1.9f, 0}, {3, 5, 0.2f, 1}}, 0, {3, 5}},
      {"excluded circuit is ignored", {{2, 1, 1.9f, 1}, {3, 1, 0.4f, 1}}, 2, {3, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (int c = 1; c <= 3; c++) {
      Db_putval(c == r.excluded ? 0 : 1, rfct_mlc_include_circuit, 1, c);
      for (int k = 1; k <= 15; k++) Figure(c, k, 0.0f, 0);
    }
    for (const auto& f : r.figures) Figure(int(f[0]), int(f[1]), f[2], int(f[3]));
    Db_putval(9, rfct_mlc_circuit, 1);  // a selection that is no longer valid
    Db_putval(9, rfct_mlc_case, 1);
    Run_at(60, 30);
    EXPECT_EQ(Selected(), r.want);
  }
}

TEST_F(LoadStats, MinutesGoToTheSelectedCaseOrToAllOk) {
  Figure(2, 3, 1.2f);
  Run_at(0, 100);  // first run: one minute, and a candidate selects anew
  EXPECT_EQ(Selected(), (std::pair<int, int>{2, 3}));
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 2, 3), 1);
  Run_at(59, 101);  // less than a minute: nothing
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 2, 3), 1);
  Run_at(91, 102);  // 150 s after the last run: two minutes
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 2, 3), 3);

  Figure(2, 3, 1.2f, 0);  // the selected case loses its figure
  Run_at(60, 103);
  EXPECT_EQ(Selected(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(Db_getval(rfct_mlc_today_min_all_ok, 1), 1);
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 2, 3), 3);
  EXPECT_EQ(refreshes().back(), (std::pair<int, int>{6379, 4}));
}

TEST_F(LoadStats, NothingWithoutNetworkOrClock) {
  Figure(1, 1, 1.0f);
  Db_putval(0, syst_io_network_status);
  Run_at(60, 30);
  EXPECT_EQ(Selected(), (std::pair<int, int>{0, 0}));
  Db_putval(255, syst_io_network_status);
  now_ = -60;
  Run_at(60, 30);  // the clock not set: tot_sec 0
  EXPECT_EQ(Selected(), (std::pair<int, int>{0, 0}));
  EXPECT_TRUE(refreshes().empty());
}

TEST_F(LoadStats, ANewSelectionReseedsTheFloat) {
  Figure(1, 1, 1.0f);
  Run_at(60, 31);
  ASSERT_EQ(Selected(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(refr_state.load_float_pi[1].state, 3);
  refr_state.load_float_pi[1].state = 1;
  Figure(2, 1, 1.5f);
  Run_at(60, 32);  // not a quarter hour, selection valid: no new selection
  EXPECT_EQ(Selected(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(refr_state.load_float_pi[1].state, 1);
  Run_at(60, 45);
  EXPECT_EQ(Selected(), (std::pair<int, int>{2, 1}));
  EXPECT_EQ(refr_state.load_float_pi[1].state, 3);
  refr_state.load_float_pi[1].state = 1;
  Run_at(60, 60);  // selected anew, same result: the float keeps its state
  EXPECT_EQ(refr_state.load_float_pi[1].state, 1);
}

TEST_F(LoadStats, DayRollOverAveragesInSixteenBits) {
  Run_at(60, 1439);
  Db_putval(120, rfct_mlc_today_min, 1, 2, 3);
  Db_putval(60, rfct_mlc_week_avg, 1, 2, 3);
  Db_putval(30, rfct_mlc_month_avg, 1, 2, 3);
  Db_putval(1440, rfct_mlc_today_min, 1, 1, 1);
  Db_putval(1440, rfct_mlc_week_avg, 1, 1, 1);
  Db_putval(1440, rfct_mlc_month_avg, 1, 1, 1);
  Db_putval(700, rfct_mlc_week_avg_all_ok, 1);
  Run_at(60, 0);
  EXPECT_EQ(Db_getval(rfct_mlc_week_avg, 1, 2, 3), 68);   // (360 + 120) / 7
  EXPECT_EQ(Db_getval(rfct_mlc_month_avg, 1, 2, 3), 33);  // (870 + 120) / 30
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 2, 3), 0);
  // 1440 x 29 + 1440 = 43200 still fits the unsigned 16-bit sum.
  EXPECT_EQ(Db_getval(rfct_mlc_week_avg, 1, 1, 1), 1440);
  EXPECT_EQ(Db_getval(rfct_mlc_month_avg, 1, 1, 1), 1440);
  // All-OK had 1 + 1 minutes today when the day rolled.
  EXPECT_EQ(Db_getval(rfct_mlc_week_avg_all_ok, 1), (700 * 6 + 2) / 7);
  EXPECT_EQ(Db_getval(rfct_mlc_today_min_all_ok, 1), 0);
}

// ---- Alarm overrides -------------------------------------------------------

class Overrides : public RackAux {
 protected:
  void SetUp() override {
    RackAux::SetUp();
    Start_rack({0, 2});
  }
  static int32_t& Rack_timer() { return refr_cd.rack[1].alarm_override; }
};

TEST_F(Overrides, RackOverrideCountsDownAndEnds) {
  Db_putval(60, refr_rack_alarm_duration, 1);
  Db_putval(3, refr_rack_alarm_override, 1);
  Refr_alarm_override_timers();
  EXPECT_EQ(Rack_timer(), 3600);
  EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 1);
  EXPECT_EQ(checks(), (std::vector<Check>{{alm_type::ALARMS_SUSPEND, 1, 0, 0, 0}}));

  Rack_timer() = 1234;
  Refr_alarm_override_timers();
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 1234);
  EXPECT_EQ(checks().size(), 1u);

  Rack_timer() = 0;
  Refr_alarm_override_timers();
  EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 0);
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 0);
  EXPECT_EQ(Rack_timer(), -1);
  EXPECT_EQ(checks().back(), (Check{alm_type::ALARMS_SUSPEND, 1, 0, 0, 1}));
  EXPECT_EQ(checks().size(), 2u);
}

TEST_F(Overrides, CancelReleasesOnce) {
  Db_putval(3, refr_rack_alarm_override, 1);
  Refr_alarm_override_timers();
  Refr_alarm_override_timers();
  checks().clear();
  Db_putval(2, refr_rack_alarm_override, 1);
  Refr_alarm_override_timers();
  EXPECT_EQ(checks(), (std::vector<Check>{{alm_type::ALARMS_SUSPEND, 1, 0, 0, 1}}));
  EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 0);
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 0);
  EXPECT_EQ(Rack_timer(), -1);
}

TEST_F(Overrides, OverrideLeftRunningEndsAfterARestart) {
  Db_putval(1, refr_rack_alarm_override, 1);
  Db_putval(1, rfct_soft_alarm_override, 1, 1, 4);
  Refr_init_control();  // a restart: every countdown stopped
  Run_seconds(1);
  EXPECT_EQ(Db_getval(refr_rack_alarm_override, 1), 0);
  EXPECT_EQ(Db_getval(rfct_soft_alarm_override, 1, 1, 4), 0);
  int releases = 0;
  for (const Check& c : checks()) releases += c == Check{alm_type::ALARMS_SUSPEND, 1, 0, 0, 1};
  EXPECT_EQ(releases, 1);
}

TEST_F(Overrides, CaseOverrideClearsOwnCircuitAlarmsOnly) {
  for (int c : {1, 2}) {
    Db_putval(2, rfct_soft_alarm_duration, 1, c, 3);
    Db_putval(3, rfct_soft_alarm_override, 1, c, 3);
  }
  Refr_alarm_override_timers();
  EXPECT_EQ(refr_cd.group[1].circ[1].case_override[3], 120);
  EXPECT_EQ(refr_cd.group[1].circ[2].case_override[3], 120);
  EXPECT_EQ(Db_getval(rfct_soft_alarm_override, 1, 2, 3), 1);
  // The own circuit's case alarms are fed values that cannot trip; the case
  // controller's circuit (type 2) gets none.
  EXPECT_EQ(checks(), (std::vector<Check>{{alm_type::LO_CASE_TEMP, 1, 1, 3, 200.0},
                                          {alm_type::HI_CASE_TEMP, 1, 1, 3, -200.0},
                                          {alm_type::LO_CASE_DUAL, 1, 1, 3, 200.0},
                                          {alm_type::HI_CASE_DUAL, 1, 1, 3, -200.0}}));
  static int rebuilds;
  rebuilds = 0;
  hook_link.current_screen = [] { return int32_t{20101}; };
  hook_link.request_refresh = [](int mode) { rebuilds += mode == 4; };
  Run_seconds(119);
  EXPECT_EQ(Db_getval(rfct_soft_alarm_time_remaining, 1, 1, 3), 1);
  EXPECT_EQ(rebuilds, 0);
  Run_seconds(1);
  EXPECT_EQ(Db_getval(rfct_soft_alarm_override, 1, 1, 3), 0);
  EXPECT_EQ(Db_getval(rfct_soft_alarm_time_remaining, 1, 1, 3), 0);
  EXPECT_EQ(rebuilds, 2);
  EXPECT_EQ(checks().size(), 4u);  // no alarm call at the end
}

// ---- Case lights -----------------------------------------------------------

class CaseLights : public RackAux {
 protected:
  void SetUp() override {
    RackAux::SetUp();
    Start_rack({0});
    Switch(0);
  }
  // The switch's own hook allocates and frees the inputs it uses; both are
  // configured again here, so every switch sees both.
  static void Switch(int sw) {
    Db_putval(sw, refr_case_lights_ovr_switch);
    Scalar_input(refr_case_lights_on, 41);
    Scalar_input(refr_case_lights_off, 42);
  }
  static void Inputs(int on, int off) {
    Set_digital(41, on);
    Set_digital(42, off);
  }
  static std::vector<int> States() {
    std::vector<int> s;
    for (const msg_buf& m : sent()) s.push_back(m.body[2]);
    return s;
  }
};

TEST_F(CaseLights, StateByTheSwitchAndTheInputs) {
  struct Row {
    int sw, on, off, state;
  } rows[] = {
      {1, 0, 1, 2}, {2, 0, 1, 0}, {3, 0, 1, 2}, {4, 0, 1, 2},
      {1, 1, 0, 1}, {2, 1, 1, 1}, {3, 1, 0, 1}, {4, 1, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "switch " << r.sw << " on " << r.on << " off " << r.off);
    Case_lights_reset();
    sent().clear();
    Switch(r.sw);
    Inputs(r.on, r.off);
    Case_lights_control();
    ASSERT_EQ(sent().size(), 1u);
    const msg_buf& m = sent()[0];
    EXPECT_EQ(m.fc, FC_ZMX);
    EXPECT_EQ(m.subaddr, 0xFF);
    EXPECT_EQ(m.trans, 23);
    EXPECT_EQ(m.len, 3);
    EXPECT_EQ(m.body[0], 0x63);
    EXPECT_EQ(m.body[1], 0x00);
    EXPECT_EQ(m.body[2], r.state);
    Case_lights_control();  // nothing changed: nothing sent
    EXPECT_EQ(sent().size(), 1u);
  }
}

TEST_F(CaseLights, TimedOverrideFallsBackToAutomatic) {
  Switch(1);
  Db_putval(1, refr_case_lights_timeout);
  Inputs(1, 0);
  Run_seconds(1);  // loads 60 s
  Run_seconds(59);
  EXPECT_EQ(States(), (std::vector<int>{1}));
  Run_seconds(1);
  EXPECT_EQ(States(), (std::vector<int>{1, 0}));
  Run_seconds(120);
  EXPECT_EQ(States(), (std::vector<int>{1, 0}));
  Inputs(0, 0);  // the input goes off: switch 1 turns the lights off, untimed
  Run_seconds(1);
  EXPECT_EQ(States(), (std::vector<int>{1, 0, 2}));
}

TEST_F(CaseLights, UntimedStateStaysUntilAnInputChanges) {
  Switch(3);
  Db_putval(0, refr_case_lights_timed);
  Inputs(0, 1);
  Run_seconds(7200);
  EXPECT_EQ(States(), (std::vector<int>{2}));
  Inputs(0, 0);
  Run_seconds(1);
  EXPECT_EQ(States(), (std::vector<int>{2, 0}));
  // Disabling sends automatic once.
  Inputs(1, 0);
  Run_seconds(1);
  Switch(0);
  Run_seconds(5);
  EXPECT_EQ(States(), (std::vector<int>{2, 0, 1, 0}));
}

TEST_F(CaseLights, LongTimeoutDoesNotWrap) {
  Switch(1);
  Db_putval(9999, refr_case_lights_timeout);
  Inputs(1, 0);
  Case_lights_control();
  EXPECT_EQ(refr_cd.case_lights, 9999 * 60);
}

// ---- Rail heaters ----------------------------------------------------------

class Rail : public RackAux {
 protected:
  void SetUp() override {
    RackAux::SetUp();
    // Stored as a loaded database holds them: the hooks would free and
    // allocate the points the test assigns.
    for (int32_t p : {rail_relay_count, rail_dewpoint_method}) Hook_set_put(p, nullptr);
    Start_rack({0});
    Db_putval(2, rail_dewpoint_method);
    Scalar_sensor(rail_dewpoint, 1);
  }
  // Relay states of n relays over `calls` calls, one string per relay.
  static std::vector<std::string> Trace_relays(int n, int calls) {
    std::vector<std::string> t(n);
    for (int i = 0; i < calls; i++) {
      Rail_dewpoint_control();
      for (int r = 0; r < n; r++) t[r] += Digital(10 + r) ? '1' : '0';
    }
    return t;
  }
};

TEST_F(Rail, DutyBetweenTheSetPoints) {
  struct Row {
    float dewpoint;
    int at_low, at_high, duty;
  } rows[] = {
      {35.0f, 20, 60, 40},   // half way
      {30.0f, 20, 60, 20},   // at the lower set point
      {25.0f, 20, 60, 20},   // below: the lower duty
      {45.0f, 20, 60, 80},   // above: extrapolated
      {60.0f, 20, 60, 100},  // held at 100
      {60.0f, 50, 10, 0},    // falling duty, held at 0
      {-5.0f, 20, 60, 20},   // a negative dewpoint counts as 0
  };
  Db_putval(1, rail_relay_count);
  Db_putfval(30.0f, rail_dew_spoint2, 1);
  Db_putfval(40.0f, rail_dew_spoint, 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dewpoint);
    Db_putval(r.at_low, rail_duty_cycle, 1);
    Db_putval(r.at_high, rail_duty_cycle2, 1);
    Set_analog(1, r.dewpoint);
    Rail_reset();
    Rail_dewpoint_control();
    EXPECT_EQ(Db_getval(rail_current_duty, 1), r.duty);
    EXPECT_FLOAT_EQ(Db_getfval(rail_current_dewpoint), r.dewpoint < 0 ? 0.0f : r.dewpoint);
  }
}

TEST_F(Rail, RelaysCycleAtTheirOffsets) {
  Db_putval(2, rail_relay_count);
  Db_putval(1, rail_cycle_time);  // 60 calls
  Relay_at(rail_heat_relay, 10, 1);
  Relay_at(rail_heat_relay, 11, 2);
  Set_analog(1, 20.0f);  // below both set points: rail_duty_cycle
  for (int r : {1, 2}) {
    Db_putfval(30.0f, rail_dew_spoint2, r);
    Db_putfval(40.0f, rail_dew_spoint, r);
  }
  Db_putval(0, rail_duty_cycle, 1);
  Db_putval(50, rail_duty_cycle, 2);
  auto t = Trace_relays(2, 180);
  // Nothing at the first call; relay 1 at call 1 of each cycle for one call
  // even at duty 0; relay 2 from call 31 for 30 + 1 calls.
  for (int call : {0, 2, 59, 60, 62, 120}) EXPECT_EQ(t[0][call], '0') << call;
  for (int call : {1, 61, 121}) EXPECT_EQ(t[0][call], '1') << call;
  EXPECT_EQ(t[1].substr(0, 31), std::string(31, '0'));
  EXPECT_EQ(t[1].substr(31, 31), std::string(31, '1'));
  EXPECT_EQ(t[1].substr(62, 29), std::string(29, '0'));
  EXPECT_EQ(t[1][91], '1');
}

TEST_F(Rail, NothingWithoutRelays) {
  Set_analog(1, 35.0f);
  Rail_dewpoint_control();
  EXPECT_EQ(refr_state.rail_heat_time, 0u);
  EXPECT_FLOAT_EQ(Db_getfval(rail_current_dewpoint), 0.0f);
}

// ---- Leak detectors --------------------------------------------------------

class Leak : public RackAux {
 protected:
  void SetUp() override {
    RackAux::SetUp();
    Start_rack({0});
    Db_putval(1, glob_leak_number_of_detectors);
    Sensor_at(glob_leak_detect, 1, 1);
    Db_putval(1, glob_leak_alarm_relay_enable, 1);
    Relay_at(glob_leak_alarm_relay, 10, 1);
    Db_putval(2, glob_leak_num_of_shunt_relay, 1);
    Relay_at(glob_leak_shunt_relay, 11, 1, 1);
    Relay_at(glob_leak_shunt_relay, 12, 1, 2);
  }
  static std::string Relays() {
    return std::string() + char('0' + Digital(10)) + char('0' + Digital(11)) +
           char('0' + Digital(12));
  }
};

TEST_F(Leak, RelaysSwitchBeyondTheirPointsOnly) {
  struct Row {
    float reading;
    const char* relays;
  } rows[] = {
      {100.0f, "000"},                   // exactly the alarm cut-in
      {100.1f, "100"}, {300.0f, "100"},  // exactly the shunt cut-in
      {300.1f, "111"}, {290.0f, "111"},  // exactly the shunt cut-out
      {289.9f, "100"}, {90.0f, "100"},   // exactly the alarm cut-out
      {89.9f, "000"},
  };
  for (const Row& r : rows) {
    Set_analog(1, r.reading);
    Leak_detector_control();
    EXPECT_EQ(Relays(), r.relays) << r.reading;
  }
}

TEST_F(Leak, DelaysAndUnreadableDetector) {
  Db_putval(3, glob_leak_alarm_predelay, 1);
  Set_analog(1, 150.0f);
  Leak_detector_control();  // starts the on delay
  EXPECT_EQ(Relays(), "000");
  for (int s = 0; s < 3; s++) {
    Refr_tick_leak_timers();
    Leak_detector_control();
  }
  EXPECT_EQ(Relays(), "100");
  // A detector whose input does not read leaves its relays alone.
  Db_raw_put(dbsy_anlg_si_bdpt_num, 0, 1);
  Set_analog(1, 500.0f);
  Leak_detector_control();
  EXPECT_EQ(Relays(), "100");
}

// ---- Node status of a case -------------------------------------------------

TEST_F(RackAux, NodeStatusOfACase) {
  Start_rack({0, 2});
  EXPECT_EQ(Get_circuit_node_status(1, 1, 1), -1);  // no sensor
  // Case sensor on controller board node 2 (board point 9).
  Db_raw_put(dbsy_anlg_si_bdpt_num, Code(9), 9);
  Db_raw_put(rfct_case_temp, 9, 1, 1, 1);
  for (int st : {0, 1, 2}) {
    Db_putval(st, dbsy_node_status, 3, 2);
    EXPECT_EQ(Get_circuit_node_status(1, 1, 1), st);
  }
  // On a rack controller: the module's status.
  Db_raw_put(dbsy_anlg_si_bdpt_num, 1000 * 3 + 100 * 4 + 7, 9);
  Db_putval(1, dbsy_node_status_rco, 7, 4);
  Db_putval(0, dbsy_node_status, 3, 2);
  EXPECT_EQ(Get_circuit_node_status(1, 1, 1), 1);
  // A case controller at node address 12.
  EXPECT_EQ(Get_circuit_node_status(1, 2, 5), -1);
  Db_raw_put(4705, 12, 3);
  Db_raw_put(rfzmx_addr, 3, 1, 2, 5);
  Db_putval(2, dbsy_node_status, 5, 12);
  EXPECT_EQ(Get_circuit_node_status(1, 2, 5), 2);
}

}  // namespace
