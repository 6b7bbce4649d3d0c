// Anti-sweat heaters by the store dewpoint, and the store humidity and
// dewpoint selectors that feed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit_env.h"

namespace {

class Antisweat : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Setup_circuits(1);
    Db_putval(1, rfct_antisweat_enable, 1, 1);
    Db_putval(20, rfct_antisweat_cycle, 1);
    Relay(rfct_antisweat, 5, 1, 1);
    Timer() = 0;  // decide at the first step
  }
  // A reference, so tests can set, tick and read the countdown in place. It needs 32 bits: a
  // period of 1440 minutes is 86400 s, above the 16-bit limit of 65535.
  static int32_t& Timer() { return refr_cd.group[1].circ[1].antisweat; }
  static void Dewpoint(float d) { Db_putfval(d, glob_calculated_dewpoint); }
  // Steps of one second (countdown tick, then the step); the relay's runs as
  // {value, seconds}.
  static std::vector<std::pair<int, int>> Runs(int seconds) {
    std::vector<std::pair<int, int>> runs;
    for (int s = 0; s < seconds; s++) {
      // The tick comes first: a phase of 600 s loaded at step 1 reaches 0 at step 601, so it lasts
      // exactly 600 steps.
      Tick_timer32(&Timer());
      Antisweat_control();
      const int v = Digital(5);
      if (runs.empty() || runs.back().first != v) runs.push_back({v, 0});
      runs.back().second++;
    }
    return runs;
  }
};

TEST_F(Antisweat, RelayPhasesByTheDewpointBand) {
  using R = std::vector<std::pair<int, int>>;
  // At 32.5 the share is 2.5 / 10 = 0.25, so 300 s of the 1200 s period are on and 900 s off. The
  // state is the one after 2400 s, hence 0 for the cycling rows, which end in an off phase.
  struct Row {
    float dewpoint;
    R runs;
    int state;
  } rows[] = {
      {35.0f, R{{1, 600}, {0, 600}, {1, 600}, {0, 600}}, 0},  // half the band: cycling
      {30.0f, R{{0, 2400}}, 0},                               // the low end: off
      {40.0f, R{{1, 2400}}, 1},                               // the high end: on
      {32.5f, R{{1, 300}, {0, 900}, {1, 300}, {0, 900}}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dewpoint);
    // Relay, state and countdown start afresh, so no row inherits a phase of the row before.
    Set_digital(5, 0);
    Db_putval(0, rfct_antisweat_state, 1, 1);
    Timer() = 0;
    Dewpoint(r.dewpoint);
    EXPECT_EQ(Runs(2400), r.runs);
    EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), r.state);
  }
}

TEST_F(Antisweat, StateAndCounterOfEachPhase) {
  Dewpoint(35.0f);
  Antisweat_control();
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 2);
  EXPECT_EQ(Db_getval(rfct_antisweat_cycle_counter, 1, 1), 600);
  // Ends the on phase early; the next decision is the off phase, the other 600 s of the 1200 s
  // period.
  Timer() = 0;
  Antisweat_control();
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfct_antisweat_cycle_counter, 1, 1), 600);
  // A day-long period does not wrap.
  Db_putval(1440, rfct_antisweat_cycle, 1);
  // Above the band the whole period is one on phase: 1440 * 60 = 86400 s.
  Dewpoint(45.0f);
  Timer() = 0;
  Antisweat_control();
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 1);
  EXPECT_EQ(Db_getval(rfct_antisweat_cycle_counter, 1, 1), 86400);
  EXPECT_EQ(Timer(), 86400);
}

TEST_F(Antisweat, OffDuringDefrostThenANewCycleAtOnce) {
  Dewpoint(40.0f);
  EXPECT_EQ(Runs(100), (std::vector<std::pair<int, int>>{{1, 100}}));
  Set_state(CS_DEFROST);
  EXPECT_EQ(Runs(30), (std::vector<std::pair<int, int>>{{0, 30}}));
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 0);
  Set_state(CS_CUTIN);
  Antisweat_control();
  EXPECT_EQ(Digital(5), 1);
  // A full new period, not the 1101 s that were left of the first one after 100 steps.
  EXPECT_EQ(Timer(), 1200);
  // Controlled during defrost when asked to.
  Db_putval(1, rfct_antisw_cntl_during_defr, 1, 1);
  // Drip counts as part of the defrost here: only the option set above keeps the relay on.
  Set_state(CS_DRIP);
  EXPECT_EQ(Runs(30), (std::vector<std::pair<int, int>>{{1, 30}}));
}

