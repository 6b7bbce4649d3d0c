// The size table of the display window and the cell geometry, over an
// injected screen and font.
#include <map>
#include <utility>

#include "Mmi/draw/lcd.h"
#include "tests/win/win_test_env.h"
#include "win/lcd_sizes.h"
#include "win/options.h"
#include "win/settings.h"

namespace {

// Fonts by requested height: {average width, real height}; other heights
// cannot be made. No leading and no descent, so no extra cell pixels.
std::map<int32_t, std::pair<int32_t, int32_t>> fonts;
// Looks into the map at each call, so a test may fill it after the source is installed. The face
// is ignored and the weight is handed back as asked.
bool Test_font(const char*, int32_t h, int32_t, int32_t weight, font_metrics* out) {
  auto it = fonts.find(h);
  if (it == fonts.end()) return false;
  const auto [w, real] = it->second;
  *out = font_metrics{real, real, 0, 0, 0, w, w, weight};
  return true;
}
const font_source test_fonts{Test_font};

// Fixture for the size table. A test puts a screen and a set of fonts in place, builds the table
// and reads its entries, or picks one with Set_lcd_size and reads the resulting window and cells.
// The order matters: the table is made from the screen, fonts, style and settings present when it
// is built.
class Lcd_sizes : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    saved_zov_ = lcd_state.bZovStyle;
    saved_type_ = lcd_state.type;
    fonts.clear();
    Read_options();
  }
  void TearDown() override {
    Font_source_set(nullptr);
    Screen_info_set(nullptr);
    lcd_state.bZovStyle = saved_zov_;
    lcd_state.type = saved_type_;
    lcd_sizes_state.lcd_win_x = lcd_sizes_state.lcd_win_y = 0;
    Win_test::TearDown();
  }
  // Prepares the scaled type, with a screen just as large as its work area. Call it before
  // Build_lcd_size_table.
  void Scaled(int32_t work_w, int32_t work_h) {
    const screen_info si{work_w, work_h, work_w, work_h, 0, 0, 24};
    Screen_info_set(&si);
    Font_source_set(&test_fonts);
    lcd_state.bZovStyle = 0;
    lcd_state.type = LCDTYPE_NONE;
  }

 private:
  uint8_t saved_zov_ = 0, saved_type_ = 0;
};

// Entry i is 320 + 32 * i wide and 240 + 24 * i high, with font height 10 + i. Entry 10 is thus
// 640 x 480.
TEST_F(Lcd_sizes, FixedPixelStepsOnTheHeadlessScreen) {
  Screen_info_set(nullptr);
  lcd_state.bZovStyle = 1;
  lcd_state.type = LCDTYPE_S4;
  Build_lcd_size_table();
  ASSERT_EQ(lcd_sizes_state.lcd_size_count, 31);  // 320 + 32 * 30 = 1280 wide
  EXPECT_EQ(lcd_sizes_state.lcd_sizes[1].win_w, 352);
  EXPECT_EQ(lcd_sizes_state.lcd_sizes[1].win_h, 264);
  EXPECT_EQ(lcd_sizes_state.lcd_sizes[1].font_h, 11);
  EXPECT_EQ(lcd_sizes_state.lcd_size_small, 0);
  EXPECT_EQ(lcd_sizes_state.lcd_size_large, 10);
  // Half the screen (640 x 512): the nearer height is 504.
  EXPECT_EQ(Nearest_size(640, 512), 11);
  // Width 660 lies between 640 (20 away) and 672 (12 away), so entry 11 wins. A width beyond the
  // table gives the last entry, 30.
  EXPECT_EQ(Nearest_size_index2(660), 11);
  EXPECT_EQ(Nearest_size_index2(5000), 30);
  EXPECT_EQ(Nearest_size_index(0), 0);
}

// Even the smallest font needs 40 * 5 = 200 by 24 * 8 = 192 pixels, more than the 100 x 80 screen.
// The table still gets that entry, since an empty one would leave no size to set.
TEST_F(Lcd_sizes, AScreenTooSmallStillGivesOneEntryAtTheCorner) {
  Scaled(100, 80);
  fonts = {{8, {5, 8}}, {9, {6, 9}}};
  Build_lcd_size_table();
  ASSERT_EQ(lcd_sizes_state.lcd_size_count, 1);
  EXPECT_EQ(lcd_sizes_state.lcd_sizes[0].font_h, 8);
  // Anything but 0, so that the zeros below show the window was moved to the corner.
  lcd_sizes_state.lcd_win_x = 30, lcd_sizes_state.lcd_win_y = 40;
  Set_lcd_size(-1);
  EXPECT_EQ(lcd_sizes_state.lcd_win_x, 0);
  EXPECT_EQ(lcd_sizes_state.lcd_win_y, 0);
  EXPECT_EQ(lcd_sizes_state.lcd_win_w, 200);
  EXPECT_EQ(lcd_sizes_state.lcd_win_h, 192);
}

