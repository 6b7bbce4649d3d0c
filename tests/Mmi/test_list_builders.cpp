// The record sort and the board-point list with its cursor keeper; the
// copy-target list and the read of a device's listed parameters.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/view_buf.h"
#include "tests/Mmi/mmi_env.h"

namespace {

std::vector<int32_t> Input(const std::string& shape, int n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::mt19937 rng(7);
  for (int i = 0; i < n; i++) {
    if (shape == "equal") v[i] = 5;
    else if (shape == "sorted") v[i] = i;
    else if (shape == "reversed") v[i] = n - i;
    else if (shape == "organ") v[i] = i < n / 2 ? i : n - i;
    else if (shape == "extremes") v[i] = i % 2 ? INT32_MIN : INT32_MAX;
    else v[i] = static_cast<int32_t>(rng() % 1000) - 500;
  }
  return v;
}

TEST(Rsort, SortsAsTheStandardSortForEveryShape) {
  struct Case {
    const char* shape;
    int n;
  } cases[] = {{"random", 0},     {"random", 1},      {"random", 2},
               {"equal", 100000}, {"sorted", 100000}, {"reversed", 100000},
               {"organ", 100000}, {"random", 100000}, {"organ", 7}};
  for (const Case& c : cases) {
    std::vector<int32_t> v = Input(c.shape, c.n), want = v;
    std::sort(want.begin(), want.end());
    RSORT(v.data(), static_cast<uint32_t>(v.size()), sizeof(int32_t), Compare_ints);
    EXPECT_EQ(v, want) << c.shape << " " << c.n;
  }
}

// Compare_ints is a wrapping difference: values more than 2^31 apart compare
// the wrong way round, as the builders that sort small figures rely on only.
TEST(Rsort, CompareIntsIsTheWrappingDifference) {
  const int32_t a = 3, b = 10;
  EXPECT_LT(Compare_ints(&a, &b), 0);
  EXPECT_GT(Compare_ints(&b, &a), 0);
  EXPECT_EQ(Compare_ints(&a, &a), 0);
}

TEST(Rsort, WithoutATemporaryRecordTheArrayStaysAndTheViewSaysSo) {
  std::vector<int32_t> v = Input("reversed", 50), before = v;
  alt_view_len = 0;
  alt_view_buf[0] = 0;
  rsort_alloc = [](size_t) -> void* { return nullptr; };
  RSORT(v.data(), 50, sizeof(int32_t), Compare_ints);
  rsort_alloc = std::malloc;
  EXPECT_EQ(v, before);
  EXPECT_NE(std::strstr(alt_view_buf, "RSORT failed"), nullptr);
  // Fewer than two records never ask for one.
  rsort_alloc = [](size_t) -> void* {
    ADD_FAILURE() << "allocated";
    return nullptr;
  };
  RSORT(v.data(), 1, sizeof(int32_t), Compare_ints);
  rsort_alloc = std::malloc;
}

TEST(Rsort, SortsRecordsLargerThanAWord) {
  struct rec {
    int32_t key;
    char pad[9];
  };
  std::vector<rec> v(1000);
  for (int i = 0; i < 1000; i++) v[i] = {(i * 7919) % 1000, {}};
  RSORT(v.data(), 1000, sizeof(rec), Compare_ints);
  for (int i = 0; i < 1000; i++) ASSERT_EQ(v[i].key, i);
}

// A cleared database with every on/off input point free; points are made
// configured and owned by a tag.
class BdptList : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_putdefault(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, IDX_ALL);
  }
  static void Point(int bp, int code, const char* tag) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, code, bp);
    Db_puts(tag, dbsy_digi_oi_bdpt_tag, IDX_BPINDEX, bp);
  }
  static int Row(int r) { return Db_getval(list_mmi_bp, r + 1); }
};

TEST_F(BdptList, ListsTheRackAndTheUnownedPointsAndEndsOnItsPage) {
  Point(1, 101, "RK01SG01");
  Point(2, 102, "RK02SG01");
  Point(3, 103, "RK00");
  screen_state.flds_per_page = 8;
  edit_state.scr_hdr.next_page = 99;
  Build_bdpt_list(PT_OI, "RK00|RK%02d", 1, true);
  EXPECT_EQ(Row(0), 2);
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 2);
  std::vector<int> rows = {Row(1), Row(2)};
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);  // the list ends on page 1
}

TEST_F(BdptList, PgDnStaysWhileRowsFollowThePage) {
  struct Case {
    int points, page, per_page;
    bool pgdn;
  } cases[] = {{8, 1, 8, false}, {9, 1, 8, true}, {16, 2, 8, false}, {17, 2, 8, true}};
  for (const Case& c : cases) {
    Db_putdefault(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, IDX_ALL);
    for (int b = 1; b <= c.points; b++) Point(b, 100 + b, "RK01");
    screen_state.page_num = c.page;
    screen_state.page_offset = 0;
    screen_state.flds_per_page = c.per_page;
    edit_state.scr_hdr.next_page = 99;
    Build_bdpt_list(PT_OI, "RK00|RK%02d", 1, true);
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.pgdn) << c.points << " on page " << c.page;
  }
}

TEST_F(BdptList, TheCursorKeeperRemembersThePointOfItsPage) {
  for (int b = 1; b <= 5; b++) Point(b, 100 + b, "RK01");
  screen_state.flds_per_page = 8;
  Build_bdpt_list(PT_OI, "", 0, false);
  EXPECT_EQ(screen_state.push_hook, Save_bdpt_list_cursor);
  // A list field on row 3 under the cursor.
  edit_state.v_flds[0] = v_fld{};
  edit_state.v_flds[0].o = 3;
  edit_state.v_flds[0].vif = 4020;
  edit_state.current_location = 0;
  Save_bdpt_list_cursor();
  EXPECT_EQ(Db_getval(list_bpindex, 2), Row(3));
}

