// Hooks of the air handlers' options: shared and own inputs follow the
// settings that use them, auxiliary heat types and their loggable targets,
// night setback and deadbands mirrored into the rooftop controller, the CO2
// input, damper and controller-node schedules, and the stage proofs.
#include <string>
#include <vector>

#include "Database/hooks/hooks.h"
#include "Database/hooks/hooks_hvac_int.h"
#include "hooks_fixture.h"
#include "slib/node_link.h"

namespace {

class HvacOptHooks : public RackHookTest {
 protected:
  // n air handlers, all of method m.
  static void Units(int32_t n, int32_t m) {
    ASSERT_EQ(Db_putval(n, hvac_num_of_ahu), DB_AOK);
    for (int32_t a = 1; a <= n; ++a) ASSERT_EQ(Db_putval(m, hvac_cntl_mthd, a), DB_AOK);
  }
  static bool Held(int32_t map, int32_t a = 1, int32_t k = 1) { return Db_raw_get(map, a, k) != 0; }
  static bool Held0(int32_t map) { return Db_raw_get(map) != 0; }
  static std::string Name(int32_t pnum) { return Db_parm_name(Db_pidx(pnum)); }
};

// A point that several air handlers share stays while any of them uses it.
TEST_F(HvacOptHooks, SharedInputsStayWhileAnyUnitUsesThem) {
  Units(2, 0);
  struct shared_case {
    int32_t setting, point;
  };
  const shared_case cases[] = {
      {hvfn_shtdwn_on_fire_alarm, hvac_mntr_fire},
      {hvdh_mntr_outside_dewpoint, hvdh_outside_dewpoint},
      {hvdh_mntr_outside_humidity, hvdh_outside_humidity},
  };
  for (const shared_case& k : cases) {
    SCOPED_TRACE(Name(k.setting));
    ASSERT_FALSE(Held0(k.point));
    ASSERT_EQ(Db_putval(1, k.setting, 1), DB_AOK);
    const int32_t bp = Db_raw_get(k.point);
    EXPECT_NE(bp, 0);
    ASSERT_EQ(Db_putval(1, k.setting, 2), DB_AOK);
    EXPECT_EQ(Db_raw_get(k.point), bp);  // the same point serves both
    ASSERT_EQ(Db_putval(0, k.setting, 1), DB_AOK);
    EXPECT_TRUE(Held0(k.point));
    ASSERT_EQ(Db_putval(0, k.setting, 2), DB_AOK);
    EXPECT_FALSE(Held0(k.point));
  }
  // A rack comparing against the outside humidity keeps its sensor.
  Db_raw_put(rfcd_avg_cond_compare, 1, 4);
  ASSERT_EQ(Db_putval(1, hvdh_mntr_outside_humidity, 1), DB_AOK);
  ASSERT_EQ(Db_putval(0, hvdh_mntr_outside_humidity, 1), DB_AOK);
  EXPECT_TRUE(Held0(hvdh_outside_humidity));
}

// Settings that each bring inputs or outputs of their own air handler.
TEST_F(HvacOptHooks, OwnPointsFollowTheirSetting) {
  struct own_case {
    int32_t method, setting, on, off;
    std::vector<int32_t> points;
  };
  const own_case cases[] = {
      {0, hvfn_shtdwn_on_smoke_detect, 1, 0, {hvac_mntr_smoke}},
      {0, hvfn_shtdwn_on_digi_input, 1, 0, {hvac_mntr_digi_input}},
      {0, hvdh_mntr_wheel_rotation, 1, 0, {hvdh_inp}},
      {0, hvdm_damper_enabled, 1, 0, {hvdm_outside_damper, hvdm_outside_damper_proof}},
      {0, hvdh_type, 2, 1, {hvdh_outp, hvdh_desiccant_fault, hvdh_compressor_fault}},
      {0, hvcl_frzprot_cntl_type, 2, 0, {hvcl_frzprot_stat}},
      {0, hvht_aux_type, 2, 1, {hvht_gas_valve, hvht_gas_valve_vo}},
      {0, hvht_aux_type, 3, 0, {hvht_gas_valve, hvht_gas_valve_vo}},
      // A rooftop controller outside analog control still needs the wheel's points.
      {2, hvdh_type, 2, 0, {hvdh_outp, hvdh_desiccant_fault, hvdh_compressor_fault}},
  };
  for (const own_case& k : cases) {
    SCOPED_TRACE(Name(k.setting) + " on method " + std::to_string(k.method));
    Units(1, k.method);
    ASSERT_EQ(Db_putval(k.on, k.setting, 1), DB_AOK);
    for (int32_t p : k.points) EXPECT_TRUE(Held(p)) << Name(p);
    ASSERT_EQ(Db_putval(k.off, k.setting, 1), DB_AOK);
    for (int32_t p : k.points) EXPECT_FALSE(Held(p)) << Name(p);
    ASSERT_EQ(Db_putval(0, hvac_num_of_ahu), DB_AOK);
  }
}

TEST_F(HvacOptHooks, RooftopControllerRelaysFollowTheOptions) {
  Units(2, 2);
  Db_raw_put(rtc_temp_cntl, 1);
  // The site's analog rooftop control leaves a plain unit's wheel alone.
  ASSERT_EQ(Db_putval(0, hvac_cntl_mthd, 2), DB_AOK);
  ASSERT_EQ(Db_putval(2, hvdh_type, 2), DB_AOK);
  EXPECT_TRUE(Held(hvdh_outp, 2));
  EXPECT_EQ(Db_getval(rtc_ro_config, 2, 3), 0);
  // Analog control: the dehumidification relay instead of a wheel's points.
  ASSERT_EQ(Db_putval(1, hvdh_type, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 3), 1);
  ASSERT_EQ(Db_putval(2, hvdh_type, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 3), 0);
  EXPECT_FALSE(Held(hvdh_outp));
  ASSERT_EQ(Db_putval(1, hvdm_damper_enabled, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 2), 1);
  EXPECT_FALSE(Held(hvdm_outside_damper));
  ASSERT_EQ(Db_putval(1, rtc_dmpr_cool3_is_co2_out, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 5), 1);
  // Night mode off: its relay, override and schedules go.
  Db_raw_put(hvdm_num_of_scheds, 3, 1);
  Db_raw_put(rtc_dmpr_night_mode_temp_ovrd, 1, 1);
  ASSERT_EQ(Db_putval(1, rtc_dmpr_use_night_mode, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 8), 1);
  ASSERT_EQ(Db_putval(0, rtc_dmpr_use_night_mode, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 8), 0);
  EXPECT_EQ(Db_getval(rtc_dmpr_night_mode_temp_ovrd, 1), 0);
  EXPECT_EQ(Db_getval(rtc_dmpr_night_mode_sched, 1), 1);
  EXPECT_EQ(Db_getval(hvdm_num_of_scheds, 1), 0);
  // A controller node gives its damper relay slot back.
  Units(1, 4);
  Db_raw_put(hvdm_damper_enabled, 1, 1);
  Db_raw_put(hvac_ct_stage_rly, 7, 1, 1);
  ASSERT_EQ(Db_putval(0, hvdm_damper_enabled, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvac_ct_stage_rly, 1, 1), 0);
}

TEST_F(HvacOptHooks, CondenserFansAndPhaseLossMonitors) {
  Units(1, 3);
  struct fan_case {
    int32_t n, outputs, liquid;
  };
  const fan_case cases[] = {{1, 6, 4}, {2, 8, 4}, {1, 6, 4}, {0, 0, 0}};
  for (const fan_case& k : cases) {
    ASSERT_EQ(Db_putval(k.n, hvac_num_cond_fans, 1), DB_AOK);
    for (int32_t i = 1; i <= 8; ++i) EXPECT_EQ(Held(hvac_cond_out, 1, i), i <= k.outputs) << k.n;
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(Held(hvcl_liq_temp, 1, i), i <= k.liquid) << k.n;
  }
  ASSERT_EQ(Db_putval(3, hvac_num_phase_loss_monitors), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvac_num_phase_loss_monitors), DB_AOK);
  EXPECT_TRUE(Held(hvac_mntr_phloss_real_point, 1));
  EXPECT_FALSE(Held(hvac_mntr_phloss_real_point, 2));
  EXPECT_FALSE(Held(hvac_mntr_phloss_real_point, 3));
  // Phase-loss monitoring off: no shutdown on it and its input given back.
  Db_raw_put(hvac_mntr_phloss_enabl, 1, 1);
  Db_raw_put(hvac_shtdwn_phloss_enabl, 1, 1);
  ASSERT_EQ(Db_putval(BP_ALLOC, hvac_mntr_phloss, 1), DB_AOK);
  const int32_t bp = Db_raw_get(hvac_mntr_phloss, 1);
  ASSERT_NE(bp, 0);
  ASSERT_EQ(Db_putval(0, hvac_mntr_phloss_enabl, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvac_shtdwn_phloss_enabl, 1), 0);
  EXPECT_FALSE(Held(hvac_mntr_phloss));
  EXPECT_EQ(Db_raw_get(dbsy_nclass_ntype, PC_DIGITAL + 1, bp) & 0xFF, 0xFF);  // free again
  // An input chosen from the shared monitors is let go, not freed: the
  // monitor keeps its point.
  Db_raw_put(hvac_mntr_phloss_enabl, 1, 1);
  const int32_t shared = Db_raw_get(hvac_mntr_phloss_real_point, 1);
  ASSERT_NE(shared, 0);
  Db_raw_put(hvac_mntr_phloss, shared, 1);
  ASSERT_EQ(Db_putval(0, hvac_mntr_phloss_enabl, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(hvac_mntr_phloss, 1), 0);
  EXPECT_TRUE(Held(hvac_mntr_phloss_real_point, 1));
  EXPECT_NE(Db_raw_get(dbsy_nclass_ntype, PC_DIGITAL + 1, shared) & 0xFF, 0xFF);
}

// Auxiliary heat type changes on a method-0 unit with 2 staged stages.
TEST_F(HvacOptHooks, AuxiliaryHeatTypeKeepsTargetsAndStagesInStep) {
  struct aux_case {
    int32_t from, to;
    std::vector<std::string> logged;
    int32_t stages;
  };
  const aux_case cases[] = {
      {1, 2, {"-hvht_aux_target[1,1]", "-hvht_aux_target[1,2]", "+hvht_aux_target[1,1]"}, 0},
      {1, 0, {"-hvht_aux_target[1,1]", "-hvht_aux_target[1,2]"}, 0},
      {2, 1, {"-hvht_aux_target[1,1]", "+hvht_aux_target[1,1]"}, 1},
      {2, 0, {"-hvht_aux_target[1,1]"}, 0},
      {0, 3, {"+hvht_aux_target[1,1]"}, 1},
  };
  for (const aux_case& k : cases) {
    SCOPED_TRACE(std::to_string(k.from) + " -> " + std::to_string(k.to));
    Units(1, 0);
    Db_raw_put(hvht_aux_type, k.from, 1);
    Db_raw_put(hvht_num_of_aux_heat_stages, k.from == 1 ? 2 : 0, 1);
    odp.clear();
    ASSERT_EQ(Db_putval(k.to, hvht_aux_type, 1), DB_AOK);
    std::vector<std::string> targets;
    for (const std::string& e : odp)
      if (e.find("hvht_aux_target") != std::string::npos) targets.push_back(e);
    EXPECT_EQ(targets, k.logged);
    EXPECT_EQ(Db_getval(hvht_num_of_aux_heat_stages, 1), k.stages);
    ASSERT_EQ(Db_putval(0, hvac_num_of_ahu), DB_AOK);
  }
}

TEST_F(HvacOptHooks, NightSetbackAndDeadbandsReachTheController) {
  Units(1, 2);
  ASSERT_EQ(Db_putfval(4.5f, hvcl_nsetbk_offset, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_cool_nsetbk_offset, 1), 4.5f);
  ASSERT_EQ(Db_putval(1, hvht_nsetbk_enable, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvht_nsetbk_num_of_scheds, 1), 1);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_heat_nsetbk_offset, 1), 5.0f);  // the default offset
  ASSERT_EQ(Db_putval(0, hvht_nsetbk_enable, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvht_nsetbk_num_of_scheds, 1), 0);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_heat_nsetbk_offset, 1), 0.0f);
  // Dehumidification: humidity offsets in tenths of a percent, dewpoint in degrees.
  ASSERT_EQ(Db_putval(30, hvdh_humid_nsetbk_offset, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_nsetbk_ofst, 1), 300);
  ASSERT_EQ(Db_putval(1, hvdh_nsetbk_enable, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvdh_nsetbk_num_of_scheds, 1), 1);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_dehum_dp_nsetbk_ofst, 1), 2.0f);
  ASSERT_EQ(Db_putval(0, hvdh_nsetbk_enable, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_nsetbk_ofst, 1), 0);
  ASSERT_EQ(Db_putval(25, hvdm_econ_hum_deadband, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_econ_deadband, 1), 2.5f);
  // Only a rooftop controller takes the dehumidification offsets.
  Units(1, 0);
  ASSERT_EQ(Db_putval(40, hvdh_humid_nsetbk_offset, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_nsetbk_ofst, 1), 0);
}

