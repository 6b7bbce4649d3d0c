// Icons in the cell grid: where they fit, their cells, their pixels with
// colour keying, offsets and frames, and what a changed offset re-renders.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "tests/Mmi/lcd_env.h"

namespace {

constexpr int kLeftEnd = 6304;     // 1 x 1 cells, one image
constexpr int kCompressor = 6223;  // 2 x 2 cells, two images

TEST(Lcd_icons, RefusedWhenTheyDoNotFit) {
  struct {
    int id, col, row, offset, drawn;
  } cases[] = {
      {kLeftEnd, 5, 23, 1, 0},    {kLeftEnd, 5, 22, 1, 1},    {kLeftEnd, 5, 23, 0, 1},
      {kLeftEnd, 5, 0, -1, 0},    {kLeftEnd, 5, 1, -1, 1},    {kCompressor, 39, 5, 0, 0},
      {kCompressor, 38, 5, 0, 1}, {kCompressor, 5, 22, 0, 1}, {kCompressor, 5, 22, 1, 0},
      {kLeftEnd, 40, 5, 0, 0},    {kLeftEnd, -1, 5, 0, 0},    {kLeftEnd, 5, 5, 10, 0},
      {kLeftEnd, 5, 5, -10, 0},   {kLeftEnd, 5, 5, 9, 1},     {6208, 5, 5, 0, 0},
      {6311, 5, 5, 0, 0},
  };
  for (const auto& c : cases) {
    Lcd_start(LCDTYPE_S4);
    EXPECT_EQ(Draw_icon(c.id, 0, c.col, c.row, c.offset, 0, 0), c.drawn)
        << c.id << " at " << c.col << "," << c.row << " offset " << c.offset;
    if (!c.drawn && c.col >= 0 && c.col < 40 && c.row >= 0 && c.row < 24) {
      EXPECT_EQ(Cell(c.col, c.row).code, 0);
    }
  }
}

TEST(Lcd_icons, CellsHoldCodeRowColumnAndAttribute) {
  Lcd_start(LCDTYPE_S4);
  const icon_rec* ic = Get_icon_rec(kCompressor);
  ASSERT_NE(ic, nullptr);
  ASSERT_EQ(ic->images, 2);
  ASSERT_EQ(Draw_icon(kCompressor, 7, 10, 4, 0, 3, 0), 1);  // beyond the last image
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 2; c++) {
      const lcd_cell& cell = Cell(10 + c, 4 + r);
      EXPECT_EQ(cell.code, ic->code + 1);
      EXPECT_EQ(cell.icon_row, r);
      EXPECT_EQ(cell.half, c);
      EXPECT_EQ(cell.attr, 3);
    }
  EXPECT_EQ(Icon_of_code(ic->code + 1), kCompressor);
  EXPECT_EQ(Icon_of_code(ic->code), kCompressor);
  EXPECT_EQ(Icon_of_code(0x41), 0);
  // Text over the icon's attribute change empties its cells.
  Set_lcd_attr(10, 4, 2, 0);
  EXPECT_EQ(Cell(10, 4).code, 0);
  EXPECT_EQ(Cell(10, 5).code, ic->code + 1);
}

// Colour indices of a cell's frame pixels, line by line.
std::string Cell_pixels(int col, int row, int shift = 0) {
  const lcd_profile& p = lcd_state.profile;
  std::string s;
  for (int y = 0; y < p.cell_h; y++) {
    for (int x = 0; x < p.cell_w; x++)
      s += "0123456789abcdef"[Frame_pixel(col * p.cell_w + x, row * p.cell_h + y + shift) & 15];
    s += '\n';
  }
  return s;
}

// The page bar's left end: a triangle of colour 0 on the background mark.
const char kLeftEndS4Attr0[] =
    "ffffffff\n"
    "ffffff0f\n"
    "fffff00f\n"
    "ffff000f\n"
    "fff0000f\n"
    "fff0000f\n"
    "ffff000f\n"
    "fffff00f\n"
    "ffffff0f\n"
    "ffffffff\n";

