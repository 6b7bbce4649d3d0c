// The defrost map: rows and minute counts from the circuits' defrost plans,
// the rack and electric choices, the layout and hit testing, the tooltip,
// the drawing, the double click's screens and DEFMAP, which drives it all
// without a display.
#include <algorithm>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/canvas.h"
#include "platform/ui_dialog.h"
#include "tests/service/console_test_env.h"
#include "win/defrost_map.h"
#include "win/map_window.h"
#include "win/menus.h"

namespace {

// A client area in which a day is 1440 pixels: hour width 60, label width
// 90, so the time axis starts at x 100 and minute m lies at x 100 + m.
constexpr int W = 1560, H = 550, X0 = 100;

// The helpers write racks and circuits straight into the database. Collect_map_events then turns
// them into the rows and minute counts of defrost_map_state, which layout, hit test, tooltip and
// drawing work from. A test that changes the plan must therefore collect again, directly, through
// Layout or by a command, before it looks at the result.
class Defrost_map_test : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Init_moi_names();
    // The choices are global and outlive a window, so one left by an earlier test would hide rows
    // from the next.
    defrost_map_state.map_rack_sel = defrost_map_state.map_filter_sel = 0;
  }
  void TearDown() override {
    // Toggling closes an open window. Left open, it would turn the next test's first toggle into a
    // close.
    if (map_state.hwndMap) Toggle_map_window();
    defrost_map_state.map_rack_sel = defrost_map_state.map_filter_sel = 0;
    Console_test::TearDown();
  }
  // Rack k (1-based) with its suction groups.
  static void Rack(int k, std::vector<int> groups) {
    // Db_raw_put takes the value first and the 1-based indices after it. The maximum keeps a later
    // call for a lower rack from reducing the number of racks.
    Db_raw_put(refr_num_of_racks, std::max(k, Db_getval(refr_num_of_racks)));
    Db_raw_put(refr_rack_exists, 1, k);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, static_cast<int>(groups.size()), k);
    for (size_t l = 0; l < groups.size(); l++)
      Db_raw_put(refr_sctn_grp_index, groups[l], k, static_cast<int>(l) + 1);
  }
  // A circuit of the unit's own outputs (group and circuit 1-based) with its
  // plan; circuits before it in the group exist without one.
  static void Own_circuit(int g, int c, int kind, int duration, std::vector<int> starts) {
    // The count grows but does not shrink, so circuits of a group can be added in any order.
    if (Db_getval(rfct_num_of_circuits, g) < c) Db_raw_put(rfct_num_of_circuits, c, g);
    // This sets type 0 again for the circuits before c too. A test that wants another type must
    // write it after its last Own_circuit call for that group.
    for (int i = 1; i <= c; i++) Db_raw_put(rfct_type, 0, g, i);
    Db_raw_put(rfct_defr_auto_include_drip, 0, g);
    Db_raw_put(rfct_defr_type, kind, g, c);
    Db_raw_put(rfct_defr_num_per_day, static_cast<int>(starts.size()), g, c);
    Db_raw_put(rfct_defr_interval, duration, g, c);
    // Starts are given as hhmm numbers, 1430 for 14:30, and stored from index 1 on.
    for (size_t n = 0; n < starts.size(); n++)
      Db_raw_put(rfct_defr_start_time, starts[n], g, c, static_cast<int>(n) + 1);
  }
  // Collecting is part of making a layout, so map_max_overlap and the minute counts are also up to
  // date once this returns.
  static map_layout Layout(int w = W, int h = H) {
    map_layout l;
    Map_layout(&l, w, h, Collect_map_events(), 12, 6);
    return l;
  }
  // The hit test runs unscrolled with a fresh hover, and the tooltip is measured with a font 10
  // pixels high and 5 wide. The expected sizes in the tests are multiples of these two numbers.
  static map_tip Tip_at(const map_layout& l, int x, int y) {
    map_hover h;
    Map_hit_test(l, 0, x, y, &h);
    map_tip t;
    EXPECT_TRUE(Map_tooltip(l, h, x, 10, 5, &t));
    return t;
  }
  // The text must match in full. The result points into t.lines, so it is valid only as long as
  // the tooltip passed in.
  static const map_tip_line* Line_with(const map_tip& t, const std::string& text) {
    for (const map_tip_line& l : t.lines)
      if (l.text == text) return &l;
    return nullptr;
  }
  static int Current_screen_key() { return Screen_number(edit_state.current_screen); }
};

