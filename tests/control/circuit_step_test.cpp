// The state machine of an own circuit: its transitions, defrost sequences,
// operator overrides, shutdown, the alarm-override key and the leak relays.
#include <functional>

#include "Database/hooks/hooks.h"

#include "circuit_env.h"

namespace {

// Each test wires one circuit to a few fixed board points, writes the inputs, timers and
// parameters that a case needs, and then makes a pass through Run. Circuit_step does the work, and
// the tests read back the state, the circuit's timers and the parameters it wrote. Most cases
// build on the defaults of SetUp and change just what they are about. The second namespace adds
// the parameter hooks, so that a written command acts without a step.
constexpr int SOL_BP = 1, DEFR_BP = 2, HORN_BP = 6, KEY_BP = 41, SHUT_BP = 42, DOOR_BP = 43,
              CLEAN_BP = 44, LEAK_BP = 5;

// Stands in for the schedule lookup: whatever schedule is asked for, it answers with this one
// value. It lives outside the fixture, so SetUp has to clear it or a shutdown would carry over to
// the next test.
int schedule_active = 0;
int Schedule(int32_t, int32_t, int32_t, int32_t, int32_t) { return schedule_active; }

class Step : public Circuits {
 protected:
  // The defaults keep the machine at rest. The clock at 500 is before the defrost window, which
  // runs from 600 for 30 minutes to 630. The temperature equals the target of 35.0, and with a
  // range of 2.0 cut-out comes below 33.0 and cut-in from 37.0 up, so 35.0 moves neither state.
  void SetUp() override {
    Circuits::SetUp();
    schedule_active = 0;
    alarm_link.find_active_schedule = Schedule;
    Setup_circuits();
    Sensor(rfct_case_temp, 1, 1, 1, 1);
    Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1);
    Relay(rfct_temp_cntl, SOL_BP);
    Relay(rfct_defr, DEFR_BP);
    Db_putval(1, rfct_temp_cntl_enabl, 1, 1);
    Db_putfval(35.0f, rfct_target_temp, 1, 1);
    Db_putfval(2.0f, rfct_temp_range, 1, 1);
    Db_putval(1, rfct_defr_num_per_day, 1, 1);
    Db_putval(600, rfct_defr_start_time, 1, 1, 1);
    Db_putval(30, rfct_defr_interval, 1, 1);
    Time(500);
    Temp(35.0f);
    Current(1);
  }
  // These helpers are static so that the captureless lambdas in the tables can call them.
  static void Time(int hhmm) { Db_putval(hhmm, syst_current_time); }
  static void Temp(float t) { Set_analog(1, t); }
  // With an argument the circuit is first put into that state; without one it goes on from where
  // the last step left it, which is how the tests chain steps. One call is exactly one
  // Circuit_step.
  static int Run(int s = -1) {
    if (s >= 0) Set_state(s);
    Current(1);
    Circuit_step();
    return State();
  }
  static int Manual() { return Db_getval(rfct_manual_defr_state, 1, 1); }
  // A fresh unit for each row of a table.
  void SetUp_row() {
    // The calls stay paired: the framework's own SetUp is undone by the first row, and the unit of
    // the last row is left for the framework's TearDown.
    TearDown();
    SetUp();
  }
};

struct Row {
  const char* name;
  int from;
  std::function<void()> set;
  int to;
  std::function<void()> check;
};

