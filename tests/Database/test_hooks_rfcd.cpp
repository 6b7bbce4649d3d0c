// Condenser hooks: style, fans, pairing, split valves, inverter, sensors and
// the loggable set points of a rack's condenser.
#include <string>

#include "Database/engine/index_codes.h"
#include "hooks_fixture.h"

// Gives each test a rack 1 with one suction group, then writes condenser settings and checks which
// points exist on that rack. The helpers turn a map entry into a yes or no, with 0 meaning no
// point, and all of them look at rack 1. Many settings act on others: a style loads its fan count,
// a fan count can end pairing or rotation, and a control method can stop the inverter. Tests
// therefore write settings in a fixed order, mostly starting with the style. odp holds the
// logging-list entries that Has searches, and clearing it limits a check to the writes that
// follow.
class CondenserHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);  // rack 1
  }
  static bool Fan_out(int32_t f) { return Db_raw_get(rfcd_fan_outp, 1, f) != 0; }
  // Maps with one point per rack are read with the default second index of 1, so the same helper
  // serves them and the maps with several points.
  static bool Has_point(int32_t map, int32_t i = 1) { return Db_raw_get(map, 1, i) != 0; }
  // Looks at all 12 fan slots and not just the configured ones, so an output left behind above the
  // fan count shows up.
  static int Fan_outputs() {
    int n = 0;
    for (int32_t f = 1; f <= 12; ++f) n += Fan_out(f);
    return n;
  }
};

TEST_F(CondenserHookTest, AirCooledToEvaporative) {
  ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfcd_num_of_fans, 1), 6);
  EXPECT_EQ(Fan_outputs(), 6);
  // This and the split valve setting create points that belong to the air-cooled style, so the
  // change to style 2 has something to take away.
  ASSERT_EQ(Db_putval(3, rfcd_cntl_sensor_type, 1), DB_AOK);  // averaged condensing temperature
  ASSERT_EQ(Db_putval(1, rfcd_air_split_valve_enabl, 1), DB_AOK);
  EXPECT_TRUE(Has_point(rfcd_split_fan));
  EXPECT_TRUE(Has_point(rfcd_avg_cond_pres, 2));

  odp.clear();
  ASSERT_EQ(Db_putval(2, rfcd_cond_style, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfcd_num_of_fans, 1), 1);
  EXPECT_TRUE(Fan_out(1));
  EXPECT_EQ(Fan_outputs(), 1);
  EXPECT_TRUE(Has_point(rfcd_fan_inp, 1));  // individual fan monitoring
  EXPECT_FALSE(Has_point(rfcd_fan_inp, 2));
  for (int32_t map : {rfcd_split_fan, rfcd_split_vlv}) EXPECT_FALSE(Has_point(map)) << map;
  for (int32_t k = 1; k <= 2; ++k) {
    EXPECT_FALSE(Has_point(rfcd_avg_cond_pres, k));
    EXPECT_TRUE(Has_point(rfcd_evap_pump_outp, k));
    EXPECT_TRUE(Has_point(rfcd_evap_pump_inp, k));
  }
  EXPECT_EQ(Db_getval(rfcd_evap_louver_cntl_enabl, 1), 1);
  EXPECT_EQ(Db_getval(rfcd_evap_num_of_pumps, 1), 2);
  EXPECT_TRUE(Has_point(rfcd_evap_louver));
  // The sump level may be read by an analog or a digital sensor, and either one satisfies this
  // check.
  EXPECT_TRUE(Has_point(rfcd_anlg_evap_sump_lvl) || Has_point(rfcd_digi_evap_sump_lvl));
  for (const char* s : {"+rfcd_evap_louver_ci_sp[1]", "+rfcd_evap_louver_co_sp[1]",
                        "+rfcd_evap_pump_ci_sp[1]", "+rfcd_target_temp[1]"})
    EXPECT_TRUE(Has(s)) << s;
}

TEST_F(CondenserHookTest, PairedFansOwnHalfTheOutputs) {
  ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);  // six fans
  ASSERT_EQ(Db_putval(1, rfcd_air_paired_fans, 1), DB_AOK);
  // Six paired fans need 6 / 2 = 3 outputs, so fans 1 to 3 have one and fans 4 to 6 do not.
  for (int32_t f = 1; f <= 6; ++f) EXPECT_EQ(Fan_out(f), f <= 3) << f;
  // An odd count forces pairing off.
  ASSERT_EQ(Db_putval(5, rfcd_num_of_fans, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfcd_air_paired_fans, 1), 0);
  for (int32_t f = 1; f <= 6; ++f) EXPECT_EQ(Fan_out(f), f <= 5) << f;
}