TEST(Lcd_icons, BackgroundMarkTakesTheAttributesBackground) {
  Lcd_start(LCDTYPE_S4);
  Draw_icon(kLeftEnd, 0, 3, 5, 0, 0, 0);
  Draw_icon(kLeftEnd, 0, 4, 5, 0, ATTR_HIGHLIGHT, 0);
  Refresh_frame_buffer();
  EXPECT_EQ(Cell_pixels(3, 5), kLeftEndS4Attr0);
  std::string blue = kLeftEndS4Attr0;
  for (char& c : blue)
    if (c == 'f') c = 'c';  // attribute 1: background 12
  EXPECT_EQ(Cell_pixels(4, 5), blue);
  // Monochrome: dark pixels black, the rest white.
  Lcd_start(LCDTYPE_S1);
  Draw_icon(kLeftEnd, 0, 3, 5, 0, 0, 0);
  Refresh_frame_buffer();
  std::string mono = kLeftEndS4Attr0;
  for (char& c : mono) c = c == 'f' ? '0' : c == '0' ? '1' : c;
  EXPECT_EQ(Cell_pixels(3, 5), mono);
}

TEST(Lcd_icons, LargeImagesAreDoubledAndKeyedWhite) {
  Lcd_start(LCDTYPE_L8);
  Draw_icon(kLeftEnd, 0, 3, 5, 0, 0, 0);
  Refresh_frame_buffer();
  const std::string px = Cell_pixels(3, 5);
  // Line 2 of the small image is "......0." doubled twice.
  EXPECT_EQ(px.substr(17 * 2, 17), "ffffffffffff00ff\n");
  EXPECT_EQ(px.substr(17 * 3, 17), "ffffffffffff00ff\n");
}

TEST(Lcd_icons, FrameAttributeDrawsARing) {
  Lcd_start(LCDTYPE_S4);
  Draw_icon(kLeftEnd, 0, 3, 5, 0, ATTR_FRAME | 3, 0);
  Refresh_frame_buffer();
  const std::string px = Cell_pixels(3, 5);
  const char ring = "0123456789abcdef"[lcd_state.ln_color[3]];
  EXPECT_EQ(px.substr(0, 8), std::string(8, ring));
  EXPECT_EQ(px.substr(9 * 9, 8), std::string(8, ring));
  EXPECT_EQ(px[9 * 4], ring);
  EXPECT_EQ(px[9 * 4 + 7], ring);
  EXPECT_EQ(px[9 * 4 + 4], '0');
}

TEST(Lcd_icons, OffsetMovesTheImageAndPaintsTheUncoveredBand) {
  Lcd_start(LCDTYPE_S4);
  Put_lcd_text(3, 6, "X", 1, 0);
  lcd_state.lcd_cur_page->icon_y[5] = 1;
  Draw_icon(kLeftEnd, 0, 3, 5, 1, 0, 0);
  Refresh_frame_buffer();
  // One line lower: the image's first nine lines from line 1 of the cell.
  const std::string px = Cell_pixels(3, 5);
  EXPECT_EQ(px.substr(0, 9), "ffffffff\n");
  EXPECT_EQ(px.substr(9, 9 * 9), std::string(kLeftEndS4Attr0).substr(0, 9 * 9));
  // Its last line reaches into the row below, whose text leaves it alone.
  EXPECT_EQ(Cell_pixels(3, 6).substr(0, 9), "ffffffff\n");
}

// The cells a refresh renders: each frame byte set to a mark first.
std::set<std::pair<int, int>> Rendered_cells() {
  memset(lcd_state.lcd_video_buf, 0xEE, sizeof lcd_state.lcd_video_buf);
  Refresh_frame_buffer();
  std::set<std::pair<int, int>> cells;
  for (int row = 0; row < LCD_ROWS; row++)
    for (int col = 0; col < LCD_COLS; col++)
      if (lcd_state.lcd_video_buf[(row * 10 + 4) * 160 + col * 4] != 0xEE) cells.insert({col, row});
  return cells;
}

