// Control temperature of an own circuit, the evaporator-pressure valve and
// the circuit load figure.
#include "circuit_env.h"

namespace {

constexpr int VALVE_BP = 31;

class Valve : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Setup_circuits();
    for (int k = 1; k <= 3; k++) Sensor(rfct_case_temp, k, 1, 1, k);
    Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1);
    Valve_out(rfct_temp_cntl_vo, VALVE_BP);
    Db_putval(2, rfct_temp_cntl_enabl, 1, 1);
    Db_putfval(35.0f, rfct_target_temp, 1, 1);
    Current(1);
  }
  static eepr_state& Rec() { return circuit_state.eepr[0][0]; }
  // Regulating from a settled record: no latch, no derivative, no integral.
  static void Settled(float temp) {
    Rec().full_open = 0;
    Rec().d_hold = 0;
    Rec().integral = 0;
    Rec().last_temp = temp;
  }
  static int Step(float temp, int mode = VALVE_REGULATE) {
    Set_analog(1, temp);
    Eepr_valve_step(0, 0, mode);
    return Analog_raw(VALVE_BP);
  }
};

TEST_F(Valve, ControlTemperatureByMethod) {
  Db_putval(3, rfct_num_of_sensors_per_circ, 1, 1);
  Set_analog(1, 40.0f);
  Set_analog(2, 30.0f);
  Set_analog(3, 50.0f);
  struct {
    int method, error_sensor;
    float expect;
  } cases[] = {
      {0, 0, 30.0f},        {1, 0, 50.0f},        {2, 0, 40.0f}, {3, 0, 40.0f},
      {4, 0, 30.0f},        {5, 0, 50.0f},        {0, 2, 40.0f}, {2, 2, 45.0f},
      {4, 2, NO_CASE_TEMP}, {6, 0, NO_CASE_TEMP}, {1, 3, 40.0f}, {2, 1, 40.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " error " << c.error_sensor);
    Db_putval(c.method, rfct_temp_cntl_method, 1, 1);
    for (int k = 1; k <= 3; k++)
      Db_putval(k == c.error_sensor ? 1 : 0, anlg_value_error, IDX_BPINDEX, k);
    EXPECT_NEAR(Circuit_control_temp(), c.expect, 0.01);
    EXPECT_NEAR(Db_getfval(rfct_temp_cntl_value, 1, 1), c.expect, 0.01);
  }
  // One sensor is always read alone, whatever the method; none gives 444.4.
  Db_putval(0, anlg_value_error, IDX_BPINDEX, 1);
  Db_putval(1, rfct_temp_cntl_method, 1, 1);
  Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1);
  EXPECT_NEAR(Circuit_control_temp(), 40.0f, 0.01);
  Db_putval(0, rfct_num_of_sensors_per_circ, 1, 1);
  EXPECT_NEAR(Circuit_control_temp(), NO_CASE_TEMP, 0.01);
}

TEST_F(Valve, TargetAndRangeFollowDualTemperature) {
  Db_putfval(20.0f, rfct_alt_target_temp, 1, 1);
  Db_putfval(3.0f, rfct_alt_temp_range, 1, 1);
  Db_putfval(1.5f, rfct_temp_range, 1, 1);
  Db_putval(1, rfct_temp_cntl_enabl, 1, 1);
  Input(rfct_dual_temp, 41);
  EXPECT_FLOAT_EQ(Circuit_target_temp(), 35.0f);
  EXPECT_FLOAT_EQ(Circuit_temp_range(), 1.5f);
  Set_digital(41, 1);
  EXPECT_FLOAT_EQ(Circuit_target_temp(), 35.0f);  // not enabled
  Db_putval(1, rfct_dual_temp_enable, 1, 1);
  EXPECT_FLOAT_EQ(Circuit_target_temp(), 20.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfct_current_target_temp, 1, 1), 20.0f);
  EXPECT_FLOAT_EQ(Circuit_temp_range(), 3.0f);
  Db_putval(2, rfct_temp_cntl_enabl, 1, 1);
  EXPECT_FLOAT_EQ(Circuit_temp_range(), 0.5f);
}

TEST_F(Valve, RoundsToTenthsHalfAwayFromZero) {
  Db_putval(2, rfct_num_of_sensors_per_circ, 1, 1);
  Db_putval(2, rfct_temp_cntl_method, 1, 1);
  Db_putfval(0.0f, rfct_target_temp, 1, 1);
  struct {
    float a, b, expect;
  } cases[] = {{-0.1f, 0.0f, -0.1f}, {0.1f, 0.0f, 0.1f}};
  for (const auto& c : cases) {
    Settled(0.0f);
    Set_analog(1, c.a);
    Set_analog(2, c.b);
    Eepr_valve_step(0, 0, VALVE_REGULATE);
    EXPECT_FLOAT_EQ(Rec().last_temp, c.expect);
  }
}

TEST_F(Valve, ProportionalBands) {
  Db_putval(0, rfct_eepr_intgr_period);  // no integral: the opening is P alone
  Db_putfval(2.0f, rfct_eepr_p_gain);
  struct {
    float temp;
    int raw;  // tenths of a percent
  } cases[] = {
      {35.1f, 0},   // error 0.1: inside the dead band
      {35.5f, 8},   // 0.4 x 2
      {36.0f, 27},  // error exactly 1.0: 0.9 x 2 x 1.5
      {36.1f, 30},  // 1.0 x 2 x 1.5
      {37.0f, 76},  // 1.9 x 2 x 2
      {34.0f, 0},   // below the target: closed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temp);
    Settled(c.temp);
    EXPECT_EQ(Step(c.temp), c.raw);
    EXPECT_FLOAT_EQ(Rec().integral, 0.0f);  // a period of 0 integrates nothing
  }
}

