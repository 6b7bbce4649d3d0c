// Single-coil units: stages on one after another and off in reverse order
// with their minimum run, dehumidifying on the discharge dewpoint with the
// bypass damper trimmed, and the condenser fans.
#include "hvac_stage_env.h"

namespace {

class HvacSc4 : public HvacStages {
 protected:
  static constexpr int LO = 30, HI = 31;
  void SetUp() override {
    HvacStages::SetUp();
    Unit(1, 3);
    Db_putval(FAN_TWO_SPEED, hvfn_fan_type, 1);
    Relay(hvfn_lo_speed, LO, 1);
    Relay(hvfn_hi_speed, HI, 1);
    for (int s = 1; s <= 4; s++) Relay(hvcl_cool_stages_outp, STAGE_RELAY + s - 1, 1, s);
  }
  static uint32_t On_delay(int s) { return hvac_state.hvac_units[1].on_delay[HVAC_GROUP_COOL][s]; }
  static uint32_t Off_delay(int s) {
    return hvac_state.hvac_units[1].off_delay[HVAC_GROUP_COOL][s];
  }
  // Runs until stage s has status st; the runs taken, -1 after limit.
  static int Runs_until(int s, int st, int limit) {
    for (int i = 1; i <= limit; i++) {
      Step();
      if (Cool(s) == st) return i;
    }
    return -1;
  }
};

// From all off with the fan at low: the motor delay, then a stage delay
// more for each further stage; the fan goes high.
TEST_F(HvacSc4, StagesComeOnOneAfterAnother) {
  Set_analog(ZONE, 80.0f);
  Run_control();
  Step();
  const uint32_t want[] = {10, 190, 370, 550};
  for (int s = 1; s <= 4; s++) {
    EXPECT_EQ(On_delay(s), want[s - 1]) << s;
    EXPECT_EQ(Cool(s), 14);
  }
  EXPECT_EQ(Runs_until(1, 12, 20), 10);
  EXPECT_EQ(Runs_until(1, 5, 3), 1);
  EXPECT_EQ(Digital(HI), 1);
  EXPECT_EQ(Runs_until(2, 12, 200), 190 - 11);
  EXPECT_EQ(Runs_until(4, 5, 400), 360 + 1);
  EXPECT_EQ(Unit_status(), 5);
}

// Three stages on (stage 4 held off by its override): off-delays 0, 180 and
// 360 s from the highest; the last stage on also waits for its minimum run.
TEST_F(HvacSc4, StagesGoOffInReverseOrder) {
  Override(STAGE_RELAY + 3, 1, 0);
  Set_analog(ZONE, 80.0f);
  Run_control();
  ASSERT_GT(Runs_until(3, 5, 600), 0);
  EXPECT_EQ(Off_delay(3), 0u);
  EXPECT_EQ(Off_delay(2), 180u);
  EXPECT_EQ(Off_delay(1), 360u);
  EXPECT_EQ(Cool(4), 0);
  Step();
  Set_analog(ZONE, 70.0f);
  Step(60);
  EXPECT_EQ(Cool(3), 16);
  EXPECT_EQ(Cool(2), 15);
  EXPECT_EQ(Cool(1), 15);
  EXPECT_EQ(Digital(STAGE_RELAY + 2), 1);
  EXPECT_EQ(Runs_until(3, 8, 70), 61);  // minimum run from its first run on
  EXPECT_EQ(Runs_until(2, 8, 200), 180 - 120 + 1);
  EXPECT_EQ(Runs_until(1, 8, 200), 180);
  EXPECT_EQ(Unit_status(), 4);
  Step(15);  // the fan changes speed after its motor delay
  EXPECT_EQ(Digital(HI), 0);
  EXPECT_EQ(Digital(LO), 1);
}

// A dewpoint demand (discharge dewpoint over the set point) keeps the
// stages in 11; the bypass moves 4 % a run towards the coil limit, the
// entering dewpoint less 10.
TEST_F(HvacSc4, DewpointDemandTrimsTheBypass) {
  Db_putval(0, hvcl_stage_delay, 1);
  Analog_out(hvac_bypass_damper, BYPASS);
  Sensor(hvac_discharge_air_temp, 20, 1);
  Sensor(hvac_discharge_air_hum, 21, 1);
  Sensor(hvac_entering_air_temp, 22, 1);
  Sensor(hvac_entering_air_hum, 23, 1);
  Sensor(hvcl_coil_temp, COIL, 1, 1);
  Set_analog(20, 60.0f);
  Set_analog(21, 95.0f);
  Set_analog(22, 80.0f);
  Set_analog(23, 60.0f);
  Set_analog(COIL, 50.0f);
  Set_analog(ZONE, 72.0f);
  Run_control();
  ASSERT_GT(Runs_until(1, 11, 40), 0)
      << Cool(1) << " " << Db_getfval(hvac_calc_dewpoint_discharge, 1) << " "
      << Db_getfval(hvac_calc_dewpoint_setpoint, 1);
  EXPECT_EQ(Unit_status(), 11);
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 1);
  const float limit = Db_getfval(hvac_calc_dewpoint_entering, 1) - 10.0f;
  ASSERT_GT(limit, 50.0f);
  ASSERT_LT(limit, 60.0f);
  Walk({{50.0f, 1, -1, -1}}, COIL, [] { return 0; });
  const float start = Analog(BYPASS);
  Walk({{50.0f, 1, 11, 11}}, COIL, [] { return Cool(); });
  EXPECT_NEAR(Analog(BYPASS), start - 4.0f, 0.01f);
  Walk({{50.0f, 1, 11, 11}}, COIL, [] { return Cool(); });
  EXPECT_NEAR(Analog(BYPASS), start - 8.0f, 0.01f);
  Walk({{60.0f, 1, 11, 11}}, COIL, [] { return Cool(); });
  EXPECT_NEAR(Analog(BYPASS), start - 4.0f, 0.01f);
  // The dewpoint falls below the set point less the deadband: the stages
  // stop after their off-delays (0 here) and minimum runs.
  Set_analog(21, 50.0f);
  EXPECT_GT(Runs_until(1, 8, 200), 0);
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 0);
}

