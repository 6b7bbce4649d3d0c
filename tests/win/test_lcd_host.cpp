// Host mode: the display primitives update the cell model and hand each
// drawing to the host back end, which records it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "win/lcd_host_ops.h"

namespace {

class Lcd_host_mode : public ::testing::Test {
 protected:
  void SetUp() override {
    zov = bZovStyle;
    lcd_state.type = LCDTYPE_S4;
    Init_lcd(lcd_video_buf);
    bZovStyle = 0;
    Lcd_host_install();
    lcd_host_calls.clear();
  }
  void TearDown() override {
    lcd_host = {};
    bZovStyle = zov;
  }
  uint8_t zov = 0;
};

TEST_F(Lcd_host_mode, EveryPrimitiveGoesToTheHost) {
  Put_lcd_text(2, 3, "Ab\"", 3, 18);
  EXPECT_EQ(lcd_cur_page->cells[3][2].code, 'A');  // the model is kept too
  EXPECT_EQ(Draw_icon(6304, 0, 4, 5, -2, 1, 7), 1);
  EXPECT_EQ(lcd_cur_page->cells[5][4].code, 0);  // host icons leave the cells
  point32 pts[2] = {{1, 2}, {30, 40}};
  shape s{0, 0, 0, 0, nullptr, 5, 2, pts};
  Draw_lines(&s);
  Clear_cells(1, 1, 3, 2, 9);
  Draw_cell_box(1, 2, 10, 3, 2, 18, 2);
  Draw_axis_label(250, 2, 77, 1);
  Set_lcd_attr(2, 3, 2, 0);
  const std::vector<std::string> want = {
      "Lcd_pie 16 30 \"Ab\\x22\" 18",
      "Lcd_icon 6304 0 32 48 1 7",
      "Lcd_polyline 0 0 0 0 style 5 count 2 1,2 30,40",
      "Lcd_fill_pattern 8 10 24 20 9",
      "Lcd_gauge 8 20 80 30 style 18 thickness 2 kind 2 label 0 \"\"",
      "Lcd_axis_label 250 2 77",
      "Lcd_pie 16 30 \"Ab\" 0",
  };
  EXPECT_EQ(lcd_host_calls, want);
  // Nothing reaches the drawing layer in host mode.
  for (uint8_t b : lcd_cur_page->layer) ASSERT_EQ(b, 0);
}

TEST_F(Lcd_host_mode, RefusedIconsAndEmptyLinesReachNoHost) {
  EXPECT_EQ(Draw_icon(6304, 0, 4, 23, 1, 0, 0), 0);
  EXPECT_EQ(Draw_icon(9999, 0, 4, 5, 0, 0, 0), 0);
  shape s{0, 0, 0, 0, nullptr, 5, 0, nullptr};
  Draw_lines(&s);
  Put_lcd_text(40, 0, "A", 1, 0);
  EXPECT_TRUE(lcd_host_calls.empty());
}

}  // namespace
