// Energy meter service and history: the summary of the daily rows, the
// range moves of the history pages, the pages' ranges by today's date, the
// resets and the generic meter's question.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/act/emon_resets.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "devices/node_reply.h"
#include "platform/clock.h"
#include "slib/datetime.h"

// Runs the energy meter's put and enter functions on rows written straight into the tables, then
// reads back the summary, the next-page link or the stored values. The history moves take their
// starting range from the last computed summary, so a test calls Range() before the function under
// test. This answer handler is declared here so that the message box test can compare it with the
// stored one and call it with keys.
int Reset_gn_meter_answer(int key);

namespace {

// Returned for the first day, last day, peak day and peak minute when no row matches; the count,
// sum, peak and average are 0 instead.
constexpr uint32_t NONE = 65535;

// Makes meter 2 the current one and empties the history, so that the rows a test adds with Day()
// are the only ones the summary can find.
class EmonScreens : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_EM] = 2;
    // 65535 in the meter column matches no meter used here, which makes a row count as empty.
    for (int r = 1; r <= 128; r++)
      for (int f = 1; f <= 11; f++) Db_raw_put(emon_hist, 65535, r, f);
  }
  void TearDown() override {
    // These globals outlive the fixture: a leftover handler, screen, node request or virtual clock
    // would reach the next test.
    edit_state.msgbox = msgbox_rec{};
    edit_state.current_screen = nullptr;
    screen_state.previous_screen = nullptr;
    node_reply_state.mmi_node_request = node_request{};
    Clock_use_virtual(false);
  }
  // Row r: meter m's day d with its peak at minute `at` and its kWh.
  void Day(int r, int m, int d, int peak, int at, uint32_t kwh) {
    Db_raw_put(emon_hist, d, r, 1);
    Db_raw_put(emon_hist, at, r, 5);
    Db_raw_put(emon_hist, peak, r, 6);
    // The energy takes two 16-bit halves, high one first: 70000 is stored as 1 and 4464, since
    // 65536 + 4464 = 70000.
    Db_raw_put(emon_hist, static_cast<int32_t>(kwh >> 16), r, 9);
    Db_raw_put(emon_hist, static_cast<int32_t>(kwh & 0xFFFF), r, 10);
    Db_raw_put(emon_hist, m, r, 11);
  }
  static uint32_t S(int item) { return Get_emon_hist_stat(item); }
  // Gives the day number used in the history rows. The integer division drops the noon hour, and
  // the year goes in as two parts, 2026 as 26 and 20.
  static int32_t Day_of(int year, int month, int day) {
    date_time dt{0,
                 0,
                 12,
                 static_cast<uint8_t>(day),
                 static_cast<uint8_t>(month),
                 static_cast<uint8_t>(year % 100),
                 1,
                 static_cast<uint8_t>(year / 100)};
    return static_cast<int32_t>(Secs_of_date(&dt) / 86400);
  }
  // Computes the summary of meter 2 for days a to b, both included; items 8 and 9 then return a
  // and b.
  static void Range(int32_t a, int32_t b) { Compute_emon_hist_summary(2, a, b); }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

TEST_F(EmonScreens, SummaryOfTheMetersDays) {
  Day(1, 2, 100, 50, 600, 70000);
  Day(2, 3, 101, 90, 700, 5);  // another meter
  Day(3, 2, 102, 80, 720, 10);
  Day(4, 2, 104, 80, 725, 20);  // the same peak, later in the table
  Day(5, 2, 110, 99, 100, 1);   // outside the range
  // Rows 1, 3 and 4 count: 70000 + 10 + 20 = 70030, and over 3 days the average is 23343. Rows 2
  // and 5 have higher peaks but the wrong meter or day. On the tie at 80 the later row wins, hence
  // day 104 at minute 725.
  Range(100, 105);
  EXPECT_EQ(S(0), 3u);
  EXPECT_EQ(S(1), 100u);
  EXPECT_EQ(S(2), 104u);
  EXPECT_EQ(S(3), 70030u);
  EXPECT_EQ(S(4), 80u);
  EXPECT_EQ(S(5), 104u);
  EXPECT_EQ(S(6), 725u);
  EXPECT_EQ(S(7), 70030u / 3);
  EXPECT_EQ(S(8), 100u);
  EXPECT_EQ(S(9), 105u);

  // No row in the range, and a range that ends before it starts.
  for (auto [a, b] : {std::pair{200, 300}, std::pair{105, 100}}) {
    Range(a, b);
    EXPECT_EQ(S(0), 0u);
    EXPECT_EQ(S(3), 0u);
    EXPECT_EQ(S(4), 0u);
    EXPECT_EQ(S(7), 0u) << "the average of no days";
    for (int item : {1, 2, 5, 6}) EXPECT_EQ(S(item), NONE) << item;
    // The range is kept as given even when it is reversed, so 105 to 100 reads back unchanged.
    EXPECT_EQ(S(8), static_cast<uint32_t>(a));
    EXPECT_EQ(S(9), static_cast<uint32_t>(b));
  }
}