TEST_F(HvacOptHooks, DehumidificationMethodBringsItsSensorsAndLogging) {
  Units(1, 0);
  Db_raw_put(hvac_humi_cntl_method, 1);
  ASSERT_EQ(Db_putval(1, hvdh_type, 1), DB_AOK);  // by cooling, calculated inside dewpoint
  EXPECT_TRUE(Has("+hvdh_calculated_dewpoint[1]"));
  ASSERT_EQ(Db_putval(3, hvdh_cntl_mthd, 1), DB_AOK);  // calculated outside dewpoint
  EXPECT_EQ(Db_getval(hvdh_mntr_outside_humidity, 1), 1);
  EXPECT_TRUE(Held0(hvdh_outside_humidity));
  EXPECT_EQ(Db_getval(hvac_humi_cntl_method), 1);
  odp.clear();
  ASSERT_EQ(Db_putval(4, hvdh_cntl_mthd, 1), DB_AOK);  // outside dewpoint sensor
  EXPECT_EQ(Db_getval(hvdh_mntr_outside_dewpoint, 1), 1);
  EXPECT_TRUE(Held0(hvdh_outside_dewpoint));
  EXPECT_EQ(Db_getval(hvac_humi_cntl_method), 3);
  EXPECT_TRUE(Has("-hvdh_calculated_dewpoint[1]"));
  // A rooftop controller takes the control type: the sensor use, plus 4 for
  // the calculated inside dewpoint.
  Units(1, 2);
  ASSERT_EQ(Db_putval(1, hvdh_sensor_use, 1), DB_AOK);
  ASSERT_EQ(Db_putval(0, hvdh_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_ctrl_type, 1), 1);
  ASSERT_EQ(Db_putval(1, hvdh_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_ctrl_type, 1), 5);
  ASSERT_EQ(Db_putval(2, hvdh_sensor_use, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_dehum_ctrl_type, 1), 6);
}

