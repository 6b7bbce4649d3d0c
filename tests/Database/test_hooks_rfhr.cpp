// Subcooler, receiver and heat-reclaim hooks: outputs and sensor points by
// counts, enables and stage types.
#include "hooks_fixture.h"

using HeatReclaimHookTest = RackHookTest;

TEST_F(HeatReclaimHookTest, EnablingWithoutStagesGivesOneWaterHeater) {
  ASSERT_EQ(Db_putval(1, rfhr_cntl_enabl, 2), DB_AOK);
  // Enabling with no stages set must not leave the rack without a stage: the hook sets the count
  // to one and gives that stage type 5, with an output and a water temperature point but no global
  // input.
  EXPECT_EQ(Db_getval(rfhr_num_of_stages, 2), 1);
  EXPECT_EQ(Db_getval(rfhr_type, 2, 1), 5);
  EXPECT_NE(Db_raw_get(rfhr_outp, 2, 1), 0);
  EXPECT_NE(Db_raw_get(rfhr_water_temp, 2, 1), 0);
  EXPECT_EQ(Db_raw_get(rfhr_global_inp, 2, 1), 0);
  EXPECT_EQ(Db_raw_get(rfhr_outp, 2, 2), 0);
}

TEST_F(HeatReclaimHookTest, StagesKeepTheirTypesAndDisablingFreesAll) {
  ASSERT_EQ(Db_putval(1, rfhr_cntl_enabl, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfhr_num_of_stages, 1), DB_AOK);
  ASSERT_EQ(Db_putval(4, rfhr_type, 1, 1), DB_AOK);  // HVAC: a global input
  Db_raw_put(rfhr_type, 6, 1, 3);
  // Stage 3 still holds a stale type 6 from the raw put while the count is 2. Growing to 4 must
  // overwrite it with the default 5, yet keep the 4 chosen for stage 1.
  ASSERT_EQ(Db_putval(4, rfhr_num_of_stages, 1), DB_AOK);
  const int32_t types[] = {4, 5, 5, 5};
  for (int32_t s = 1; s <= 4; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Db_getval(rfhr_type, 1, s), types[s - 1]);
    EXPECT_NE(Db_raw_get(rfhr_outp, 1, s), 0);
    // A stage has exactly one kind of input: water temperature for type 5, the global input
    // otherwise.
    EXPECT_EQ(Db_raw_get(rfhr_water_temp, 1, s) != 0, types[s - 1] == 5);
    EXPECT_EQ(Db_raw_get(rfhr_global_inp, 1, s) != 0, types[s - 1] != 5);
  }
  Db_putval(1, rfhr_flush_cyc_enabl, 1);
  Db_putval(1, rfcd_enable_htrclm_target, 1);
  // Both dependent flags were set to 1 just before, so the zeros below show that disabling clears
  // them.
  ASSERT_EQ(Db_putval(0, rfhr_cntl_enabl, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfhr_flush_cyc_enabl, 1), 0);
  EXPECT_EQ(Db_getval(rfcd_enable_htrclm_target, 1), 0);
  for (int32_t s = 1; s <= 4; ++s)
    for (int32_t map : {rfhr_outp, rfhr_water_temp, rfhr_global_inp})
      EXPECT_EQ(Db_raw_get(map, 1, s), 0) << map << " of stage " << s;
}

TEST_F(HeatReclaimHookTest, SubcoolerValvesAndReceiverPoints) {
  ASSERT_EQ(Db_putval(2, rfsc_num_of_valves, 3), DB_AOK);
  EXPECT_NE(Db_raw_get(rfsc_outp, 3, 2), 0);
  ASSERT_EQ(Db_putval(1, rfsc_num_of_valves, 3), DB_AOK);
  EXPECT_NE(Db_raw_get(rfsc_outp, 3, 1), 0);
  EXPECT_EQ(Db_raw_get(rfsc_outp, 3, 2), 0);

  // Each row starts with the points the row before left, so going from 0 to 1 must also free the
  // analog input, and going to 2 must free the digital one.
  const int32_t levels[][3] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}};  // type, analog, digital
  for (const auto& l : levels) {
    SCOPED_TRACE(l[0]);
    ASSERT_EQ(Db_forceval(l[0], rfsu_mntr_liq_lvl_type, 2), DB_AOK);
    EXPECT_EQ(Db_raw_get(rfsu_liq_lvl_anlg_inp, 2) != 0, l[1] != 0);
    EXPECT_EQ(Db_raw_get(rfsu_liq_lvl_digi_inp, 2) != 0, l[2] != 0);
  }

  // The receiver enable has no rack index. It is switched on before the control of rack 2, and
  // switching it off later also clears that rack's own enable and frees both its points.
  ASSERT_EQ(Db_putval(1, rfsu_receiver_enabl), DB_AOK);
  ASSERT_EQ(Db_putval(1, rfsu_cntl_enabl, 2), DB_AOK);
  EXPECT_NE(Db_raw_get(rfsu_outp, 2), 0);
  EXPECT_NE(Db_raw_get(rfcd_dleg_temp, 2), 0);  // the receiver controls on the dropleg
  ASSERT_EQ(Db_putval(0, rfsu_receiver_enabl), DB_AOK);
  EXPECT_EQ(Db_getval(rfsu_cntl_enabl, 2), 0);
  EXPECT_EQ(Db_raw_get(rfsu_outp, 2), 0);
  EXPECT_EQ(Db_raw_get(rfcd_dleg_temp, 2), 0);
}