TEST_F(Valve, LargeErrorHoldsFullOpenUntilClose) {
  Settled(43.0f);
  Rec().reference = 30.0f;
  EXPECT_EQ(Step(43.0f), 1000);  // error 8.0 latches
  EXPECT_EQ(Rec().full_open, 1);
  EXPECT_EQ(Step(36.0f), 1000);  // 1.0: still held
  const int raw = Step(35.8f);   // 0.8: resumes from the reference
  EXPECT_EQ(Rec().full_open, 0);
  // Still falling, so the integral waits at the reference.
  EXPECT_FLOAT_EQ(Rec().integral, 30.0f);
  EXPECT_EQ(raw, 311);  // (0.7 x 1.5 + 30) %
}

TEST_F(Valve, IntegralStopsAtFullAndClearsAtClosed) {
  Settled(40.0f);
  Rec().integral = 99.9f;
  EXPECT_EQ(Step(40.0f), 1000);
  EXPECT_FLOAT_EQ(Rec().integral, 99.9f);
  Settled(30.0f);
  Rec().integral = 1.0f;
  EXPECT_EQ(Step(30.0f), 0);
  EXPECT_FLOAT_EQ(Rec().integral, 0.0f);
  // In between the integral takes its increment.
  Settled(36.0f);
  Rec().integral = 20.0f;
  Step(36.0f);
  EXPECT_NEAR(Rec().integral, 20.0f + 1.0f * 1.5f / 60.0f, 1e-5);
}

TEST_F(Valve, DerivativeHoldDecaysAndPausesIntegration) {
  Settled(35.0f);
  Rec().d_hold = 3.0f;
  int steps = 0;
  while (Rec().d_hold != 0.0f && steps < 20) {
    Step(35.0f);
    steps++;
  }
  EXPECT_EQ(steps, 10);
  // A falling temperature above the target holds a negative term: the
  // integral does not grow while the case is already cooling.
  Settled(37.0f);
  Rec().integral = 20.0f;
  Step(36.5f);
  EXPECT_LT(Rec().d_hold, 0.0f);
  EXPECT_FLOAT_EQ(Rec().integral, 20.0f);
}

TEST_F(Valve, ModesOverrideAndMissingOutput) {
  Settled(36.0f);
  Rec().reference = 25.0f;
  Step(36.0f);
  EXPECT_GT(Analog_raw(VALVE_BP), 0);
  EXPECT_EQ(Step(36.0f, VALVE_CLOSED), 0);
  EXPECT_EQ(Rec().full_open, 1);
  EXPECT_FLOAT_EQ(Rec().reference, 25.0f);
  Db_raw_put(anlg_current_value, 333, VALVE_BP);
  EXPECT_EQ(Step(36.0f, VALVE_HOLD), 333);
  Step(36.0f, VALVE_RESET);
  EXPECT_FLOAT_EQ(Rec().reference, 40.0f);
  // An operator-forced output shows the forced opening and nothing else.
  Db_putval(2, anlg_override_status, IDX_BPINDEX, VALVE_BP);
  Db_putval(55, anlg_override_value, IDX_BPINDEX, VALVE_BP);
  Settled(40.0f);
  EXPECT_EQ(Step(40.0f), 550);
  EXPECT_EQ(Step(40.0f, VALVE_CLOSED), 550);
  // Without a valve output the record stays in full reset.
  Db_raw_put(rfct_temp_cntl_vo, 0, 1, 1);
  Rec().reference = 12.0f;
  Step(40.0f);
  EXPECT_FLOAT_EQ(Rec().reference, 40.0f);
}

TEST_F(Valve, LoadFigure) {
  Db_putval(1, rfct_temp_cntl_enabl, 1, 1);
  Db_putfval(2.0f, rfct_temp_range, 1, 1);
  Set_state(CS_CUTOUT);
  auto run = [](float temp, int n) {
    Set_analog(1, temp);
    for (int i = 0; i < n; i++) {
      Circuit_control_temp();
      Mlc_load_calc();
    }
    return Db_getfval(rfct_mlc_loadvalue, 1, 1, 1);
  };
  Db_putfval(25.0f, rfct_mlc_loadvalue, 1, 1, 1);
  // The stored figure is in tenths, so the filter settles within 0.5 of 0.
  EXPECT_LE(run(33.0f, 40), 0.5f);   // cut-out point
  EXPECT_GT(run(37.0f, 40), 24.0f);  // cut-in point
  EXPECT_LE(run(37.0f, 40), 25.0f);
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), 1);
  EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, 1, 1, 1), 35.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_current, 1, 1, 1), 37.0f);
  EXPECT_FLOAT_EQ(run(60.0f, 80), 50.0f);  // held at 50
  EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_loadfactor, 1, 1, 1), 2.0f);
  // No range: 0 below the target, 25 at it.
  Db_putfval(0.0f, rfct_temp_range, 1, 1);
  EXPECT_LE(run(34.9f, 60), 0.5f);
  EXPECT_GT(run(35.0f, 60), 24.0f);
  // Defrost states, the post-defrost delay and a missing sensor count nothing.
  Set_state(CS_DEFROST);
  EXPECT_FLOAT_EQ(run(35.0f, 1), 0.0f);
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), 0);
  Set_state(CS_CUTIN);
  EXPECT_GT(run(35.0f, 1), 0.0f);
  Set_timer16(&Timer(CD_CT_POST_DEFROST), 100);
  EXPECT_FLOAT_EQ(run(35.0f, 1), 0.0f);
  Stop_timer16(&Timer(CD_CT_POST_DEFROST));
  Db_putval(1, anlg_value_error, IDX_BPINDEX, 1);
  EXPECT_FLOAT_EQ(run(35.0f, 1), 0.0f);
}

}  // namespace
