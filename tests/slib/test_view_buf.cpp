// The view output buffer: appending, rows and columns, overwriting and
// inserting, cutting, and the 20,000-character limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "slib/view_buf.h"

namespace {

void Set_buffer(const char* text) {
  View_printf(-1, -1, "%s", "");
  View_printf(0, 0, "%s", text);
  ASSERT_EQ(std::string(alt_view_buf), text);
}

std::string Buffer() {
  EXPECT_EQ(alt_view_len, static_cast<int>(strlen(alt_view_buf)));
  return alt_view_buf;
}

TEST(View_buf, Positioning) {
  struct view_case {
    const char* before;
    int row, col;
    const char* text;
    const char* after;
  };
  const view_case cases[] = {
      {"", 3, 5, "x", "\n\n    x"},
      {"ab", 0, 0, "cd\n", "abcd\n"},
      {"12345\nz", 1, 1, "ab", "ab345\nz"},
      {"12345\nz", 1, 1, "abcdefg", "abcdefg\nz"},
      {"12345\nz", 1, 4, "ab", "123ab\nz"},
      {"12\nz", 1, 5, "x", "12  x\nz"},
      {"12345\n6789\nz", 1, 2, "ab\ncd", "1ab45\n6cd9\nz"},
      {"12345", 1, 1, "ab\ncd", "ab345\ncd"},
      {"abc\nde\nf", 2, 1, "", "abc\nde\nf"},
      {"abc", 3, 1, "x", "abc\n\nx"},
      {"abc\nde\nf", -2, -4, "", "abc\nde "},
      {"abc\nde\nf", -1, -2, "XY", "aXY"},
      {"abc\nde\nf", -1, -1, "", ""},
      {"abc\nde\nf", -3, -1, "g", "abc\nde\ng"},
      // Mixed signs and a zero beside a non-zero write nothing.
      {"abc", 1, -1, "x", "abc"},
      {"abc", 0, 2, "x", "abc"},
      {"abc", -1, 1, "x", "abc"},
  };
  for (const view_case& c : cases) {
    Set_buffer(c.before);
    View_printf(c.row, c.col, "%s", c.text);
    EXPECT_EQ(Buffer(), c.after) << c.before << " @" << c.row << "," << c.col << " " << c.text;
  }
}

TEST(View_buf, FormatsAndTheirLimit) {
  Set_buffer("");
  View_printf(0, 0, "%d-%s|", 42, "x");
  EXPECT_EQ(Buffer(), "42-x|");
  // A formatted text stays below 2,000 characters; "%s" alone is not cut
  // there, but a single append still is.
  Set_buffer("");
  View_printf(0, 0, "%3000d", 1);
  EXPECT_EQ(alt_view_len, VIEW_FORMAT_MAX - 1);
  Set_buffer("");
  std::string long_text(3000, 'a');
  View_printf(1, 2, "%s", long_text.c_str());
  EXPECT_EQ(alt_view_len, 3001);
}

TEST(View_buf, StopsAt20000Characters) {
  Set_buffer("");
  std::string piece(1000, 'p');
  for (int i = 0; i < 25; i++) View_printf(0, 0, "%s", piece.c_str());
  EXPECT_EQ(Buffer(), std::string(VIEW_BUF_MAX, 'p'));
  // Character writes and inserts stop there too; overwriting goes on.
  View_printf(1, 1, "%s", "ab\ncd");
  EXPECT_EQ(alt_view_len, VIEW_BUF_MAX);
  EXPECT_EQ(std::string(alt_view_buf, 3), "abp");
  View_printf(2, 3, "%s", "x");
  View_printf(1, 30000, "%s", "x");
  EXPECT_EQ(alt_view_len, VIEW_BUF_MAX);
  EXPECT_EQ(alt_view_buf[VIEW_BUF_MAX], '\0');
  // One long write that inserts in the middle keeps the buffer at its limit.
  Set_buffer("a\nb");
  std::string huge(30000, 'q');
  View_printf(1, 2, "%s", huge.c_str());
  EXPECT_EQ(alt_view_len, VIEW_BUF_MAX);
  EXPECT_EQ(std::string(alt_view_buf, 2), "aq");
  EXPECT_EQ(std::string(alt_view_buf + VIEW_BUF_MAX - 3), "q\nb");
  // Rows beyond the room append what line breaks fit and write nothing.
  Set_buffer("");
  for (int i = 0; i < 25; i++) View_printf(0, 0, "%s", piece.c_str());
  View_printf(5, 1, "%s", "x");
  EXPECT_EQ(Buffer(), std::string(VIEW_BUF_MAX, 'p'));
}

}  // namespace
