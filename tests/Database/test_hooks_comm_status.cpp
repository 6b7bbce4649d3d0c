// Communication statuses raise and clear their alarms and queue the calculated
// points that read them; the I/O type, the packed refresh request and the
// audit ring's write position.
#include <string>
#include <vector>

#include "Database/engine/index_codes.h"
#include "hooks_fixture.h"
#include "platform/log.h"

namespace {
std::vector<std::vector<int>> reports;  // {alarm, i1, i2, i3, state}
std::vector<int> refreshes;
int32_t screen_shown = 0;
}  // namespace

class CommStatusTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    reports.clear();
    refreshes.clear();
    // Records the report and does nothing more, so the alarm's active status never follows from a
    // raise. Tests that need an active alarm must store that status themselves.
    hook_link.alarm_report = [](alm_type alm, int i1, int i2, int i3, int state) {
      reports.push_back({Alm_row(alm), i1, i2, i3, state});
    };
    hook_link.current_screen = [] { return screen_shown; };
    hook_link.request_refresh = [](int level) { refreshes.push_back(level); };
  }
  // Pending words are counted from 1 here.
  static int32_t Pending(int w) { return Db_raw_get(dbsy_calc_pt_pending, w); }
};

// A raise needs status 0, at least one board point and an alarm that is not yet active. A clear
// needs an active alarm and either status 1 or a node without points. Statuses 2 and 3 report
// nothing.
TEST_F(CommStatusTest, NodeStatusesRaiseAndClearTheirAlarms) {
  // Node type 2 (element 3) at address 7; its alarm enabled.
  Db_raw_put(alms_io_comm_error, 2, 3, 7);
  const struct {
    int points, stat, status;
    std::vector<std::vector<int>> want;
  } cases[] = {
      {2, 0, 0, {{69, 3, 7, 0, 1}}},  // offline with board points: raised
      {2, 1, 0, {}},                  // already active
      {0, 1, 0, {{69, 3, 7, 0, 0}}},  // offline without points: cleared
      {2, 1, 1, {{69, 3, 7, 0, 0}}},  // online again
      {2, 0, 1, {}},                  // not active: nothing to clear
      {2, 0, 2, {}},                  // starting up: neither
      {2, 0, 3, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.points << " " << t.stat << " " << t.status);
    reports.clear();
    Db_raw_put(dbsy_point_count, t.points, 2, 3, 7);
    Db_raw_put(alms_io_comm_error_stat, t.stat, 3, 7);
    // The previous status is chosen to differ from the one put, so each row is a genuine change;
    // the repeated status is tested separately below.
    Db_raw_put(dbsy_node_status, t.status == 0 ? 1 : 0, 3, 7);
    ASSERT_EQ(Db_putval(t.status, dbsy_node_status, 3, 7), DB_AOK);
    EXPECT_EQ(reports, t.want);
  }
  // A repeated status still raises: the alarm does not depend on a change.
  reports.clear();
  Db_raw_put(dbsy_point_count, 1, 2, 3, 7);
  // Status 2 does not count as active: with 1 the same put reported nothing, with 2 it raises.
  Db_raw_put(alms_io_comm_error_stat, 2, 3, 7);
  Db_raw_put(dbsy_node_status, 0, 3, 7);
  ASSERT_EQ(Db_putval(0, dbsy_node_status, 3, 7), DB_AOK);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{69, 3, 7, 0, 1}}));
  // Disabled: nothing.
  reports.clear();
  Db_raw_put(alms_io_comm_error, 0, 3, 7);
  ASSERT_EQ(Db_putval(1, dbsy_node_status, 3, 7), DB_AOK);
  ASSERT_EQ(Db_putval(0, dbsy_node_status, 3, 7), DB_AOK);
  EXPECT_TRUE(reports.empty());
  // A remote window leaves the alarms to the unit.
  Db_raw_put(alms_io_comm_error, 2, 3, 7);
  unit_type = JX;
  ASSERT_EQ(Db_putval(1, dbsy_node_status, 3, 7), DB_AOK);
  ASSERT_EQ(Db_putval(0, dbsy_node_status, 3, 7), DB_AOK);
  unit_type = QX;
  EXPECT_TRUE(reports.empty());
}

