// Compressor hooks: points by count, proof, inverter, oil and discharge
// settings, capacity points for manual patterns, pattern rebuild requests.
#include <string>

#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "hooks_fixture.h"

namespace {

// Counts the runs of Count_pct_hook. The fixture does not clear it, so an expectation of zero
// holds only as long as no earlier test in the same process makes the hook run.
int pct_hook_calls = 0;
int Count_pct_hook(put_ctx*) {
  ++pct_hook_calls;
  return DB_AOK;
}

}  // namespace

// Gives each test a rack whose suction group 1 exists, and two readers for what the hooks leave
// behind. The tests change one setting through Db_putval and then look at the points, counts and
// flags that follow from it. Db_raw_put is used where a stored value must change without its hook.
class CompressorHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    // This is an ordinary put, so its own hooks run too. A failure here is fatal, and GoogleTest
    // then skips the test body rather than run it against a rack without its group.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);  // rack 1, group 1
  }
  void TearDown() override {
    // One test installs its own put hook with Hook_set_put. The hooks are reset before the base
    // fixture is taken down, so that the replacement does not reach the next test.
    Hook_reset_all();
    RackHookTest::TearDown();
  }
  static float Point(int32_t g, int32_t q) { return Db_getfval(rfsg_point_capacity, g, q); }
  // Reads the stored cell directly; zero means that no point is assigned.
  static bool Has_point(int32_t map, int32_t g, int32_t k) { return Db_raw_get(map, g, k) != 0; }
};

TEST_F(CompressorHookTest, CapacityPointsBaseStepFirstThenUnloaders) {
  ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
  Db_putfval(20.0f, rfcp_btus, 1, 1);
  Db_putfval(30.0f, rfcp_btus, 1, 2);
  ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
  Db_putval(33, rfcp_unld_pct, 1, 1, IDX_ALL);
  // Compressor 1 has 20.0 and two unloaders of 33 percent, so each unloader is worth 6.6 and the
  // base step keeps 20.0 - 2 * 6.6 = 6.8. Compressor 2 has no unloaders and adds its 30.0 as one
  // step. That makes four points and a total of 50.0, with zero after them.
  const float want[] = {6.8f, 6.6f, 6.6f, 30.0f, 0.0f};
  for (int32_t q = 1; q <= 5; ++q) EXPECT_FLOAT_EQ(Point(1, q), want[q - 1]) << q;
  EXPECT_EQ(Db_getval(rfsg_point_count, 1), 4);
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_total_capacity, 1), 50.0f);
  // Fewer compressors: the table is cleared beyond the remaining points.
  ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, 1), DB_AOK);
  // Point 4 held the 30.0 of the removed compressor. What remains is 6.8 + 6.6 + 6.6 = 20.0 in
  // three points.
  EXPECT_FLOAT_EQ(Point(1, 4), 0.0f);
  EXPECT_EQ(Db_getval(rfsg_point_count, 1), 3);
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_total_capacity, 1), 20.0f);
}

TEST_F(CompressorHookTest, CapacityPointsStopAtThirtyTwo) {
  ASSERT_EQ(Db_putval(9, rfcp_num_of_comp, 1), DB_AOK);
  // Nine compressors with a base step and four unloaders each ask for 9 * 5 = 45 points, well over
  // the 32 that the table takes.
  for (int32_t k = 1; k <= 9; ++k) Db_putval(4, rfcp_num_of_unld, 1, k);
  // Drops what the setup puts logged, so the message looked for below has to come from the put
  // that turns manual patterns on.
  Log_capture_take();
  ASSERT_EQ(Db_putval(1, refr_manual_patterns, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfsg_point_count, 1), 32);
  EXPECT_NE(Log_capture_take().find("Suction group 1: capacity points beyond 32"),
            std::string::npos);
  // Compressor 7 starts at point 31: one unloader fits, the other three stay
  // in its base step; every compressor counts in the total.
  EXPECT_FLOAT_EQ(Point(1, 31), 20.0f - 4.0f);
  // Four unloaders have 20 percent each, 4.0 of a 20.0 compressor. Six compressors fill 6 * 5 = 30
  // points, which leaves 31 and 32 for the seventh.
  EXPECT_FLOAT_EQ(Point(1, 32), 4.0f);
  // The total is 9 * 20.0 = 180.0, although the points in the table add up to only 6 * 20.0 + 16.0
  // + 4.0 = 140.0. The total must therefore not be taken from the table.
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_total_capacity, 1), 180.0f);
}

