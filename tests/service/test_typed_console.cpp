// The session window's input line driven by key messages: typing, editing,
// the ten-entry history with Up and Down, running lines, the end of input.
#include <string>

#include "console_test_env.h"
#include "platform/terminal.h"
#include "service/session.h"
#include "service/typed_console.h"

namespace {

class Input_line : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    wnd = Create_input_line(0);
    ASSERT_NE(wnd, 0u);
  }
  void TearDown() override {
    Typed_console_end();
    Console_test::TearDown();
  }
  void Type(const std::string& text) {
    for (unsigned char c : text) Send_message(wnd, HM_CHAR, c, 0);
  }
  void Key(uint32_t key) { Send_message(wnd, HM_KEYDOWN, key, 0); }
  // Types a line and Enter; the output it gave.
  std::string Enter(const std::string& text) {
    Type(text);
    Key(KEY_RETURN);
    return Log_capture_take();
  }
  host_wnd wnd = 0;
};

TEST_F(Input_line, UpAndDownWalkTheHistoryRound) {
  // A fresh line: Up shows the last initial entry, Down the second.
  Key(KEY_UP);
  EXPECT_EQ(Input_line_text(), "HELP");
  Key(KEY_UP);
  EXPECT_EQ(Input_line_text(), "GETSECONDS");
  Key(KEY_DOWN);
  Key(KEY_DOWN);
  EXPECT_EQ(Input_line_text(), "");  // entry 0
  Key(KEY_DOWN);
  EXPECT_EQ(Input_line_text(), "CLS");
  Key(KEY_ESCAPE);
  EXPECT_EQ(Input_line_text(), "");
  // After a line ran, Up shows it first.
  Enter("PIDX 1002");
  Key(KEY_UP);
  EXPECT_EQ(Input_line_text(), "PIDX 1002");
  Key(KEY_RETURN);
  Key(KEY_UP);
  EXPECT_EQ(Input_line_text(), "PIDX 1002");  // still the newest, not remembered twice
  Key(KEY_UP);
  EXPECT_EQ(Input_line_text(), "HELP");
}

TEST_F(Input_line, EnteredLinesAreEchoedRunAndRememberedOnSuccess) {
  std::string out = Enter("PIDX 1002");
  EXPECT_EQ(out.rfind("\n>PIDX 1002\nDb_pidx(1002) = ", 0), 0u) << out;
  EXPECT_STREQ(session_state.cmd_history[0], "PIDX 1002");
  // Another case of a remembered line is not stored again; a failed one is
  // not stored at all; nor is an empty one.
  Enter("pidx 1002");
  Enter("NOSUCH");
  EXPECT_EQ(Msg_box_last().text, "Unknown command: NOSUCH");
  Enter("   ");
  EXPECT_EQ(session_state.cmd_history_next, 1);
  EXPECT_FALSE(Typed_console_end());  // one typed command failed
}

TEST_F(Input_line, ALineOverTheLimitIsRefusedNotCut) {
  // One history entry's worth runs; one character more runs nothing.
  const std::string fits = "VARS //" + std::string(CMD_HISTORY_TEXT - 1 - 7, 'x');
  std::string out = Enter(fits);
  EXPECT_NE(out.find("unit_type"), std::string::npos) << out;
  EXPECT_TRUE(Typed_console_end());
  wnd = Create_input_line(0);
  out = Enter(fits + "x");
  EXPECT_EQ(out.find("unit_type"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR: Input Line is too long (at most 150 characters)\n"), std::string::npos)
      << out;
  EXPECT_EQ(Input_line_text(), "");
  // Backspace brings a line back under the limit.
  Type(fits + "x");
  Key(KEY_BACK);
  out = Enter("");
  EXPECT_NE(out.find("unit_type"), std::string::npos) << out;
  EXPECT_FALSE(Typed_console_end());  // the refused line counts as a failed command
}

TEST_F(Input_line, EditingKeys) {
  Type("GETX");
  Key(KEY_BACK);
  Type("\x07\x1b\x7f\x01");  // control characters type nothing
  EXPECT_EQ(Input_line_text(), "GET");
  Type(std::string(200, 'a'));  // kept, to be refused whole at Enter
  EXPECT_EQ(Input_line_text().size(), 203u);
  Key(KEY_TAB);
  EXPECT_EQ(Input_line_text().size(), 203u);
  Key(KEY_ESCAPE);
  EXPECT_EQ(Input_line_text(), "");
  EXPECT_EQ(session_state.session_key, SESSION_KEY_ESC);  // the Esc poll sees it
  session_state.session_key = 0;
}

TEST_F(Input_line, EndOfInputActsAsLogoff) {
  Type("VA");
  Type("\x04");  // Ctrl-D on a line with text: nothing
  EXPECT_FALSE(Quit_requested());
  Key(KEY_ESCAPE);
  Type("\x04");
  EXPECT_TRUE(Quit_requested());
  Loop_reset();
  Shutdown_reset();
  wnd = Create_input_line(0);
  Send_message(wnd, HM_INPUT_END, 0, 0);
  EXPECT_TRUE(Quit_requested());
  EXPECT_TRUE(Typed_console_end());
}

}  // namespace
