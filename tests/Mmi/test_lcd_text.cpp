// Text runs in the cell grid: double-byte halves, clipping, attributes and
// the rounded-end rule of highlighted runs.
#include <gtest/gtest.h>

#include "Mmi/draw/code_map.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_font.h"
#include "Mmi/edit/screen_objects.h"
#include "slib/charset.h"
#include "tests/Mmi/lcd_env.h"

namespace {

// Callers pass length 2, which leaves out the terminating zero.
const char kDbl[] = "\x01\x42";  // one double-byte character (lead 1)

// Both cells hold the whole code, lead byte high (0x01 and 0x42 give 0x0142); only half tells left
// from right.
TEST(Lcd_text, DoubleByteCharacterFillsTwoCells) {
  Lcd_start(LCDTYPE_S4);
  Put_lcd_text(5, 3, "a\x01\x42z", 4, 0);
  EXPECT_EQ(Cell(5, 3).code, 'a');
  EXPECT_EQ(Cell(6, 3).code, 0x0142);
  EXPECT_EQ(Cell(6, 3).half, 0);
  EXPECT_EQ(Cell(7, 3).code, 0x0142);
  EXPECT_EQ(Cell(7, 3).half, 1);
  EXPECT_EQ(Cell(8, 3).code, 'z');
}

// Half a character must not stay behind: an X at column 10 empties column 11, and one at column 11
// empties column 10.
TEST(Lcd_text, OneByteOverEitherHalfEmptiesTheOther) {
  struct {
    int col;        // where the one byte goes
    int other_col;  // the half that must be emptied
  } cases[] = {{10, 11}, {11, 10}};
  for (const auto& c : cases) {
    Lcd_start(LCDTYPE_S4);
    Put_lcd_text(10, 4, kDbl, 2, 0);
    Put_lcd_text(c.col, 4, "X", 1, 0);
    EXPECT_EQ(Cell(c.col, 4).code, 'X') << c.col;
    EXPECT_EQ(Cell(c.other_col, 4).code, 0) << c.col;
    EXPECT_EQ(Cell(c.other_col, 4).half, 0) << c.col;
  }
}

// The lead byte is the last of the three, so it has no second byte to pair with. Its cell gets 0,
// and the run does not reach on into column 3.
TEST(Lcd_text, RunEndingInLeadByteStoresZero) {
  Lcd_start(LCDTYPE_S4);
  Put_lcd_text(0, 0, "AB\x01", 3, 0);
  EXPECT_EQ(Cell(1, 0).code, 'B');
  EXPECT_EQ(Cell(2, 0).code, 0);
  EXPECT_EQ(Cell(3, 0).code, 0);
}

TEST(Lcd_text, ClippedAtTheRightEdgeAndOutsideIgnored) {
  Lcd_start(LCDTYPE_S4);
  // Fills the next row first, so that a wrapped L would overwrite an x.
  Put_lcd_text(0, 6, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 40, 3);
  Put_lcd_text(38, 5, "HELLO", 5, 0);
  EXPECT_EQ(Cell(38, 5).code, 'H');
  EXPECT_EQ(Cell(39, 5).code, 'E');
  EXPECT_EQ(Cell(0, 6).code, 'x');  // no wrap into the next row
  EXPECT_EQ(Cell(0, 6).attr, 3);
  Put_lcd_text(40, 1, "A", 1, 0);
  // A run that starts left of the screen is dropped whole: its B does not appear in column 0.
  Put_lcd_text(-1, 1, "AB", 2, 0);
  Put_lcd_text(0, 24, "A", 1, 0);
  Put_lcd_text(0, 1, "A", 0, 0);
  for (int c = 0; c < LCD_COLS; c++) EXPECT_EQ(Cell(c, 1).code, 0);
}

// The ends keep their old attribute only when artwork, attribute, length and row all allow it. The
// last four cases each change one of these: length 2, row 23, artwork 0, attribute 15.
TEST(Lcd_text, HighlightedRunsKeepOldEndAttributesWithArtwork) {
  struct {
    int artwork, attr, len, row;
    bool ends_keep_old;
  } cases[] = {
      {4, ATTR_CURSOR, 3, 5, true},  {4, ATTR_HIGHLIGHT, 5, 5, true},
      {4, ATTR_CURSOR, 2, 5, false}, {4, ATTR_CURSOR, 3, 23, false},
      {0, ATTR_CURSOR, 3, 5, false}, {4, 15, 3, 5, false},
  };
  for (const auto& c : cases) {
    Lcd_start(LCDTYPE_S4);
    // Attribute 7 occurs in no case, so an end that kept its old attribute can be told from one
    // that was written.
    Put_lcd_text(0, c.row, "          ", 10, 7);
    lcd_state.text_artwork = static_cast<uint8_t>(c.artwork);
    Put_lcd_text(2, c.row, "abcde", c.len, c.attr);
    // With length 3 at column 2, cells 2 and 4 are the ends and cell 3 takes the new attribute.
    const int want_end = c.ends_keep_old ? 7 : c.attr;
    EXPECT_EQ(Cell(2, c.row).attr, want_end) << c.len << " " << c.row;
    EXPECT_EQ(Cell(2 + c.len - 1, c.row).attr, want_end) << c.len << " " << c.row;
    // A run of two has no inner cell; column 3 is then its end, checked above.
    if (c.len >= 3) {
      EXPECT_EQ(Cell(3, c.row).attr, c.attr);
    }
  }
}

TEST(Lcd_text, SetAttrWidensToWholeDoubleByteCharacters) {
  Lcd_start(LCDTYPE_S4);
  // The literal is split because c and d are hex digits and would otherwise be read as part of the
  // \x42 escape.
  Put_lcd_text(0, 2,
               "ab\x01\x42"
               "cd",
               6, 0);
  // Columns 3 and 4 are asked for. Column 2 joins them as the left half of the same character,
  // while column 4 is a single byte, so column 5 keeps attribute 0.
  Set_lcd_attr(3, 2, 2, 9);  // starts on the right half
  EXPECT_EQ(Cell(2, 2).attr, 9);
  EXPECT_EQ(Cell(3, 2).attr, 9);
  EXPECT_EQ(Cell(4, 2).attr, 9);
  EXPECT_EQ(Cell(5, 2).attr, 0);
  EXPECT_EQ(Cell(1, 2).attr, 0);
  EXPECT_EQ(Cell(2, 2).code, 0x0142);  // text unchanged
}

// Pixel lines of cell (col, row) as colour indices, one string per line.
std::string Cell_pixels(int col, int row) {
  // Cell sizes come from the active profile, so the result fits whichever display type was started
  // last.
  const lcd_profile& p = lcd_state.profile;
  std::string s;
  for (int y = 0; y < p.cell_h; y++) {
    for (int x = 0; x < p.cell_w; x++)
      s += static_cast<char>('a' + Frame_pixel(col * p.cell_w + x, row * p.cell_h + y));
    s += '\n';
  }
  return s;
}

// The same glyph lines drawn as foreground/background of attribute 0.
std::string Expected(const uint8_t* lines, int n, int bytes_per_line, int byte, int width) {
  // Uses the profile's colours, so it must be called after Lcd_start for the type under test. The
  // parameter byte picks the first byte within each line, which selects a character's half.
  const lcd_profile& p = lcd_state.profile;
  std::string s;
  for (int y = 0; y < n; y++) {
    // Joins the line's bytes with the first one highest: at width 16 the leftmost pixel is bit 15,
    // at width 8 it is bit 7.
    uint32_t bits = 0;
    for (int b = 0; b < (width + 7) / 8; b++)
      bits = bits << 8 | lines[y * bytes_per_line + byte + b];
    for (int x = 0; x < width; x++)
      s += static_cast<char>('a' + ((bits >> (width - 1 - x)) & 1 ? p.fg[0] : p.bg[0]));
    s += '\n';
  }
  return s;
}

TEST(Lcd_text, DoubleByteShowsQuestionMarksOnSmallDisplaysGlyphOnLarge) {
  ASSERT_GT(font_dbl_count, 0);
  // A record begins with its character code, high byte first; taking the first record ensures the
  // large font has this glyph.
  const uint16_t code = static_cast<uint16_t>(font_dbl[0][0] << 8 | font_dbl[0][1]);
  const char text[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  for (uint8_t type : {LCDTYPE_S1, LCDTYPE_S4, LCDTYPE_L8}) {
    Lcd_start(type);
    Put_lcd_text(4, 7, text, 2, 0);
    Refresh_frame_buffer();
    for (int half = 0; half < 2; half++) {
      // A large glyph line has 4 bytes, so the right half starts at byte 2 and is 16 pixels wide.
      // A placeholder line has 2 bytes, one for each half, whatever the code.
      const std::string want = type == LCDTYPE_L8 ? Expected(Dbl_glyph(code), 20, 4, half * 2, 16)
                                                  : Expected(dbl_placeholder, 10, 2, half, 8);
      EXPECT_EQ(Cell_pixels(4 + half, 7), want) << int(type) << " half " << half;
    }
  }
}

TEST(Lcd_text, SingleByteGlyphRendered) {
  for (uint8_t type : {LCDTYPE_S1, LCDTYPE_S4, LCDTYPE_L8}) {
    Lcd_start(type);
    Put_lcd_text(1, 1, "A", 1, 0);
    Refresh_frame_buffer();
    const std::string want = type == LCDTYPE_L8 ? Expected(Large_glyph('A'), 20, 2, 0, 16)
                                                : Expected(Small_glyph('A'), 10, 1, 0, 8);
    EXPECT_EQ(Cell_pixels(1, 1), want) << int(type);
    // Without this, an all-background cell would match a glyph that has no ink.
    EXPECT_NE(want.find('a' + lcd_state.profile.fg[0]), std::string::npos);
  }
}

// Refresh_frame_buffer is deliberately not called here, since the text must reach the frame by
// itself. The 34 cells run from column 3 to 36, so column 37 is the first one outside.
TEST(Lcd_text, ProgressTextRendersAtOnce) {
  Lcd_start(LCDTYPE_S4);
  Show_progress_text("Loading");
  EXPECT_EQ(Cell(3, 22).code, 'L');
  EXPECT_EQ(Cell(10, 22).code, ' ');  // padded to 34 cells
  EXPECT_EQ(Cell(36, 22).code, ' ');
  EXPECT_EQ(Cell(37, 22).code, 0);
  EXPECT_EQ(Cell(3, 22).attr, ATTR_PROGRESS);
  // Rendered without a refresh: the cell shows the progress background.
  EXPECT_EQ(Frame_pixel(36 * 8, 22 * 10), lcd_state.profile.bg[ATTR_PROGRESS]);
  // Still the value from before the call, which shows that only the text's own cells were
  // rendered.
  EXPECT_EQ(Frame_pixel(37 * 8, 22 * 10), 0xE);  // untouched
}

}  // namespace

namespace {

// The code map's glyph order is the order of the generated font records.
TEST(Lcd_font, RecordsFollowTheGlyphOrderOfTheCodeMap) {
  Init_moi_names();
  // There may be more single-byte records than the code map lists, but not fewer, or the loop
  // would read past them. Double-byte counts must agree exactly.
  ASSERT_GE(font_single_count, NUM_SB_GLYPHS);
  for (int i = 0; i < NUM_SB_GLYPHS; i++) {
    // The code is compared with byte 0 of a small record but byte 1 of a large one.
    EXPECT_EQ(font_small[i][0], sb_glyph_codes[i]) << i;
    EXPECT_EQ(font_large[i][1], sb_glyph_codes[i]) << i;
  }
  ASSERT_EQ(font_dbl_count, NUM_DB_GLYPHS);
  for (int i = 0; i < NUM_DB_GLYPHS; i++)
    EXPECT_EQ(font_dbl[i][0] << 8 | font_dbl[i][1], db_glyph_codes[i]) << i;
  // Letters and the arrows have ink; the blank has none.
  for (int code : {0x41, 0x67, 127, 130, 0xB0, 0xC4, int{CS_PLUS_MINUS}})
    EXPECT_NE(Small_glyph(code)[3] | Small_glyph(code)[4] | Small_glyph(code)[5], 0) << code;
  for (int line = 0; line < 10; line++) EXPECT_EQ(Small_glyph(' ')[line], 0);
}

}  // namespace
