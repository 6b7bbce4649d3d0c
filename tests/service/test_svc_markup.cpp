// The service screens' markup printer and the escaping of raw text.
#include <cstring>
#include <string>

#include "Mmi/objects/moi.h"
#include "tests/service/svc_test_env.h"

namespace {

using Svc_markup = Svc_test;

TEST_F(Svc_markup, RunsTakeTheWidthOfTheirFirstLineAndAreBoxedByCode) {
  struct run_case {
    const char* text;
    int row, col;
    const char* rows[2];  // expected text of the two rows from col
    int attr;
    bool boxed;
    int box_w, box_h;
  };
  // The character after the opening bell is the code, and the next bell ends the run. A digit
  // gives attribute 18 plus the digit, so 1 gives 19 and 5 gives 23, with a box of that style. B
  // boxes plain text, and H sets attribute 18 without a box.
  const run_case cases[] = {
      {"\a1AB\nCDE\a", 5, 2, {"AB", "CD "}, 19, true, 2, 2},  // longer line cut
      {"\a5ABC\nD\a", 5, 2, {"ABC", "D  "}, 23, true, 3, 2},  // shorter line padded
      {"\aBXY\a", 5, 2, {"XY", "  "}, 0, true, 2, 1},
      {"\aHXY\a", 5, 2, {"XY", "  "}, 18, false, 0, 0},
      {"\aQXY\a", 5, 2, {"XY", "  "}, 0, false, 0, 0},  // other letters: plain
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.text);
    Clear_page();
    // Boxes pile up from print to print, so the list is emptied for the count below to cover this
    // case alone.
    svc_boxes.clear();
    Svc_print_at(c.row, c.col, "%s", c.text);
    for (int r = 0; r < 2; r++) {
      const std::string want = c.rows[r];
      EXPECT_EQ(Row(c.row + r).substr(c.col, want.size()), want);
      // A blank expected row lies outside the run or holds only padding, so its attribute is not
      // checked.
      if (want[0] != ' ') {
        EXPECT_EQ(Attr(c.col, c.row + r), c.attr);
      }
    }
    ASSERT_EQ(svc_boxes.size(), c.boxed ? 1u : 0u);
    if (c.boxed) {
      EXPECT_EQ(svc_boxes[0].col, c.col);
      EXPECT_EQ(svc_boxes[0].row, c.row);
      EXPECT_EQ(svc_boxes[0].w, c.box_w);
      EXPECT_EQ(svc_boxes[0].h, c.box_h);
      EXPECT_EQ(svc_boxes[0].style, c.attr);
    }
  }
}

TEST_F(Svc_markup, TextIsClippedToTheGridAndScrollsLeftFromANegativeColumn) {
  // Each line starts at the given column, so -3 drops three characters from both: "ABCDEFG" shows
  // "DEFG" and "HIJKL" shows "KL".
  Svc_print_at(3, -3, "%s", "ABCDEFG\nHIJKL");
  EXPECT_EQ(Row(3).substr(0, 5), "DEFG ");
  EXPECT_EQ(Row(4).substr(0, 3), "KL ");
  Svc_print_at(6, 30, "%s", "0123456789ABCDEF");  // cut at column 40, no wrap
  EXPECT_EQ(Row(6).substr(30), "0123456789");
  EXPECT_EQ(Row(7), std::string(40, ' '));
  Clear_page();
  // Rows run from 0 to 23. Text starting on row 24 vanishes, and so does a second line that would
  // fall there.
  Svc_print_at(24, 0, "%s", "never");
  Svc_print_at(23, 0, "%s", "last\nbeyond");
  for (int r = 0; r < 23; r++) EXPECT_EQ(Row(r), std::string(40, ' ')) << r;
  EXPECT_EQ(Row(23).substr(0, 5), "last ");
}

