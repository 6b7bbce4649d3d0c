// Heating stages: heat reclaim around its target, reheat while
// dehumidifying, the gas valve with low fire and its loop, the ambient and
// high-supply locks.
#include "hvac_stage_env.h"
#include "slib/router.h"

namespace {

class HvacHeat : public HvacStages {
 protected:
  static void Gas_valve(int stages) {
    Db_putval(2, hvht_aux_type, 1);
    Db_putval(stages, hvht_num_of_aux_heat_stages, 1);
    Relay(hvht_gas_valve, GAS_RELAY, 1);
    Analog_out(hvht_gas_valve_vo, GAS_VO);
    for (int s = 1; s <= stages; s++) Relay(hvht_aux_heat_stages, AUX_RELAY + s - 1, 1, s);
  }
  static void Supply_sensor() {
    Sensor(hvac_supply_air_snsr, SUPPLY, 1, 1);
    Db_putval(1, hvac_num_supp_sensors, 1);
    Db_putval(0, hvac_supp_cntl_method, 1);
  }
};

// Target 72.0, deadband 1.0: on at 71.0 after the pre-delay, off above 73.0
// after the post-delay; the status is also kept under this unit's address.
TEST_F(HvacHeat, HeatReclaimAroundTheTarget) {
  Heat_reclaim(1);
  Set_analog(ZONE, 71.1f);
  Run_control();
  Walk({{71.1f, 120, 4, 4},
        {71.0f, 60, 4, -1},
        {71.0f, 1, 11, 9},
        {71.0f, 1, 8, -1},
        {71.0f, 1, 7, 8},
        {73.0f, 120, 7, 8},
        {73.1f, 60, 7, -1},
        {73.1f, 1, 5, 10},
        {73.1f, 1, 4, 4}},
       ZONE, [] {
         EXPECT_EQ(Db_getval(hvht_htrm_status, this_unit_addr + 1, 1, 1), Heat());
         return Heat();
       });
  EXPECT_EQ(Digital(HEAT_RELAY), 0);
}

// Without a usable zone or return temperature a stage that is off stays off.
TEST_F(HvacHeat, NoTemperatureNoStart) {
  Heat_reclaim(1);
  Set_analog(ZONE, 60.0f);
  Set_error(ZONE, 1);
  Run_control();
  Step(200);
  EXPECT_EQ(Heat(), 4);
  // The pre-delay did not count meanwhile.
  Set_error(ZONE, 0);
  Step(60);
  EXPECT_EQ(Heat(), 4);
  Step();
  EXPECT_EQ(Heat(), 11);
}

// Reheat while the cooling stage dehumidifies (humidity 55 % over 50 %).
TEST_F(HvacHeat, ReheatWhileDehumidifying) {
  for (int enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    Cooling(1, 0);
    Db_putval(0, hvdh_predelay_interval, 1, 1);
    Db_putval(1, hvdh_type, 1);
    Db_putval(0, hvdh_cntl_mthd, 1);
    Heat_reclaim(1, 0);
    Db_putval(enabled, hvdh_htrm_dur_dehum_enabl, 1);
    Set_analog(ZONE, 70.0f);
    Set_analog(HUMID, enabled ? 55.0f : 40.0f);
    Run_control();
    Step(5);
    if (enabled) {
      // Started while dehumidifying: runs as 10, the unit keeps 11.
      EXPECT_EQ(Cool(), 11);
      EXPECT_EQ(Heat(), 10);
      EXPECT_EQ(Unit_status(), 11);
      EXPECT_EQ(Digital(HEAT_RELAY), 1);
      Step(5);
      EXPECT_EQ(Heat(), 10);
      EXPECT_EQ(Unit_status(), 11);
    } else {
      EXPECT_EQ(Heat(), 7);
      Set_analog(HUMID, 55.0f);
      Step(3);
      EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 1);
      EXPECT_EQ(Heat(), 4);
      EXPECT_EQ(Digital(HEAT_RELAY), 0);
      Step(60);
      EXPECT_EQ(Heat(), 4);
    }
    TearDown();
    SetUp();
  }
}

