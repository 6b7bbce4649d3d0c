// The supply fan: continuous and on-demand running, proof alarms and
// lockout, two-speed overrides, inverter resets and bypass, and the speed.
#include "hvac_env.h"

#include "control/hvac/hvac_timers.h"

namespace {

using captured::Check;

class HvacFan : public HvacTest {
 protected:
  static constexpr int OUT = 1, LO = 2, HI = 3, RUN = 4, RESET = 5, BYPASS = 6, SPEED = 7,
                       PROOF = 21, FAULT = 22;
  void SetUp() override {
    HvacTest::SetUp();
    Unit(1, 1);
    Db_putval(1, syst_hvac_algo_interval);
  }
  static void Continuous() {
    Db_putval(0, hvfn_cntl_during_store_hrs, 1);
    Db_putval(0, hvfn_cntl_during_off_hrs, 1);
  }
  // A continuous fan on an inverter with run, reset and bypass relays and a
  // fault input.
  static void Inverter_fan(int max_resets) {
    Continuous();
    Db_putval(FAN_VARIABLE_VO, hvfn_fan_type, 1);
    Relay(hvfn_outp, OUT, 1);
    Relay(hvfn_inv_run, RUN, 1);
    Relay(hvfn_inv_reset, RESET, 1);
    Relay(hvfn_inv_bypass, BYPASS, 1);
    Input(hvfn_inv_fault, FAULT, 1);
    Db_putval(max_resets, hvfn_inv_max_resets, 1);
  }
  static int Status() { return Db_getval(hvac_fan_status, 1); }
  // Seconds until the fan status becomes st (at most limit).
  int Seconds_until(int st, int limit) {
    for (int s = 1; s <= limit; s++) {
      Run_message_loop_for(1000);
      if (Status() == st) return s;
    }
    return -1;
  }
};

TEST_F(HvacFan, ContinuousRunsAtOnce) {
  Continuous();
  Relay(hvfn_outp, OUT, 1);
  Run_control();
  EXPECT_EQ(Status(), 2);
  Run_seconds(1);
  EXPECT_EQ(Status(), 7);
  EXPECT_EQ(Digital(OUT), 1);
  EXPECT_TRUE(Hvac_fan_running());
}

// Without proof: the fan-down alarm after 15 s, status 6 after the lockout
// delay, and with the lockout enabled 13 until a put of 2.
TEST_F(HvacFan, NoProofAlarmAndLockout) {
  Continuous();
  Relay(hvfn_outp, OUT, 1);
  Input(hvfn_inp, PROOF, 1);
  Run_control();
  Run_seconds(1);  // the relay comes on at the end of this run
  captured::checks.clear();
  Run_seconds(15);  // the next run finds it on without proof
  EXPECT_EQ(hvac_state.hvac_units[1].fan_failed, 0);
  EXPECT_EQ(Checks(alm_type::AH_FAN_DOWN), 0);
  Run_seconds(1);
  EXPECT_EQ(hvac_state.hvac_units[1].fan_failed, 1);
  EXPECT_EQ(captured::checks.back(), (Check{alm_type::AH_FAN_DOWN, 1, 0, 0}));
  // The lockout delay counts from the first run that switched the fan on.
  EXPECT_EQ(Seconds_until(6, 400), 300 - 16);
  Db_putval(1, hvfn_lockout_enable, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 13);
  Run_seconds(5);
  EXPECT_EQ(Status(), 13);
  EXPECT_EQ(Digital(OUT), 0);
  Db_putval(2, hvac_fan_status, 1);  // the lockout cleared
  Set_digital(PROOF, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 7);
  Run_seconds(1);  // the relay is on again: proven
  EXPECT_EQ(hvac_state.hvac_units[1].fan_failed, 0);
  EXPECT_EQ(captured::checks.back(), (Check{alm_type::AH_FAN_DOWN, 1, 0, 1}));
}

// On demand the fan runs while a stage asks for it and stops the post delay
// after the last demand, then reports off by its proof.
TEST_F(HvacFan, OnDemandPostDelay) {
  Relay(hvfn_outp, OUT, 1);
  Db_putval(1, hvfn_cntl_during_store_hrs, 1);  // on demand at any hour
  Db_putval(3, hvfn_post_delay_interval, 1);
  Run_control();
  Run_seconds(2);
  EXPECT_EQ(Status(), 2);
  Db_putval(6, hvac_cool_status, 1, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 5);
  Run_seconds(1);
  EXPECT_EQ(Status(), 7);
  Run_seconds(100);
  EXPECT_EQ(Status(), 7);
  Db_putval(8, hvac_cool_status, 1, 1);
  EXPECT_EQ(Seconds_until(3, 400), 180 + 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 2);
  EXPECT_EQ(Digital(OUT), 0);
  // Proven while off: 4.
  Input(hvfn_inp, PROOF, 1);
  Set_digital(PROOF, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 4);
}

// A two-speed fan manually on at low: status 1; the high relay overridden on
// at the same time is switched off by the output step.
TEST_F(HvacFan, TwoSpeedManualOverride) {
  Db_putval(1, hvfn_fan_type, 1);
  Relay(hvfn_lo_speed, LO, 1);
  Relay(hvfn_hi_speed, HI, 1);
  Run_control();
  Override(LO, 1, 1);
  Override(HI, 1, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(hvac_state.hvac_units[1].lo_active, 1);
  EXPECT_EQ(Digital(LO), 1);
  EXPECT_EQ(Digital(HI), 0);
  // Overrides released: continuous at the wanted speed (high in store hours).
  Continuous();
  Override(LO, 0, 0);
  Override(HI, 0, 0);
  for (int d = 1; d <= 7; d++) {  // store hours all day
    Db_putval(0, syst_building_hours_open, d);
    Db_putval(0, syst_building_hours_closed, d);
  }
  Run_seconds(1);
  EXPECT_EQ(Status(), 9);
  EXPECT_EQ(Digital(HI), 1);
  EXPECT_EQ(Digital(LO), 0);
}

// A single-coil unit's fan stops for the motor delay when its speed changes.
TEST_F(HvacFan, SingleCoilMotorDelay) {
  Unit(1, 3);
  Continuous();
  Db_putval(FAN_TWO_SPEED, hvfn_fan_type, 1);
  Relay(hvfn_lo_speed, LO, 1);
  Relay(hvfn_hi_speed, HI, 1);
  Run_control();
  Run_seconds(1);
  EXPECT_EQ(Status(), 8);
  EXPECT_EQ(Digital(LO), 1);
  Db_putval(1, hvac_dehum_status, 1, 1);  // dehumidifying: high speed
  Run_seconds(1);
  EXPECT_EQ(Db_getval(hvac_status, 1), 11);
  EXPECT_EQ(Status(), 2);
  EXPECT_EQ(Digital(LO), 0);
  EXPECT_EQ(Digital(HI), 0);
  EXPECT_EQ(Seconds_until(9, 20), 10);  // hvfn_motor_delay
  EXPECT_EQ(Digital(HI), 1);
  EXPECT_EQ(Digital(LO), 0);
}

TEST_F(HvacFan, InverterResetsThenBypass) {
  Inverter_fan(1);
  Db_putval(10, hvfn_inv_reset_delay, 1);
  Run_control();
  Run_seconds(1);
  EXPECT_EQ(Status(), 7);
  EXPECT_EQ(Digital(RUN), 1);
  EXPECT_FLOAT_EQ(Db_getfval(hvfn_inv_percentage, 1), 50.0f);  // satisfied: the minimum
  Set_digital(FAULT, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 11);  // resetting, drive stopped
  EXPECT_EQ(Digital(RESET), 1);
  EXPECT_EQ(Digital(RUN), 0);
  EXPECT_EQ(Db_getval(hvfn_inv_num_resets, 1), 1);
  Set_digital(FAULT, 0);
  EXPECT_EQ(Seconds_until(7, 20), 11);
  EXPECT_EQ(Digital(RESET), 0);
  EXPECT_EQ(Digital(RUN), 1);
  // The resets used up: bypass at the next fault.
  Set_digital(FAULT, 1);
  Run_seconds(1);
  EXPECT_EQ(Status(), 10);
  EXPECT_EQ(Digital(BYPASS), 1);
  EXPECT_EQ(Db_getval(hvfn_inv_bypass_stat, 1), 1);
  Run_seconds(1);
  EXPECT_EQ(captured::checks.back(), (Check{alm_type::AH_FAN_INV_FAILURE, 1, 0, 1}));
  // Cleared by the user.
  Set_digital(FAULT, 0);
  Db_putval(1, hvfn_clear_inv_bypass, 1);
  EXPECT_EQ(Db_getval(hvfn_inv_bypass_stat, 1), 2);
  Run_seconds(1);
  EXPECT_EQ(Digital(BYPASS), 0);
  EXPECT_EQ(Db_getval(hvfn_inv_num_resets, 1), 0);
  EXPECT_EQ(Status(), 7);  // restarted (5), running without a proof input
  EXPECT_EQ(Checks(alm_type::AH_FAN_INV_FAILURE), 2);
  EXPECT_EQ(captured::checks.back(), (Check{alm_type::AH_FAN_HI_RESETS, 1, 0, 0}));
}

TEST_F(HvacFan, NoResetsAllowedBypassesAtOnce) {
  Inverter_fan(0);
  Set_digital(FAULT, 1);
  Run_control();
  Run_seconds(1);
  EXPECT_EQ(Status(), 10);
  EXPECT_EQ(Digital(BYPASS), 1);
  EXPECT_EQ(Db_getval(hvfn_inv_num_resets, 1), 0);
}

TEST_F(HvacFan, SpeedWithoutLoop) {
  Db_putval(2, hvfn_fan_type, 1);
  Db_putval(0, hvfn_inv_use_pid, 1);
  Db_putval(1, hvac_num_supp_sensors, 1);
  Sensor(hvac_supply_air_snsr, 1, 1, 1);
  Db_raw_put(dbsy_anlg_vo_bdpt_num, 200 + 100 * SPEED + 4, SPEED);
  Db_raw_put(hvfn_inv_speed, SPEED, 1);
  struct {
    int status;
    float supply, present;
    int speed;  // tenths of a percent
  } cases[] = {
      {4, 60.0f, 80.0f, 500},  {5, 60.0f, 80.0f, 780},  {5, 54.9f, 80.0f, 800},
      {5, 50.0f, 80.0f, 850},  {5, 50.0f, 98.0f, 1000}, {5, 60.0f, 51.0f, 500},
      {9, 70.0f, 80.0f, 850},  {20, 70.0f, 66.0f, 660}, {11, 50.0f, 74.0f, 720},
      {15, 70.0f, 66.0f, 660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status * 1000 + c.present);
    Db_putval(c.status, hvac_status, 1);
    Set_analog(1, c.supply);
    Db_putfval(c.present, anlg_current_value, IDX_BPINDEX, SPEED);
    Hvac_fan_speed(false);
    EXPECT_EQ(hvac_state.hvac_units[1].fan_speed_cmd, c.speed);
  }
}

// With the loop, ambient lockout (20) runs the heating direction.
TEST_F(HvacFan, LoopDirection) {
  Db_putval(2, hvfn_fan_type, 1);
  Db_putval(1, hvac_num_supp_sensors, 1);
  Sensor(hvac_supply_air_snsr, 1, 1, 1);
  Set_analog(1, 60.0f);
  fan_speed_pi& pi = hvac_state.hvac_units[1].fan_pi;
  Fan_speed_pi_init(&pi);
  Db_putval(20, hvac_status, 1);
  Hvac_fan_speed(false);
  EXPECT_EQ(pi.keep_direct_error, 0);
  EXPECT_NEAR(pi.set_point, (75.0f - 32) * 5 / 9, 0.01);
  EXPECT_GT(pi.error, 0);  // target above the supply air
  Db_putval(6, hvac_status, 1);
  Hvac_fan_speed(false);
  EXPECT_EQ(pi.keep_direct_error, 1);
  EXPECT_GT(pi.error, 0);  // supply above the cooling target
  EXPECT_GE(hvac_state.hvac_units[1].fan_speed_cmd, 500);
  EXPECT_LE(hvac_state.hvac_units[1].fan_speed_cmd, 1000);
  Db_putval(4, hvac_status, 1);
  Hvac_fan_speed(false);
  EXPECT_EQ(hvac_state.hvac_units[1].pi_hold, 1);
  EXPECT_EQ(hvac_state.hvac_units[1].fan_speed_cmd, 500);
}

}  // namespace