// Each row is one step from a given state on a fresh unit, so rows can be added or moved freely.
// The numbers sit on the limits: 33.0 stays in and 32.9 cuts out, 37.0 cuts in and 36.9 does not.
// The last row shows that an alarm delay of 0 still loads 10 seconds.
TEST_F(Step, TransitionSummary) {
  auto nothing = [] {};
  const Row rows[] = {
      {"forced on", CS_CUTOUT, [] { Set_override(SOL_BP, 2), Set_digital(SOL_BP, 1); }, CS_MAN_ON,
       nothing},
      {"forced off", CS_DEFROST, [] { Set_override(SOL_BP, 2), Set_digital(SOL_BP, 0); },
       CS_MAN_OFF, nothing},
      {"override ended", CS_MAN_ON, nothing, CS_CUTOUT, nothing},
      {"override ended", CS_MAN_OFF, nothing, CS_CUTOUT, nothing},
      {"manual defrost", CS_CUTIN,
       [] {
         Db_putval(1, rfct_manual_defr_state, 1, 1);
         Db_putval(10, rfct_manual_defr_interval, 1, 1);
         Set_override(DEFR_BP, 2);
       },
       CS_MANUAL_DEFROST,
       [] {
         // Starting the manual defrost releases the operator override of the defrost relay, from 2
         // back to 0. The interval is in minutes and the timer in seconds: 10 x 60 = 600.
         EXPECT_EQ(Db_raw_get(digi_override_status, DEFR_BP), 0);
         EXPECT_EQ(Timer(CD_CT_MANUAL_DEFROST), 600);
       }},
      {"manual during defrost", CS_DEFROST,
       [] {
         // Clock and defrost number together describe a window defrost in progress. Without them
         // the step would leave the defrost as a passed window, and the row would not show that
         // the manual command is ignored.
         Time(600);
         refr_state.defrost_number[1][1] = 1;
         Db_putval(1, rfct_manual_defr_state, 1, 1);
       },
       CS_DEFROST, nothing},
      {"shutdown input", CS_CUTIN,
       [] {
         Input(rfct_shutdown_circ, SHUT_BP);
         Set_digital(SHUT_BP, 1);
         Db_putval(1, rfct_shutdown_oi_type, 1, 1);
       },
       CS_SHUTDOWN, nothing},
      {"window opens", CS_CUTIN, [] { Time(600); }, CS_DEFROST,
       [] { EXPECT_EQ(refr_state.defrost_number[1][1], 1); }},
      {"window with Manual Off", CS_CUTIN,
       [] {
         // A manual state of 2 holds the window's defrost back, and the number stays 0 because
         // none was started.
         Time(600);
         Db_putval(2, rfct_manual_defr_state, 1, 1);
       },
       CS_CUTIN, [] { EXPECT_EQ(refr_state.defrost_number[1][1], 0); }},
      {"cold: cut out", CS_CUTIN, [] { Temp(32.9f); }, CS_CUTOUT, nothing},
      {"at cut-out point", CS_CUTIN, [] { Temp(33.0f); }, CS_CUTIN, nothing},
      {"no solenoid stays in", CS_CUTIN,
       [] {
         // 20.0 is far below the cut-out point of 33.0, so it is the missing solenoid point alone
         // that keeps the circuit in.
         Temp(20.0f);
         Db_raw_put(rfct_temp_cntl, 0, 1, 1);
       },
       CS_CUTIN, nothing},
      {"no control", CS_CUTOUT, [] { Db_putval(0, rfct_temp_cntl_enabl, 1, 1); }, CS_CUTIN,
       nothing},
      {"valve control", CS_CUTOUT, [] { Db_putval(2, rfct_temp_cntl_enabl, 1, 1); }, CS_CUTIN,
       nothing},
      {"warm: cut in", CS_CUTOUT, [] { Temp(37.0f); }, CS_CUTIN, nothing},
      {"below cut-in point", CS_CUTOUT, [] { Temp(36.9f); }, CS_CUTOUT, nothing},
      {"window passed", CS_DEFROST, [] { refr_state.defrost_number[1][1] = 0; }, CS_DRIP,
       [] { EXPECT_EQ(Timer(CD_CT_ALARM_DELAY), 30 * 60); }},
      {"Manual Off ends defrost", CS_DEFROST,
       [] {
         Time(600);
         refr_state.defrost_number[1][1] = 1;
         Db_putval(2, rfct_manual_defr_state, 1, 1);
       },
       CS_DRIP, nothing},
      {"terminated", CS_DEFROST,
       [] {
         // The window is still open here, so the end can only come from the temperature: 45.0 is
         // over the termination point of 40.0.
         Time(600);
         refr_state.defrost_number[1][1] = 1;
         Db_putval(1, rfct_defr_term_type, 1, 1);
         Db_putfval(40.0f, rfct_defr_temp_term_sp, 1, 1);
         Temp(45.0f);
       },
       CS_DRIP, nothing},
      {"manual time over", CS_MANUAL_DEFROST,
       [] {
         Db_putval(1, rfct_manual_defr_state, 1, 1);
         Timer(CD_CT_MANUAL_DEFROST) = 0;
       },
       CS_DRIP,
       [] {
         // The command is cleared along with the timer; left at 1 it would ask for another manual
         // defrost.
         EXPECT_EQ(Manual(), 0);
         EXPECT_EQ(Timer(CD_CT_MANUAL_DEFROST), TIMER16_STOPPED);
       }},
      {"manual state reset", CS_MANUAL_DEFROST, [] { Timer(CD_CT_MANUAL_DEFROST) = 100; }, CS_DRIP,
       nothing},
      {"manual still on", CS_MANUAL_DEFROST,
       [] {
         // Both are needed to stay: the command still at 1 and time left. The row before has time
         // left but no command, and goes to drip-down.
         Db_putval(1, rfct_manual_defr_state, 1, 1);
         Timer(CD_CT_MANUAL_DEFROST) = 100;
       },
       CS_MANUAL_DEFROST, nothing},
      {"drip running", CS_DRIP, [] { Timer(CD_CT_DRIP) = 5; }, CS_DRIP, nothing},
      {"drip over, cold", CS_DRIP,
       [] {
         // A timer at 0 has run out, which differs from TIMER16_STOPPED, the idle value it is
         // given once the step has acted on it.
         Timer(CD_CT_DRIP) = 0;
         Db_putval(1, rfct_defr_skip_enable, 1, 1);
         Db_putval(123456, syst_current_tot_sec);
       },
       CS_CUTOUT,
       [] {
         EXPECT_EQ(Timer(CD_CT_DRIP), TIMER16_STOPPED);
         EXPECT_EQ(Timer(CD_CT_ALARM_DELAY), 30 * 60);
         EXPECT_EQ(Timer(CD_CT_POST_DEFROST), 20 * 60);
         EXPECT_EQ(Db_getval(rfct_defr_time_completed, 1, 1), 123456);
       }},
      {"drip over, warm", CS_DRIP,
       [] {
         Timer(CD_CT_DRIP) = 0;
         Temp(37.0f);
       },
       CS_CUTIN, nothing},
      {"shutdown gone", CS_SHUTDOWN, [] { Db_putval(0, almr_defrost_delay, 1, 1); }, CS_CUTOUT,
       [] { EXPECT_EQ(Timer(CD_CT_ALARM_DELAY), 10); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp_row();
    // The inputs go in before the single step. Run sets the starting state after them, so a row
    // cannot change its state from here.
    r.set();
    EXPECT_EQ(Run(r.from), r.to);
    r.check();
  }
}

TEST_F(Step, ManualDefrostOutlastingAWindow) {
  Db_putval(1, rfct_manual_defr_state, 1, 1);
  EXPECT_EQ(Run(CS_CUTOUT), CS_MANUAL_DEFROST);
  Time(600);  // the window opens during the manual defrost
  EXPECT_EQ(Run(), CS_MANUAL_DEFROST);
  // The clock stays at 600, so the window is still open and its defrost number still 0 when
  // drip-down is reached. That is why the next step goes to defrost and not back to refrigeration.
  Timer(CD_CT_MANUAL_DEFROST) = 0;  // its time is over
  EXPECT_EQ(Run(), CS_DRIP);
  EXPECT_EQ(Run(), CS_DEFROST);  // the window never started a defrost
  EXPECT_EQ(refr_state.defrost_number[1][1], 1);
}

// The defrost number stays at 1 after an early end and marks the window as served, so 615 starts
// nothing. At 630, which is 600 plus 30 minutes, the window is over and the number returns to 0,
// ready for the next one.
TEST_F(Step, DefrostEndedEarlyDoesNotRestartInItsWindow) {
  Db_putval(1, rfct_defr_term_type, 1, 1);
  Db_putfval(40.0f, rfct_defr_temp_term_sp, 1, 1);
  Temp(45.0f);
  Time(600);
  EXPECT_EQ(Run(CS_CUTIN), CS_DRIP);  // started and ended in one step
  Timer(CD_CT_DRIP) = 0;
  EXPECT_EQ(Run(), CS_CUTIN);
  Time(615);
  EXPECT_EQ(Run(), CS_CUTIN);
  Time(630);
  Run();
  EXPECT_EQ(refr_state.defrost_number[1][1], 0);
}

// A shutdown breaks off a defrost without drip-down. Its end leads to cut-out, even though the
// clock still stands inside the window.
TEST_F(Step, ShutdownDuringDefrostAndBack) {
  Time(600);
  EXPECT_EQ(Run(CS_CUTIN), CS_DEFROST);
  schedule_active = 1;
  EXPECT_EQ(Run(), CS_SHUTDOWN);
  schedule_active = 0;
  EXPECT_EQ(Run(), CS_CUTOUT);
}

// The timer is loaded with 0 and has run out at once, so one step passes through the manual
// defrost into drip-down and clears the command.
TEST_F(Step, ManualIntervalZeroEndsInTheFirstStep) {
  Db_putval(0, rfct_manual_defr_interval, 1, 1);
  Db_putval(1, rfct_manual_defr_state, 1, 1);
  EXPECT_EQ(Run(CS_CUTIN), CS_DRIP);
  EXPECT_EQ(Manual(), 0);
}

TEST_F(Step, ForcedSolenoidFreezesTheMachine) {
  Set_override(SOL_BP, 2);
  Set_digital(SOL_BP, 1);
  EXPECT_EQ(Run(CS_CUTIN), CS_MAN_ON);
  Time(600);  // nothing moves it while forced
  Temp(20.0f);
  EXPECT_EQ(Run(), CS_MAN_ON);
  Set_override(SOL_BP, 4);  // not automatic either: frozen as it stands
  EXPECT_EQ(Run(), CS_MAN_ON);
  Set_override(SOL_BP, 0);
  // The clock goes back before the release is stepped, so that the open window plays no part in
  // the result.
  Time(500);
  EXPECT_EQ(Run(), CS_CUTOUT);
}

// Asks for the shutdown decision directly, without a step. The leak input is in tenths of the
// limit's unit: 50.0 equals the cut-out of 500 and does not trip, 50.1 gives 501 and does.
TEST_F(Step, ShutdownConditions) {
  Db_putval(2, rfct_num_of_sensors_per_circ, 1, 1);
  Input(rfct_box_door, DOOR_BP, 1, 1, 2);
  Input(rfct_clean_oi, CLEAN_BP);
  Sensor(glob_leak_detect, LEAK_BP, 1);
  Db_putval(1, rfct_leak_monitor, 1, 1);
  Db_putval(500, rfct_leak_shutd_cutout, 1, 1);
  struct {
    const char* name;
    std::function<void()> set;
    int state;
    bool active;
  } cases[] = {
      {"nothing", [] {}, CS_CUTIN, false},
      {"schedule", [] { schedule_active = 2; }, CS_CUTIN, true},
      {"door without its switch", [] { Set_digital(DOOR_BP, 1); }, CS_CUTIN, false},
      {"door",
       [] {
         Set_digital(DOOR_BP, 1);
         Db_putval(1, rfct_box_door_enable, 1, 1);
         Db_putval(1, rfct_box_door_shutdown, 1, 1);
       },
       CS_CUTIN, true},
      {"door in defrost",
       [] {
         Set_digital(DOOR_BP, 1);
         Db_putval(1, rfct_box_door_enable, 1, 1);
         Db_putval(1, rfct_box_door_shutdown, 1, 1);
       },
       CS_DEFROST, false},
      {"leak below", [] { Set_analog(LEAK_BP, 50.0f), Db_putval(1, rfct_leak_shutdown, 1, 1); },
       CS_CUTIN, false},
      {"leak above", [] { Set_analog(LEAK_BP, 50.1f), Db_putval(1, rfct_leak_shutdown, 1, 1); },
       CS_CUTIN, true},
      {"clean switch", [] { Set_digital(CLEAN_BP, 1), Db_putval(1, rfct_clean_oi_enab, 1, 1); },
       CS_CUTIN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one unit, so every input and enable is cleared first. Otherwise the leak of
    // 50.1 would still be active in the clean switch case and make it pass for the wrong reason.
    schedule_active = 0;
    Set_digital(DOOR_BP, 0);
    Set_digital(CLEAN_BP, 0);
    Set_analog(LEAK_BP, 0.0f);
    for (int32_t p :
         {rfct_box_door_enable, rfct_box_door_shutdown, rfct_leak_shutdown, rfct_clean_oi_enab})
      Db_putval(0, p, 1, 1);
    c.set();
    // The state is part of the condition: the same open door shuts the circuit down in cut-in but
    // is ignored in defrost.
    Set_state(c.state);
    Current(1);
    EXPECT_EQ(Circuit_shutdown_active(), c.active);
  }
}

TEST_F(Step, CleanSwitchReleaseStartsThePostCleanHold) {
  Input(rfct_clean_oi, CLEAN_BP);
  Db_putval(1, rfct_clean_oi_enab, 1, 1);
  Db_putval(5, almr_post_clean_delay, 1, 1);
  // The circuit is placed in the middle of a cleaning, with the switch already off, so the first
  // call sees the release. It moves 3 to 4 and loads the hold of 5 minutes, 300 seconds.
  Db_putval(3, rfct_clean_oi_active, 1, 1);
  Timer(CD_CT_CLEAN) = 200;
  EXPECT_FALSE(Clean_switch_active(0, 0));
  EXPECT_EQ(Timer(CD_CT_CLEAN), TIMER16_STOPPED);
  EXPECT_EQ(Db_getval(rfct_clean_oi_active, 1, 1), 4);
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), 300);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 5);
  EXPECT_FALSE(Clean_switch_active(0, 0));  // held while the countdown runs
  EXPECT_EQ(Db_getval(rfct_clean_oi_active, 1, 1), 4);
  // The hold ends in the call that finds the countdown at 0. Only the return to 0 is checked
  // before the switch is used again.
  Timer(CD_CT_OVERRIDE) = 0;
  Clean_switch_active(0, 0);
  EXPECT_EQ(Db_getval(rfct_clean_oi_active, 1, 1), 0);
  Set_digital(CLEAN_BP, 1);
  EXPECT_TRUE(Clean_switch_active(0, 0));
}

