// Lines, boxes, cleared cells and the mapping of logical coordinates, drawn
// into the drawing layer.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/lcd_render.h"
#include "tests/Mmi/lcd_env.h"

namespace {

int Px(int x, int y) { return Layer_pixel(lcd_state.lcd_cur_page->layer, x, y); }

int Layer_count() {
  int n = 0;
  for (int y = 0; y < LCD_HEIGHT; y++)
    for (int x = 0; x < LCD_WIDTH; x++) n += Px(x, y) != 0;
  return n;
}

TEST(Lcd_lines, MapPointsRoundsHalfAwayFromZero) {
  const lcd_rect logical = {0, 0, 640, 480};
  struct {
    int x, want;
  } cases[] = {{1, 1}, {-1, -1}, {3, 2}, {-3, -2}, {2, 1}, {0, 0}};
  for (const auto& c : cases) {
    shape s{c.x, c.x, 0, 0, nullptr, 0, 1, nullptr};
    Map_points(&s, &logical, MAP_X | MAP_Y);
    EXPECT_EQ(s.x, c.want) << c.x;
    EXPECT_EQ(s.y, c.want) << c.x;
  }
  // A negative logical height turns the y axis upwards.
  const lcd_rect upwards = {0, 100, 640, -480};
  shape s{0, 99, 0, 0, nullptr, 0, 1, nullptr};
  Map_points(&s, &upwards, MAP_Y);
  EXPECT_EQ(s.y, 1);
  // A clip rectangle is the pixel box, one less wide and high.
  const lcd_rect clip = {10, 20, 101, 51};
  const lcd_rect unit = {0, 0, 10, 10};
  shape t{10, 10, 5, 5, &clip, 0, 1, nullptr};
  Map_points(&t, &unit, MAP_X | MAP_Y | MAP_W | MAP_H);
  EXPECT_EQ(t.x, 110);
  EXPECT_EQ(t.y, 70);
  EXPECT_EQ(t.dx, 50);
  EXPECT_EQ(t.dy, 25);
  // The cell marker multiplies by the cell size; none adds the box origin.
  point32 pts[1] = {{3, 4}};
  shape u{2, 3, 4, 5, nullptr, 0, 1, pts};
  Map_points(&u, &LCD_CELL_MARKER, MAP_X | MAP_Y | MAP_W | MAP_H | MAP_PTS_X | MAP_PTS_Y);
  EXPECT_EQ(u.x, 16);
  EXPECT_EQ(u.y, 30);
  EXPECT_EQ(u.dx, 32);
  EXPECT_EQ(u.dy, 50);
  EXPECT_EQ(pts[0].x, 24);
  EXPECT_EQ(pts[0].y, 40);
  shape v{2, 3, 0, 0, &clip, 0, 1, nullptr};
  Map_points(&v, nullptr, MAP_X | MAP_Y);
  EXPECT_EQ(v.x, 12);
  EXPECT_EQ(v.y, 23);
}

TEST(Lcd_lines, SingleLinesAndClipping) {
  struct {
    int dx, dy, pixels;
  } cases[] = {{1, 1, 1}, {0, 0, 1}, {5, 9, 5}, {-5, 0, 5}, {1, 4, 4}, {0, -3, 3}};
  for (const auto& c : cases) {
    Lcd_start(LCDTYPE_S4);
    shape s{100, 100, c.dx, c.dy, nullptr, 3, 1, nullptr};
    Draw_lines(&s);
    EXPECT_EQ(Layer_count(), c.pixels) << c.dx << "," << c.dy;
    EXPECT_EQ(Px(100, 100), 3);
  }
  Lcd_start(LCDTYPE_S4);
  const lcd_rect clip = {0, 0, 103, 240};
  shape s{100, 50, 10, 0, &clip, 3, 1, nullptr};
  Draw_lines(&s);
  EXPECT_EQ(Layer_count(), 3);
}

TEST(Lcd_lines, PolylineJoinsPointsOnce) {
  Lcd_start(LCDTYPE_S4);
  point32 pts[3] = {{10, 10}, {20, 15}, {20, 30}};
  shape s{0, 0, 0, 0, nullptr, 3, 3, pts};
  Draw_lines(&s);
  EXPECT_EQ(Px(10, 10), 3);
  EXPECT_EQ(Px(20, 15), 3);
  EXPECT_EQ(Px(20, 30), 3);
  EXPECT_EQ(Layer_count(), 11 + 15);
}

// Pixels of a horizontal line in a style, as rendered colour indices.
std::string Rendered_line(uint8_t type, int style) {
  Lcd_start(type);
  shape s{0, 55, 24, 0, nullptr, style, 1, nullptr};
  Draw_lines(&s);
  Refresh_frame_buffer();
  std::string out;
  for (int x = 0; x < 24; x++) out += static_cast<char>('a' + Frame_pixel(x, 55));
  return out;
}

TEST(Lcd_lines, PatternedStylesOneColourOnS4DottedOnS1) {
  for (int style : {4, 5, 6, 7, 20, 21, 22, 23}) {
    const std::string s4 = Rendered_line(LCDTYPE_S4, style);
    EXPECT_EQ(s4, std::string(24, s4[0])) << style;
    const std::string s1 = Rendered_line(LCDTYPE_S1, style);
    EXPECT_NE(s1.find('a'), std::string::npos) << style << " " << s1;
    EXPECT_NE(s1.find('b'), std::string::npos) << style << " " << s1;
  }
  // The pattern starts at its first colour on every drawing.
  EXPECT_EQ(Rendered_line(LCDTYPE_S1, 4), "babababababababababababa");
  EXPECT_EQ(Rendered_line(LCDTYPE_S1, 23), "bbbaaabbbaaabbbaaabbbaaa");
  // A stored position n starts at colour n + 2.
  line_style[23].position = 1;
  EXPECT_EQ(Rendered_line(LCDTYPE_S1, 23), "baaabbbaaabbbaaabbbaaabb");
  line_style[23].position = POS_RESTART;
}

TEST(Lcd_boxes, OnlyStyleTwoIsNotGrown) {
  for (int style : {2, 3, 130, 0}) {
    Lcd_start(LCDTYPE_S4);
    Draw_box_px(40, 40, 30, 20, 1, style, 0);
    const bool grown = (style & 0x7F) != 2;
    const int x0 = grown ? 39 : 40, y0 = grown ? 39 : 40;
    EXPECT_NE(Px(x0, y0), 0) << style;
    EXPECT_NE(Px(69, 59), 0) << style;  // the far corner stays
    EXPECT_EQ(Px(x0 - 1, y0), 0) << style;
    EXPECT_EQ(Px(x0, y0 - 1), 0) << style;
  }
}

TEST(Lcd_boxes, ThicknessNestsOutlinesAndKindOneIsOpenTopped) {
  Lcd_start(LCDTYPE_S4);
  Draw_box_px(40, 40, 30, 20, 3, 2, 0);
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(Px(50, 40 + t), 2);
    EXPECT_EQ(Px(40 + t, 50), 2);
  }
  EXPECT_EQ(Px(50, 43), 0);
  EXPECT_EQ(Layer_count(), 2 * 30 + 2 * 18 + 2 * 28 + 2 * 16 + 2 * 26 + 2 * 14);
  Lcd_start(LCDTYPE_S4);
  Draw_box_px(40, 40, 30, 20, 1, 2, 1);
  EXPECT_EQ(Px(50, 40), 0);
  EXPECT_EQ(Px(69, 40), 2);
  EXPECT_EQ(Px(69, 50), 2);
  EXPECT_EQ(Px(50, 59), 2);
}

