// The composite drawings, the page bar and the keypad test.
#include "Mmi/core/page_bar.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/core/widgets.h"
#include "Mmi/draw/composites.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/lcd_render.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Draws widgets into the current page's layer in memory and checks them by its pixels, then drives
// the page bar and the keypad test screen with key codes. SetUp empties the layer after the base
// fixture's own setup, and a test that draws again calls Clear_layer first, or the earlier pixels
// would count towards the new drawing. The level bar and history tests count pixels in a box,
// while the schedule test reads single ones. The key tests look at the returned flag, the shared
// screen state or the text cells instead.
class Widgets : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Clear_layer();
  }
  static void Clear_layer() { std::memset(lcd_state.lcd_cur_page->layer, 0, LAYER_BYTES); }
  // Drawn pixels inside a pixel box, of one pen or (pen 0) of any.
  static int Pixels(int x, int y, int w, int h, int pen = 0) {
    int n = 0;
    for (int j = y; j < y + h; j++)
      for (int i = x; i < x + w; i++) {
        const int p = Layer_pixel(lcd_state.lcd_cur_page->layer, i, j);
        n += pen ? p == pen : p != 0;
      }
    return n;
  }
  static int All() { return Pixels(0, 0, LCD_WIDTH, LCD_HEIGHT); }
};

TEST_F(Widgets, LevelBarWithoutAShareDrawsOnlyItsFrame) {
  Draw_level_bar(2, 5, 20, 1, 0, 0, 1, 3);
  // The span 0..0 gives the baseline, so a higher count below means fill. The assert matters
  // because with nothing drawn at all the cases expecting no fill would pass too.
  const int frame = All();
  ASSERT_GT(frame, 0);
  struct {
    int from, to;
    bool more;
  } cases[] = {{50, 50, false}, {60, 50, false}, {-5, -1, false},
               {50, 60, true},  {0, 100, true},  {95, 140, true}};
  // Empty, reversed and wholly negative spans leave the count at the frame's; 95..140 still adds
  // pixels.
  for (auto c : cases) {
    Clear_layer();
    Draw_level_bar(2, 5, 20, 1, c.from, c.to, 1, 3);
    EXPECT_EQ(All() > frame, c.more) << c.from << ".." << c.to;
  }
}

TEST_F(Widgets, SchedulePeriodPastMidnightAlsoFillsTheMorning) {
  // Bar over cells 0..39 of row 10, minute m at about x = 4 + m * 313 / 1440.
  const int32_t start[] = {1320}, stop_past[] = {1560}, stop_before[] = {1400};
  // Minute 60 falls at x = 4 + 13 = 17 and minute 130 at 4 + 28 = 32. A stop of 1560 is 1560 -
  // 1440 = 120 minutes into the morning, x = 30, so the first probe lies inside the wrapped part
  // and the second just past it.
  const int x60 = 4 + 60 * 313 / 1440, y = 10 * CELL_H + CELL_H / 2;
  Draw_schedule_bar(0, 10, 40, 1, 1, 0, 1440, start, stop_past, 3);
  EXPECT_NE(Layer_pixel(lcd_state.lcd_cur_page->layer, x60, y), 0);
  const int x130 = 4 + 130 * 313 / 1440;
  EXPECT_EQ(Layer_pixel(lcd_state.lcd_cur_page->layer, x130, y), 0);
  Clear_layer();
  // A stop of 1400 comes before 1440, so nothing wraps and the same morning pixel stays empty.
  Draw_schedule_bar(0, 10, 40, 1, 1, 0, 1440, start, stop_before, 3);
  EXPECT_EQ(Layer_pixel(lcd_state.lcd_cur_page->layer, x60, y), 0);
}

// The maximum rises until the range is a whole number of steps: 0..25 at step 2 ends at 26, and
// 0..150 at step 20 ends at 160. 10..4010 is already 8 steps of 500, so it stays, which shows that
// the range counts and not the maximum itself.
TEST_F(Widgets, HistoryStepFollowsTheRangeAndRaisesTheMaximum) {
  struct {
    int32_t min, max, step, max_after;
  } cases[] = {{0, 25, 2, 26},
               {0, 19, 1, 19},
               {-30, 100, 10, 100},
               {0, 150, 20, 160},
               {10, 4010, 500, 4010}};
  for (auto c : cases) {
    int32_t max = c.max;
    EXPECT_EQ(History_step(c.min, &max), c.step) << c.min << ".." << c.max;
    EXPECT_EQ(max, c.max_after) << c.min << ".." << c.max;
  }
}

