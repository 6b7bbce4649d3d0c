// Hooks of the air handlers' configuration and of the rooftop controllers:
// units and methods set up and torn down, stage counts and fan types checked
// against the method, targets compared, packed schedules and the
// controller's input words.
#include <vector>

#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "Database/hooks/hooks_hvac_int.h"
#include "hooks_fixture.h"

namespace {

// Phrase numbers given to show_box, in call order. The lambda that fills it captures nothing, so
// it has to be at namespace scope. It therefore outlives a test, and SetUp must empty it.
std::vector<int> boxes;

class HvacCfgHooks : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    boxes.clear();
    hook_link.show_box = [](int phrase) { boxes.push_back(phrase); };
  }
  // AHU 1 as the only unit, of method m.
  static void One_unit(int32_t m) {
    // The count goes first so that unit 1 exists before its method is put. A failed ASSERT leaves
    // only this function, not the calling test. With one unit already there, the count does not
    // change and only the method does.
    ASSERT_EQ(Db_putval(1, hvac_num_of_ahu), DB_AOK);
    ASSERT_EQ(Db_putval(m, hvac_cntl_mthd, 1), DB_AOK);
  }
  // A stored 0 means no point. Maps indexed by the unit alone are asked with k left at 1.
  static bool Has_point(int32_t map, int32_t a, int32_t k = 1) {
    return Db_raw_get(map, a, k) != 0;
  }
};

TEST_F(HvacCfgHooks, NewUnitsAreOfMethodOneWithTheirSensors) {
  ASSERT_EQ(Db_putval(2, hvac_num_of_ahu), DB_AOK);
  for (int32_t a = 1; a <= 2; ++a) {
    EXPECT_EQ(Db_getval(hvac_cntl_mthd, a), 1) << a;
    EXPECT_EQ(Db_getval(hvac_ahu_exists, a), 1) << a;
    for (int32_t map : {hvac_return_air_snsr, hvac_supply_air_snsr, hvac_zone_temp}) {
      EXPECT_TRUE(Has_point(map, a, 1)) << Db_parm_name(Db_pidx(map)) << " " << a;
      EXPECT_FALSE(Has_point(map, a, 2)) << Db_parm_name(Db_pidx(map)) << " " << a;
    }
    EXPECT_TRUE(Has("+hvac_status[" + std::to_string(a) + "]"));
  }
  EXPECT_NE(Db_raw_get(glob_outside_air_temp), 0);
  EXPECT_NE(Db_raw_get(rfct_dry_bulb_temp), 0);
  // Two units still give one humidity sensor, because the count belongs to the site and not to a
  // unit.
  EXPECT_EQ(Db_getval(hvac_num_humi_sensors), 1);
  EXPECT_NE(Db_raw_get(glob_inside_humidity, 1), 0);
  EXPECT_EQ(Db_raw_get(glob_inside_humidity, 2), 0);

  // Back to none: the unit's sensors and the shared ones go.
  ASSERT_EQ(Db_putval(0, hvac_num_of_ahu), DB_AOK);
  EXPECT_FALSE(Has_point(hvac_zone_temp, 2, 1));
  EXPECT_EQ(Db_raw_get(glob_outside_air_temp), 0);
  EXPECT_EQ(Db_raw_get(glob_inside_humidity, 1), 0);
  EXPECT_EQ(Db_getval(hvac_ahu_exists, 2), 0);
  EXPECT_TRUE(Has("-hvac_status[2]"));
}