// Six condenser fans: 1..3 on the liquid lines of stages 1 and 2, 4..6 on
// those of stages 3 and 4, set points 1..3 for both halves.
TEST_F(HvacSc4, CondenserFans) {
  Db_putval(1, hvac_num_cond_fans, 1);
  const float sp[] = {60.0f, 70.0f, 80.0f};
  for (int k = 1; k <= 3; k++) Db_putfval(sp[k - 1], hvcd_stage_sp, 1, k);
  for (int f = 1; f <= 6; f++) Relay(hvac_cond_out, 40 + f, 1, f);
  for (int s = 1; s <= 4; s++) {
    Sensor(hvcl_liq_temp, LIQ + s - 1, 1, s);
    Set_analog(LIQ + s - 1, 50.0f);
  }
  Run_control();
  struct {
    float liq[4];
    int runs;
    int relays[6];
    int status;  // hvcd_status
  } rows[] = {
      {{50, 50, 50, 50}, 2, {0, 0, 0, 0, 0, 0}, 0},
      {{50, 71, 50, 50}, 1, {1, 1, 0, 0, 0, 0}, 3},
      {{50, 71, 50, 50}, 1, {1, 1, 0, 0, 0, 0}, 2},
      {{50, 71, 81, 50}, 1, {1, 1, 0, 1, 1, 1}, 3},
      {{50, 68.0f, 50, 50}, 60, {1, 1, 0, 1, 1, 1}, 2},  // minimum run
      {{50, 68.0f, 50, 50}, 61, {1, 0, 0, 0, 0, 0}, 4},
      {{50, 68.0f, 50, 50}, 1, {1, 0, 0, 0, 0, 0}, 2},
  };
  int i = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE("row " + std::to_string(i++));
    for (int s = 1; s <= 4; s++) Set_analog(LIQ + s - 1, r.liq[s - 1]);
    Step(r.runs);
    for (int f = 1; f <= 6; f++) EXPECT_EQ(Digital(40 + f), r.relays[f - 1]) << f;
    if (r.status) {
      EXPECT_EQ(Db_getval(hvcd_status, 1), r.status);
    }
  }
}

}  // namespace