TEST_F(HvacOptHooks, Co2ControlTakesASensorInput) {
  Units(1, 2);
  const int32_t si2_default = Db_parm_def(rtc_si2_type_cfg)->dflt;
  ASSERT_EQ(Db_putval(1, rtc_target_adjust_enable, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rtc_target_adjust_input, 1), DB_AOK);
  Db_raw_put(hvdm_amb_lockout_enable, 9, 1);
  ASSERT_EQ(Db_putval(3, hvdm_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_target_adjust_enable, 1), 0);
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), 9);
  EXPECT_EQ(Db_getval(rtc_init_si2_type_cfg, 1), 9);
  // The override keeps the input when the method leaves CO2 control.
  ASSERT_EQ(Db_putval(1, hvdm_co2_override, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, hvdm_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), 9);
  ASSERT_EQ(Db_putval(0, hvdm_co2_override, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), si2_default);
  EXPECT_EQ(Db_getval(hvdm_amb_lockout_enable, 1), 1);
  // An input already of the CO2 type serves; input 2 keeps its own type.
  Db_raw_put(rtc_si6_type_cfg, 9, 1);
  ASSERT_EQ(Db_putval(3, hvdm_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), si2_default);
  // Schedule control sets the night-mode schedule; others drop the schedules then.
  ASSERT_EQ(Db_putval(1, hvdm_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_dmpr_night_mode_sched, 1), 1);
  Db_raw_put(hvdm_num_of_scheds, 2, 1);
  ASSERT_EQ(Db_putval(0, hvdm_cntl_mthd, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvdm_num_of_scheds, 1), 0);
}