// The key acts on its changes, not on its level: pressing it sends the checks once, holding it
// sends none, and releasing it loads the delay in minutes, 15 x 60 = 900.
TEST_F(Step, OverrideKeyCancelsTripsAndHoldsAlarmsOff) {
  Db_putval(2, rfct_num_of_sensors_per_circ, 1, 1);
  Db_putval(1, rfct_alarm_override_enabled, 1, 1);
  Db_raw_put(dbsy_digi_oi_bdpt_num, Code(KEY_BP), KEY_BP);
  Db_putval(KEY_BP, rfct_alarm_override_oi_bpidx, 1, 1);
  Run();
  EXPECT_TRUE(checks().empty());  // 0 as before: nothing
  Set_digital(KEY_BP, 1);
  Run();
  // Each value lies far on the harmless side of its alarm, 200 for the low ones and -200 for the
  // high ones, which cancels a pending trip. The order matters, since the lists are compared
  // element by element.
  std::vector<Check> want;
  for (int k = 1; k <= 2; k++) {
    want.push_back({alm_type::LO_CASE_TEMP, 1, 1, k, 200.0});
    want.push_back({alm_type::HI_CASE_TEMP, 1, 1, k, -200.0});
    want.push_back({alm_type::LO_CASE_DUAL, 1, 1, k, 200.0});
    want.push_back({alm_type::HI_CASE_DUAL, 1, 1, k, -200.0});
  }
  EXPECT_EQ(checks(), want);
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), 100);
  checks().clear();
  Run();
  EXPECT_TRUE(checks().empty());
  Set_digital(KEY_BP, 0);
  Db_putval(15, almr_override_delay, 1, 1);
  Run();
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), 15 * 60);
  EXPECT_TRUE(checks().empty());
  // A key whose point is free is ignored.
  Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, KEY_BP);
  Set_digital(KEY_BP, 1);
  // Stopped by hand, so that any load by the ignored key would show.
  Timer(CD_CT_OVERRIDE) = TIMER16_STOPPED;
  Run();
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), TIMER16_STOPPED);
}