TEST_F(Defrost_map_test, StartValuesAreTimesOfTheDay) {
  // The last two digits are minutes and the rest hours: 1430 gives 14 * 60 + 30 = 870, and 59 is
  // 00:59. A minute part of 60, an hour of 24 and a negative number give MAP_NO_START.
  const struct {
    int hhmm, minute;
  } cases[] = {{0, 0},
               {1430, 870},
               {2350, 1430},
               {2359, 1439},
               {2400, MAP_NO_START},
               {1260, MAP_NO_START},
               {-5, MAP_NO_START},
               {59, 59}};
  for (const auto& c : cases) EXPECT_EQ(Map_start_minute(c.hhmm), c.minute) << c.hhmm;
}

TEST_F(Defrost_map_test, MinutesCountedFromStartToEnd) {
  // The end minute is not counted: 870 + 45 = 915, so 914 is the last one. From 1430, 30 minutes
  // run to 1459, which becomes minute 19 of the same day.
  const struct {
    int start, duration;
    std::vector<int> counted, not_counted;
  } cases[] = {
      {1430, 45, {870, 914}, {869, 915}},
      {2350, 30, {1430, 1439, 0, 19}, {1429, 20}},  // past midnight: on from minute 0
      {0, 1, {0}, {1, 1439}},
  };
  for (const auto& c : cases) {
    // The cases share one database, so the plan of the case before is wiped first.
    Db_fill_all_defaults();
    Rack(1, {1});
    Own_circuit(1, 1, 4, c.duration, {c.start});
    ASSERT_EQ(Collect_map_events(), 1);
    for (int m : c.counted)
      EXPECT_EQ(defrost_map_state.map_minute_count[m], 1) << c.start << " minute " << m;
    for (int m : c.not_counted)
      EXPECT_EQ(defrost_map_state.map_minute_count[m], 0) << c.start << " minute " << m;
    EXPECT_EQ(defrost_map_state.map_max_overlap, 1);
  }
}

TEST_F(Defrost_map_test, StartsThatAreNoTimesAndLongPlans) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 10, {1260, 100});  // minute 60 is no time
  ASSERT_EQ(Collect_map_events(), 1);
  EXPECT_EQ(defrost_map_state.map_rows[0].start[0], MAP_NO_START);
  // The bad start keeps its place as MAP_NO_START, so the good one stays at index 1: 100 is 01:00,
  // minute 60.
  EXPECT_EQ(defrost_map_state.map_rows[0].start[1], 60);
  EXPECT_EQ(defrost_map_state.map_minute_count[0], 0);  // the skipped start counts nothing
  // A display case unit may plan 24 defrosts; the row keeps the first twelve.
  Db_raw_put(rfct_type, 5, 1, 1);
  Db_raw_put(rfdm_num_of_defr, 24, 1, 1);
  Db_raw_put(rfdc_max_time, 5, 1, 1);
  for (int n = 1; n <= 12; n++) Db_raw_put(rfdc_start_time, n * 100, 1, 1, n);
  ASSERT_EQ(Collect_map_events(), 1);
  // Start n is n o'clock, so the last kept one, at index 11, is 1200 or minute 720.
  EXPECT_EQ(defrost_map_state.map_rows[0].count, MAP_STARTS_MAX);
  EXPECT_EQ(defrost_map_state.map_rows[0].start[11], 12 * 60);
  EXPECT_EQ(defrost_map_state.map_minute_count[13 * 60], 0);
}

