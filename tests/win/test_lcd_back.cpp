// The display back end of the scaled type, drawn on a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/canvas.h"
#include "slib/charset.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/options.h"

namespace {

// The recorded calls print colours as six hex digits, so these two turn up in the expected strings
// as 800000 and C0C0C0.
constexpr uint32_t FG = 0x800000, BG = 0xC0C0C0;

// Fixture that points lcd_target at a recording canvas. A test sets the geometry or options it
// needs, calls one drawing function and compares the strings in rc.calls, so both the order of the
// calls and their pixel values are checked.
class Lcd_back : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    saved_lcd = lcd_sizes_state.lcd;
    saved_font = options_state.lcd_font;
    options_state.crFg = FG, options_state.crBg = BG, options_state.crGraph = 0,
    options_state.clrIcons = 1;
    // Cells and font are both 9 x 16, and 40 columns by 24 rows make 360 x 384. The 0, 1 puts text
    // one pixel below the top of its cell; the 2, 4 is the shift used for printing.
    lcd_sizes_state.lcd = lcd_geometry{9, 16, 9, 16, 0, 1, 360, 384, 2, 4};
    options_state.lcd_font = display_font{16, 0, 400, "Courier"};
    lcd_back_state.bPrinting = 0;
    lcd_state.text_artwork = 0;
    lcd_back_state.lcd_target = &rc;
  }
  // The canvas is a member and dies with the fixture, so the global target must go back to the
  // display bitmap.
  void TearDown() override {
    lcd_back_state.lcd_target = lcd_back_state.lcd_bitmap.get();
    lcd_back_state.bPrinting = 0;
    lcd_state.text_artwork = 0;
    lcd_sizes_state.lcd = saved_lcd;
    options_state.lcd_font = saved_font;
  }
  // Calls that start with a word.
  std::vector<std::string> Calls(const std::string& word) const {
    std::vector<std::string> out;
    // The added blank makes the match cover the whole first word of a call.
    for (const std::string& c : rc.calls)
      if (c.rfind(word + " ", 0) == 0) out.push_back(c);
    return out;
  }
  // The default position is column 2, row 2 (2 * 9, 2 * 16). The length is passed along, so the
  // text may hold control bytes.
  void Run(const std::string& text, int style = 0, int x = 18, int y = 32) {
    Lcd_text_run(x, y, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()),
                 style);
  }
  Recording_canvas rc{360, 384};
  lcd_geometry saved_lcd{};
  display_font saved_font{};
};

// Takes the first fitting byte from the character table itself, so the tests don't depend on one
// fixed character. 0 means that there is none; callers must check for it.
uint8_t Byte_of_kind(bool lead) {
  for (int b = 0x80; b < 256; b++)
    if (lead ? Is_lead_byte(static_cast<uint8_t>(b)) : charset_table[b][CS_KIND] == 1)
      return static_cast<uint8_t>(b);
  return 0;
}

// Underscores in exactly these two lengths are drawn as a line instead of text; 39 of them, in
// between, stay text.
TEST_F(Lcd_back, UnderscoreRunsOf40And38AreOneRule) {
  for (int n : {40, 38}) {
    rc.calls.clear();
    Run(std::string(static_cast<size_t>(n), '_'), 0, 0, 32);
    EXPECT_EQ(Calls("text").size(), 0u) << n;
    ASSERT_EQ(Calls("line").size(), 1u) << n;
    // The rule runs through the middle of the row, 32 + 16 / 2 = 40, and is as wide as the cells:
    // 360 or 342 pixels.
    EXPECT_EQ(Calls("line")[0], "line 0 40 " + std::to_string(n * 9) + " 40 pen 800000 0 3");
  }
  rc.calls.clear();
  Run(std::string(39, '_'), 0, 0, 32);
  EXPECT_EQ(Calls("line").size(), 0u);
  EXPECT_EQ(Calls("text").size(), 1u);
}

// One text call advances by the font's own width. In wider cells the characters would drift to the
// left, so each one is then drawn at its own cell: with 10-pixel cells, A at 18 and B at 28. The
// background is one fill in both cases.
TEST_F(Lcd_back, PlainTextIsOneCallOnlyWhenTheCellIsTheFontWidth) {
  Run("AB C", 0);
  const std::vector<std::string> want = {"fill 18 32 36 16 C0C0C0",
                                         "text 18 33 \"AB C\" Courier 16 0 400 800000"};
  EXPECT_EQ(rc.calls, want);
  rc.calls.clear();
  lcd_sizes_state.lcd.chr_w = 10;  // a cell one pixel wider than the font
  Run("AB", 0);
  const std::vector<std::string> cells = {"fill 18 32 20 16 C0C0C0",
                                          "text 18 33 \"A\" Courier 16 0 400 800000",
                                          "text 28 33 \"B\" Courier 16 0 400 800000"};
  EXPECT_EQ(rc.calls, cells);
}