TEST_F(HvacOptHooks, DamperSchedulesArePackedForTheController) {
  Units(1, 2);
  Db_raw_put(hvdm_sched_type, 10, 1, 2);
  Db_raw_put(hvdm_sched_on_time, 600, 1, 2);
  Db_raw_put(hvdm_sched_off_time, 2200, 1, 2);
  ASSERT_EQ(Db_putval(2, hvdm_num_of_scheds, 1), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_damp_sched, 1, 2),
            (std::vector<uint8_t>{0x68, 0x01, 0xC0, 0x03, 127, 255}));
  ASSERT_EQ(Db_putval(11, hvdm_sched_type, 1, 2), DB_AOK);  // times back to 0
  ASSERT_EQ(Db_putval(600, hvdm_sched_on_time, 1, 2), DB_AOK);
  ASSERT_EQ(Db_putval(2200, hvdm_sched_off_time, 1, 2), DB_AOK);
  ASSERT_EQ(Db_putval(0x41, hvdm_sched_hdays, 1, 2), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_damp_sched, 1, 2),
            (std::vector<uint8_t>{0x08, 0x87, 0xC8, 0x0A, 127, 0x41}));
  // The unit's own schedules are another record.
  EXPECT_EQ(Bytes(rtc_init_sched, 1, 2), std::vector<uint8_t>(6, 0));
  ASSERT_EQ(Db_putval(1, hvdm_num_of_scheds, 1), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_damp_sched, 1, 2), std::vector<uint8_t>(6, 0));
}