TEST_F(Defrost_map_test, ThreeOverlappingCircuitsMakeThreeLevels) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 60, {1000});
  Own_circuit(1, 2, 4, 60, {1030});
  Own_circuit(1, 3, 1, 60, {1045});
  const map_layout l = Layout();
  EXPECT_EQ(defrost_map_state.map_max_overlap, 3);
  // The defrosts run over minutes 600 to 659, 630 to 689 and 645 to 704, so all three overlap from
  // 645 to 659.
  EXPECT_EQ(defrost_map_state.map_minute_count[10 * 60 + 50], 3);
  Recording_canvas cv(W, H);
  // Rounding puts the level borders at 540, 523, 506 and 490. The heights 17, 17 and 16 add up to
  // 50 and leave no gap between levels.
  Draw_map(&cv, l, 0, 0);
  // Levels of 50/3 pixels up from the histogram's bottom at 540, in the
  // one-pixel column of minute 650.
  for (const char* level :
       {"fill 751 523 1 17 E0E0E0", "fill 751 506 1 17 E0E0E0", "fill 751 490 1 16 E0E0E0"})
    EXPECT_NE(std::find(cv.calls.begin(), cv.calls.end(), level), cv.calls.end()) << level;
}

TEST_F(Defrost_map_test, BarsAndTooltipOfOneDefrost) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  const map_layout l = Layout();
  ASSERT_EQ(l.x0, X0);
  Recording_canvas cv(W, H);
  Draw_map(&cv, l, 0, 0);
  // Row 1's bar from minute 870 to 915, in the first row's band.
  const std::string bar = "fill " + std::to_string(X0 + 870) + " 32 46 13 800000";
  EXPECT_NE(std::find(cv.calls.begin(), cv.calls.end(), bar), cv.calls.end()) << bar;
  // A defrost past midnight is drawn to the day's end and on from 0.
  Own_circuit(1, 2, 4, 30, {2350});
  // The second row lies 16 pixels lower, at 48. Its bar covers minutes 1430 to 1440, 11 pixels,
  // and goes on over 0 to 20, 21 pixels.
  Recording_canvas wrap(W, H);
  Draw_map(&wrap, Layout(), 0, 0);
  for (const std::string& want : {"fill " + std::to_string(X0 + 1430) + " 48 11 13 800000",
                                  "fill " + std::to_string(X0) + " 48 21 13 800000"})
    EXPECT_NE(std::find(wrap.calls.begin(), wrap.calls.end(), want), wrap.calls.end()) << want;
  // l was made before the second circuit was added, but row 0 is the same circuit in both states.
  const int y = 30 + 8;  // inside row 0
  const struct {
    int minute;
    bool bold;
  } cases[] = {{869, false}, {870, true}, {900, true}, {915, true}, {916, false}};
  for (const auto& c : cases) {
    const map_tip t = Tip_at(l, X0 + c.minute, y);
    // The line under the cursor differs in its text as well as in its weight: the bold form has no
    // blanks around the dash. Both end minutes, 870 and 915, count as inside.
    const map_tip_line* line = Line_with(t, c.bold ? "14:30-15:15" : "14:30 - 15:15");
    ASSERT_NE(line, nullptr) << c.minute;
    EXPECT_EQ(line->bold, c.bold) << c.minute;
    EXPECT_EQ(t.w, 22 * 5);
    EXPECT_EQ(t.h, 12 * 10);
  }
  // Left of the time axis the minute is 0 (it was below 720): never bold.
  EXPECT_NE(Line_with(Tip_at(l, 50, y), "14:30 - 15:15"), nullptr);
}