TEST_F(EmonScreens, DayAndWeekMovesStayWithinTheDays) {
  // A big day move is 28 days and a week move 7. A move that would leave 0 to 65535 is refused
  // whole, not cut short: 27 - 28 is below 0, so 27 stays, and 65508 + 28 = 65536 is one too many.
  // For a week either end can block it, as 65529 + 7 does.
  struct {
    int puf;
    int32_t a, b, to_a, to_b;
  } cases[] = {
      {PUF_DecEmonDay, 10, 10, 9, 9},          {PUF_DecEmonDay, 0, 0, 0, 0},
      {PUF_IncEmonDay, 10, 10, 11, 11},        {PUF_IncEmonDay, 65535, 65535, 65535, 65535},
      {PUF_DecEmonDayBig, 30, 30, 2, 2},       {PUF_DecEmonDayBig, 27, 27, 27, 27},
      {PUF_IncEmonDayBig, 100, 100, 128, 128}, {PUF_IncEmonDayBig, 65508, 65508, 65508, 65508},
      {PUF_DecEmonWeek, 20, 26, 13, 19},       {PUF_DecEmonWeek, 6, 12, 6, 12},
      {PUF_IncEmonWeek, 20, 26, 27, 33},       {PUF_IncEmonWeek, 65522, 65529, 65522, 65529},
  };
  for (const auto& c : cases) {
    Range(c.a, c.b);
    Call_put_func(c.puf);
    EXPECT_EQ(S(8), static_cast<uint32_t>(c.to_a)) << c.puf << " from " << c.a;
    EXPECT_EQ(S(9), static_cast<uint32_t>(c.to_b)) << c.puf << " from " << c.a;
  }
}

TEST_F(EmonScreens, MonthMovesStepCalendarMonths) {
  // Both ends are set anew from the calendar month, so 1 to 31 March becomes 1 to 28 February, or
  // to 29 in the leap year 2024. The January and December cases cross a year and a century in the
  // two-part date.
  struct {
    int puf;
    int32_t a, b, to_a, to_b;
  } cases[] = {
      {PUF_DecEmonMonth, Day_of(2026, 3, 1), Day_of(2026, 3, 31), Day_of(2026, 2, 1),
       Day_of(2026, 2, 28)},
      {PUF_IncEmonMonth, Day_of(2026, 3, 1), Day_of(2026, 3, 31), Day_of(2026, 4, 1),
       Day_of(2026, 4, 30)},
      {PUF_DecEmonMonth, Day_of(2024, 3, 1), Day_of(2024, 3, 31), Day_of(2024, 2, 1),
       Day_of(2024, 2, 29)},
      {PUF_DecEmonMonth, Day_of(2000, 1, 1), Day_of(2000, 1, 31), Day_of(1999, 12, 1),
       Day_of(1999, 12, 31)},
      {PUF_IncEmonMonth, Day_of(1999, 12, 1), Day_of(1999, 12, 31), Day_of(2000, 1, 1),
       Day_of(2000, 1, 31)},
      // Outside the dates the clock holds: nothing moves.
      {PUF_IncEmonMonth, 65000, 65535, 65000, 65535},
      {PUF_DecEmonMonth, 0, 30, 0, 30},
  };
  for (const auto& c : cases) {
    Range(c.a, c.b);
    Call_put_func(c.puf);
    EXPECT_EQ(S(8), static_cast<uint32_t>(c.to_a)) << c.puf << " from " << c.a;
    EXPECT_EQ(S(9), static_cast<uint32_t>(c.to_b)) << c.puf << " from " << c.a;
  }
}