TEST_F(Antisweat, ForcedRelayKeepsItsValueButTheCycleRuns) {
  Dewpoint(40.0f);
  // The dewpoint asks for on, so a relay still at 0 shows that the override wins, while the state
  // records the decision.
  Set_override(5, 1);
  Antisweat_control();
  EXPECT_EQ(Digital(5), 0);
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 1);
  // Without a relay the state is kept as well; a stopped countdown waits 60 s.
  Db_raw_put(rfct_antisweat, 0, 1, 1);
  // At 40.0 a decision would store 1, so a 0 after the step shows that the state was left alone.
  Db_putval(0, rfct_antisweat_state, 1, 1);
  Stop_timer32(&Timer());
  Antisweat_control();
  EXPECT_EQ(Timer(), 60);
  EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), 0);
}

// The output is the share in percent, raised to the minimum: 32.5 gives 25, or 30 with a minimum
// of 30. The state follows the dewpoint and not the output, so 29.0 with a minimum of 12.5 stays
// at state 0. No row resets the countdown, since the output is to follow the dewpoint at each
// step.
TEST_F(Antisweat, AnalogOutputShareOfTheBand) {
  Db_putval(1, rfct_antisweat_digi_anlg, 1, 1);
  Valve_out(rfct_anlg_antisweat, 31);
  struct Row {
    float dewpoint, minimum, percent;
    int state;
  } rows[] = {
      {32.5f, 0.0f, 25.0f, 2},  {32.5f, 30.0f, 30.0f, 2}, {30.0f, 0.0f, 0.0f, 0},
      {29.0f, 12.5f, 12.5f, 0}, {40.0f, 0.0f, 100.0f, 1}, {39.9f, 0.0f, 99.0f, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dewpoint);
    Dewpoint(r.dewpoint);
    Db_putfval(r.minimum, rfct_min_antisweat_percent, 1, 1);
    Antisweat_control();
    EXPECT_NEAR(Analog(31), r.percent, 0.05);
    EXPECT_EQ(Db_getval(rfct_antisweat_state, 1, 1), r.state);
  }
  // The last row left 99 percent at the output, so the 0 comes from the defrost state.
  Set_state(CS_MANUAL_DEFROST);
  Antisweat_control();
  EXPECT_EQ(Analog(31), 0.0f);
}

TEST_F(Antisweat, FourCircuitsStartSpreadOverThePeriod) {
  Configure_rack(1, 1, {0, 0, 0, 0}, 0);
  for (int c = 1; c <= 4; c++) {
    Db_putval(1, rfct_antisweat_enable, 1, c);
    Relay(rfct_antisweat, 10 + c, 1, c);
  }
  Db_putval(1440, rfct_antisweat_cycle, 1);
  Refr_init_control();
  EXPECT_EQ(refr_cd.group[1].circ[4].antisweat, 86400);  // no 16-bit wrap
  Db_putval(20, rfct_antisweat_cycle, 1);
  // Loads the countdowns again for the shorter period: circuit c of 4 waits c / 4 of 1200 s, that
  // is c * 300 s.
  Refr_init_control();
  // -1 marks a relay not yet seen on; the loop stores only the first second it is on. At 45.0 the
  // first decision switches the relay on, so that second shows when the countdown ended.
  std::vector<int> first_on(4, -1);
  // The pass writes the store dewpoint from its sensors: one at 45.0.
  Db_putval(2, rfct_dewpoint_method);
  Db_putval(1, hvac_num_dept_sensors);
  Db_raw_put(dbsy_anlg_si_bdpt_num, Code(1), 1);
  Db_raw_put(glob_dewpoint_sensor, 1, 1);
  Set_analog(1, 45.0f);
  Run_message_loop_for(50);  // half a tick off the passes
  // One second more than the longest wait of 1200 s.
  for (int s = 1; s <= 1201; s++) {
    Run_message_loop_for(1000);
    for (int c = 0; c < 4; c++)
      if (first_on[c] < 0 && Digital(11 + c)) first_on[c] = s;
  }
  // 5, 10, 15 and 20 minutes after start-up.
  EXPECT_EQ(first_on, (std::vector<int>{300, 600, 900, 1200}));
}