TEST_F(HvacCfgHooks, ARooftopControllerTakesOverFromAPlainUnit) {
  One_unit(0);
  // The fan points must be held here, or finding them gone after the change of method would prove
  // nothing.
  ASSERT_TRUE(Has_point(hvfn_outp, 1));
  ASSERT_TRUE(Has_point(hvfn_inp, 1));
  ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvht_num_of_htrm_stages, 1), DB_AOK);
  EXPECT_TRUE(Has_point(hvcl_cool_stages_outp, 1, 2));
  EXPECT_TRUE(Has("+hvcl_target[1,2]"));

  // Changing the method resets both stage counts to 0. The stage outputs go with them, and so does
  // the logging of the second cooling target, so the stages have to be put again afterwards.
  ASSERT_EQ(Db_putval(2, hvac_cntl_mthd, 1), DB_AOK);
  EXPECT_FALSE(Has_point(hvfn_outp, 1));
  EXPECT_FALSE(Has_point(hvfn_inp, 1));
  EXPECT_FALSE(Has_point(hvcl_cool_stages_outp, 1, 1));
  EXPECT_EQ(Db_getval(hvcl_num_of_cool_stages, 1), 0);
  EXPECT_EQ(Db_getval(hvht_num_of_htrm_stages, 1), 0);
  EXPECT_TRUE(Has_point(rtc_addr, 1));
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 1), 1);
  EXPECT_EQ(Db_getval(hvfn_fan_type, 1), 1);
  EXPECT_EQ(Db_getval(rtc_num_of_scheds, 1), 1);
  EXPECT_TRUE(Has("-hvcl_target[1,2]"));
  // Its cooling stages are controller relays 3 and 4.
  ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 3), 1);
  EXPECT_EQ(Db_getval(rtc_ro_config, 1, 4), 1);
  EXPECT_FALSE(Has_point(hvcl_cool_stages_outp, 1, 1));
}

TEST_F(HvacCfgHooks, SettingsTheMethodCannotTakeAreRefused) {
  // An index of 0 marks a setting that is indexed by the unit alone. A refused put must return
  // DB_VAL and leave the old value.
  struct refusal_case {
    int32_t method, pnum, index, value;
    bool refused;
  };
  // The pairs fix the limits from both sides: a predelay of 15 is taken on method 2 and 16 is not,
  // while method 3 takes 16. Five heat stages are refused on method 0 but pass on method 3.
  const refusal_case cases[] = {
      {0, hvht_num_of_htrm_stages, 0, 5, true},
      {3, hvht_num_of_htrm_stages, 0, 5, false},
      {0, hvcl_predelay_interval, 1, 16, false},
      {1, hvdh_postdelay_interval, 2, 16, false},
      {2, hvcl_predelay_interval, 1, 16, true},
      {2, hvht_aux_postdelay_interval, 3, 16, true},
      {2, hvcl_predelay_interval, 1, 15, false},
      {3, hvcl_predelay_interval, 1, 16, false},
      {1, hvfn_fan_type, 0, 2, true},
      {1, hvfn_fan_type, 0, 3, true},
      {0, hvfn_fan_type, 0, 2, false},
      {0, hvcl_num_precond_coils, 0, 1, true},  // no cooling stage
  };
  for (const refusal_case& k : cases) {
    // The same unit serves all cases and keeps what earlier ones stored. The last case relies on
    // this list never setting a cooling stage.
    One_unit(k.method);
    // Each case starts from 0, a value that no case tries, so a kept value cannot be mistaken for
    // a taken one.
    if (k.index) Db_raw_put(k.pnum, 0, 1, k.index);
    else Db_raw_put(k.pnum, 0, 1);
    const int32_t before = k.index ? Db_getval(k.pnum, 1, k.index) : Db_getval(k.pnum, 1);
    const int r = k.index ? Db_putval(k.value, k.pnum, 1, k.index) : Db_putval(k.value, k.pnum, 1);
    const int32_t after = k.index ? Db_getval(k.pnum, 1, k.index) : Db_getval(k.pnum, 1);
    const char* name = Db_parm_name(Db_pidx(k.pnum));
    EXPECT_EQ(r, k.refused ? DB_VAL : DB_AOK) << name << " method " << k.method;
    EXPECT_EQ(after, k.refused ? before : k.value) << name << " method " << k.method;
  }
}