// Points sort by their address, those without one last: giving an address
// would move a point up the list under the user's hands. A list screen
// entered anew sorts; its rebuilds after a put, its further pages and the
// way back to it keep the order it was entered with, a point new to the
// list after the others and a point gone from it dropped.
TEST_F(BdptList, AListKeepsItsOrderWhileTheUserWorksThroughIt) {
  Db_raw_put(dbsy_bp_sort, 1);
  const char* names[] = {"", "Comp A", "Comp B", "Fan 1", "Solenoid"};
  for (int b = 1; b <= 4; b++) {
    Point(b, 0, "RK01");
    Db_puts(names[b], digi_name, IDX_BPINDEX, b);
  }
  screen_state.flds_per_page = 8;
  using rows = std::vector<int>;
  const auto Build = [&](int level, int page) {
    lcd_state.refresh_mode = static_cast<uint8_t>(level);
    screen_state.page_num = page;
    Build_bdpt_list(PT_OI, "RK00|RK%02d", 1, true);
    rows r;
    for (int i = 1; i <= Row(0); i++) r.push_back(Row(i));
    return r;
  };
  // The database's own order of the rack's points.
  const auto Sorted = [] {
    uint8_t list[256] = {};
    Db_getbp(list, PT_OI, "RK00|RK%02d", 1);
    return rows(list + 1, list + 1 + list[0]);
  };
  EXPECT_EQ(Build(5, 1), (rows{1, 2, 3, 4}));
  Point(3, 101, "RK01");  // the fan gets an address: sorted it leads the list
  ASSERT_EQ(Sorted(), (rows{3, 1, 2, 4}));
  EXPECT_EQ(Build(4, 1), (rows{1, 2, 3, 4})) << "rebuilt after the put";
  EXPECT_EQ(Build(5, 2), (rows{1, 2, 3, 4})) << "its second page";
  Point(5, 0, "RK01");
  Db_puts("Aaa", digi_name, IDX_BPINDEX, 5);
  Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, 2);  // point 2 given back
  EXPECT_EQ(Build(4, 1), (rows{1, 3, 4, 5})) << "back on its first page";
  EXPECT_EQ(Build(5, 1), Sorted()) << "entered anew";
  // Another list (another rack) is its own.
  Point(6, 0, "RK02");
  lcd_state.refresh_mode = 4;
  Build_bdpt_list(PT_OI, "RK00|RK%02d", 2, true);
  EXPECT_EQ(Row(0), 1);
  EXPECT_EQ(Row(1), 6);
  lcd_state.refresh_mode = 0;
}

TEST_F(BdptList, ACopyListNeverHoldsTheSourceNorStrangers) {
  // Generic nodes 1..4: 1 the source, 2 same description, 3 another one,
  // 4 same description but not named by the candidate parameter.
  Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  for (int b = 1; b <= 4; b++) Db_raw_put(dbsy_octl_gn_bdpt_num, b, b);
  Db_raw_put(octl_generic_file_idx, 2, 1);
  Db_raw_put(octl_generic_file_idx, 2, 2);
  Db_raw_put(octl_generic_file_idx, 5, 3);
  Db_raw_put(octl_generic_file_idx, 2, 4);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_raw_put(rfgn_addr, 2, 1, 2, 1);
  Db_raw_put(rfgn_addr, 3, 1, 3, 1);
  Build_copy_target_list(true, rfgn_addr, 1, 1, 0);
  EXPECT_EQ(Db_getval(list_count), 1);
  EXPECT_EQ(Row(0), 1);
  EXPECT_EQ(Row(1), 2);
}

// The read of a device's listed parameters: at most 30 numbers, big-endian,
// after the sub-code and the count; nothing for an empty list, nothing sent
// (but the message line set) while another node request waits.
TEST_F(BdptList, AListedParameterReadAsksForAtMostThirty) {
  static std::vector<std::vector<uint8_t>> sent;
  node_msg_capture = [](const msg_buf* m) { sent.emplace_back(m->body, m->body + m->len); };
  this_unit_addr = this_QX_addr = 1;
  Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 17, 3);  // device 3 at node 17
  for (int k = 1; k <= 31; k++) Db_raw_put(octl_generic_param_list, 0x100 + k, k);
  struct row {
    int listed;
    bool waiting;
    int want_count;  // -1: nothing sent
  } rows[] = {{0, false, -1}, {1, false, 1}, {30, false, 30}, {31, false, 30}, {5, true, -1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.listed);
    sent.clear();
    node_reply_state.mmi_node_request = {};
    if (r.waiting) node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
    Db_raw_put(octl_generic_num_param_list, r.listed, 1);
    Read_gn_param_list(3);
    if (r.want_count < 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& b = sent[0];
    ASSERT_EQ(b.size(), static_cast<size_t>(2 + 2 * r.want_count));
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], r.want_count);
    for (int k = 0; k < r.want_count; k++)
      EXPECT_EQ(b[2 + 2 * k] * 256 + b[3 + 2 * k], 0x100 + k + 1) << k;
  }
  node_msg_capture = nullptr;
  node_reply_state.mmi_node_request = {};
  this_unit_addr = this_QX_addr = 0;
}

}  // namespace