// ---- Selectors -------------------------------------------------------------

class Selectors : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Setup_circuits(1);
  }
  // Sensor i of a selector's map on analog point i, with an error flag.
  static void Sensor_i(int32_t map, int i, float v, int error = 0) {
    // The point needs an address to count as allocated; the map then names point i as sensor i.
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(i), i);
    Db_raw_put(map, i, i);
    Set_analog(i, v);
    Db_putval(error, anlg_value_error, IDX_BPINDEX, i);
  }
};

// Sensor 3 is in error and must not count: with its 90.0 the highest would be 90.0 and the average
// 60.0 instead of 45.0. Methods 3 and 4 give the readings of sensors 1 and 2.
TEST_F(Selectors, MethodsOverTheValidSensors) {
  Sensor_i(glob_inside_humidity, 1, 40.0f);
  Sensor_i(glob_inside_humidity, 2, 50.0f);
  Sensor_i(glob_inside_humidity, 3, 90.0f, 1);
  Db_putval(3, hvac_num_humi_sensors);
  struct Row {
    int method;
    float want;
  } rows[] = {{0, 40.0f}, {1, 50.0f}, {2, 45.0f}, {3, 40.0f}, {4, 50.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.method);
    Db_putval(r.method, rfct_humi_calc_method);
    float v = -1;
    EXPECT_TRUE(Select_inside_humidity(&v));
    EXPECT_FLOAT_EQ(v, r.want);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_inside_humidity), r.want);
  }
}

// Without a valid sensor the call returns false and leaves the caller's value at -1. The stored
// value depends on the method: 5 and 2 keep it, 0 and 1 write 800.0 and -800.0. The keeping rows
// come first because the others overwrite the 12.3.
TEST_F(Selectors, NoValidSensor) {
  Sensor_i(glob_dewpoint_sensor, 1, 40.0f, 1);
  Sensor_i(glob_dewpoint_sensor, 2, 41.0f, 1);
  Sensor_i(glob_dewpoint_sensor, 3, 42.0f, 1);
  Db_putval(3, hvac_num_dept_sensors);
  Db_putfval(12.3f, rfct_inside_dewpoint);
  struct Row {
    int method;
    float left;
  } rows[] = {{5, 12.3f}, {2, 12.3f}, {0, 800.0f}, {1, -800.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.method);
    Db_putval(r.method, rfct_dept_sensor_to_use);
    float v = -1;
    EXPECT_FALSE(Select_inside_dewpoint(&v));
    EXPECT_FLOAT_EQ(v, -1);
    EXPECT_FLOAT_EQ(Db_getfval(rfct_inside_dewpoint), r.left);
  }
}

// With one sensor the lowest, highest and average are the same, and even method 7 returns its
// reading.
TEST_F(Selectors, OneSensorWhateverTheMethod) {
  Sensor_i(glob_dewpoint_sensor, 1, 38.5f);
  Db_putval(1, hvac_num_dept_sensors);
  for (int method : {0, 1, 2, 7}) {
    Db_putval(method, rfct_dept_sensor_to_use);
    float v = 0;
    EXPECT_TRUE(Select_inside_dewpoint(&v)) << method;
    EXPECT_FLOAT_EQ(v, 38.5f);
  }
  // The store dewpoint of the pass follows the sensor.
  Db_putval(2, rfct_dewpoint_method);
  Run_seconds(1);
  EXPECT_FLOAT_EQ(Db_getfval(glob_calculated_dewpoint), 38.5f);
}

}  // namespace