TEST_F(Defrost_map_test, SevenStartsTakeTwoColumnsOfSix) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 20, {100, 200, 300, 400, 500, 600, 700});
  const map_layout l = Layout();
  // x 50 lies in the label area, which gives minute 0, so no start is bold and the texts keep the
  // blanks around the dash.
  const map_tip t = Tip_at(l, 50, 38);
  EXPECT_EQ(t.w, 31 * 5);  // 31 average widths of the tooltip font
  const map_tip_line* first = Line_with(t, "01:00 - 01:20");
  const map_tip_line* sixth = Line_with(t, "06:00 - 06:20");
  const map_tip_line* seventh = Line_with(t, "07:00 - 07:20");
  ASSERT_TRUE(first && sixth && seventh);
  EXPECT_EQ(sixth->x, first->x);
  // Six lines fill a column, so the sixth is five line heights below the first, and the seventh
  // begins again at the top, 15 widths to the right.
  EXPECT_EQ(sixth->y, first->y + 5 * 10);
  EXPECT_EQ(seventh->y, first->y);
  EXPECT_EQ(seventh->x, first->x + 15 * 5);
}

TEST_F(Defrost_map_test, HistogramTooltip) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  Own_circuit(1, 2, 4, 45, {1500});
  const map_layout l = Layout();
  // Minute 905 is 15:05. It lies in both defrosts, which cover 870 to 914 and 900 to 944. The y of
  // 520 falls in the histogram's band from 490 to 540.
  const map_tip t = Tip_at(l, X0 + 905, H - 30);
  EXPECT_EQ(t.w, 15 * 5);
  EXPECT_EQ(t.h, 25);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(t.lines[0].text, "Time: 15:05");
  EXPECT_EQ(t.lines[1].text, "Scheduled: 2");
}

TEST_F(Defrost_map_test, HitTesting) {
  Rack(1, {1});
  for (int c = 1; c <= 3; c++) Own_circuit(1, c, 4, 10, {100 * c});
  const map_layout l = Layout();
  // The expected rows rest on this height: row 0 takes y 30 to 45, row 1 46 to 61 and row 2 62 to
  // 77, so 78 is below the last row.
  ASSERT_EQ(l.rh, 16);
  const struct {
    int x, y;
    int hit, row;
  } cases[] = {
      {200, 30, MAP_HIT_ROW, 0},
      {200, 45, MAP_HIT_ROW, 0},
      {200, 46, MAP_HIT_ROW, 1},
      {200, 62, MAP_HIT_ROW, 2},
      {200, 78, MAP_HIT_NONE, -1},
      {9, 40, MAP_HIT_OUTSIDE, -1},
      {200, 29, MAP_HIT_OUTSIDE, -1},
      {W - 19, 40, MAP_HIT_OUTSIDE, -1},
      {200, H - 30, MAP_HIT_HISTOGRAM, -1},
  };
  for (const auto& c : cases) {
    map_hover h;
    EXPECT_EQ(Map_hit_test(l, 0, c.x, c.y, &h), c.hit) << c.x << "," << c.y;
    if (c.hit != MAP_HIT_HISTOGRAM) {
      EXPECT_EQ(h.row, c.row) << c.x << "," << c.y;
    }
  }
  // The minute at the axis' ends and left of it.
  map_hover h;
  Map_hit_test(l, 0, X0 + 1439, 40, &h);
  EXPECT_EQ(h.minute, 1439);
  Map_hit_test(l, 0, 20, 40, &h);  // left of the axis after a late minute
  EXPECT_EQ(h.minute, 1439);
  Map_hit_test(l, 0, X0 + 10, 40, &h);
  Map_hit_test(l, 0, 20, 40, &h);
  EXPECT_EQ(h.minute, 0);
}