// The first index of the node status is the node type plus 1, so element 2 reads the table of type
// 1 and element 6 stands for type 5. The module tables take module before node, while the module
// status takes node before module, hence (5, 4) against 4, 5.
TEST_F(CommStatusTest, AChangedStatusQueuesTheCalculatedPointsThatReadIt) {
  Db_raw_put(cal_recalc_per_status_bd, 0x01000000, 2, 9, 1);    // node type 1, node 9
  // Two entries for node 9 under different modules: one change of the generic node's status must
  // gather the words of both.
  Db_raw_put(cal_recalc_per_status_mod, 0x00000100, 10, 9, 2);  // generic node 9
  Db_raw_put(cal_recalc_per_status_mod, 0x00000001, 11, 9, 3);
  Db_raw_put(cal_recalc_per_status_mod, 0x00010000, 4, 5, 1);  // module 4 of rack node 5
  Db_raw_put(cal_recalc_per_bpidx, 0x00000002, 1, 12, 3);
  Db_raw_put(cal_recalc_per_bpidx, 0x00000004, 1, 12, 4);  // beyond the first three words
  Db_raw_put(cal_recalc_per_calpt, 0x10000000, 5, 2);
  const struct {
    int32_t pnum, i1, i2;
    int32_t w0, w1, w2;
  } cases[] = {
      {dbsy_node_status, 2, 9, 0x01000000, 0, 0},
      {dbsy_node_status, 17, 9, 0, 0x00000100, 0x00000001},
      {dbsy_node_status, 6, 9, 0, 0, 0},  // type 5: no table
      {dbsy_node_status_rco, 5, 4, 0x00010000, 0, 0},
      {dbsy_point_status_rcv, 1, 12, 0, 0, 0x00000002},
      {dbsy_point_status_cal, 5, 1, 0, 0x10000000, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(Db_parm_name(Db_pidx(t.pnum)));
    // Cleared for each row, because queued bits would otherwise pile up and hide which status set
    // them.
    for (int w = 1; w <= 7; ++w) Db_raw_put(dbsy_calc_pt_pending, 0, w);
    // The old value 1 serves both puts: writing 1 again must queue nothing, and only the following
    // 0 is a change.
    Db_raw_put(t.pnum, 1, t.i1, t.i2);
    ASSERT_EQ(Db_putval(1, t.pnum, t.i1, t.i2), DB_AOK);  // unchanged: nothing queued
    EXPECT_EQ(Pending(1) | Pending(2) | Pending(3), 0);
    ASSERT_EQ(Db_putval(0, t.pnum, t.i1, t.i2), DB_AOK);
    EXPECT_EQ(Pending(1), t.w0);
    EXPECT_EQ(Pending(2), t.w1);
    EXPECT_EQ(Pending(3), t.w2);
    // Word 4 was filled for the received point, yet nothing of it may be queued.
    EXPECT_EQ(Pending(4), 0);
  }
}

TEST_F(CommStatusTest, ReceivedAndCalculatedPointStatuses) {
  // Analog point 12 is received from another unit (point number 4 there).
  uint8_t info[8] = {0, 0, 0, 2, 0, 0, 4, 0};
  Db_puta(info, dbsy_point_info, 1, 12);
  Db_raw_put(alms_rcv_comm_error, 2, 1, 12);
  Db_raw_put(syst_current_on_sec, 5000);
  ASSERT_EQ(Db_putval(0, dbsy_point_status_rcv, 1, 12), DB_AOK);
  // The recording link does not activate the alarm, so its status is set by hand; without it the
  // next put would have nothing to clear.
  Db_raw_put(alms_rcv_comm_error_stat, 1, 1, 12);
  ASSERT_EQ(Db_putval(2, dbsy_point_status_rcv, 1, 12), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_rcv, 1, 12), 5000);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{183, 1, 12, 0, 1}, {183, 1, 12, 0, 0}}));

  // Calculated point 5: a Receive style without a board point raises; other
  // styles stamp the time they went off line.
  reports.clear();
  Db_raw_put(alms_cal_comm_error, 2, 5);
  Db_raw_put(cal_formula_units, 7, 5);
  Db_raw_put(cal_formula_style, 45, 5);
  Db_raw_put(syst_current_on_sec, 6000);
  ASSERT_EQ(Db_putval(1, dbsy_point_status_cal, 5), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_cal, 5), 6000);
  ASSERT_EQ(Db_putval(3, dbsy_point_status_cal, 5), DB_AOK);
  // Linking a board point and marking the alarm active prepares the clear that the put of 0 must
  // report, even though the style is still 45.
  Db_raw_put(dbsy_cal_bp_index, 9, 5);
  Db_raw_put(alms_cal_comm_error_stat, 1, 5);
  ASSERT_EQ(Db_putval(0, dbsy_point_status_cal, 5), DB_AOK);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{184, 5, 1, 0, 1}, {184, 5, 1, 0, 0}}));
  reports.clear();
  Db_raw_put(cal_formula_style, 41, 5);
  Db_raw_put(syst_current_on_sec, 7000);
  ASSERT_EQ(Db_putval(1, dbsy_point_status_cal, 5), DB_AOK);
  // The clock moves on before the point goes off line, so a stamp of 7100 can come from this
  // second put and not from the one at 7000.
  Db_raw_put(syst_current_on_sec, 7100);
  ASSERT_EQ(Db_putval(0, dbsy_point_status_cal, 5), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_cal, 5), 7100);
  EXPECT_EQ(reports, (std::vector<std::vector<int>>{{184, 5, 1, 0, 0}}));
}