TEST(Lcd_icons, ChangedOffsetRerendersIconRowAboveAndRowBelow) {
  Lcd_start(LCDTYPE_S4);
  Draw_icon(kCompressor, 0, 10, 6, 0, 0, 0);
  Rendered_cells();
  EXPECT_TRUE(Rendered_cells().empty());
  lcd_state.lcd_cur_page->icon_y[6] = 2;
  const std::set<std::pair<int, int>> want = {{10, 5}, {11, 5}, {10, 6}, {11, 6},
                                              {10, 7}, {11, 7}, {10, 8}, {11, 8}};
  EXPECT_EQ(Rendered_cells(), want);
  EXPECT_TRUE(Rendered_cells().empty());
  lcd_state.lcd_cur_page->icon_y[6] = 0;  // back to 0: the same cells again
  EXPECT_EQ(Rendered_cells(), want);
}

TEST(Lcd_icons, OneChangedCellRendersOnlyThatCell) {
  Lcd_start(LCDTYPE_S4);
  Put_lcd_text(0, 0, "status line", 11, 0);
  Rendered_cells();
  Put_lcd_text(4, 0, "U", 1, 0);
  const std::set<std::pair<int, int>> want = {{4, 0}};
  EXPECT_EQ(Rendered_cells(), want);
  shape s{100, 101, 3, 0, nullptr, 3, 1, nullptr};
  Draw_lines(&s);  // 100..102 lie in column 12
  const std::set<std::pair<int, int>> layer = {{12, 10}};
  EXPECT_EQ(Rendered_cells(), layer);
}

TEST(Lcd_icons, IconBitsForTheHost) {
  uint8_t buf[20 * 16] = {};
  EXPECT_EQ(Draw_icon_bits(buf, 1, 1, kLeftEnd, 0, 0), 1);
  EXPECT_EQ(buf[2], 0x06);                                   // ".....00.": pixels 5 and 6 dark
  EXPECT_EQ(Draw_icon_bits(buf, 16, 3, kLeftEnd, 0, 0), 0);  // no large 1-bit image
  EXPECT_EQ(Draw_icon_bits(buf, 16, 5, kLeftEnd, 0, 0), 0);
  EXPECT_EQ(Draw_icon_bits(buf, 16, 4, 6311, 0, 0), 0);
  Select_color_tables(0);
  EXPECT_EQ(Draw_icon_bits(buf, 16, 4, kLeftEnd, 0, ATTR_HIGHLIGHT), 1);
  // Line 2 of the small image, ".....00.", is large lines 4 and 5.
  EXPECT_EQ(buf[4 * 16 + 9], 12);  // background mark: attribute 1's background
  EXPECT_EQ(buf[4 * 16 + 10], 0);
  EXPECT_EQ(buf[5 * 16 + 13], 0);
  EXPECT_EQ(buf[5 * 16 + 14], 12);
}

}  // namespace

namespace {

int32_t screen_shown = 0;
int32_t Screen_shown() { return screen_shown; }

TEST(Lcd_palette, KeypadTestScreenShowsSwatchesUntilLeft) {
  Lcd_start(LCDTYPE_S4);
  lcd_screen_number = Screen_shown;
  screen_shown = SCR_07_0104;
  Refresh_frame_buffer();
  for (int n = 0; n < 16; n++) EXPECT_EQ(Frame_pixel(20, 20 + 13 * n), n) << n;
  EXPECT_EQ(Frame_pixel(18, 19), 0);  // the black area around them
  screen_shown = 10001;
  Refresh_frame_buffer();  // left: everything is rendered again
  EXPECT_EQ(Frame_pixel(20, 20 + 13 * 3), lcd_state.profile.bg[0]);
  Lcd_start(LCDTYPE_L8);
  lcd_screen_number = Screen_shown;
  screen_shown = SCR_07_0104;
  Refresh_frame_buffer();
  EXPECT_EQ(Frame_pixel(10 + 13 * 5, 240 + 13 * 7), 5 * 16 + 7);
  lcd_screen_number = nullptr;
}

}  // namespace