// Follows a run that mixes one-byte, two-byte and glyph characters. The text calls are compared in
// order, and glyphs are counted as blits.
TEST_F(Lcd_back, LeadBytesSpecialCharactersAndOthersCellByCell) {
  const uint8_t lead = Byte_of_kind(true), special = Byte_of_kind(false);
  ASSERT_NE(lead, 0);
  ASSERT_NE(special, 0);
  struct run_case {
    const char* what;
    std::string text;
    std::vector<std::string> texts;  // the text calls' texts in order
    size_t blits;
  };
  // A pair made from whatever lead byte was found. Its drawn text depends on that byte, so the
  // table marks it "?" and only its place and number are checked.
  const std::string wide = std::string(1, static_cast<char>(lead)) + "A";
  const run_case cases[] = {
      {"a lead byte in the last cell is a blank",
       "x" + std::string(1, static_cast<char>(lead)),
       {"x", " "},
       0},
      {"a lead byte and its second byte are one wide character", wide + "y", {"?", "y"}, 0},
      {"a special character is drawn last from its glyph",
       "a" + std::string(1, static_cast<char>(special)) + "b",
       {"a", "b"},
       1},
      {"a control byte is a blank", std::string("a\x01", 2), {"a", " "}, 0},
  };
  for (const run_case& k : cases) {
    rc.calls.clear();
    Run(k.text);
    std::vector<std::string> texts;
    for (const std::string& c : Calls("text")) {
      const size_t q = c.find('"'), e = c.find('"', q + 1);
      texts.push_back(c.substr(q + 1, e - q - 1));
    }
    // This must stop the test on a mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(texts.size(), k.texts.size()) << k.what;
    for (size_t i = 0; i < texts.size(); i++) {
      if (k.texts[i] == "?") continue;
      EXPECT_EQ(texts[i], k.texts[i]) << k.what;
    }
    EXPECT_EQ(Calls("blit").size(), k.blits) << k.what;
    if (k.blits) {
      // The glyph must come after all text of the run, though its cell lies between a and b.
      EXPECT_EQ(rc.calls.back().rfind("blit", 0), 0u) << k.what;
    }
  }
}

// Two pie calls mark a rounded bar. Styles 1 and 18 get it when text_artwork is 4; styles 0 and 9
// don't, and row 23, the last of 24, stays square even for style 1.
TEST_F(Lcd_back, RoundedBarsOnlyForHighlightAndCursorAboveTheLastRow) {
  lcd_state.text_artwork = 4;
  struct bar_case {
    int style, row;
    bool rounded;
  };
  for (const bar_case& k : {bar_case{1, 5, true}, bar_case{18, 5, true}, bar_case{0, 5, false},
                            bar_case{9, 5, false}, bar_case{1, 23, false}}) {
    rc.calls.clear();
    Run("Menu", k.style, 9, k.row * 16);
    EXPECT_EQ(Calls("pie").size(), k.rounded ? 2u : 0u) << k.style << " row " << k.row;
  }
}

// A line doesn't include its end point: from 5 to 10 it covers 5 pixels. That is why the polyline
// gets a further line from 40 to 41, which sets its last point. An extent of 1 counts as none, so
// dx = dy = 1 draws nothing and dx = 5 with dy = 1 is horizontal.
TEST_F(Lcd_back, OnePointLinesAndPolylines) {
  struct line_case {
    const char* what;
    shape s;
    std::vector<std::string> want;
  };
  point32 pts[3] = {{10, 10}, {20, 30}, {40, 12}};
  const line_case cases[] = {
      {"dx = dy = 1 draws nothing", {5, 6, 1, 1, nullptr, 0, 1, nullptr}, {}},
      {"dx = 5 is a 5-pixel line",
       {5, 6, 5, 1, nullptr, 0, 1, nullptr},
       {"line 5 6 10 6 pen 800000 0 1"}},
      {"dy = -4 is a line upwards",
       {5, 6, 0, -4, nullptr, 0, 1, nullptr},
       {"line 5 6 5 2 pen 800000 0 1"}},
      {"no point draws nothing", {5, 6, 9, 9, nullptr, 0, 0, nullptr}, {}},
      {"n points: the polyline and one pixel more",
       {0, 0, 0, 0, nullptr, 0, 3, pts},
       {"polyline 3 10,10 20,30 40,12 pen 800000 0 1", "line 40 12 41 12 pen 800000 0 1"}},
  };
  for (const line_case& k : cases) {
    rc.calls.clear();
    Lcd_polyline(&k.s);
    EXPECT_EQ(rc.calls, k.want) << k.what;
  }
  const lcd_rect clip{1, 2, 30, 40};
  const shape clipped{5, 6, 5, 0, &clip, 3, 1, nullptr};
  rc.calls.clear();
  Lcd_polyline(&clipped);
  // The clip is set before the line and lifted after it, so that later drawing is not cut.
  const std::vector<std::string> want = {"clip 1 2 30 40", "line 5 6 10 6 pen FF0000 0 1",
                                         "clip none"};
  // Style 3 draws with this colour. It is looked up at each draw, so the change takes effect on
  // the next call.
  options_state.crLine[0] = 0xFF0000;
  rc.calls.clear();
  Lcd_polyline(&clipped);
  EXPECT_EQ(rc.calls, want);
}