// A new schedule type starts that week of the controller node over.
TEST_F(HvacOptHooks, ControllerNodeScheduleTypeResetsItsWeek) {
  Units(1, 4);
  for (int32_t d = 1; d <= 7; ++d)
    for (int32_t row : {2, 3})
      for (int32_t p : {hvac_ct_schedule1_on_times, hvac_ct_schedule1_off_times,
                        hvac_ct_schedule2_on_times, hvac_ct_schedule2_off_times})
        Db_raw_put(p, 700 + d, 1, row, d);
  ASSERT_EQ(Db_putval(11, hvac_ct_sched_type, 1, 3, 2), DB_AOK);
  for (int32_t d = 1; d <= 7; ++d) {
    EXPECT_EQ(Db_getval(hvac_ct_schedule2_on_times, 1, 3, d), 0) << d;
    EXPECT_EQ(Db_getval(hvac_ct_schedule2_off_times, 1, 3, d), 0) << d;
    EXPECT_EQ(Db_getval(hvac_ct_schedule1_on_times, 1, 3, d), 700 + d) << d;
    EXPECT_EQ(Db_getval(hvac_ct_schedule2_on_times, 1, 2, d), 700 + d) << d;
  }
  ASSERT_EQ(Db_putval(11, hvac_ct_sched_type, 1, 2, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvac_ct_schedule1_off_times, 1, 2, 7), 0);
  EXPECT_EQ(Db_getval(hvac_ct_schedule2_off_times, 1, 2, 7), 707);
}