TEST_F(Defrost_map_test, NoRacksNoRows) {
  const map_layout l = Layout();
  EXPECT_EQ(l.rows, 0);
  EXPECT_EQ(defrost_map_state.map_max_overlap, 0);
  EXPECT_EQ(Map_scroll_max(l), 0);
  map_hover h;
  Map_hit_test(l, 0, 200, 40, &h);
  EXPECT_EQ(h.row, -1);
  Recording_canvas cv(W, H);
  Draw_map(&cv, l, 0, 0);
  // E0E0E0 is the colour of the histogram's levels, so a count of zero means that no level was
  // drawn.
  EXPECT_EQ(std::count_if(cv.calls.begin(), cv.calls.end(),
                          [](const std::string& s) { return s.find("E0E0E0") != s.npos; }),
            0);
  Toggle_map_window();
  ASSERT_NE(map_state.hwndMap, 0u);
  EXPECT_FALSE(Control_enabled(map_state.hwndMap, MAP_SCROLL_ID));
  EXPECT_EQ(Run("DEFMAP"), "max overlap 0\n");
}

TEST_F(Defrost_map_test, RackAndElectricChoices) {
  Rack(1, {1});
  Rack(2, {2});
  Own_circuit(1, 1, 4, 10, {100});
  Own_circuit(1, 2, 1, 10, {200});
  Own_circuit(2, 1, 4, 10, {300});
  Own_circuit(2, 2, 2, 10, {400});
  EXPECT_EQ(Collect_map_events(), 4);
  // The choices add up from one command to the next: RACK 2 still applies FILTER 1 and leaves one
  // row, FILTER 0 then shows both circuits of rack 2, and RACK 0 brings back all four. The filter
  // keeps circuits of kind 4.
  const struct {
    const char* cmd;
    std::vector<std::string> rows;
  } cases[] = {
      {"DEFMAP FILTER 1", {"0|0|0|10|1|4|", "1|1|0|10|1|4|"}},
      {"DEFMAP RACK 2", {"1|1|0|10|1|4|1|"}},  // each rack's ordinals start at 1
      {"DEFMAP FILTER 0", {"1|1|0|10|1|4|", "1|1|1|10|1|2|"}},
      {"DEFMAP RACK 0", {"0|0|0|", "0|0|1|", "1|1|0|", "1|1|1|"}},
  };
  for (const auto& c : cases) {
    Run(c.cmd);
    const std::string out = Run("DEFMAP");
    for (const std::string& r : c.rows)
      EXPECT_NE(out.find(r), std::string::npos) << c.cmd << "\n" << out;
    // The listing has one line for each row and a closing line with the maximum overlap.
    EXPECT_EQ(static_cast<size_t>(std::count(out.begin(), out.end(), '\n')), c.rows.size() + 1)
        << c.cmd << "\n"
        << out;
  }
  EXPECT_NE(Run("DEFMAP FILTER 2", false).find("ERROR"), std::string::npos);
}

TEST_F(Defrost_map_test, GotoShowsTheCircuitsSchedule) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  // A generic controller planned through a global schedule.
  Db_raw_put(rfct_num_of_circuits, 2, 1);
  // The plan is reached in steps: circuit 2 has address 7, entry 7 of octl_gsp_defrost names
  // schedule 3, and that holds two on-times, 600 and 1800, listed as minutes 360 and 1080.
  Db_raw_put(rfct_type, 6, 1, 2);
  Db_raw_put(rfgn_addr, 7, 1, 2, 1);
  Db_raw_put(octl_gsp_defrost, 3, 7);
  Db_raw_put(gsp_usage, 4, 3);
  Db_raw_put(gsp_sched_num, 2, 3);
  Db_raw_put(gsp_sched_ontime, 600, 3, 1);
  Db_raw_put(gsp_sched_ontime, 1800, 3, 2);
  const std::string out = Run("DEFMAP");
  EXPECT_NE(out.find("0|0|1|15|2|2|"), std::string::npos) << out;
  EXPECT_NE(out.find("|360,1080\n"), std::string::npos) << out;

  // GOTO takes the row index of the map, counted from 0, and sets the context to that row's
  // circuit before the screen shows.
  Run("DEFMAP GOTO 0");
  EXPECT_EQ(Current_screen_key(), 10218);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 1);
  // The schedule shows the context circuit's plan.
  const std::string shown = Lcd_text_row(4) + Lcd_text_row(5) + Lcd_text_row(8);
  EXPECT_NE(shown.find("Defrosts per day            1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Duration                   45"), std::string::npos) << shown;
  EXPECT_NE(shown.find("02:30PM"), std::string::npos) << shown;
  // The generic circuit leads to the main screen instead of 10218, yet the rack, group and circuit
  // of the context still follow the row.
  Run("DEFMAP GOTO 1");
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 2);
  const int after_generic = Current_screen_key();
  EXPECT_NE(after_generic, 10218);
  EXPECT_EQ(screen_state.scr_depth, 0);  // the main screen
  EXPECT_NE(Run("DEFMAP GOTO 2", false).find("ERROR"), std::string::npos);
}