// The box is given as left, top, width and height. A width of 26 is one less than three cells (3 *
// 9), so that box stays square although shape 2 asks for round corners. A filled shape 3 keeps its
// four corner fills but has two arcs instead of four.
TEST_F(Lcd_back, BoxCorners) {
  struct box_case {
    const char* what;
    lcd_gauge_rec r;
    int shape;
    size_t arcs, pies;
    bool frame;
  };
  const box_case cases[] = {
      {"narrower than three cells: square", {9, 16, 26, 48, 0, 1}, 2, 0, 0, true},
      {"shape 0 is square", {9, 16, 90, 48, 0, 1}, 0, 0, 0, true},
      {"shape 2: four quarter arcs", {9, 16, 90, 48, 0, 1}, 2, 4, 0, false},
      {"shape 3: corner fills at all four corners", {9, 16, 90, 48, 0, 1}, 3, 4, 4, false},
      {"shape 3 filled: top ends in the box colour", {9, 16, 90, 48, 1, 1}, 3, 2, 4, false},
  };
  for (const box_case& k : cases) {
    rc.calls.clear();
    Lcd_box(&k.r, k.shape, 0, nullptr);
    EXPECT_EQ(Calls("arc").size(), k.arcs) << k.what;
    EXPECT_EQ(Calls("pie").size(), k.pies) << k.what;
    EXPECT_EQ(Calls("frame").size(), k.frame ? 1u : 0u) << k.what;
  }
}

TEST_F(Lcd_back, ShapeThreeFillsItsBottomEndCellsInStyle15Background) {
  // The right edge is 9 + 90 - 1 = 98 and the bottom is 16 + 48 - 1 = 63.
  const lcd_gauge_rec r{9, 16, 90, 48, 0, 1};
  Lcd_box(&r, 3, 0, nullptr);
  // L 9, B 63, radius one cell (9): quarter discs at the bottom corners and
  // the rectangles above them, one cell and a pixel wide.
  EXPECT_EQ(rc.calls[0], "pie 18 54 9 180 270 FFFF00");
  EXPECT_EQ(rc.calls[1], "pie 89 54 9 270 360 FFFF00");
  // The last cell row starts at 48 and the disc's centre is at 63 - 9 = 54, which leaves 6 pixels
  // to fill above it.
  EXPECT_EQ(rc.calls[2], "fill 9 48 10 6 FFFF00");
  // The right-hand rectangle starts one radius inside the right edge, 98 - 9 = 89.
  EXPECT_EQ(rc.calls[3], "fill 89 48 10 6 FFFF00");
}

// With colour icons off, the icon is blitted as a 1-bit picture with the palette of background,
// then text colour. An unknown icon number returns 0 and draws nothing.
TEST_F(Lcd_back, IconsInTwoColoursWhenColourIconsAreOff) {
  const int id = 6304;
  ASSERT_NE(Get_icon_rec(id), nullptr);
  options_state.clrIcons = 0;
  EXPECT_EQ(Lcd_icon(id, 0, 18, 32, 0, 0), 1);
  ASSERT_EQ(Calls("blit").size(), 1u);
  EXPECT_NE(Calls("blit")[0].find("1-bit"), std::string::npos);
  EXPECT_NE(Calls("blit")[0].find("palette C0C0C0 800000"), std::string::npos);
  rc.calls.clear();
  EXPECT_EQ(Lcd_icon(9999, 0, 18, 32, 0, 0), 0);
  EXPECT_TRUE(rc.calls.empty());
}

// The number is set to the right in four characters, starting at column 3 (3 * 9 = 27). Its top is
// 100 - 16 / 2 = 92, without the extra pixel that ordinary text gets.
TEST_F(Lcd_back, AxisLabelHalfACellAboveItsLine) {
  Lcd_axis_label(42, 3, 100);
  const std::vector<std::string> want = {"text 27 92 \"  42\" Courier 16 0 400 FFFFFF"};
  EXPECT_EQ(rc.calls, want);
}

