// Logged points: creation, refresh and deletion, the loggable-point list and
// the history commands of the structural command record.
#include <gtest/gtest.h>

#include "Database/engine/dim_sizes.h"
#include "Database/image/initialisers.h"
#include "hist_fixture.h"

namespace {

constexpr int32_t T0 = 1700000000;

// Drives point creation and deletion through the list of loggable entries: a test first lists
// elements with Loggable, then creates points by entry position, and reads the result back with
// the base fixture's helpers.
class HistConfig : public HistTest {
 protected:
  // One loggable entry per index of hist_samp_rate_1st_ldp.
  static void Loggable(std::initializer_list<int> rates) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    for (int r : rates) ASSERT_EQ(Odp_list_update(ODP_ADD, hist_samp_rate_1st_ldp, r), 0);
  }
  // entry is the position in the loggable list, counted from 1, not the element index. The result
  // is 1 when the point was created and 0 when it was refused.
  static int Create_plain(int entry, int rate = 1) {
    return Hist_create_ldp(0, HIST_NODE_PLAIN, rate, entry, 0, 0, T0, 0);
  }
};

TEST_F(HistConfig, CreationMovesTheStateOnlyFromClearedOrNever) {
  const struct { int32_t before, after; } cases[] = {{0, 3}, {1, 3}, {3, 3}, {4, 4}, {5, 5}};
  for (const auto& c : cases) {
    // Points and list are emptied for each case, so the count of 1 below belongs to this case
    // alone.
    Hist_reinit(true);
    Db_init_prefix("odp_");
    Loggable({1});
    ASSERT_EQ(Db_putval(c.before, hist_state), DB_AOK);
    EXPECT_EQ(Create_plain(1), 1);
    EXPECT_EQ(State(), c.after) << "from state " << c.before;
    EXPECT_EQ(Count(), 1);
  }
}

TEST_F(HistConfig, APlainPointTakesItsListEntryAndTheDictionaryType) {
  Loggable({4, 2});
  // The list is kept in element order, not in the order of adding: 4 was added first, yet 2 is
  // entry 1.
  ASSERT_EQ(Create_plain(2, 3), 1);  // entry 2 is element 4
  const ldp d = Ldp(1);
  EXPECT_EQ(d.create, T0);
  EXPECT_EQ(d.rate, 3);
  EXPECT_EQ(d.nt, HIST_NODE_PLAIN);
  EXPECT_EQ(d.pnum, hist_samp_rate_1st_ldp);
  EXPECT_EQ(d.args[0], 4);
  EXPECT_EQ(d.dtype, HDT_U16);
  EXPECT_EQ(d.kind, parm_defs[Db_pidx(hist_samp_rate_1st_ldp)].vkind);
  EXPECT_EQ(Db_getval(hist_samp_rate_1st_ldp, 1), 65535);  // lists rebuilt at the next slot
}

TEST_F(HistConfig, RatesThatAreNeverSampledAreRefused) {
  Loggable({1});
  for (int rate : {0, 8, 11, 255}) EXPECT_EQ(Create_plain(1, rate), 0) << rate;
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Ldp(1).create, 0);
  EXPECT_EQ(Create_plain(2), 0);  // no such entry
}

// The same entry may be logged again and again, each time in a slot of its own, so one entry is
// enough to fill the table. The creation after that returns 0 and leaves the count alone.
TEST_F(HistConfig, TheTableHoldsSixHundredPoints) {
  Loggable({1});
  for (int n = 0; n < DIM_LDP; ++n) ASSERT_EQ(Create_plain(1), 1);
  EXPECT_EQ(Create_plain(1), 0);
  EXPECT_EQ(Count(), DIM_LDP);
}