std::string Layer_area(int x0, int y0, int w, int h) {
  std::string s;
  for (int y = y0; y < y0 + h; y++) {
    for (int x = x0; x < x0 + w; x++) {
      const int p = Px(x, y);
      s += p == 0 ? '.' : p == 2 ? '#' : p == 15 ? 'o' : '?';
    }
    s += '\n';
  }
  return s;
}

TEST(Lcd_boxes, NarrowRoundedBoxIsAPlainRectangle) {
  for (int kind : {2, 3}) {
    Lcd_start(LCDTYPE_S4);
    Draw_box_px(40, 40, 20, 30, 1, 2, kind);
    const std::string rounded = Layer_area(30, 30, 40, 50);
    Lcd_start(LCDTYPE_S4);
    Draw_box_px(40, 40, 20, 30, 1, 2, 0);
    EXPECT_EQ(rounded, Layer_area(30, 30, 40, 50)) << kind;
  }
}

// The ends of rounded boxes as the tabled masks give them, for thickness 1
// and 2 ('#' rim, 'o' inner colour 15, '.' nothing), on an even top row and
// an even left x (8 columns of the mask) and an odd right x.
TEST(Lcd_boxes, RoundedEndsFollowTheMasks) {
  Lcd_start(LCDTYPE_S4);
  Draw_box_px(16, 20, 40, 10, 1, 2, 2);
  EXPECT_EQ(Layer_area(16, 20, 10, 10),
            "....######\n"
            "...##.....\n"
            "..#.......\n"
            ".##.......\n"
            ".#........\n"
            ".#........\n"
            ".##.......\n"
            "..#.......\n"
            "...##.....\n"
            "....######\n");
  EXPECT_EQ(Layer_area(48, 20, 8, 10),
            "####....\n"
            "...##...\n"
            ".....#..\n"
            ".....##.\n"
            "......#.\n"
            "......#.\n"
            ".....##.\n"
            ".....#..\n"
            "...##...\n"
            "####....\n");
  Lcd_start(LCDTYPE_S4);
  Draw_box_px(16, 20, 40, 10, 2, 2, 2);
  EXPECT_EQ(Layer_area(16, 20, 8, 10),
            "....####\n"
            "...#####\n"
            "..###...\n"
            ".###....\n"
            ".##.....\n"
            ".##.....\n"
            ".###....\n"
            "..###...\n"
            "...#####\n"
            "....####\n");
  Lcd_start(LCDTYPE_S4);
  Draw_box_px(16, 20, 40, 30, 1, 2, 3);
  EXPECT_EQ(Layer_area(16, 20, 8, 10),
            ".......#\n"
            ".....##o\n"
            "....#ooo\n"
            "...#oooo\n"
            "..#ooooo\n"
            "..#ooooo\n"
            ".#oooooo\n"
            ".#oooooo\n"
            ".#oooooo\n"
            ".#oooooo\n");
  // The bottom corners are the mirror image; the edges leave 10 lines.
  EXPECT_EQ(Layer_area(16, 40, 8, 10),
            ".#oooooo\n"
            ".#oooooo\n"
            ".#oooooo\n"
            ".#oooooo\n"
            "..#ooooo\n"
            "..#ooooo\n"
            "...#oooo\n"
            "....#ooo\n"
            ".....##o\n"
            ".......#\n");
  EXPECT_EQ(Px(16, 30), 2);
  EXPECT_EQ(Px(16, 39), 2);
}