TEST_F(Widgets, HistoryLineWithAllSamplesMissingDrawsNothing) {
  Db_raw_put(hist_disp_auto_view, 0);
  Db_raw_put(hist_disp_dp, 7, 1, 1);  // line 1 shows logged point 7, analog
  Db_raw_put(hist_ldp_param_type, 0, 7);
  Db_raw_put(hist_disp_graph_min, 0);
  Db_raw_put(hist_disp_graph_max, 100);
  Db_raw_put(hist_disp_graph_num_of_samples, 60);
  const int area_x = CELL_W, area_y = 6 * CELL_H, area_w = 38 * CELL_W, area_h = 14 * CELL_H;
  // This value stands for a missing sample in all 60 places.
  for (int s = 1; s <= 60; s++) Db_raw_put(hist_disp_sample_buf, -2100000000, 1, s);
  Draw_history_graph(1);
  const int pen = Line_style_pen(3);
  // The box is one pixel smaller on each side to keep the border of the area out of the count.
  EXPECT_EQ(Pixels(area_x + 1, area_y + 1, area_w - 2, area_h - 2, pen), 0);
  // Samples 1 to 29 are 40 and the rest 60, both inside the 0..100 graph range, so the line must
  // now show.
  for (int s = 1; s <= 60; s++) Db_raw_put(hist_disp_sample_buf, s < 30 ? 40 : 60, 1, s);
  Clear_layer();
  Draw_history_graph(1);
  EXPECT_GT(Pixels(area_x + 1, area_y + 1, area_w - 2, area_h - 2, pen), 50);
  Clear_layer();
  Draw_history_graph(0);  // no digital lines: the digital pass draws nothing
  EXPECT_EQ(All(), 0);
}

// Starts at -1, which is no page index, so a 0 in the next test proves that the function ran
// although the page did not change.
int pages_called = -1;
void Page_fn(int page) { pages_called = page; }

TEST_F(Widgets, PageBarStaysOnTheFirstPageAndStillCallsItsFunction) {
  Setup_page_bar(3, 0, 10, 2, 3, 4, 0, Page_fn);
  EXPECT_TRUE(Page_bar_key(150));
  EXPECT_EQ(screen_state.page_bar.current, 0);
  EXPECT_EQ(pages_called, 0);
  // Three presses from page 0 go 1, 2, 2: the last page holds as the first one does.
  for (int k = 0; k < 3; k++) EXPECT_TRUE(Page_bar_key(152));
  EXPECT_EQ(screen_state.page_bar.current, 2);
  EXPECT_EQ(pages_called, 2);
  EXPECT_FALSE(Page_bar_key(KEY_DOWN));
}

TEST_F(Widgets, PageBarEndsAtItsFieldsColumn) {
  Setup_page_bar(3, 0, 10, 2, 3, 4, 0, Page_fn);
  v_fld f{};
  f.row = 22;
  f.col = 30;
  f.width = 1;
  Attach_page_bar_fld(&f);
  // The bar is 10 cells wide and ends in the field's column: 30 - 10 + 1 = 21. The field takes
  // over the bar's width.
  EXPECT_EQ(screen_state.page_bar.col, 21);
  EXPECT_EQ(f.width, 10);
  EXPECT_EQ(lcd_state.text_artwork, 8);
  // lcd_state is shared, so the value set by attaching is put back.
  lcd_state.text_artwork = 0;
}

TEST_F(Widgets, KeypadTestReportsOnlyWhenEveryKeyWasPressed) {
  Go(70104);
  ASSERT_TRUE(screen_state.test_process_keys);
  const int keys[] = {1,  2,  3,  4,  16, 15, 13, 17, 14, 18, 23, 21, 25,
                      22, 24, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 20};
  // Each code comes once and KEY_SHIFT is held back, which leaves the test one key short of its
  // message.
  for (int k : keys) Process_key(k);
  EXPECT_EQ(Row(23).find("Operation Successful"), std::string::npos) << Row(23);
  EXPECT_EQ(Cell(9 + 1, 4).attr, 1);  // "E" lit
  Process_key(KEY_SHIFT);
  EXPECT_EQ(Row(23).find("Operation Successful"), 10u) << Row(23);
}

// The first Esc counts as a key under test and lights its cell; the second one leaves. Screen
// 70101 is opened beforehand to give the test a screen to return to.
TEST_F(Widgets, SecondEscInARowLeavesTheKeypadTest) {
  Go(70101);
  Go(70104);
  Process_key(KEY_ESC);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 70104);
  EXPECT_EQ(Cell(10, 4).attr, 1);
  Process_key(KEY_ESC);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 70101);
}

}  // namespace