TEST_F(HistConfig, DeletionFreesTheSlotAndTheDisplaySlots) {
  Loggable({1, 2});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Create_plain(2), 1);
  // Display slots hold point numbers. One shows point 2 and is zeroed by the deletion; the other
  // shows point 1 and must keep it, as points are not renumbered.
  ASSERT_EQ(Db_putval(2, hist_disp_dp, 3, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, hist_disp_dp, 4, 2), DB_AOK);
  // Page index 1 belongs to point 2; the marker byte shows that deletion clears the page too.
  hist_dram_page[1][0] = 0x55;
  Hist_delete_ldp(2);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(hist_disp_dp, 3, 1), 0);
  EXPECT_EQ(Db_getval(hist_disp_dp, 4, 2), 1);
  EXPECT_EQ(hist_dram_page[1][0], 0);
  const ldp d = Ldp(2);
  EXPECT_EQ(d.create, 0);
  EXPECT_EQ(d.rate, 0);
  // In a free slot the node, data and parameter types read 255, while create time, rate and
  // parameter number read 0.
  EXPECT_EQ(d.nt, 255);
  EXPECT_EQ(d.dtype, 255);
  EXPECT_EQ(d.kind, 255);
  EXPECT_EQ(d.pnum, 0);
  // The freed slot is the lowest free one.
  ASSERT_EQ(Create_plain(2), 1);
  EXPECT_EQ(Ldp(2).create, T0);
}

TEST_F(HistConfig, DeletingAFreeSlotChangesNothing) {
  Loggable({1});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Create_plain(1), 1);
  // State 5 makes an unwanted reinitialisation visible, since that would leave state 1.
  ASSERT_EQ(Db_putval(5, hist_state), DB_AOK);
  // 0 and 601 lie outside the table; 3 and 600 are inside it but free.
  for (int n : {0, 3, 600, 601}) Hist_delete_ldp(n);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(State(), 5);
  EXPECT_EQ(Ldp(1).create, T0);
}

TEST_F(HistConfig, DeletingTheLastPointReinitialises) {
  Loggable({1});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Db_putval(5, hist_state), DB_AOK);
  Hist_delete_ldp(1);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Ldp(1).create, 0);
}

TEST_F(HistConfig, RefreshRewritesTypesOfTheSamePointOnly) {
  Loggable({1});
  ASSERT_EQ(Create_plain(1), 1);
  // A wrong data type is planted, so that a refresh which really rewrites the descriptor can be
  // told from one that was refused.
  ASSERT_EQ(Db_putval(0, hist_ldp_data_type, 1), DB_AOK);
  const uint8_t same[3] = {1, 0, 0}, other[3] = {2, 0, 0};
  // Element 2 differs from the logged element 1, so the call returns 0 and the planted type stays.
  // A different node type is refused likewise; only the full match restores HDT_U16, without
  // adding a point.
  EXPECT_EQ(Hist_create_ldp(hist_samp_rate_1st_ldp, HIST_NODE_PLAIN, 0, other, 1), 0);
  EXPECT_EQ(Ldp(1).dtype, 0);
  EXPECT_EQ(Hist_create_ldp(hist_samp_rate_1st_ldp, 2, 0, same, 1), 0);
  EXPECT_EQ(Hist_create_ldp(hist_samp_rate_1st_ldp, HIST_NODE_PLAIN, 0, same, 1), 1);
  EXPECT_EQ(Ldp(1).dtype, HDT_U16);
  EXPECT_EQ(Count(), 1);
}