TEST(Lcd_boxes, ClearCellsEmptiesCellsAndLayer) {
  Lcd_start(LCDTYPE_S4);
  Put_lcd_text(0, 2, "abcdef", 6, 3);
  Draw_cell_box(0, 1, 10, 4, 1, 2, 0);
  Clear_cells(1, 2, 3, 2, 9);
  EXPECT_EQ(Cell(0, 2).code, 'a');
  EXPECT_EQ(Cell(1, 2).code, 0);
  EXPECT_EQ(Cell(1, 2).attr, 9);
  EXPECT_EQ(Cell(4, 2).code, 'e');
  EXPECT_EQ(Px(8, 29), 0);   // inside the cleared area
  EXPECT_EQ(Px(0, 29), 2);   // the box's left edge outside it
  EXPECT_EQ(Px(40, 49), 2);  // bottom edge, row 4
}
// A clear passes by the pixel lines known blank; lines drawn after a whole
// clear are cleared again by the next one, in part or whole.
TEST(Lcd_boxes, ClearsAfterAWholeClearStillFindTheLinesDrawnSince) {
  Lcd_start(LCDTYPE_S4);
  Draw_cell_box(0, 1, 10, 4, 1, 2, 0);
  ASSERT_GT(Layer_count(), 0);
  Clear_cells(0, 0, LCD_COLS, LCD_ROWS, 0);
  EXPECT_EQ(Layer_count(), 0);
  Draw_cell_box(0, 1, 10, 4, 1, 2, 0);
  Clear_cells(1, 2, 3, 2, 9);
  EXPECT_EQ(Px(8, 29), 0);
  EXPECT_EQ(Px(0, 29), 2);
  Clear_cells(0, 2, LCD_COLS, 1, 0);  // row 2's lines, whole
  EXPECT_EQ(Px(0, 29), 0);
  EXPECT_EQ(Px(40, 49), 2);
  Draw_axis_label(42, 3, 29, 1);
  EXPECT_GT(Layer_count(), 0);
  Clear_cells(0, 0, LCD_COLS, LCD_ROWS, 0);
  EXPECT_EQ(Layer_count(), 0);
}

TEST(Lcd_boxes, AxisLabelDrawsDigitsInPenTwo) {
  Lcd_start(LCDTYPE_S4);
  Draw_axis_label(42, 3, 100, 1);
  int pens = 0, above = 0;
  for (int y = 0; y < LCD_HEIGHT; y++)
    for (int x = 0; x < LCD_WIDTH; x++) {
      const int p = Px(x, y);
      if (!p) continue;
      EXPECT_EQ(p, 2);
      EXPECT_GE(x, 5 * 8);  // "%4d": two blanks first
      EXPECT_LT(x, 7 * 8);
      EXPECT_GE(y, 95);
      EXPECT_LT(y, 105);
      pens++;
      above += y < 100;
    }
  EXPECT_GT(pens, 10);
  EXPECT_GT(above, 0);
}

}  // namespace