TEST_F(EmonScreens, HistoryPagesTakeTheirRangeFromToday) {
  // Weeks start on Sunday: a Sunday opens its own week, and the Monday after it gives the same
  // seven days.
  struct {
    int y, m, d;
    int enf;
    int32_t a, b;
  } cases[] = {
      {2026, 3, 1, ENF_WeeklyEmonHist, Day_of(2026, 3, 1), Day_of(2026, 3, 7)},  // a Sunday
      {2026, 3, 2, ENF_WeeklyEmonHist, Day_of(2026, 3, 1), Day_of(2026, 3, 7)},  // a Monday
      {2026, 12, 10, ENF_MonthlyEmonHist, Day_of(2026, 12, 1), Day_of(2026, 12, 31)},
      {2026, 12, 10, ENF_DailyEmonHist, Day_of(2026, 12, 10), Day_of(2026, 12, 10)},
  };
  for (const auto& c : cases) {
    date_time dt{0,
                 30,
                 9,
                 static_cast<uint8_t>(c.d),
                 static_cast<uint8_t>(c.m),
                 static_cast<uint8_t>(c.y % 100),
                 1,
                 20};
    Clock_use_virtual(true, Secs_of_date(&dt));
    On(120602);  // entered from another screen
    // A range that matches none of the expected ones, so the check passes only if the enter
    // function replaces it.
    Range(1, 1);
    Call_enter_func(c.enf);
    EXPECT_EQ(S(8), static_cast<uint32_t>(c.a)) << c.m << "/" << c.d;
    EXPECT_EQ(S(9), static_cast<uint32_t>(c.b)) << c.m << "/" << c.d;
  }
  // A rebuild keeps the range the arrows chose.
  On(120604);
  // A previous screen equal to the current one marks a rebuild, and the range then stays at day 5
  // instead of going to today.
  screen_state.previous_screen = edit_state.current_screen;
  Range(5, 5);
  Call_enter_func(ENF_DailyEmonHist);
  EXPECT_EQ(S(8), 5u);
}

TEST_F(EmonScreens, TotalPageWithoutHistoryHasNoNextPage) {
  On(120601);
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(120602));
  // Nonzero cells show that the enter function clears them when there is no history.
  screen_state.mmi_cells[0] = screen_state.mmi_cells[1] = 1;
  Call_enter_func(ENF_TotalEmonHist);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  EXPECT_EQ(screen_state.mmi_cells[0], 0);

  Day(1, 2, 100, 50, 600, 7);
  // The first call cut the link, so it must be set again before the second can show that a single
  // row of history keeps it.
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(120602));
  Call_enter_func(ENF_TotalEmonHist);
  EXPECT_NE(edit_state.scr_hdr.next_page, 0);
  EXPECT_EQ(S(0), 1u);

  // Clearing the history forgets the meter's rows.
  fld.o = 1;
  // The field's value is the answer: 0 leaves the row alone and 1 clears it. Column 11 holds the
  // row's meter, so a cleared row no longer reads 2.
  edit_state.fld_val_buf.value = 0;
  Call_put_func(PUF_Do_emon_hist_clear);
  EXPECT_EQ(Db_getval(emon_hist, 1, 11), 2);
  edit_state.fld_val_buf.value = 1;
  Call_put_func(PUF_Do_emon_hist_clear);
  EXPECT_NE(Db_getval(emon_hist, 1, 11), 2);
}

TEST_F(EmonScreens, GenericMeterResetIsAskedFirst) {
  fld.o = 2;
  Call_put_func(PUF_Reset_gn_meter);
  ASSERT_EQ(edit_state.msgbox.answer, Reset_gn_meter_answer);
  // A marker value: '5' is no answer and must leave it and the box alone, while '2' closes the
  // box, sets the mode to 0 and sends no request.
  edit_state.audit_mode = 3;
  EXPECT_EQ(Reset_gn_meter_answer('5'), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  EXPECT_EQ(edit_state.audit_mode, 3);
  Reset_gn_meter_answer('2');
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);

  // A field that is not one of the three asks nothing.
  edit_state.msgbox = msgbox_rec{};
  fld.o = 4;
  Call_put_func(PUF_Reset_gn_meter);
  EXPECT_EQ(edit_state.msgbox.answer, nullptr);
}