TEST_F(Lcd_sizes, FontsGivingOneWindowSizeKeepTheNearerRealHeight) {
  struct table_case {
    const char* what;
    std::map<int32_t, std::pair<int32_t, int32_t>> fonts;
    int count;
    int32_t first_font_h;
  };
  // In the first row, requests 8 and 9 both get a real 6 x 10 font and so the same window. 9 is 1
  // away from 10 and 8 is 2 away, so 9 stays. In the second row both are 1 away from 9 and the
  // earlier request stays. In the last row the 4-pixel fonts give way to the next one each time,
  // up to height 10.
  const table_case cases[] = {
      {"the later is nearer", {{8, {6, 10}}, {9, {6, 10}}, {10, {7, 12}}}, 2, 9},
      {"a tie keeps the earlier", {{8, {6, 9}}, {10, {6, 9}}, {11, {7, 12}}}, 2, 8},
      {"the earlier is nearer", {{8, {6, 8}}, {9, {6, 8}}}, 1, 8},
      {"narrow fonts replace each other", {{8, {4, 10}}, {9, {4, 11}}, {10, {6, 12}}}, 1, 10},
  };
  for (const table_case& c : cases) {
    Scaled(1280, 1024);
    fonts = c.fonts;
    Build_lcd_size_table();
    EXPECT_EQ(lcd_sizes_state.lcd_size_count, c.count) << c.what;
    EXPECT_EQ(lcd_sizes_state.lcd_sizes[0].font_h, c.first_font_h) << c.what;
  }
}

// The cell is 320 / 40 = 8 wide and 10 high, but the font is 7 x 9. TendBottom decides where the
// spare pixel row goes: 0 leaves it below the text, 1 puts it above. The spare column doesn't
// shift the text.
TEST_F(Lcd_sizes, CellOffsetOfThe320Entry) {
  // h320 = 10 asks for a 10-pixel font; this one is 9 pixels high, 7 wide.
  for (int bottom : {0, 1}) {
    Scaled(1280, 1024);
    fonts = {{8, {6, 8}}, {10, {7, 9}}};
    settings_state.ini_h320.value = 10;
    settings_state.ini_w320.value = 0;
    settings_state.ini_TendBottom.value = bottom;
    Build_lcd_size_table();
    Set_lcd_size(LCD_SIZE_320);
    EXPECT_EQ(lcd_sizes_state.lcd.chr_w, 8);
    EXPECT_EQ(lcd_sizes_state.lcd.chr_h, 10);
    EXPECT_EQ(lcd_sizes_state.lcd.fnt_h, 9);
    EXPECT_EQ(lcd_sizes_state.lcd.scoff_y, bottom) << "TendBottom " << bottom;
    EXPECT_EQ(lcd_sizes_state.lcd.scoff_x, 0);
    EXPECT_EQ(lcd_sizes_state.lcd.text_w, 320);
  }
}

// Width: a font whose average is below its maximum gets one pixel while their sum stays under 22.
// Height: a small descent or any external leading gives one pixel, so the fifth row gets it
// although 16 / 4 is not above 4.
TEST_F(Lcd_sizes, ExtraCellPixels) {
  lcd_state.bZovStyle = 0;
  strcpy(options_state.lcd_font.face, "Courier");
  struct extra_case {
    font_metrics tm;
    int w, h;
  };
  const extra_case cases[] = {
      {{16, 13, 3, 0, 0, 8, 8, 400}, 0, 1},   // descent 3, 16 / 3 > 4
      {{16, 12, 4, 0, 0, 8, 8, 400}, 0, 0},   // 16 / 4 = 4
      {{16, 11, 5, 0, 0, 8, 8, 400}, 0, 0},   // descent 5
      {{16, 16, 0, 0, 0, 8, 8, 400}, 0, 0},   // no descent
      {{16, 12, 4, 0, 1, 8, 8, 400}, 0, 1},   // external leading
      {{16, 12, 4, 0, 0, 8, 13, 400}, 1, 0},  // average below maximum, sum 21
      {{16, 12, 4, 0, 0, 8, 14, 400}, 0, 0},  // sum 22
  };
  for (const extra_case& c : cases) {
    EXPECT_EQ(Font_extra_width(c.tm), c.w);
    EXPECT_EQ(Font_extra_height(c.tm), c.h);
  }
  strcpy(options_state.lcd_font.face, "Lucida Console");
  // This face has a rule of its own: 11 and 11 are equal and still give a pixel, while 12 and 12
  // don't.
  EXPECT_EQ(Font_extra_width(font_metrics{16, 12, 4, 0, 0, 11, 11, 400}), 1);
  EXPECT_EQ(Font_extra_width(font_metrics{16, 12, 4, 0, 0, 12, 12, 400}), 0);
  lcd_state.bZovStyle = 1;
  // On the scaled type, both the descent of 3 and the external leading would add a pixel; the
  // fixed-pixel type adds none.
  EXPECT_EQ(Font_extra_height(font_metrics{16, 13, 3, 0, 1, 8, 9, 400}), 0);
}

}  // namespace
