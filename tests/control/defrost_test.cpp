// Defrost of own circuits: schedule windows and the skip, termination by its
// methods, the master hot-gas valve, the fan restart and the case alarms.
#include "control/refr/defrost.h"
#include "circuit_env.h"

namespace {

class Defrost : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Setup_circuits(2);
    Db_putval(3, rfct_num_of_sensors_per_circ, 1, 1);
    Current(1);
  }
  static void Window(int d, int hhmm) { Db_putval(hhmm, rfct_defr_start_time, 1, 1, d); }
  static void Time(int hhmm) { Db_putval(hhmm, syst_current_time); }
  static int Relay_flag(int k) { return refr_state.term_relay[1][1][k]; }
};

TEST_F(Defrost, WindowArithmetic) {
  struct {
    int start, minutes, end, time;
    bool inside;
  } cases[] = {
      {2350, 30, 2420, 10, true},     // past midnight: 23:50..00:20
      {2350, 30, 2420, 2355, true},   //
      {2350, 30, 2420, 20, false},    //
      {2350, 30, 2420, 2349, false},  //
      {1045, 30, 1115, 1114, true},   // 45 + 30 = 75 minutes: 11:15
      {1045, 30, 1115, 1115, false},  //
      {1045, 30, 1115, 1044, false},  //
      {600, 180, 900, 859, true},     //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "+" << c.minutes << " at " << c.time);
    EXPECT_EQ(Hhmm_add(c.start, c.minutes), c.end);
    EXPECT_EQ(Hhmm_in_window(c.start, c.minutes, c.time), c.inside);
  }
}

TEST_F(Defrost, DueWindowsAndMinimumTime) {
  Db_putval(2, rfct_defr_num_per_day, 1, 1);
  Window(1, 600);
  Window(2, 610);
  Db_putval(30, rfct_defr_interval, 1, 1);
  Time(615);
  EXPECT_EQ(Defrost_due(), 2);  // overlapping: the higher number
  Time(605);
  EXPECT_EQ(Defrost_due(), 1);
  Time(640);
  EXPECT_EQ(Defrost_due(), 0);
  // Minimum time 30 over an interval of 20: the window lasts 30 minutes and
  // no sensor ends the defrost within it.
  Db_putval(1, rfct_defr_num_per_day, 1, 1);
  Db_putval(20, rfct_defr_interval, 1, 1);
  Db_putval(30, rfct_min_defr_time, 1, 1);
  Time(625);
  EXPECT_EQ(Defrost_due(), 0);
  Db_putval(1, rfct_min_defr_enable, 1, 1);
  EXPECT_EQ(Defrost_due(), 1);
  Db_putval(1, rfct_defr_term_type, 1, 1);
  Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1);
  Sensor(rfct_case_temp, 1, 1, 1, 1);
  Set_analog(1, 80.0f);  // far above the set point
  refr_state.defrost_number[1][1] = 1;
  Set_state(CS_DEFROST);
  EXPECT_TRUE(Defrost_termination());
  Time(630);
  EXPECT_FALSE(Defrost_termination());
}

TEST_F(Defrost, SkipAfterARecentDefrost) {
  Db_putval(1, rfct_defr_num_per_day, 1, 1);
  Window(1, 600);
  Time(610);
  const int32_t now = 1000000;
  Db_putval(now, syst_current_tot_sec);
  Db_putval(now - 1800, rfct_defr_time_completed, 1, 1);
  Db_putval(1, rfct_defr_min_time_between, 1, 1);
  Db_putfval(50.0f, rfct_defr_skip_override_sp, 1, 1);
  struct {
    int enable, override_on;
    float dewpoint;
    int due;
  } cases[] = {
      {0, 0, 0.0f, 1},   // no skip
      {1, 0, 60.0f, 0},  // skipped
      {1, 1, 50.0f, 0},  // override, dewpoint not above
      {1, 1, 50.1f, 1},  // override applies
  };
  for (const auto& c : cases) {
    Db_putval(c.enable, rfct_defr_skip_enable, 1, 1);
    Db_putval(c.override_on, rfct_defr_skip_override, 1, 1);
    Db_putfval(c.dewpoint, glob_calculated_dewpoint);
    EXPECT_EQ(Defrost_due(), c.due);
  }
  // An hour after completion, or a completion time "ahead" by wrapping, is
  // measured as elapsed seconds.
  Db_putval(0, rfct_defr_skip_override, 1, 1);
  Db_putval(now - 3600, rfct_defr_time_completed, 1, 1);
  EXPECT_EQ(Defrost_due(), 1);
  Db_putval(INT32_MAX - 100, rfct_defr_time_completed, 1, 1);
  Db_putval(INT32_MIN + 100, syst_current_tot_sec);  // 201 s later, across the wrap
  EXPECT_EQ(Defrost_due(), 0);
}