TEST_F(CompressorHookTest, UnloaderCountSharesTheCompressorDirectly) {
  const int32_t pidx = Db_pidx(rfcp_unld_pct);
  Db_raw_put(quik_prl, 1, pidx + 1);
  // Taken as a baseline, so the later check measures only what the unloader count causes.
  const int32_t changes = Db_raw_get(quik_prc, pidx + 1);
  ASSERT_EQ(Hook_set_put(rfcp_unld_pct, &Count_pct_hook), DB_AOK);
  ASSERT_EQ(Db_putval(3, rfcp_num_of_unld, 1, 1), DB_AOK);
  // The base step takes a share like each unloader: 100 / (3 + 1) = 25 here, and 100 / (2 + 1) =
  // 33 in whole numbers further down.
  for (int32_t u = 1; u <= 3; ++u) EXPECT_EQ(Db_getval(rfcp_unld_pct, 1, 1, u), 25) << u;
  // The shares are written without running the put hook of rfcp_unld_pct. The change counter still
  // moves, and by one for the whole group of three shares, not by one for each.
  EXPECT_EQ(pct_hook_calls, 0);
  EXPECT_EQ(Db_raw_get(quik_prc, pidx + 1), changes + 1);
  for (int32_t u = 1; u <= 3; ++u) EXPECT_TRUE(Db_raw_get(rfcp_unld, 1, 1, u) != 0) << u;
  ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfcp_unld_pct, 1, 1, 1), 33);
  // Going from three unloaders to two frees the output of the third.
  EXPECT_EQ(Db_raw_get(rfcp_unld, 1, 1, 3), 0);
  // The same count again still asks for new patterns.
  Db_putval(255, refr_rebuild_patterns);
  ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, 1), DB_AOK);
  // The 255 put beforehand differs from 100, so the 100 must come from repeating the unchanged
  // count.
  EXPECT_EQ(Db_getval(refr_rebuild_patterns), 100);
}

TEST_F(CompressorHookTest, OneInverterCompressorPerGroup) {
  ASSERT_EQ(Db_putval(3, rfcp_num_of_comp, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfcp_inv_cntl_type, 1, 1), DB_AOK);  // Halvo on compressor 1
  EXPECT_TRUE(Has_point(rfcp_halvo_comp, 1, 1));
  EXPECT_TRUE(Has_point(rfcp_inv_bypass, 1, 1));
  Db_putval(1, refr_manual_patterns, 1);
  ASSERT_EQ(Db_putval(1, rfcp_inv_cntl_type, 1, 2), DB_AOK);  // VO on compressor 2
  // Giving compressor 2 an inverter takes it away from compressor 1: its type returns to 0 and its
  // Halvo and bypass points are freed. Manual patterns, switched on just before, are switched off
  // as well.
  EXPECT_EQ(Db_getval(rfcp_inv_cntl_type, 1, 1), 0);
  EXPECT_FALSE(Has_point(rfcp_halvo_comp, 1, 1));
  EXPECT_FALSE(Has_point(rfcp_inv_bypass, 1, 1));
  for (int32_t map :
       {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
    EXPECT_TRUE(Has_point(map, 1, 2)) << map;
  EXPECT_EQ(Db_getval(refr_manual_patterns, 1), 0);
  ASSERT_EQ(Db_putval(0, rfcp_inv_cntl_type, 1, 2), DB_AOK);
  EXPECT_FALSE(Has_point(rfcp_inv_speed, 1, 2));
}

TEST_F(CompressorHookTest, CompressorPointsFollowCountAndSettings) {
  // The laid-out group has one compressor: its output and oil points.
  EXPECT_TRUE(Has_point(rfcp_outp, 1, 1));
  EXPECT_TRUE(Has_point(rfcp_oil_psi, 1, 1));
  EXPECT_TRUE(Has_point(rfcp_oil_reset, 1, 1));
  ASSERT_EQ(Db_putval(1, rfcp_mntr_indv_dsch_temp, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfcp_proof_type, 1), DB_AOK);
  // The count grows after the temperature and proof settings are in place, so the points of
  // compressor 3 have to be created by the count's own hook from those settings.
  ASSERT_EQ(Db_putval(3, rfcp_num_of_comp, 1), DB_AOK);
  for (int32_t map : {rfcp_outp, rfcp_ct, rfcp_dsch_temp, rfcp_oil_psi, rfcp_oil_reset})
    EXPECT_TRUE(Has_point(map, 1, 3)) << map;
  // Proof by Bitzer module with its reset.
  Db_putval(1, rfcp_reset_bitz_enabl, 1);
  ASSERT_EQ(Db_putval(3, rfcp_proof_type, 1), DB_AOK);
  // Each proof type has its own input map: 1 uses rfcp_inp, 2 uses rfcp_ct and 3 uses rfcp_bitz. A
  // change of type must free the old input as well as assign the new one.
  EXPECT_FALSE(Has_point(rfcp_ct, 1, 2));
  EXPECT_TRUE(Has_point(rfcp_bitz, 1, 2));
  EXPECT_TRUE(Has_point(rfcp_bitzer_reset, 1, 2));
  ASSERT_EQ(Db_putval(1, rfcp_proof_type, 1), DB_AOK);
  EXPECT_FALSE(Has_point(rfcp_bitzer_reset, 1, 2));
  // Leaving type 3 clears the reset enable along with the reset points.
  EXPECT_EQ(Db_getval(rfcp_reset_bitz_enabl, 1), 0);
  EXPECT_TRUE(Has_point(rfcp_inp, 1, 2));
  // Oil monitoring off, then fewer compressors: every oil and discharge
  // point of the removed ones goes.
  Db_raw_put(rfcp_oil_mntr_enabl, 0, 1);
  // The raw put above skipped the hook, so the oil points are still assigned while monitoring
  // reads as off. Removing compressors must free them whatever the setting says.
  ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, 1), DB_AOK);
  for (int32_t k : {2, 3})
    for (int32_t map : {rfcp_outp, rfcp_inp, rfcp_dsch_temp, rfcp_oil_psi, rfcp_oil_reset})
      EXPECT_FALSE(Has_point(map, 1, k)) << map << " of " << k;
  EXPECT_TRUE(Has_point(rfcp_dsch_temp, 1, 1));
  // Discharge temperature monitoring off frees the point and its stops.
  Db_putval(1, rfcp_stop_on_lo_dsch, 1);
  ASSERT_EQ(Db_putval(0, rfcp_mntr_indv_dsch_temp, 1), DB_AOK);
  EXPECT_FALSE(Has_point(rfcp_dsch_temp, 1, 1));
  EXPECT_EQ(Db_getval(rfcp_stop_on_lo_dsch, 1), 0);
}