TEST_F(Svc_markup, UnderlinedRunsDrawAlongTheBottomPixelRow) {
  Svc_print_at(2, 4, "%s", "\aUabc\a");
  EXPECT_EQ(Attr(4, 2), 10);
  ASSERT_EQ(svc_lines.size(), 1u);
  EXPECT_EQ(svc_lines[0].x, 4 * 8);
  // A cell is 8 pixels wide and 10 high, so the lowest pixel row of text row 2 is 3 * 10 - 1 = 29.
  EXPECT_EQ(svc_lines[0].y, 3 * 10 - 1);
  EXPECT_EQ(svc_lines[0].dx, 3 * 8);
}

TEST_F(Svc_markup, IconsByImageNumberAndABoxedLetterForNone) {
  const icon_rec* ic = nullptr;
  int id = FIRST_ICO;
  // Not every id has an icon. The loop stops before the increment when it finds one, so id and ic
  // belong together afterwards.
  for (; id < FIRST_SCN && !(ic = Get_icon_rec(id)); id++) {
  }
  ASSERT_NE(ic, nullptr);
  const int last = ic->code + ic->images - 1;
  Svc_print_at(1, 3, "\ai%d\a", last);
  Svc_print_at(4, 5, "\aI0x%x\a", ic->code);  // read like a C literal
  ASSERT_EQ(svc_icons.size(), 2u);
  EXPECT_EQ(svc_icons[0].id, id);
  EXPECT_EQ(svc_icons[0].image, ic->images - 1);
  EXPECT_EQ(svc_icons[0].attr, 0);
  EXPECT_EQ(svc_icons[1].image, 0);
  EXPECT_EQ(svc_icons[1].attr, 128);
  svc_boxes.clear();
  // No icon has the number 999, so its code letter is drawn in a box one cell wide, and the text
  // goes on in the next cell.
  Svc_print_at(8, 6, "%s", "\aI999\aZ");
  EXPECT_EQ(Row(8).substr(6, 2), "IZ");
  ASSERT_EQ(svc_boxes.size(), 1u);
  EXPECT_EQ(svc_boxes[0].w, 1);
  EXPECT_EQ(svc_boxes[0].h, 1);
  EXPECT_EQ(svc_icons.size(), 2u);
}

TEST_F(Svc_markup, OnlyAPlainStringArgumentGoesBeyondTheFormattedLimit) {
  std::string long_text(SVC_PRINT_MAX + 100, 'x');
  // Formatting cuts the result at the limit, so the line break and the Z after it are lost and row
  // 1 stays blank.
  Svc_print_at(0, 0, "%s%s", long_text.c_str(), "\nZ");
  EXPECT_EQ(Row(1), std::string(40, ' '));
  // A format of just "%s" passes the argument through whole, and the "%d" inside it is printed as
  // it stands.
  Svc_print_at(0, 0, "%s", (long_text + "\nZ%d").c_str());
  EXPECT_EQ(Row(1).substr(0, 3), "Z%d");
}

TEST_F(Svc_markup, EscapingBoxesControlBytesAndNeverPassesTheBuffer) {
  struct esc_case {
    const char* src;
    int len;
    size_t size;
    const char* want;
  };
  // A control byte turns into four bytes: bell, B, a letter and bell. With 'a' before and the end
  // mark after, that makes 6, so a size of 5 keeps only "a". Output stops at the first piece that
  // does not fit, and the later 'b' is not tried.
  const esc_case cases[] = {
      {"a\0b", 3, 32, "a\aB0\ab"}, {"\a\n", 2, 32, "\aBa\a\aBn\a"},
      {"a\0b", 3, 6, "a\aB0\a"},  // 'b' would leave no room for the end
      {"a\0b", 3, 5, "a"},        // an escape does not fit after 'a'
      {"abc", 3, 1, ""},
  };
  for (const esc_case& c : cases) {
    char buf[40];
    // The filler shows any write past the given size, which the loop below looks for.
    memset(buf, '#', sizeof buf);
    const int n = Svc_escape_text(buf, c.size, c.src, c.len);
    EXPECT_STREQ(buf, c.want);
    EXPECT_EQ(n, static_cast<int>(strlen(c.want)));
    for (size_t i = c.size; i < sizeof buf; i++) ASSERT_EQ(buf[i], '#') << i;
  }
}

}  // namespace