TEST_F(Defrost, TerminationMethods) {
  for (int k = 1; k <= 3; k++) Sensor(rfct_anlg_defr_term, k, 1, 1, k);
  Set_analog(1, 45.0f);
  Set_analog(2, 52.0f);
  Set_analog(3, 60.0f);
  Db_putfval(50.0f, rfct_defr_temp_term_sp, 1, 1);
  Db_putval(0, rfct_defr_term_type, 1, 1);
  Set_state(CS_DEFROST);
  struct {
    int method, each_case;
    bool goes_on;
    int flags[3];
  } cases[] = {
      {0, 1, true, {1, 1, 1}},    // case 1 still at or below 50
      {1, 1, false, {0, 0, 0}},   // case 2 above 50
      {0, 0, true, {1, 1, 1}},    // case 1 only
      {1, 0, true, {1, 1, 1}},    // case 1 only
      {3, 1, true, {1, 0, 0}},    // per case
      {5, 1, false, {0, 0, 0}},   // sensor 2 only
      {4, 1, true, {1, 1, 1}},    // sensor 1 only
      {2, 1, false, {0, 0, 0}},   // mean 52.3 above 50
      {19, 1, true, {1, 1, 1}},   // beyond the 15th case: goes on
      {255, 1, true, {1, 1, 1}},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " each " << c.each_case);
    for (int k = 1; k <= 3; k++) refr_state.term_relay[1][1][k] = 7;
    Db_putval(c.method, rfct_defr_term_method, 1, 1);
    Db_putval(c.each_case, rfct_term_input_each_case, 1, 1);
    EXPECT_EQ(Defrost_termination(), c.goes_on);
    for (int k = 1; k <= 3; k++) EXPECT_EQ(Relay_flag(k), c.flags[k - 1]) << "case " << k;
  }
  // Average: an invalid sensor is left out; none valid ends the defrost.
  Db_putval(2, rfct_defr_term_method, 1, 1);
  Db_putval(1, anlg_value_error, IDX_BPINDEX, 3);
  EXPECT_TRUE(Defrost_termination());  // (45 + 52) / 2 = 48.5
  Db_putfval(48.5f, rfct_defr_temp_term_sp, 1, 1);
  EXPECT_TRUE(Defrost_termination());  // the mean exactly at the set point
  Db_putfval(48.4f, rfct_defr_temp_term_sp, 1, 1);
  EXPECT_FALSE(Defrost_termination());
  Db_putfval(50.0f, rfct_defr_temp_term_sp, 1, 1);
  for (int k = 1; k <= 3; k++) Db_putval(1, anlg_value_error, IDX_BPINDEX, k);
  EXPECT_FALSE(Defrost_termination());
  // Inputs: more than half still off goes on.
  for (int k = 1; k <= 3; k++) Input(rfct_digi_defr_term, 40 + k, 1, 1, k);
  Db_putval(2, rfct_defr_term_type, 1, 1);
  Set_digital(41, 1);
  EXPECT_TRUE(Defrost_termination());
  Set_digital(42, 1);
  EXPECT_FALSE(Defrost_termination());
}

TEST_F(Defrost, HotGasReturnAndManualTermination) {
  Sensor(rfsg_hot_gas_return, 9, 1);
  Db_putval(4, rfct_defr_term_type, 1, 1);
  Db_putfval(49.6f, rfct_defr_temp_term_sp, 1, 1);  // whole degrees: 50
  Set_state(CS_DEFROST);
  Set_analog(9, 50.0f);
  EXPECT_TRUE(Defrost_termination());
  Set_analog(9, 50.1f);
  EXPECT_FALSE(Defrost_termination());
  // A manual defrost ends only by its time unless manual termination is on.
  Set_state(CS_MANUAL_DEFROST);
  EXPECT_TRUE(Defrost_termination());
  Db_putval(1, rfct_defr_man_term_enable, 1, 1);
  EXPECT_FALSE(Defrost_termination());
}

TEST_F(Defrost, MasterHotGasValveStaysOpenWhileAnotherDefrosts) {
  Relay(rfct_defr_mast_hot_gas_vlv, 9, 1);
  Set_digital(9, 1);
  Db_putval(1, rfct_defr_type, 1, 1);
  Db_putval(1, rfct_defr_type, 1, 2);
  Set_state(CS_DRIP, 1);
  Set_state(CS_DEFROST, 2);
  Current(1);
  Master_hot_gas_release();
  EXPECT_EQ(Digital(9), 1);
  Set_state(CS_DRIP, 2);
  Master_hot_gas_release();
  EXPECT_EQ(Digital(9), 0);
}