TEST_F(EmonScreens, ResetsOfAMeterMeasuredHereAndOfANode) {
  Clock_use_virtual(true, 1700000000);
  // Meter 2 is at board point 4, which is why the octl_ values below are indexed by 4 and not by
  // the meter number.
  Db_raw_put(emon_addr, 4, 2);
  Db_raw_put(emon_is_an_emon, 2, 2);  // pulse input
  Db_raw_put(emon_total_consumption, 500, 2, 1);
  Db_putval(77, octl_emon_acc_kwh_daily, IDX_BPINDEX, 4);
  // Confirms that the value is reached through this index, so the 0 read later can only come from
  // the reset.
  ASSERT_EQ(Db_getval(octl_emon_acc_kwh_daily, IDX_BPINDEX, 4), 77);
  // The virtual clock gives a fixed time, so the reset time written can be compared exactly.
  const int32_t now = static_cast<int32_t>(Secs_of_date(nullptr));
  ASSERT_NE(now, 0);
  Call_put_func(PUF_Reset_KWH_counter);
  EXPECT_EQ(Db_getval(emon_total_consumption, 2, 1), 0);
  EXPECT_EQ(Db_getval(octl_emon_acc_kwh_daily, IDX_BPINDEX, 4), 0);
  EXPECT_EQ(Db_getval(octl_emon_last_acc_kwh_reset, IDX_BPINDEX, 4), now);
  EXPECT_EQ(edit_state.fld_val_buf.value, now);

  // A meter node with another request pending: nothing is sent and no
  // reset time is written.
  Db_raw_put(emon_is_an_emon, 1, 2);
  Db_putval(0, octl_emon_last_peak_kw_reset, IDX_BPINDEX, 4);
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
  Call_put_func(PUF_Reset_peakKW_value);
  EXPECT_EQ(Db_getval(octl_emon_last_peak_kw_reset, IDX_BPINDEX, 4), 0);
}

TEST_F(EmonScreens, SetupPagesChainByTheMetersKind) {
  enum { PLAIN = 1, WNP = 3, GEN = 5 };
  constexpr int KEEP = -1, CUT = 0, GN_PAGE = 120509;
  // The link is kept when a condition of the enter function holds and cut otherwise;
  // ENF_Set_if_not_wnp keeps it for WNP and cuts it for PLAIN. The page size is separate:
  // ENF_Set_if_dem_lim_or_generic sets it to 0 for GEN even in the case that cuts the link.
  struct {
    int enf, kind;
    bool dem_lim;
    int link;      // KEEP, CUT or the screen the link then names
    int per_page;  // -1: left as it was
  } cases[] = {
      {ENF_Set_if_dem_lim, PLAIN, false, CUT, -1},
      {ENF_Set_if_dem_lim, PLAIN, true, KEEP, -1},
      {ENF_Set_if_dem_lim_or_wnp, PLAIN, false, CUT, -1},
      {ENF_Set_if_dem_lim_or_wnp, WNP, false, KEEP, -1},
      {ENF_Set_if_dem_lim_or_wnp, PLAIN, true, KEEP, -1},
      {ENF_Set_if_not_wnp, PLAIN, true, CUT, -1},
      {ENF_Set_if_not_wnp, WNP, false, KEEP, -1},
      {ENF_Set_if_generic, PLAIN, false, KEEP, -1},
      {ENF_Set_if_generic, GEN, false, KEEP, 0},
      {ENF_Set_if_dem_lim_or_generic, GEN, true, KEEP, 0},
      {ENF_Set_if_dem_lim_or_generic, GEN, false, CUT, 0},
      {ENF_Set_if_dem_lim_or_generic, PLAIN, true, KEEP, -1},
      {ENF_Set_if_dem_lim_or_wnp_or_generic, GEN, false, GN_PAGE, 14},  // the settings list
      {ENF_Set_if_dem_lim_or_wnp_or_generic, WNP, false, KEEP, -1},
      {ENF_Set_if_dem_lim_or_wnp_or_generic, PLAIN, false, CUT, -1},
      {ENF_Set_if_not_wnp_or_generic, GEN, false, KEEP, -1},
      {ENF_Set_if_not_wnp_or_generic, PLAIN, true, CUT, -1},
  };
  const uint16_t next = static_cast<uint16_t>(Screen_moi(120602));
  ASSERT_NE(next, 0);
  for (const auto& c : cases) {
    Db_raw_put(emon_is_an_emon, c.kind, 2);
    // 2 names the meter the fixture has selected as the one used for demand limiting; 0 names
    // another.
    Db_raw_put(dlim_use_emon, c.dem_lim ? 2 : 0);
    edit_state.scr_hdr.next_page = next;
    // 7 differs from the 0 and 14 the table expects, so an untouched page size can be told from
    // one that was set.
    screen_state.flds_per_page = 7;
    Call_enter_func(c.enf);
    const int want = c.link == KEEP ? next : c.link == CUT ? 0 : Screen_moi(c.link);
    EXPECT_EQ(edit_state.scr_hdr.next_page, want) << c.enf << " kind " << c.kind;
    EXPECT_EQ(screen_state.flds_per_page, c.per_page < 0 ? 7 : c.per_page) << c.enf;
  }
}

}  // namespace