TEST_F(CompressorHookTest, OilInputsAndRackOilPoints) {
  ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1), DB_AOK);  // Copeland
  EXPECT_TRUE(Has_point(rfcp_oil_mntr, 1, 2));
  EXPECT_FALSE(Has_point(rfcp_oil_psi, 1, 2));
  // The digital input replaces the pressure sensor, and the lockout with its reset point goes too.
  EXPECT_EQ(Db_getval(rfcp_lockout_on_oil_fail_enabl, 1), 0);
  EXPECT_FALSE(Has_point(rfcp_oil_reset, 1, 2));
  EXPECT_EQ(Db_getval(rfcp_cope_oil_enabled), 1);
  ASSERT_EQ(Db_putval(0, rfcp_oil_mntr_enabl, 1), DB_AOK);
  EXPECT_FALSE(Has_point(rfcp_oil_mntr, 1, 1));
  EXPECT_EQ(Db_getval(rfcp_cope_oil_enabled), 0);
  ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
  // Switching monitoring back on restores the digital input, so the choice of input type outlives
  // the time it was off.
  EXPECT_TRUE(Has_point(rfcp_oil_mntr, 1, 1));
  // Rack oil points need a monitored screw compressor in the rack.
  ASSERT_EQ(Db_putval(1, rfcp_oil_pump_cntl_enabl, 1), DB_AOK);
  // The enable is accepted but assigns nothing while the group's type is 0. The point appears once
  // the type becomes 1, so the two settings may come in either order.
  EXPECT_EQ(Db_raw_get(rfcp_oil_pump, 1), 0);
  ASSERT_EQ(Db_putval(1, rfcp_type, 1), DB_AOK);
  EXPECT_NE(Db_raw_get(rfcp_oil_pump, 1), 0);
  EXPECT_TRUE(Has("+rfcp_oil_pump_ci_sp[1]"));
  ASSERT_EQ(Db_putval(1, rfcp_oil_htr_cntl_enabl, 1), DB_AOK);
  EXPECT_NE(Db_raw_get(rfcp_oil_htr, 1), 0);
  EXPECT_NE(Db_raw_get(rfcp_oil_sump_temp, 1), 0);
  ASSERT_EQ(Db_putval(0, rfcp_type, 1), DB_AOK);
  // With the type back at 0 the pump enable is cleared too, not just the points.
  EXPECT_EQ(Db_getval(rfcp_oil_pump_cntl_enabl, 1), 0);
  for (int32_t map : {rfcp_oil_pump, rfcp_oil_htr, rfcp_oil_sump_temp})
    EXPECT_EQ(Db_raw_get(map, 1), 0) << map;
}

TEST_F(CompressorHookTest, DischargePressurePointEitherWay) {
  Db_putval(BP_FREE, rfcd_dsch_psi, 1);
  for (int32_t v : {1, 0}) {
    ASSERT_EQ(Db_putval(v, rfcp_dsch_psi_sfty_enabl, 1), DB_AOK);
    EXPECT_NE(Db_raw_get(rfcd_dsch_psi, 1), 0) << v;
    // Freed again so that the second pass, with the safety off, also starts without a point and
    // has to assign one.
    Db_putval(BP_FREE, rfcd_dsch_psi, 1);
  }
}