TEST_F(HistConfig, NodeRecordIdsAreCheckedByType) {
  const struct {
    // Each pair holds the highest id accepted for a node type and the first one refused, such as
    // 29 and 30 for type 5.
    int nt, id, result;
  } cases[] = {{5, 29, 1}, {5, 30, 0}, {11, 28, 1}, {11, 29, 0}, {13, 32, 1}, {13, 33, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Hist_create_ldp(octl_dc_status, c.nt, 1, 1, c.id, 0, T0, 0), c.result)
        << c.nt << " id " << c.id;
  // DC ids 3..8 are flags, 9, 21, 22 percentages, both stored as bytes.
  ASSERT_EQ(Hist_create_ldp(octl_dc_status, 13, 1, 1, 5, 0, T0, 0), 1);
  // Nothing was deleted here, so the slots fill from the lowest up and Count() is also the number
  // of the newest point.
  EXPECT_EQ(Ldp(Count()).kind, VK_BOOL);
  EXPECT_EQ(Ldp(Count()).dtype, HDT_U8);
}

TEST_F(HistConfig, AddingARangeInsertsAroundAnExistingEntry) {
  Loggable({2});
  ASSERT_EQ(Odp_list_update(ODP_ADD, hist_elapsed_times, 1), 0);  // lower number
  // The range 1 to 3 meets the existing element 2: 1 goes before it, 3 after it, and 2 is not
  // doubled.
  ASSERT_EQ(Odp_list_update(ODP_ADD, hist_samp_rate_1st_ldp, IDX_RANGE, 1, 3), 0);
  const auto got = Odps();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::vector<int>{hist_elapsed_times, 1, 0, 0}));
  EXPECT_EQ(got[1], (std::vector<int>{hist_samp_rate_1st_ldp, 1, 0, 0}));
  EXPECT_EQ(got[2], (std::vector<int>{hist_samp_rate_1st_ldp, 2, 0, 0}));
  EXPECT_EQ(got[3], (std::vector<int>{hist_samp_rate_1st_ldp, 3, 0, 0}));
  // Adding again changes nothing.
  ASSERT_EQ(Odp_list_update(ODP_ADD, hist_samp_rate_1st_ldp, IDX_ALL), 0);
  // One hist_elapsed_times entry plus the seven rates makes 8.
  EXPECT_EQ(Odps().size(), 8u);  // seven rates
}

TEST_F(HistConfig, RemovingAnEntryDeletesThePointsOfExactlyThatElement) {
  Loggable({1, 2});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Create_plain(2), 1);
  ASSERT_EQ(Create_plain(2), 1);
  // Point 1 logs element 1, points 2 and 3 both log element 2. Removing element 2 from the list
  // takes both of its points and leaves point 1.
  ASSERT_EQ(Odp_list_update(ODP_REMOVE, hist_samp_rate_1st_ldp, 2), 0);
  EXPECT_EQ(Odps(), (std::vector<std::vector<int>>{{hist_samp_rate_1st_ldp, 1, 0, 0}}));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Ldp(1).args[0], 1);
  EXPECT_EQ(Ldp(2).create, 0);
  EXPECT_EQ(Ldp(3).create, 0);
}

TEST_F(HistConfig, ListErrors) {
  // The result tells the errors apart: 6 for an unknown operation, 2 for a parameter that is
  // refused, 3 for an index out of range, and 9 further down for a full list.
  EXPECT_EQ(Odp_list_update(1234, hist_samp_rate_1st_ldp, 1), 6);
  EXPECT_EQ(Odp_list_update(ODP_ADD, 1020, 1), 2);
  EXPECT_EQ(Odp_list_update(ODP_ADD, hist_samp_rate_1st_ldp, 9), 3);
  for (int k = 0; k < ODP_MAX; ++k) {
    const int32_t idx[3] = {1, 0, 0};
    // Odp_insert takes the same element repeatedly, unlike Odp_list_update, which makes it a quick
    // way to fill the list.
    ASSERT_EQ(Odp_insert(hist_elapsed_times, idx, 1), 0);
  }
  EXPECT_EQ(Odp_list_update(ODP_ADD, hist_samp_rate_1st_ldp, 1), 9);
  EXPECT_EQ(Db_getval(odp_num_of_allocated_odps), ODP_MAX);
}

TEST_F(HistConfig, CommandsRunOnceThroughTheCommandRecord) {
  Loggable({1, 2});
  EXPECT_EQ(Req_hist_create_ldp(0, HIST_NODE_PLAIN, 1, 2, 0, 0, T0), DB_AOK);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Ldp(1).args[0], 2);
  int32_t code = 0;
  uint8_t rec[32];
  ASSERT_EQ(Db_geta(rec, dbsy_global_command), DB_AOK);
  std::memcpy(&code, rec, 4);
  // The record's first four bytes hold the command code, negated once the command has run.
  EXPECT_EQ(code, -HCMD_CREATE_LDP);
  EXPECT_EQ(Req_hist_delete_ldp(1), DB_AOK);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(State(), 1);
}