// Everything moves by 2 and 4 pixels: x 10 becomes 12 and y 20 becomes 24. Text goes from 18, 32
// to 20, 36, so the one-pixel text offset of the screen is not added. Style 1 turns into white
// text on a black fill.
TEST_F(Lcd_back, PrintingMovesByTheQuarterCellWithPrintPens) {
  lcd_back_state.bPrinting = 1;
  const shape s{10, 20, 5, 0, nullptr, 5, 1, nullptr};
  Lcd_polyline(&s);
  const shape f{10, 20, 9, 16, nullptr, 0, 0, nullptr};
  Lcd_fill_pattern(&f);
  Run("AB", 0, 18, 32);  // no background but for the styles 1 and 18
  Run("AB", 1, 18, 32);
  // On paper each character goes to its own cell.
  const std::vector<std::string> want = {
      "line 12 24 17 24 pen 000000 2 2",
      "fill 12 24 9 16 FFFFFF",
      "text 20 36 \"A\" Courier 16 0 400 000000",
      "text 29 36 \"B\" Courier 16 0 400 000000",
      "fill 20 36 18 16 000000",
      "text 20 36 \"A\" Courier 16 0 400 FFFFFF",
      "text 29 36 \"B\" Courier 16 0 400 FFFFFF",
  };
  EXPECT_EQ(rc.calls, want);
}

// Goes in through the engine's cell functions: column 2, row 3 must arrive as pixel 18, 48, and
// the 3 x 2 cleared cells as 27 x 32 pixels.
TEST_F(Lcd_back, TheScreenEngineDrawsThroughTheBackEnd) {
  const uint8_t zov = lcd_state.bZovStyle;
  lcd_state.type = LCDTYPE_S4;
  Init_lcd(lcd_state.lcd_video_buf);
  lcd_state.bZovStyle = 0;
  Lcd_host_install();
  // The engine keeps a cell size apart from the one in lcd_sizes_state; both must be 9 x 16 for
  // the expected positions to hold.
  lcd_state.chr_w = 9, lcd_state.chr_h = 16;
  Put_lcd_text(2, 3, "Ab", 2, 0);
  Clear_cells(1, 1, 3, 2, 9);
  const std::vector<std::string> want = {"fill 18 48 18 16 C0C0C0",
                                         "text 18 49 \"Ab\" Courier 16 0 400 800000",
                                         "fill 9 16 27 32 000000"};
  EXPECT_EQ(rc.calls, want);
  // Takes the back end out again, so that later engine calls don't draw through it.
  lcd_host = {};
  lcd_state.bZovStyle = zov;
  Init_lcd(lcd_state.lcd_video_buf);
}

TEST_F(Lcd_back, StretchToClientBlitsTheWholePicture) {
  auto picture = Canvas_image(40, 24);
  ASSERT_TRUE(picture);
  // The target size is the window less its frame. Adding 80 and 48 to the frame makes the client
  // area 80 x 48, whatever the frame measures.
  lcd_sizes_state.lcd_win_w = lcd_sizes_state.lcd_frame_w + 80,
  lcd_sizes_state.lcd_win_h = lcd_sizes_state.lcd_frame_h + 48;
  Stretch_to_client(&rc, picture.get(), 3, 4);
  const std::vector<std::string> want = {"blit 40x24 32-bit -> 3 4 80 48 palette"};
  EXPECT_EQ(rc.calls, want);
}

// Style 1 is style 0 with text and background exchanged, and an unknown style such as 99 falls
// back to style 0. For printing, style 18 becomes white on black and style 7 a dashed pen 4 wide.
TEST(Lcd_styles, ColoursFollowTheOptions) {
  options_state.crFg = 0x112233, options_state.crBg = 0x445566, options_state.crGraph = 0;
  lcd_back_state.bPrinting = 0;
  EXPECT_EQ(Style_colours(2).text, 0xFFFFFFu);
  EXPECT_EQ(Style_colours(1).text, 0x445566u);
  EXPECT_EQ(Style_colours(1).bg, 0x112233u);
  EXPECT_EQ(Style_colours(0).text, 0x112233u);
  EXPECT_EQ(Style_colours(3).text, Inverse_colour(0x445566));
  EXPECT_EQ(Style_colours(99).text, Style_colours(0).text);
  lcd_back_state.bPrinting = 1;
  EXPECT_EQ(Style_colours(18).text, 0xFFFFFFu);
  EXPECT_EQ(Style_colours(18).bg, 0u);
  EXPECT_EQ(Style_colours(7).pen.style, PEN_DASH);
  EXPECT_EQ(Style_colours(7).pen.width, 4);
  // A plain TEST has no TearDown, so the printing flag must be cleared by hand.
  lcd_back_state.bPrinting = 0;
}

}  // namespace
