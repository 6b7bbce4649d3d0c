// An own-control air handler for the stage tests: a continuous one-speed fan
// that runs from the first algorithm run, a zone sensor, an outside sensor,
// a humidity sensor, one algorithm run a second, zone deadband 1.0.
#pragma once
#include <functional>

#include "hvac_env.h"

class HvacStages : public HvacTest {
 protected:
  // Relays 1.., inputs 21.., analog points 1..
  static constexpr int FAN = 1, STAGE_RELAY = 2, HEAT_RELAY = 10, AUX_RELAY = 14, GAS_RELAY = 19;
  static constexpr int FAN_PROOF = 21, STAGE_PROOF = 22, HEAT_PROOF = 30;
  static constexpr int ZONE = 1, OUTSIDE = 2, HUMID = 3, SUPPLY = 4, COIL = 5, SUCTION = 6,
                       GAS_VO = 7, BYPASS = 8, LIQ = 9;

  void SetUp() override {
    HvacTest::SetUp();
    Unit(1, 1);
    Db_putval(1, syst_hvac_algo_interval);
    Db_putfval(1.0f, hvac_zone_deadband, 1);
    Db_putfval(2.0f, hvac_outside_deadband);
    Db_putval(0, hvfn_cntl_during_store_hrs, 1);
    Db_putval(0, hvfn_cntl_during_off_hrs, 1);
    Relay(hvfn_outp, FAN, 1);
    Sensor(hvac_zone_temp, ZONE, 1, 1);
    Db_putval(1, hvac_num_zone_sensors, 1);
    Db_putval(0, hvac_cool_cntl_method, 1);
    Db_putval(0, hvac_heat_cntl_method, 1);
    Set_analog(ZONE, 72.0f);
    Sensor(glob_outside_air_temp, OUTSIDE);
    Set_analog(OUTSIDE, 60.0f);
    Sensor(glob_inside_humidity, HUMID, 1);
    Db_putval(1, hvac_num_humi_sensors, 1);
    Db_putval(0, hvac_humi_cntl_method, 1);
    Set_analog(HUMID, 40.0f);
  }

  // n cooling stages on relays STAGE_RELAY.. with pre- and post-delays.
  static void Cooling(int n, int pre = 1, int post = 1) {
    Db_putval(n, hvcl_num_of_cool_stages, 1);
    for (int s = 1; s <= n; s++) {
      Relay(hvcl_cool_stages_outp, STAGE_RELAY + s - 1, 1, s);
      Db_putval(pre, hvcl_predelay_interval, 1, s);
      Db_putval(post, hvcl_postdelay_interval, 1, s);
    }
  }
  // n heat-reclaim stages on relays HEAT_RELAY.. with pre- and post-delays.
  static void Heat_reclaim(int n, int pre = 1, int post = 1) {
    Db_putval(n, hvht_num_of_htrm_stages, 1);
    for (int s = 1; s <= n; s++) {
      Relay(hvht_htrm_stages, HEAT_RELAY + s - 1, 1, s);
      Db_putval(pre, hvht_predelay_interval, 1, s);
      Db_putval(post, hvht_postdelay_interval, 1, s);
    }
  }
  static void Analog_out(int32_t map, int b) {
    Db_raw_put(dbsy_anlg_vo_bdpt_num, 200 + 100 * b + 4, b);
    Db_raw_put(map, b, 1);
  }

  static void Step(int runs = 1) {
    for (int i = 0; i < runs; i++) Run_message_loop_for(1000);
  }
  static int Cool(int s = 1) { return Db_getval(hvac_cool_status, 1, s); }
  static int Heat(int s = 1) { return Db_getval(hvac_heat_status, 1, s); }
  static int Aux(int s = 1) { return Db_getval(hvac_aux_heat_status, 1, s); }
  static int Unit_status() { return Db_getval(hvac_status, 1); }
  static float Analog(int b) { return Db_getfval(anlg_current_value, IDX_BPINDEX, b); }

  // A table row: a value to set, runs to make, the status expected after them
  // (-1: not checked) and the unit status expected (-1: not checked).
  struct step {
    float value;
    int runs;
    int status;
    int unit_status;
  };
  static void Walk(const std::vector<step>& steps, int point, const std::function<int()>& status) {
    int i = 0;
    for (const step& s : steps) {
      SCOPED_TRACE("row " + std::to_string(i++));
      Set_analog(point, s.value);
      Step(s.runs);
      if (s.status >= 0) {
        EXPECT_EQ(status(), s.status);
      }
      if (s.unit_status >= 0) {
        EXPECT_EQ(Unit_status(), s.unit_status);
      }
    }
  }
};