TEST_F(HistConfig, AutoConfigurationLogsTheListAndStopsCollection) {
  Loggable({1, 2, 3});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Db_putval(5, hist_state), DB_AOK);
  // The old point is replaced, not kept: three entries give three points. From state 5 the result
  // is state 4.
  EXPECT_EQ(Req_hist_auto_configure(2, T0 + 7), 1);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(State(), 4);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(Ldp(n).rate, 2);
    EXPECT_EQ(Ldp(n).create, T0 + 7);
    EXPECT_EQ(Ldp(n).args[0], n);
  }
  // This run starts from the state 4 left by the first and ends in 3.
  EXPECT_EQ(Req_hist_auto_configure(1, T0 + 8), 1);
  EXPECT_EQ(State(), 3);  // not collecting before: configured
}

TEST_F(HistConfig, AutoConfigurationRefusesAnUnloggedRateBeforeWiping) {
  Loggable({1});
  ASSERT_EQ(Create_plain(1), 1);
  ASSERT_EQ(Db_putval(5, hist_state), DB_AOK);
  // The refusal comes before anything is wiped, so the old point and state 5 both remain.
  EXPECT_EQ(Req_hist_auto_configure(11, T0), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(State(), 5);
}

TEST_F(HistConfig, NodeHistoryValuesAreRequestedWhileLogged) {
  ASSERT_EQ(Hist_create_ldp(octl_hist_liq_temp, 4, 1, 3, 0, 0, T0, 0), 1);
  ASSERT_EQ(Hist_create_ldp(octl_case_temp, 4, 1, 5, 0, 0, T0, 0), 1);
  // Only the octl_hist_liq_temp point raises the request flag, at its index 3; octl_case_temp at
  // index 5 does not. Deleting point 1 lowers the flag again.
  EXPECT_EQ(Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, 3), 1);
  EXPECT_EQ(Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, 5), 0);
  Hist_delete_ldp(1);
  EXPECT_EQ(Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, 3), 0);
  ASSERT_EQ(Db_putval(1, octl_hist_data_received, IDX_BPINDEX, 7), DB_AOK);
  // The write of state 4 by itself clears the received flag set just before.
  ASSERT_EQ(Db_putval(4, hist_state), DB_AOK);
  EXPECT_EQ(Db_getval(octl_hist_data_received, IDX_BPINDEX, 7), 0);
}

}  // namespace

namespace {

TEST_F(HistConfig, HooksNameTheElementByItsContext) {
  // The context has one cell per dimension kind, so the element index must go into the cell of the
  // parameter's own first dimension.
  int32_t ctx[NUM_DIM_KINDS] = {};
  ctx[parm_defs[Db_pidx(hist_samp_rate_1st_ldp)].dims[0]] = 3;
  // A last argument of 1 adds the element and 0 removes it. Element 3 is added before 1, yet the
  // list comes out in order.
  hook_link.odp_list_update(hist_samp_rate_1st_ldp, ctx, 1);
  ctx[parm_defs[Db_pidx(hist_samp_rate_1st_ldp)].dims[0]] = 1;
  hook_link.odp_list_update(hist_samp_rate_1st_ldp, ctx, 1);
  EXPECT_EQ(Odps(), (std::vector<std::vector<int>>{{hist_samp_rate_1st_ldp, 1, 0, 0},
                                                   {hist_samp_rate_1st_ldp, 3, 0, 0}}));
  // The context still names element 1, so that entry goes and 3 stays.
  hook_link.odp_list_update(hist_samp_rate_1st_ldp, ctx, 0);
  EXPECT_EQ(Odps(), (std::vector<std::vector<int>>{{hist_samp_rate_1st_ldp, 3, 0, 0}}));
}

}  // namespace