TEST_F(HvacCfgHooks, FanTypesTakeTheirOwnPoints) {
  One_unit(0);
  // Two stages are set before the fan type so that a coil temperature can be looked for at the
  // second stage.
  ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, hvfn_fan_type, 1), DB_AOK);  // variable by an analog output
  for (int32_t p : {hvfn_outp, hvfn_inp, hvfn_inv_proof, hvfn_inv_speed, hvfn_inv_bypass})
    EXPECT_TRUE(Has_point(p, 1)) << Db_parm_name(Db_pidx(p));
  EXPECT_TRUE(Has_point(hvcl_coil_temp, 1, 2));
  ASSERT_EQ(Db_putval(1, hvfn_fan_type, 1), DB_AOK);  // two speeds
  // The same five points as above, now expected empty: a change of type gives back the old type's
  // points as well as taking new ones.
  for (int32_t p : {hvfn_outp, hvfn_inp, hvfn_inv_proof, hvfn_inv_speed, hvfn_inv_bypass})
    EXPECT_FALSE(Has_point(p, 1)) << Db_parm_name(Db_pidx(p));
  for (int32_t p : {hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp})
    EXPECT_TRUE(Has_point(p, 1)) << Db_parm_name(Db_pidx(p));
  EXPECT_FALSE(Has_point(hvcl_coil_temp, 1, 1));
}

TEST_F(HvacCfgHooks, StagedGasHeatStepsItsTargetsDown) {
  One_unit(0);
  ASSERT_EQ(Db_putval(3, hvht_aux_type, 1), DB_AOK);
  // The first target is the base of the others, so it is put before the stage count that fills
  // them in.
  ASSERT_EQ(Db_putfval(60.0f, hvht_aux_target, 1, 1), DB_AOK);
  ASSERT_EQ(Db_putval(3, hvht_num_of_aux_heat_stages, 1), DB_AOK);
  // Each target is 2 degrees below the one before, 60 - 2 * (k - 1), which gives 52 at k = 5. All
  // five are filled although only three stages are set.
  const float want[] = {60.0f, 58.0f, 56.0f, 54.0f, 52.0f};
  for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(Db_getfval(hvht_aux_target, 1, k), want[k - 1]) << k;
  // The gas valve is the first stage: no relay or proof of its own.
  EXPECT_FALSE(Has_point(hvht_aux_heat_stages, 1, 1));
  EXPECT_TRUE(Has_point(hvht_aux_heat_stages, 1, 2));
}

TEST_F(HvacCfgHooks, HeatingAboveCoolingWarnsTheUserOnly) {
  One_unit(0);
  ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hvht_num_of_htrm_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putfval(74.0f, hvcl_target, 1, 1), DB_AOK);
  ASSERT_EQ(Db_putfval(73.0f, hvht_target, 1, 1), DB_AOK);
  EXPECT_TRUE(boxes.empty());
  {
    // Puts count as the user's until the closing brace ends this scope. The warning does not
    // refuse the put: 75 over a cooling target of 74 is stored and shows one box.
    const Put_origin_scope user(ORIGIN_USER, 1);
    ASSERT_EQ(Db_putfval(75.0f, hvht_target, 1, 1), DB_AOK);
  }
  EXPECT_EQ(boxes, std::vector<int>{3866});
  // The program's own put (here a cascade) gets only a log line.
  ASSERT_EQ(Db_putfval(74.0f, hvht_target, 1, 1), DB_AOK);  // equal counts as above
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(HvacCfgHooks, RooftopSchedulesArePacked) {
  struct pack_case {
    int32_t type, on, off;
    uint16_t w1, w2;
  };
  // Type 10 packs the start in minutes and the length: 600 is 360, 2200 is 1320, so 960. An off
  // time of 0 is midnight, 1440 - 360 = 1080, and one before the start gives length 0. Type 11
  // packs both times plus 1440, the first with the top bit set: 1800 | 0x8000 = 0x8708, and 1320 +
  // 1440 = 2760.
  const pack_case cases[] = {
      {10, 600, 2200, 360, 960},
      {10, 600, 0, 360, 1080},
      {10, 2200, 600, 1320, 0},
      {11, 600, 2200, 0x8708, 2760},
  };
  for (const pack_case& k : cases) {
    uint8_t rec[6];
    Pack_rtc_schedule(rec, k.type, k.on, k.off, 0x7F, 0x81);
    // Both words are stored low byte first; the two day bytes follow as they were passed.
    EXPECT_EQ(rec[0] | rec[1] << 8, k.w1) << k.type << " " << k.on << "-" << k.off;
    EXPECT_EQ(rec[2] | rec[3] << 8, k.w2) << k.type << " " << k.on << "-" << k.off;
    EXPECT_EQ(rec[4], 0x7F);
    EXPECT_EQ(rec[5], 0x81);
  }
  // Through the settings: the schedule count packs, the times repack and the
  // days go into their byte.
  Db_raw_put(rtc_sched_type, 10, 2, 1);
  Db_raw_put(rtc_sched_ontime, 600, 2, 1);
  Db_raw_put(rtc_sched_offtime, 2200, 2, 1);
  // The times must be in place before this put, which packs them: 360 is 0x0168 and 960 is 0x03C0.
  ASSERT_EQ(Db_putval(1, rtc_num_of_scheds, 2), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_sched, 2, 1), (std::vector<uint8_t>{0x68, 0x01, 0xC0, 0x03, 127, 255}));
  // Midnight makes the length 1080, or 0x0438, so only the second word changes.
  ASSERT_EQ(Db_putval(0, rtc_sched_offtime, 2, 1), DB_AOK);
  ASSERT_EQ(Db_putval(0x3E, rtc_sched_days, 2, 1), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_sched, 2, 1), (std::vector<uint8_t>{0x68, 0x01, 0x38, 0x04, 0x3E, 255}));
  // Dropping the schedule clears all six bytes, day bytes included.
  ASSERT_EQ(Db_putval(0, rtc_num_of_scheds, 2), DB_AOK);
  EXPECT_EQ(Bytes(rtc_init_sched, 2, 1), std::vector<uint8_t>(6, 0));
}