// Low fire for the set time (2 minutes at 20 %), then the loop on the zone;
// only stage 1 of a gas valve is used.
TEST_F(HvacHeat, GasValveLowFireThenLoop) {
  Gas_valve(3);
  Db_putval(1, hvht_ctrl_gas_from, 1);
  Set_digital(AUX_RELAY + 1, 1);
  Set_analog(ZONE, 60.0f);
  Run_control();
  Step();
  EXPECT_EQ(Aux(), 11);
  EXPECT_EQ(Unit_status(), 9);
  Step();
  EXPECT_EQ(Aux(), 12);
  Step(120);
  EXPECT_EQ(Aux(), 12);
  EXPECT_FLOAT_EQ(Analog(GAS_VO), 20.0f);
  EXPECT_EQ(Digital(GAS_RELAY), 1);
  Step();
  EXPECT_EQ(Aux(), 7);
  Step(30);
  EXPECT_EQ(Aux(), 7);
  EXPECT_EQ(Unit_status(), 8);
  const float out = Db_getfval(hvht_gas_pi_output, 1);
  EXPECT_GT(out, 20.0f);
  EXPECT_LE(out, 95.0f);
  EXPECT_NEAR(Analog(GAS_VO), out, 0.05f);
  // Stages 2 and 3 are left alone.
  EXPECT_EQ(Aux(2), 4);
  EXPECT_EQ(Digital(AUX_RELAY + 1), 1);
  Set_analog(ZONE, 70.1f);
  Step();
  EXPECT_EQ(Aux(), 5);
  Step();
  EXPECT_EQ(Aux(), 4);
  EXPECT_EQ(Digital(GAS_RELAY), 0);
  EXPECT_FLOAT_EQ(Analog(GAS_VO), 0.0f);
}

// Control from the supply air with a supply target of 0.0: the loop never
// runs; each run that reaches it stops the valve.
TEST_F(HvacHeat, GasValveWithoutSupplyTargetNeverModulates) {
  Gas_valve(1);
  Supply_sensor();
  Set_analog(SUPPLY, 90.0f);
  Db_putfval(0.0f, hvht_gas_supply_target, 1);
  Db_putval(0, hvht_gas_valve_low_fire_dur, 1);
  Set_analog(ZONE, 60.0f);
  Run_control();
  int ons = 0;
  for (int i = 0; i < 60; i++) {
    const int before = Aux();
    Step();
    if (before == 7) {
      ons++;
      EXPECT_EQ(Aux(), 5);
    }
    const float out = Db_getfval(hvht_gas_pi_output, 1);
    EXPECT_TRUE(out == 0.0f || out == 20.0f) << out;
  }
  EXPECT_GT(ons, 5);
  EXPECT_EQ(hvac_state.hvac_units[1].gas_pid.time_stamp, 0);
}

// Heat-reclaim ambient lockout 70.0, deadband 2.0, and the high-supply lock.
TEST_F(HvacHeat, AmbientAndSupplyLocks) {
  Heat_reclaim(1, 0);
  Db_putval(1, hvht_aux_amb_lockout, 1);
  Set_analog(ZONE, 70.0f);
  Run_control();
  Walk({{60.0f, 4, 7, -1},
        {71.9f, 2, 7, -1},
        {72.0f, 1, 3, 20},
        {68.1f, 5, 3, 20},
        {68.0f, 1, 4, -1},
        {68.0f, 1, 11, -1}},
       OUTSIDE, [] { return Heat(); });
  Supply_sensor();
  Db_putval(1, hvac_high_supply_lockout, 1);
  Db_putfval(150.0f, hvac_high_supply_setpoint, 1);
  Db_putfval(2.0f, hvac_high_supply_deadband, 1);
  Walk({{140.0f, 3, 7, -1}, {151.1f, 1, 13, -1}, {149.0f, 2, 13, -1}, {148.9f, 1, 11, -1}}, SUPPLY,
       [] { return Heat(); });
}

}  // namespace