TEST_F(CondenserHookTest, FewerFansLeaveTheLoggingListAndRotation) {
  ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, rfcd_cntl_mthd, 1), DB_AOK);  // cut in/out: fan set points logged
  EXPECT_TRUE(Has("+rfcd_fan_ci_sp[1,6]"));
  Db_putval(1, rfcd_auto_rotate, 1);
  struct row {
    int32_t fans;
    const char* gone;
    int32_t rotate;
  };
  // Going from six fans to four removes the entries of fan 5 onwards, and going to one removes fan
  // 2's. Rotation survives with four fans but is switched off with one, which has nothing to
  // rotate with.
  const row cases[] = {{4, "-rfcd_fan_co_sp[1,5]", 1}, {1, "-rfcd_fan_ci_sp[1,2]", 0}};
  for (const row& r : cases) {
    SCOPED_TRACE(r.fans);
    odp.clear();
    ASSERT_EQ(Db_putval(r.fans, rfcd_num_of_fans, 1), DB_AOK);
    EXPECT_TRUE(Has(r.gone));
    // The last remaining fan must keep its set points, which catches a removal that starts one fan
    // too early.
    EXPECT_FALSE(Has("-rfcd_fan_ci_sp[1," + std::to_string(r.fans) + "]"));
    EXPECT_FALSE(Fan_out(r.fans + 1));
    EXPECT_EQ(Db_getval(rfcd_auto_rotate, 1), r.rotate);
  }
}

TEST_F(CondenserHookTest, FirstSplitMethodLoadsItsStartingPoints) {
  ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);
  struct row {
    int32_t sensor;
    int32_t pnum;
    float want[3];
  };
  // Split sensor 1 loads pressures, 80, 60 and 40, and sensor 0 loads temperatures, 52, 42 and 32.
  const row cases[] = {{1, rfcd_multi_split_psi, {80.0f, 60.0f, 40.0f}},
                       {0, rfcd_multi_split_temp, {52.0f, 42.0f, 32.0f}}};
  for (const row& r : cases) {
    SCOPED_TRACE(r.sensor);
    // The starting points load when the method leaves 0. Resetting it raw makes the put below
    // count as a first choice for the second sensor as well.
    Db_raw_put(rfcd_split_method, 0, 1);
    Db_putval(r.sensor, rfcd_split_sensor, 1);
    ASSERT_EQ(Db_putval(1, rfcd_split_method, 1), DB_AOK);  // "2valve/2split"
    for (int32_t k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(Db_getfval(r.pnum, 1, k), r.want[k - 1]);
    EXPECT_TRUE(Has_point(rfcd_split_vlv_multi, 2));
    EXPECT_FALSE(Has_point(rfcd_split_vlv_multi, 3));
    EXPECT_FALSE(Has_point(rfcd_split_fan));
  }
  // A later change keeps the set points an installer tuned.
  Db_putfval(70.0f, rfcd_multi_split_temp, 1, 1);
  ASSERT_EQ(Db_putval(3, rfcd_split_method, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rfcd_multi_split_temp, 1, 1), 70.0f);
  EXPECT_TRUE(Has_point(rfcd_split_vlv_multi, 3));
}

TEST_F(CondenserHookTest, TwoSpeedFanStyle) {
  ASSERT_EQ(Db_putval(1, rfcd_cond_style, 1), DB_AOK);
  // Pairing is turned on so that the two-speed style has it to clear, along with replacing six
  // fans by two.
  ASSERT_EQ(Db_putval(1, rfcd_air_paired_fans, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfcd_fan_style, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfcd_num_of_fans, 1), 2);
  EXPECT_EQ(Db_getval(rfcd_air_paired_fans, 1), 0);
  EXPECT_EQ(Db_getval(rfcd_cntl_mthd, 1), 1);
  EXPECT_EQ(Db_getval(rfcd_inv_cntl_type, 1), 0);  // cut in/out runs no inverter
  EXPECT_EQ(Fan_outputs(), 2);
}