TEST_F(Defrost_map_test, DefmapListsCountsAndTooltips) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  Own_circuit(1, 2, 0, 30, {2350});
  Db_raw_put(rfct_num_of_sensors_per_circ, 2, 1, 1);  // the next circuit's ordinal is 3
  // A row lists rack, group and circuit from 0, then duration, number of starts, kind, ordinal and
  // the start minutes. The two defrosts never meet, so the overlap is 1.
  EXPECT_EQ(Run("DEFMAP"), "0|0|0|45|1|4|1|870\n0|0|1|30|1|0|3|1430\nmax overlap 1\n");
  // Neighbouring minutes with the same count are joined into one range, and minutes without a
  // defrost are left out. The defrost past midnight therefore appears as two ranges.
  EXPECT_EQ(Run("DEFMAP COUNTS"), "0..19 1\n870..914 1\n1430..1439 1\n");
  // The arguments are x, y, width and height. x 1000 is minute 900, inside 870 to 915, and y 38 is
  // in row 0, so the line is bold.
  const std::string tip = Run("DEFMAP TIP 1000 38 1560 550");
  EXPECT_NE(tip.find("|bold|14:30-15:15\n"), std::string::npos) << tip;
  EXPECT_NE(Run("DEFMAP TIP 5 5 1560 550").find("no tooltip"), std::string::npos);
  EXPECT_NE(Run("DEFMAP TIP 1 2", false).find("ERROR"), std::string::npos);
}

TEST_F(Defrost_map_test, DefmapPngDrawsTheMap) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  const std::string file = dir + "/map.png";
  Run("DEFMAP PNG " + file + " 780 550");
  FILE* f = fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(fread(sig, 1, 8, f), 8u);
  fclose(f);
  // A PNG file starts with an eight-byte signature that has the letters PNG from its second byte
  // on.
  EXPECT_EQ(sig[1], 'P');
  EXPECT_NE(Run("DEFMAP PNG " + file + " 10 10", false).find("ERROR"), std::string::npos);
}

TEST_F(Defrost_map_test, WindowKeepsChoicesAndTicksItsMenuItem) {
  Rack(1, {1});
  for (int c = 1; c <= 40; c++) Own_circuit(1, c, 4, 10, {100});
  defrost_map_state.map_rack_sel = 1;
  Toggle_map_window();
  ASSERT_NE(map_state.hwndMap, 0u);
  // Entry 0 stands for all racks and the one rack follows, so the selection index equals the rack
  // number.
  EXPECT_EQ(Control_item_count(map_state.hwndMap, MAP_RACK_ID), 2);
  EXPECT_EQ(Control_sel(map_state.hwndMap, MAP_RACK_ID), 1);
  EXPECT_EQ(Control_item_text(map_state.hwndMap, MAP_FILTER_ID, 1), "Electric");
  // 780 x 550: rows of 16 pixels, 28 visible of 40.
  EXPECT_TRUE(Control_enabled(map_state.hwndMap, MAP_SCROLL_ID));
  Send_message(map_state.hwndMap, HM_VSCROLL, SB_BOTTOM, MAP_SCROLL_ID);
  // The last scroll position leaves the window full: 40 rows less 28 visible ones.
  EXPECT_EQ(map_state.top, 12);
  // A changed choice scrolls back to the top.
  Control_set_sel(map_state.hwndMap, MAP_FILTER_ID, 1);
  // The control's number is in the low half of the parameter and the notification code in the high
  // half; the shift is done before the or.
  EXPECT_EQ(Send_message(map_state.hwndMap, HM_COMMAND, MAP_FILTER_ID | CBN_SELCHANGE << 16, 0), 1);
  EXPECT_EQ(defrost_map_state.map_filter_sel, 1);
  EXPECT_EQ(map_state.top, 0);
  Toggle_map_window();
  EXPECT_EQ(map_state.hwndMap, 0u);
  EXPECT_EQ(defrost_map_state.map_rack_sel, 1);  // kept for the next opening
  defrost_map_state.map_rack_sel = 9;            // outside the list: reset at opening
  Toggle_map_window();
  EXPECT_EQ(defrost_map_state.map_rack_sel, 0);
}

}  // namespace