TEST_F(Step, LeakHornSwitchesOutsideItsBand) {
  Sensor(glob_leak_detect, LEAK_BP, 1);
  Relay(rfct_leak_horn_relay, HORN_BP);
  Db_putval(1, rfct_leak_monitor, 1, 1);
  Db_putval(1, rfct_leak_horn_enable, 1, 1);
  Db_putval(3000, rfct_leak_horn_cutin, 1, 1);
  Db_putval(2900, rfct_leak_horn_cutout, 1, 1);
  struct {
    float input;  // ppm / 10
    int horn;
  } cases[] = {{300.0f, 0}, {300.1f, 1}, {295.0f, 1}, {290.0f, 1}, {289.9f, 0}, {295.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Set_analog(LEAK_BP, c.input);
    Run();
    EXPECT_EQ(Digital(HORN_BP), c.horn);
  }
}

}  // namespace

namespace {

// Runs with the task's hooks installed, so that writing the inhibit command takes effect within
// Db_putval itself.
class Inhibit : public Step {
 protected:
  void SetUp() override {
    Step::SetUp();
    // Saved before the install, and put back before the base TearDown, so that the hooks do not
    // reach into other tests.
    saved_ = hook_link;
    Refr_install_task();
  }
  void TearDown() override {
    hook_link = saved_;
    Step::TearDown();
  }
  hook_links saved_{};
};

TEST_F(Inhibit, CommandLoadsAndEndsTheHoldOffs) {
  Db_putval(7, almr_hi_case_temp, 1, 1, 1);
  Db_putval(55, acfg_trip_timer, 8);
  Db_putval(1234, acfg_pend_start, 8);
  Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 1);
  EXPECT_EQ(Timer(CD_CT_INHIBIT), 43200);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 8), 55);  // a start leaves the row alone
  // Ending the inhibit with 4 swaps its 12-hour timer for a hold-off of 10 minutes, 600 seconds.
  // It also rewrites the alarm's row, which the start had left at 55.
  Db_putval(4, rfct_mon_pt_alrm_inhibit, 1, 1);
  EXPECT_EQ(Timer(CD_CT_INHIBIT), TIMER16_STOPPED);
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), 600);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 10);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 8), 1000000);
  EXPECT_EQ(Db_getval(acfg_pend_start, 8), 0);
  Db_putval(0, rfct_mon_pt_alrm_inhibit, 1, 1);
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), TIMER16_STOPPED);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 0);
  // The remote window touches nothing.
  unit_type = JX;
  Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 1);
  // Switched back before the check, so the rest runs as before. Had the command acted, the timer
  // would read 43200 here.
  unit_type = QX;
  EXPECT_EQ(Timer(CD_CT_INHIBIT), TIMER16_STOPPED);
  // The hold-off ends by itself: the outputs step clears the command.
  Db_putval(4, rfct_mon_pt_alrm_inhibit, 1, 1);
  // Sets the hold-off as run out. No command is written after this, so the 0 found below comes
  // from Circuit_outputs.
  Timer(CD_CT_OVERRIDE) = 0;
  Current(1);
  Circuit_outputs();
  EXPECT_EQ(Db_getval(rfct_mon_pt_alrm_inhibit, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 0);
}

}  // namespace