TEST_F(HvacCfgHooks, RooftopInputsAndTheAdjustmentInput) {
  Db_raw_put(rtc_si2_type_cfg, 11, 1);
  Db_raw_put(rtc_si5_type_cfg, 6, 1);
  // Choosing 1 moves type 11 from input 2 to input 5, over the 6 stored there, and input 2 falls
  // back to its default.
  ASSERT_EQ(Db_putval(1, rtc_target_adjust_input, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_si5_type_cfg, 1), 11);
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), Db_parm_def(rtc_si2_type_cfg)->dflt);
  EXPECT_EQ(Db_getval(rtc_init_si5_type_cfg, 1), 11);
  // Input 3 of type 1 (return temperature, mode bit 7) received from another point.
  Db_raw_put(rtc_si3_type_cfg, 1, 1);
  // Input n has bit n - 1 in the configuration word, so input 3 gives 0x4. The value 2 also sets
  // the mode bit of the input's type, 0x80 here.
  ASSERT_EQ(Db_putval(2, rtc_si_config, 1, 3), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_si_config, 1), 0x4);
  EXPECT_EQ(Db_getval(rtc_init_mode_params1, 1), 0x80);
  EXPECT_EQ(Db_getval(rtc_init_si3_type_cfg, 1), 1);
  ASSERT_EQ(Db_putval(1, rtc_si_config, 1, 3), DB_AOK);  // used, not received
  EXPECT_EQ(Db_getval(rtc_init_si_config, 1), 0x4);
  EXPECT_EQ(Db_getval(rtc_init_mode_params1, 1), 0);
  // A CO2 input's bit is in the second word.
  Db_raw_put(rtc_si8_type_cfg, 9, 1);
  ASSERT_EQ(Db_putval(2, rtc_si_config, 1, 8), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_mode_params2, 1), 0x400);
  // Input 8 adds 0x80 to the 0x4 that input 3 still holds.
  EXPECT_EQ(Db_getval(rtc_init_si_config, 1), 0x84);
  // On/off input 3 by its type; input 4 received.
  Db_raw_put(rtc_oi_3_type_config, 1, 1);
  // A used on/off input is sent as 3 plus its type, so type 1 gives 4 and type 0 gives 3.
  ASSERT_EQ(Db_putval(1, rtc_oi_config, 1, 3), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_oi_3_config, 1), 4);
  ASSERT_EQ(Db_putval(0, rtc_oi_3_type_config, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_oi_3_config, 1), 3);
  ASSERT_EQ(Db_putval(2, rtc_oi_config, 1, 4), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_oi_4_config, 1), 5);
  // Only bit 11, from the received input 4, is set; input 3 is merely used and adds none.
  EXPECT_EQ(Db_getval(rtc_init_mode_params1, 1), 2048);
}

}  // namespace