TEST_F(CondenserHookTest, DrivePointsByInverterAndTowerFan) {
  struct row {
    int32_t pnum, value;
    bool halvo, inv, reset, bypass, run, tower_fan;
  };
  // The rows run in order, each changing the points the row before left. Value 1 gives an inverter
  // with proof and reset, and value 2 frees those for the rfcd_halvo_cond point, while bypass and
  // run stay through both. The same holds for the tower fan setting, except that its value 0 also
  // creates a plain tower fan point.
  const row cases[] = {
      {rfcd_inv_cntl_type, 1, false, true, true, true, true, false},
      {rfcd_inv_cntl_type, 2, true, false, false, true, true, false},
      {rfcd_inv_cntl_type, 0, false, false, false, false, false, false},
      {rfcd_wcc_tower_fan_control, 1, false, true, true, true, true, false},
      {rfcd_wcc_tower_fan_control, 2, true, false, false, true, true, false},
      {rfcd_wcc_tower_fan_control, 0, false, false, false, false, false, true},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(std::to_string(r.pnum) + " = " + std::to_string(r.value));
    ASSERT_EQ(Db_putval(r.value, r.pnum, 1), DB_AOK);
    EXPECT_EQ(Has_point(rfcd_halvo_cond), r.halvo);
    EXPECT_EQ(Has_point(rfcd_inv), r.inv);
    EXPECT_EQ(Has_point(rfcd_inv_proof), r.inv);
    EXPECT_EQ(Has_point(rfcd_inv_reset), r.reset);
    EXPECT_EQ(Has_point(rfcd_inv_bypass), r.bypass);
    EXPECT_EQ(Has_point(rfcd_inv_run), r.run);
    EXPECT_EQ(Has_point(rfcd_wcc_tower_fan), r.tower_fan);
  }
}

TEST_F(CondenserHookTest, SettingsThatOwnOnePoint) {
  // Each pair is a setting and the point it owns. Writing 1 must create the point and writing 0
  // must free it, so no row leaves a point behind for the next.
  const int32_t cases[][2] = {
      {rfcd_use_unique_outside_temp, rfcd_unique_outside_temp},
      {rfcd_monitor_inlet_temp_enable, rfcd_inlet_temp},
      {rfcd_enable_bleed, rfcd_bleed_valve},
      {rfcd_wcc_mntr_water_in_temp, rfcd_wcc_water_in_temp},
      {rfcd_wcc_mntr_water_out_temp, rfcd_wcc_water_out_temp},
      {rfcd_wcc_mntr_water_flow, rfcd_wcc_water_flow},
      {rfcd_wcc_ctrl_tower_spray, rfcd_wcc_tower_spray},
      {rfcd_evap_water_flow_mntr, rfcd_digi_evap_flow},
      {rfcd_evap_dump_vlv_enabl, rfcd_evap_dump_vlv},
      {rfcd_mntr_dleg_temp_sp, rfcd_dleg_temp},
      {rfcd_spr_sensor_type, rfcd_dleg_psi},
  };
  for (const auto& r : cases) {
    SCOPED_TRACE(r[0]);
    ASSERT_EQ(Db_putval(1, r[0], 1), DB_AOK);
    EXPECT_TRUE(Has_point(r[1]));
    ASSERT_EQ(Db_putval(0, r[0], 1), DB_AOK);
    EXPECT_FALSE(Has_point(r[1]));
  }
}

TEST_F(CondenserHookTest, WaterCooledControlSensor) {
  ASSERT_EQ(Db_putval(3, rfcd_cond_style, 1), DB_AOK);
  EXPECT_TRUE(Has_point(rfcd_wcc_temp_valve));
  EXPECT_TRUE(Has("+rfcd_target_dsch_psi_sp[1]"));
  odp.clear();
  // 160 is chosen to differ from the default of 150, so the check below shows that changing the
  // sensor resets the pressure target.
  Db_putfval(160.0f, rfcd_target_dsch_psi_sp, 1);
  // Sensor type 1 controls by temperature: the condensing temperature point replaces the discharge
  // pressure point, and the logged target changes with it.
  ASSERT_EQ(Db_putval(1, rfcd_wcc_ctrl_snsr_type, 1), DB_AOK);
  EXPECT_TRUE(Has_point(rfcd_cond_temp));
  EXPECT_FALSE(Has_point(rfcd_dsch_psi));
  EXPECT_FLOAT_EQ(Db_getfval(rfcd_target_dsch_psi_sp, 1), 150.0f);  // back to its default
  EXPECT_TRUE(Has("+rfcd_target_temp[1]"));
  EXPECT_TRUE(Has("-rfcd_target_dsch_psi_sp[1]"));
  // Leaving the style takes its valve and targets away.
  ASSERT_EQ(Db_putval(0, rfcd_cond_style, 1), DB_AOK);
  EXPECT_FALSE(Has_point(rfcd_wcc_temp_valve));
  EXPECT_EQ(Db_getval(rfcd_wcc_ctrl_snsr_type, 1), 0);
  EXPECT_TRUE(Has_point(rfcd_dsch_psi));
}
