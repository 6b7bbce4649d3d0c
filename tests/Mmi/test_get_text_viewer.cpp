// The text viewer's window lines: columns, line ends and double-byte
// characters cut by the window's first column.
#include "tests/Mmi/scr_fn_env.h"

#include "Mmi/core/key_steps.h"

namespace {

class GetTextViewer : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    saved = screen_state.txview;
  }
  void TearDown() override { screen_state.txview = saved; }
  void Load(const char* text, const int32_t* starts, int lines) {
    screen_state.txview = {lines, 40, 0, 0};
    screen_state.txview.text = text;
    screen_state.txview.length = static_cast<int32_t>(strlen(text));
    screen_state.txview.line_start = starts;
  }
  std::string Line(int o, int first_col = 0, int width = 10) {
    screen_state.txview.first_col = first_col;
    fld.o = static_cast<uint16_t>(o);
    fld.width = static_cast<uint8_t>(width);
    return Get(GEF_Get_txview_line);
  }
  txview_rec saved;
};

TEST_F(GetTextViewer, WindowLinesByFirstColumnAndWidth) {
  static const char text[] = "first line\nab\n0123456789ABCDEF\n";
  static const int32_t starts[] = {0, 11, 14};
  Load(text, starts, 3);
  EXPECT_FALSE(Is_stand_in(GEF_Get_txview_line));
  EXPECT_EQ(Line(1), "first line");
  EXPECT_EQ(Line(2), "ab");
  EXPECT_EQ(Line(3, 4, 5), "45678");
  EXPECT_EQ(Line(2, 3), "");  // the line ends before the window starts
  EXPECT_EQ(Line(4), "");     // past the last line
  screen_state.txview.first_line = 1;
  EXPECT_EQ(Line(1), "ab");
}

TEST_F(GetTextViewer, DoubleByteCharactersStayWhole) {
  static const char text[] =
      "a\x85\x41z\x86\x42"
      "end";
  static const int32_t starts[] = {0};
  Load(text, starts, 1);
  EXPECT_EQ(Line(1, 2, 10),
            " z\x86\x42"
            "end");  // the window starts inside a character
  EXPECT_EQ(Line(1, 0, 4), "a\x85\x41z");
  EXPECT_EQ(Line(1, 0, 5), "a\x85\x41z");  // the next character would cross the width
}

}  // namespace
