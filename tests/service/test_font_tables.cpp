// S1_ASCII, L1_ASCII, L1_ASIAN and FONT_FILTER: glyph tables of the built-in
// special characters and of the characters drawn with the display window's
// font as the scaled display draws them, the double-byte characters the
// Chinese and Japanese texts use, Esc, and the fixed-pixel refusal.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_font.h"
#include "Mmi/text/phrases.h"
#include "platform/canvas.h"
#include "service/font_tables.h"
#include "service/session.h"
#include "slib/charset.h"
#include "tests/service/icon_test_env.h"

namespace fs = std::filesystem;

namespace {

// Runs the table commands against a scratch source tree and compares the files they create with
// rows rebuilt here from the glyph functions. One test first ties those glyphs to the real
// display, pixel by pixel, so the others can use Draw_font_glyph as their reference. The commands
// read global state: the display geometry, font and type, the phrase table and the session key. A
// test therefore sets these before it calls Run.
constexpr int CHI = 6, JAP = 7;

// Saves the display and phrase state, gives the tests a known scaled display, and undoes it all
// afterwards. Only the phrase pointers are saved, not the texts, since the tests replace pointers
// and never edit a text.
class Font_tables : public Icon_tree_test {
 protected:
  void SetUp() override {
    Icon_tree_test::SetUp();
    saved_lcd_ = lcd_sizes_state.lcd;
    saved_font_ = options_state.lcd_font;
    saved_type_ = lcd_state.type;
    saved_phrases_.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
    // No fixed-pixel type: the glyph tables are refused when one is set.
    lcd_state.type = LCDTYPE_NONE;
    // A cell of 16 x 20 with the text one pixel in and two down.
    lcd_sizes_state.lcd = lcd_geometry{16, 20, 16, 20, 1, 2, 640, 480, 4, 5};
    options_state.lcd_font = display_font{18, 0, 400, "Courier"};
  }
  void TearDown() override {
    std::copy(saved_phrases_.begin(), saved_phrases_.end(), mo_phrase);
    lcd_sizes_state.lcd = saved_lcd_;
    options_state.lcd_font = saved_font_;
    lcd_state.type = saved_type_;
    // The Esc test leaves its key in the session; without this reset a later scan would stop at
    // once.
    session_state.session_key = 0;
    Icon_tree_test::TearDown();
  }
  // The line of a table that holds text, and the lines after it.
  static std::vector<std::string> Lines_from(const std::string& file, const std::string& text,
                                             int count) {
    std::vector<std::string> out;
    size_t at = file.find(text);
    // A missing text gives an empty list, which then fails the caller's comparison.
    if (at == std::string::npos) return out;
    // Steps back to the start of the line. On the first line rfind finds no newline and returns
    // npos, and adding 1 wraps that to 0, the start of the file.
    at = file.rfind('\n', at) + 1;
    for (int k = 0; k < count && at < file.size(); ++k) {
      const size_t end = file.find('\n', at);
      out.push_back(file.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  // Chinese and Japanese texts holding the given characters (one text each).
  void Use_characters(int lang, const std::vector<uint32_t>& cps) {
    // The phrase table keeps bare pointers into these strings. A list does not move its elements
    // as it grows, and being static it outlives the test, so the pointers stay good.
    static std::list<std::string> keep;
    keep.emplace_back();
    for (uint32_t cp : cps) {
      uint8_t b[2];
      // Each character must have a two-byte display code in this language; one that has not ends
      // the helper.
      ASSERT_EQ(Display_code_of(cp, lang, b), 2) << cp;
      keep.back() += static_cast<char>(b[0]);
      keep.back() += static_cast<char>(b[1]);
    }
    // The pointer is taken only when the string is complete, because appending may move its
    // buffer. The growing list size gives each call a slot of its own: 101, then 102.
    mo_phrase[lang * NUM_PHRASES + 100 + static_cast<int>(keep.size())] = keep.back().c_str();
  }
  // Every Chinese and Japanese text English again.
  void No_asian_texts() {
    // Row 0 of the table is the English one. Copying its pointers over both languages removes
    // their real texts, so only characters added by the test are found.
    for (int lang : {CHI, JAP})
      for (int id = 0; id < NUM_PHRASES; ++id) mo_phrase[lang * NUM_PHRASES + id] = mo_phrase[id];
  }

 private:
  lcd_geometry saved_lcd_;
  display_font saved_font_;
  uint8_t saved_type_;
  std::vector<const char*> saved_phrases_;
};

// Puts the separator between bytes and not in front of the first: 1 and 2 with "," give
// "0x01,0x02".
std::string Hex_row(const uint8_t* b, int n, const char* sep) {
  std::string s;
  char h[8];
  for (int i = 0; i < n; ++i) {
    snprintf(h, sizeof h, "%s0x%02x", i ? sep : "", b[i]);
    s += h;
  }
  return s;
}

// Counts the set pixels, which shows that a glyph was really drawn and is not blank.
int Ink(const std::vector<uint8_t>& g) {
  int n = 0;
  for (uint8_t b : g) n += __builtin_popcount(b);
  return n;
}

TEST_F(Font_tables, DrawnGlyphsAreWhatTheScaledDisplayDraws) {
  // White on black makes a light pixel mean a set bit in the comparison below.
  options_state.crFg = 0xFFFFFF, options_state.crBg = 0x000000;
  std::unique_ptr<Canvas> screen = Canvas_image(16 * 4, 20);
  Canvas* saved_target = lcd_back_state.lcd_target;
  // Drawing goes to a private image of four cells side by side. The old target is put back before
  // the checks, since a failing ASSERT would leave the test at once.
  lcd_back_state.lcd_target = screen.get();
  // Each character as the display draws one alone in its cell.
  const std::string chars = "A|%#";
  for (int k = 0; k < 4; ++k)
    Lcd_text_run(16 * k, 0, reinterpret_cast<const uint8_t*>(&chars[k]), 1, 0);
  lcd_back_state.lcd_target = saved_target;
  const std::vector<uint32_t> px = Canvas_pixels(screen.get());
  int cell = 0;
  for (char c : chars) {
    const std::vector<uint8_t> g = Draw_font_glyph(static_cast<uint8_t>(c), 16, 20);
    EXPECT_GT(Ink(g), 10) << c;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t p = px[y * 64 + cell * 16 + x];
        // Smoothed edges give greys, so a pixel counts as set when its three channels average at
        // least 128, a sum of 384.
        const bool light = (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) >= 3 * 128;
        // A 16-pixel row takes two bytes with the leftmost pixel in the highest bit: x = 9 is bit
        // 6 of the second byte.
        ASSERT_EQ(light, (g[y * 2 + x / 8] >> (7 - x % 8) & 1) != 0) << c << " " << x << "," << y;
      }
    ++cell;
  }
  EXPECT_EQ(Ink(Draw_font_glyph(' ', 16, 20)), 0);
}

TEST_F(Font_tables, SmallTableHoldsBuiltInSpecialsAndDrawnCharacters) {
  // A smaller cell than the fixture's: 8 x 10 takes one byte a row, ten a glyph. It must be set
  // before the command and before the expected head, which is built from the same live geometry.
  lcd_sizes_state.lcd = lcd_geometry{8, 10, 8, 10, 0, 0, 320, 240, 2, 2};
  options_state.lcd_font = display_font{10, 0, 400, "Courier"};
  EXPECT_EQ(Run("S1_ASCII"), "../win/s1_ascii.tmp created.\n");
  const std::string f = Read_file(root + "/win/s1_ascii.tmp");
  const std::string head =
      std::string(
          " // s1_ascii.tmp - s1_ascii[][2+10] (ASCII 320x240) charset.h defs, based on:\n"
          " //\n") +
      Dump_lcd_geometry(" // ") + "\n";
  ASSERT_EQ(f.substr(0, head.size()), head);
  EXPECT_NE(head.find(" // lcd.scoff    0    0\n"), std::string::npos);
  int entries = 0;
  // The table should have one row for each character of kind 1 or 2, so the expected count comes
  // from charset_table and not from a fixed number.
  for (int c = 0; c < 256; ++c)
    entries += charset_table[c][CS_KIND] == 1 || charset_table[c][CS_KIND] == 2;
  int lines = 0;
  for (size_t p = 0; p < f.size(); p = f.find('\n', p) + 1) {
    lines += f.compare(p, 9, " {0x00,0x") == 0;
    // Without this break a last line lacking a newline would send p back to 0 and the loop would
    // never end.
    if (f.find('\n', p) == std::string::npos) break;
  }
  EXPECT_EQ(lines, entries);

  // The arrows and the plus-minus sign are the built-in glyphs.
  const struct {
    int code;
    const char* tail;
  } specials[] = {{127, "   127 LEFT"},
                  {128, "   128 UP"},
                  {129, "   129 RIGHT"},
                  {130, "   130 DOWN"},
                  {CS_PLUS_MINUS, "   215"}};
  for (const auto& s : specials) {
    char start[32];
    snprintf(start, sizeof start, " {0x00,0x%02x, ", s.code);
    const std::string want =
        std::string(start) + Hex_row(Small_glyph(s.code), 10, ",") + "}, //" + s.tail + "\n";
    // The newline in front ties the row to the start of a line, so it cannot match in the middle
    // of another.
    EXPECT_NE(f.find("\n" + want), std::string::npos) << want;
  }
  // Characters of the font: drawn, with the character and its code.
  const std::vector<uint8_t> a = Draw_font_glyph('A', 8, 10);
  EXPECT_GT(Ink(a), 4);
  EXPECT_NE(f.find("\n {0x00,0x41, " + Hex_row(a.data(), 10, ",") + "}, // A  65\n"),
            std::string::npos);
  EXPECT_NE(f.find("}, //    34 DQUOTE\n"), std::string::npos);
  // The blank is a row like the others, with ten zero bytes.
  EXPECT_NE(f.find("\n {0x00,0x20, 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}, //    32\n"),
            std::string::npos);
  EXPECT_NE(f.find("}, // \xC3\xA9 233\n"), std::string::npos);  // é, written in UTF-8
}

TEST_F(Font_tables, LargeTableRowsComeFiveToALine) {
  EXPECT_EQ(Run("L1_ASCII"), "../win/l1_ascii.tmp created.\n");
  const std::string f = Read_file(root + "/win/l1_ascii.tmp");
  // Searching backwards from position 0 can match only there, so this tests that the file begins
  // with the text.
  EXPECT_EQ(
      f.rfind(" // l1_ascii.tmp - l1_ascii[][2+40] (ASCII 640x480) charset.h defs, based on:\n", 0),
      0u);
  auto rows = [](const uint8_t* g) {
    std::vector<std::string> out;
    for (int line = 0; line < 4; ++line) {
      std::string s = " ";
      char b[32];
      for (int k = 0; k < 5; ++k) {
        const int r = line * 5 + k;
        snprintf(b, sizeof b, " 0x%02x,0x%02x%s,", g[2 * r], g[2 * r + 1], r == 19 ? "}" : "");
        s += b;
      }
      out.push_back(s);
    }
    return out;
  };
  // The code and its comment stand on a line of their own, with blanks where the bytes would be;
  // the glyph's four lines follow.
  std::vector<std::string> want = {" {0x00,0x80," + std::string(45, ' ') + "//   128 UP"};
  for (const std::string& r : rows(Large_glyph(128))) want.push_back(r);
  EXPECT_EQ(Lines_from(f, "//   128 UP", 5), want);
  const std::vector<uint8_t> k = Draw_font_glyph('k', 16, 20);
  want = {" {0x00,0x6b," + std::string(45, ' ') + "// k 107"};
  for (const std::string& r : rows(k.data())) want.push_back(r);
  EXPECT_EQ(Lines_from(f, "// k 107", 5), want);
  EXPECT_EQ(Lines_from(f, "DQUOTE", 1),
            std::vector<std::string>{" {0x00,0x22," + std::string(45, ' ') + "//    34 DQUOTE"});
}

TEST_F(Font_tables, AsianTableHoldsTheCharactersTheTextsUse) {
  No_asian_texts();
  Use_characters(CHI, {0x4E2D, 0x6587, 0x4E2D});
  Use_characters(JAP, {0x3042, 0x6587});
  const std::vector<uint16_t> codes = Asian_codes_in_use();
  // The list is sorted and free of repeats although 0x4E2D comes twice in one text and 0x6587 in
  // both languages. Code 0 is added in front and counts, which gives the 4 in the message below.
  EXPECT_EQ(codes, (std::vector<uint16_t>{0, 0x3042, 0x4E2D, 0x6587}));
  uint8_t dc[2];
  Display_code_bytes(0x4E2D, dc);
  EXPECT_EQ(dc[0], charset_table[0x4E][CS_LEAD]);
  EXPECT_EQ(dc[1], 0x2D);
  // A low byte of zero would end a C string, so such a code is written as 0xFF followed by its
  // high byte.
  Display_code_bytes(0x4E00, dc);
  EXPECT_EQ(dc[0], 0xFF);
  EXPECT_EQ(dc[1], 0x4E);

  EXPECT_EQ(Run("L1_ASIAN"), "../win/l1_asian.tmp created with ASIAN_COUNT=4.\n");
  const std::string f = Read_file(root + "/win/l1_asian.tmp");
  EXPECT_EQ(
      f.rfind(" // l1_asian.tmp - l1_asian[][2+80] (ASIAN 640x480) charset.h defs, based on:\n", 0),
      0u);
  const size_t tail =
      f.size() - strlen("\n#define ASIAN_COUNT   4 // number of Asian char defs in l1_asian\n");
  EXPECT_EQ(f.substr(tail), "\n#define ASIAN_COUNT   4 // number of Asian char defs in l1_asian\n");
  // Code 0: the large '?' twice side by side.
  const uint8_t* q = Large_glyph('?');
  char line[200];
  // Rows 0 and 1 of a glyph 32 pixels wide: the 16-pixel '?' gives two bytes a row, written twice
  // to make four. The backslash between the question marks in the source keeps them from forming a
  // trigraph with the quote.
  snprintf(line, sizeof line,
           " {0x00,0x00,           0x%02x,0x%02x,0x%02x,0x%02x, 0x%02x,0x%02x,0x%02x,0x%02x, "
           "// '?\?'     0",
           q[0], q[1], q[0], q[1], q[2], q[3], q[2], q[3]);
  EXPECT_EQ(Lines_from(f, "'?\?'", 1), std::vector<std::string>{line});
  const std::vector<uint8_t> g = Draw_font_glyph(0x6587, 32, 20);
  EXPECT_GT(Ink(g), 20);
  Display_code_bytes(0x6587, dc);
  std::vector<std::string> want;
  // The first line already holds rows 0 and 1. The comment gives the code in hex and in decimal:
  // 0x6587 is 25991.
  snprintf(line, sizeof line, " {0x%02x,0x%02x,           %s, %s, // 6587 25991", dc[0], dc[1],
           Hex_row(&g[0], 4, ",").c_str(), Hex_row(&g[4], 4, ",").c_str());
  want.push_back(line);
  // Six lines of three cover the remaining rows 2 to 19, and row 19 closes the brace.
  for (int l = 0; l < 6; ++l) {
    std::string s = " ";
    for (int k = 0; k < 3; ++k) {
      const int r = 2 + 3 * l + k;
      s += " " + Hex_row(&g[4 * r], 4, ",") + (r == 19 ? "}," : ",");
    }
    want.push_back(s);
  }
  EXPECT_EQ(Lines_from(f, "// 6587 25991", 7), want);

  // Esc ends the scan; the file holds what was done, and says so.
  session_state.session_key = SESSION_KEY_ESC;
  EXPECT_EQ(Run("L1_ASIAN"),
            "Aborted L1_ASIAN (user hit ESC)\n"
            "../win/l1_asian.tmp created with ASIAN_COUNT=0 (incomplete because ESC was hit).\n");
  EXPECT_NE(Read_file(root + "/win/l1_asian.tmp").find("#define ASIAN_COUNT   0 "),
            std::string::npos);
}

TEST_F(Font_tables, FontFilterListsTheSingleBytesAndTheCodesInUse) {
  No_asian_texts();
  Use_characters(JAP, {0x30A2, 0x4E00});
  // The count of 3 includes code 0, but the file lists only the other two, after the 221
  // single-byte codes from 0x20 to 0xFC.
  EXPECT_EQ(Run("FONT_FILTER"), "../makevelkor/fontfilt.txt created with ASIAN_COUNT=3.\n");
  std::string want;
  char line[16];
  for (int c = 0x20; c <= 0xFC; ++c) {
    snprintf(line, sizeof line, "0x%04x\n", c);
    want += line;
  }
  EXPECT_EQ(Read_file(root + "/makevelkor/fontfilt.txt"), want + "0x30a2\n0x4e00\n");
  // With its folder gone the file cannot be created, which brings out the error text.
  fs::remove_all(root + "/makevelkor");
  EXPECT_EQ(Run("FONT_FILTER", false), "ERROR: Could not create ../makevelkor/fontfilt.txt\n");
}

TEST_F(Font_tables, GlyphTablesAreRefusedInAFixedPixelDisplay) {
  lcd_state.type = LCDTYPE_S4;
  for (const char* word : {"S1_ASCII", "L1_ASCII", "L1_ASIAN"})
    EXPECT_EQ(Run(word, false),
              std::string("ERROR: ") + word + " can only be run from Windows (non-ZOV) mode.\n");
  // The refusal must come before anything is created, so the folder is still empty after all three
  // commands.
  EXPECT_TRUE(fs::is_empty(root + "/win"));
  // Back to the scaled display, so that the missing folder, and not the display type, is what
  // makes the next command fail.
  lcd_state.type = LCDTYPE_NONE;
  fs::remove_all(root + "/win");
  EXPECT_EQ(Run("S1_ASCII", false), "ERROR: Could not create ../win/s1_ascii.tmp\n");
}

}  // namespace