TEST_F(CommStatusTest, TheIoTypeCannotChangeWhilePointsUseTheOtherAddresses) {
  // Static, because a lambda without captures can still use it; cleared next, since it would keep
  // its contents if the test were repeated.
  static std::vector<std::vector<int>> shown;
  shown.clear();
  hook_link.show_message_int = [](int phrase, int n, int seconds) {
    shown.push_back({phrase, n, seconds});
  };
  Db_raw_put(dbsy_digi_oi_bdpt_num, 301, 4);
  Db_raw_put(dbsy_anlg_vo_bdpt_num, 1099, 200);
  // One above 1099, which is still counted. The refusal must therefore report 2 points and not 3.
  Db_raw_put(dbsy_anlg_si_bdpt_num, 1100, 3);  // outside
  Log_capture(true);
  // Throws away text captured so far, so the search below sees the message of this put alone.
  Log_capture_take();
  EXPECT_EQ(Db_putval(1, bxio_legacy_iotype), DB_VAL);
  const std::string log = Log_capture_take();
  Log_capture(false);
  EXPECT_EQ(Db_getval(bxio_legacy_iotype), 0);
  EXPECT_NE(log.find("2 Pemvo point(s) are in use"), std::string::npos) << log;
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{3871, 2, 5}}));

  // With the point numbers moved, the same put is accepted and resets dbsy_bp_iotyp from 20 to 0.
  // Those numbers now block the way back: the put of 0 is refused with a count of 1.
  Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, 4);
  Db_raw_put(dbsy_anlg_vo_bdpt_num, 29101, 200);
  Db_raw_put(dbsy_bp_iotyp, 20);
  EXPECT_EQ(Db_putval(1, bxio_legacy_iotype), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_bp_iotyp), 0);
  EXPECT_EQ(Db_putval(0, bxio_legacy_iotype), DB_VAL);
  EXPECT_EQ(shown.back(), (std::vector<int>{3872, 1, 5}));
}

TEST_F(CommStatusTest, PackedRefreshRequestAndAuditRingWrap) {
  // The request packs a level and a screen: 4050201 is level 4 and screen 50201, and 4150201 is
  // level 4 and screen 150201. The sign does not matter. A refresh is asked for when the screen
  // part equals the one shown.
  const struct {
    int32_t shown, value;
    bool asked;
  } cases[] = {
      {50201, 4 * 1000000 + 5 * 10000 + 201, true},
      {50201, -(4 * 1000000 + 5 * 10000 + 201), true},
      {50202, 4 * 1000000 + 5 * 10000 + 201, false},
      {150201, 4 * 1000000 + 15 * 10000 + 201, true},
  };
  for (const auto& t : cases) {
    refreshes.clear();
    screen_shown = t.shown;
    // Set to 0 first, so the same request in the next row still counts as a new value.
    Db_raw_put(dbsy_global_mmi_refresh, 0);
    ASSERT_EQ(Db_putval(t.value, dbsy_global_mmi_refresh), DB_AOK);
    EXPECT_EQ(refreshes, t.asked ? std::vector<int>{4} : std::vector<int>{}) << t.value;
  }
  uint8_t first[11] = {1};
  Db_puta(first, audt_blocks, 1);  // block 1 in use
  const uint8_t block[11] = {0xFF, 0x01, 0x02, 26, 12, 14, 23, 40, 3, 1, 2};
  // Block 3000 is the end of the ring: the next position goes back to 1, the wrapped flag is set,
  // and block 1, marked in use above, is freed for the next entry.
  ASSERT_EQ(Db_puta(block, audt_blocks, 3000), DB_AOK);
  EXPECT_EQ(Db_getval(audt_next_bnum), 1);
  EXPECT_EQ(Db_getval(audt_is_wrapped), 1);
  // Starts with 9 so that the 0 expected below must come from the database and not from the
  // buffer.
  uint8_t got[11] = {9};
  Db_geta(got, audt_blocks, 1);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 0x0102);
}