TEST_F(HvacOptHooks, ProofsFollowTheStagesAndAllGo) {
  Units(1, 0);
  ASSERT_EQ(Db_putval(3, hvcl_num_of_cool_stages, 1), DB_AOK);
  ASSERT_FALSE(Held(hvcl_cool_stages_inp, 1, 1));
  ASSERT_EQ(Db_putval(1, hvac_use_cool_proofs, 1), DB_AOK);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(Held(hvcl_cool_stages_inp, 1, k), k <= 3) << k;
  // Every put acts: a proof given back by hand comes again.
  ASSERT_EQ(Db_putval(BP_FREE, hvcl_cool_stages_inp, 1, 2), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvac_use_cool_proofs, 1), DB_AOK);
  EXPECT_TRUE(Held(hvcl_cool_stages_inp, 1, 2));
  // Cleared: every proof goes, also one beyond a gap.
  ASSERT_EQ(Db_putval(BP_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
  ASSERT_EQ(Db_putval(0, hvac_use_cool_proofs, 1), DB_AOK);
  for (int32_t k = 1; k <= 6; ++k) EXPECT_FALSE(Held(hvcl_cool_stages_inp, 1, k)) << k;
  ASSERT_EQ(Db_putval(2, hvht_num_of_htrm_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvac_use_heat_rclm_proofs, 1), DB_AOK);
  EXPECT_TRUE(Held(hvht_htrm_inp, 1, 2));
  EXPECT_FALSE(Held(hvht_htrm_inp, 1, 3));
}

TEST_F(HvacOptHooks, FreezeProtectionInputs) {
  Units(1, 0);
  ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
  EXPECT_TRUE(Held(hvcl_coil_temp, 1, 2));
  EXPECT_FALSE(Held(hvcl_coil_temp, 1, 3));
  ASSERT_EQ(Db_putval(2, hvcl_frzprot_cntl_type, 1), DB_AOK);
  EXPECT_FALSE(Held(hvcl_coil_temp, 1, 1));
  EXPECT_TRUE(Held(hvcl_frzprot_stat));
  // A variable fan keeps the coil temperatures when the sensors stop being
  // the freeze protection.
  ASSERT_EQ(Db_putval(1, hvcl_frzprot_cntl_type, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, hvfn_fan_type, 1), DB_AOK);
  ASSERT_EQ(Db_putval(0, hvcl_frzprot_cntl_type, 1), DB_AOK);
  EXPECT_TRUE(Held(hvcl_coil_temp, 1, 2));
}

TEST_F(HvacOptHooks, SmallerSettings) {
  Units(1, 7);
  ASSERT_TRUE(Held(hvgn_addr));
  ASSERT_EQ(Db_puts("Bakery RTU", hvac_unit_name, 1), DB_AOK);
  char name[20] = "";
  Db_gets(name, octl_name, IDX_BPINDEX, Db_raw_get(hvgn_addr, 1));
  EXPECT_STREQ(name, "Bakery RTU");

  Units(1, 6);
  ASSERT_EQ(Db_putval(1, rtc_target_adjust_enable, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvcr_setpoint_enable, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvcr_nvisetpoint, 1), Db_parm_def(hvcr_nvisetpoint)->dflt);
  ASSERT_EQ(Db_putval(0, hvcr_setpoint_enable, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(hvcr_nvisetpoint, 1), 3276.7f);
  EXPECT_EQ(Db_getval(rtc_target_adjust_enable, 1), 0);
  Db_raw_put(hvcr_type, 1, 1);
  Db_raw_put(hvcr_oi_config, 1, 1, 3);
  ASSERT_EQ(Db_putval(0, hvcr_type, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvcr_oi_config, 1, 3), 0);

  Units(1, 2);
  ASSERT_EQ(Db_putval(1, rtc_target_adjust_enable, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, rtc_target_adjust_input, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, hvac_clht_sensor_use, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_target_adjust_enable, 1), 0);

  Units(1, 4);
  Db_raw_put(hvac_ct_stage_rly, 9, 1, 23);
  ASSERT_EQ(Db_putval(1, hvac_ct_air_flow_control, 1), DB_AOK);
  EXPECT_EQ(Db_getval(hvac_ct_stage_rly, 1, 23), 0);

  ASSERT_EQ(Db_putval(1, hvcl_nsetbk_override_enable, 1), DB_AOK);
  EXPECT_TRUE(Held0(hvac_nsetbk_override));
  ASSERT_EQ(Db_putval(0, hvcl_nsetbk_override_enable, 1), DB_AOK);
  EXPECT_TRUE(Held0(hvac_nsetbk_override));  // never given back here
}

}  // namespace

namespace {

struct node_write {
  int node, type, point;
  int32_t value;
  bool operator==(const node_write&) const = default;
};
std::vector<node_write> node_writes;

// The data update time goes to the rooftop controller of its unit at once.
TEST_F(HvacOptHooks, DataUpdateTimeIsWrittenToTheController) {
  node_writes.clear();
  hook_link.send_node_point = [](int node, point_type type, int point, int32_t value) {
    node_writes.push_back({node, Pt_row(type), point, value});
    return 1;
  };
  Units(2, 2);
  const int32_t bp = Db_raw_get(rtc_addr, 2);
  ASSERT_NE(bp, 0);
  // Unaddressed: the controller is not on the network yet.
  ASSERT_EQ(Db_putval(30, rtc_init_data_update_time, 2), DB_AOK);
  EXPECT_TRUE(node_writes.empty());
  Db_raw_put(dbsy_octl_rt_bdpt_num, 17, bp);
  ASSERT_EQ(Db_putval(45, rtc_init_data_update_time, 2), DB_AOK);
  ASSERT_EQ(Db_putval(45, rtc_init_data_update_time, 2), DB_AOK);  // unchanged: nothing
  EXPECT_EQ(node_writes, (std::vector<node_write>{{17, Pt_row(PT_RT), 238, 45}}));
  EXPECT_EQ(Db_getval(rtc_init_data_update_time, 2), 45);
  EXPECT_EQ(Db_getval(rtc_init_data_update_time, 1), 0);
}

}  // namespace