TEST_F(Defrost, FanRestart) {
  Relay(rfct_fan_cntl, 5);
  Db_putval(1, rfct_defr_fan_delay_cntl, 1, 1);
  // By time: when the countdown has run out.
  Db_putval(1, rfct_defr_strt_fan_ontime, 1, 1);
  Db_putval(2, rfct_defr_fan_delay_time_sp, 1, 1);
  refr_state.take_care_of_fans[1][1] = 1;
  Fan_delay();
  EXPECT_EQ(Timer(CD_CT_FAN_DELAY), 120);
  EXPECT_EQ(Digital(5), 0);
  Timer(CD_CT_FAN_DELAY) = 0;
  Fan_delay();
  EXPECT_EQ(Digital(5), 1);
  EXPECT_EQ(refr_state.take_care_of_fans[1][1], 0);
  EXPECT_EQ(Timer(CD_CT_FAN_DELAY), TIMER16_STOPPED);
  // By temperature: the defrost sensor of the current case at or below the
  // fan start point.
  Set_digital(5, 0);
  refr_state.take_care_of_fans[1][1] = 1;
  Db_putval(0, rfct_defr_strt_fan_ontime, 1, 1);
  Db_putfval(15.0f, rfct_defr_fan_start_temp_sp, 1, 1);
  Sensor(rfct_anlg_defr_term, 2, 1, 1, 1);
  Set_current_case(1);
  Set_analog(2, 15.1f);
  Fan_delay();
  EXPECT_EQ(Digital(5), 0);
  Set_analog(2, 15.0f);
  Fan_delay();
  EXPECT_EQ(Digital(5), 1);
  // A fan output held by the operator is left alone.
  Set_digital(5, 0);
  Set_override(5, 2);
  refr_state.take_care_of_fans[1][1] = 1;
  Fan_delay();
  EXPECT_EQ(Digital(5), 0);
  EXPECT_EQ(refr_state.take_care_of_fans[1][1], 0);
}

TEST_F(Defrost, CaseAlarmsSuppressedOnlyClear) {
  Sensor(rfct_case_temp, 1, 1, 1, 1);
  Set_analog(1, 40.0f);
  Db_putval(0, almr_hi_case_temp, 1, 1, 1);
  Db_putval(1, almr_lo_case_temp, 1, 1, 1);
  Db_putfval(45.0f, acfg_setpoint, 1);  // high alarm at 45
  Db_putfval(20.0f, acfg_setpoint, 2);  // low alarm at 20
  Set_current_case(1);
  Case_temp_alarms(false);
  std::vector<Check> want = {{alm_type::LO_CASE_DUAL, 1, 1, 1, 200.0},
                             {alm_type::HI_CASE_DUAL, 1, 1, 1, -200.0},
                             {alm_type::LO_CASE_TEMP, 1, 1, 1, 40.0},
                             {alm_type::HI_CASE_TEMP, 1, 1, 1, 40.0}};
  EXPECT_EQ(checks(), want);
  // Suppressed: 40 is below the high set point (can clear it) and above the
  // low one (can clear it too).
  checks().clear();
  Case_temp_alarms(true);
  want = {{alm_type::LO_CASE_DUAL, 1, 1, 1, 200.0},
          {alm_type::HI_CASE_DUAL, 1, 1, 1, -200.0},
          {alm_type::HI_CASE_TEMP, 1, 1, 1, 40.0},
          {alm_type::LO_CASE_TEMP, 1, 1, 1, 40.0}};
  EXPECT_EQ(checks(), want);
  // 50 would trip the high alarm: not handed to it.
  checks().clear();
  Set_analog(1, 50.0f);
  Case_temp_alarms(true);
  want = {{alm_type::LO_CASE_DUAL, 1, 1, 1, 200.0},
          {alm_type::HI_CASE_DUAL, 1, 1, 1, -200.0},
          {alm_type::LO_CASE_TEMP, 1, 1, 1, 50.0}};
  EXPECT_EQ(checks(), want);
  // Dual temperature: the roles swap; the dual rows are missing.
  Input(rfct_dual_temp, 41);
  Set_digital(41, 1);
  Db_putval(1, rfct_dual_temp_enable, 1, 1);
  checks().clear();
  Case_temp_alarms(true);
  want = {{alm_type::LO_CASE_TEMP, 1, 1, 1, 200.0}, {alm_type::HI_CASE_TEMP, 1, 1, 1, -200.0}};
  EXPECT_EQ(checks(), want);
  checks().clear();
  Case_temp_alarms(false);
  want = {{alm_type::LO_CASE_TEMP, 1, 1, 1, 200.0},
          {alm_type::HI_CASE_TEMP, 1, 1, 1, -200.0},
          {alm_type::LO_CASE_DUAL, 1, 1, 1, 50.0},
          {alm_type::HI_CASE_DUAL, 1, 1, 1, 50.0}};
  EXPECT_EQ(checks(), want);
}

}  // namespace