namespace {

TEST_F(Defrost_map_test, TooltipShowsOnTheThirdTickWhileTheCursorRests) {
  Rack(1, {1});
  Own_circuit(1, 1, 4, 45, {1430});
  Toggle_map_window();
  ASSERT_NE(map_state.hwndMap, 0u);
  const intptr_t over_row = Make_point_param(300, 38);
  Send_message(map_state.hwndMap, HM_MOUSEMOVE, 0, over_row);
  // Two ticks are one short of showing the tooltip. The move that follows, even to the same point,
  // must discard them.
  Send_message(map_state.hwndMap, HM_TIMER, MAP_TIMER, 0);
  Send_message(map_state.hwndMap, HM_TIMER, MAP_TIMER, 0);
  EXPECT_FALSE(map_state.tip_shown);
  Send_message(map_state.hwndMap, HM_MOUSEMOVE, 0, over_row);  // a move starts the count again
  for (int tick = 1; tick <= 3; tick++) {
    Send_message(map_state.hwndMap, HM_TIMER, MAP_TIMER, 0);
    EXPECT_EQ(map_state.tip_shown, tick == 3) << tick;
  }
  EXPECT_EQ(map_state.tip_row, 0);
  // Leaving the chart hides it.
  Send_message(map_state.hwndMap, HM_MOUSEMOVE, 0, Make_point_param(2, 2));
  EXPECT_FALSE(map_state.tip_shown);
  EXPECT_EQ(map_state.hover.row, -1);
}

TEST_F(Defrost_map_test, ScheduleChangeRedrawsAtTheNextTick) {
  Rack(1, {1});
  for (int c = 1; c <= 40; c++) Own_circuit(1, c, 4, 10, {100});
  Toggle_map_window();
  Send_message(map_state.hwndMap, HM_VSCROLL, SB_BOTTOM, MAP_SCROLL_ID);
  ASSERT_EQ(map_state.top, 12);
  Db_raw_put(syst_current_day_min, Db_getval(syst_current_day_min) + 1);  // a new minute
  // A new minute alone must not move the list, or it would jump back while a user is reading
  // further down.
  Send_message(map_state.hwndMap, HM_TIMER, MAP_TIMER, 0);
  EXPECT_EQ(map_state.top, 12);
  Db_raw_put(rfct_num_of_circuits, 5, 1);  // fewer rows than the top row
  // The tick handler takes this flag as the sign to collect again and clears it. The old top row
  // 12 lies beyond the five rows left, so the list returns to 0 and scrolling is switched off.
  hooks_state.bDefrostChanged = 1;
  Send_message(map_state.hwndMap, HM_TIMER, MAP_TIMER, 0);
  EXPECT_EQ(hooks_state.bDefrostChanged, 0);
  EXPECT_EQ(map_state.top, 0);
  EXPECT_EQ(map_state.layout.rows, 5);
  EXPECT_FALSE(Control_enabled(map_state.hwndMap, MAP_SCROLL_ID));
}

}  // namespace
