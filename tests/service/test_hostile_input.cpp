// Hostile and careless console lines: numbers at the ends of their types,
// format directives, escape sequences, broken quotes and comments, huge index
// lists. None may crash or trip the sanitizers; each gets the result a user
// would expect.
#include <string>

#include "console_test_env.h"
#include "platform/terminal.h"
#include "service/commands.h"
#include "service/session.h"
#include "service/typed_console.h"
#include "slib/ktimer.h"

namespace {

// Feeds extreme console lines and raw keystrokes to the console and checks that each line succeeds
// or fails as its table entry says. The fixture runs on the virtual clock and owns a window whose
// procedure sets up the timer slots on creation and passes timer messages to the expiry handler.
// One test plays a long table in a single session, then switches the unit type and plays a second;
// the other drives an input line key by key.
intptr_t Timer_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

class Hostile : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Clock_use_virtual(true);
    timers = Window_create(Timer_window);
  }
  void TearDown() override {
    // An id other than -1 means a timer still runs, for instance when a test ended before its
    // STOPTIMER. It is stopped while the timer window still exists.
    if (console_state.test_timer_id != -1) Run("STOPTIMER");
    Window_destroy(timers);
    Clock_use_virtual(false);
    // MON lines such as MON 99999 change the monitor level, which outlives a test, so it goes back
    // to 0.
    Set_mon_level(0);
    Console_test::TearDown();
  }
  host_wnd timers = 0;
};

TEST_F(Hostile, LinesAtTheLimitsNeverCrashAndGetTheirResult) {
  // The two ends of a signed 32-bit integer, and over, which is one more than big and fits no such
  // integer.
  const std::string big = "2147483647", small = "-2147483648", over = "2147483648";
  struct hostile_case {
    std::string text;
    bool ok;
  };
  // The order counts, because the entries share one session: STARTTIMER with the largest number
  // leaves the timer that READTIMER reads and STOPTIMER ends. Some neighbours sit on either side
  // of a limit: GETTIME takes 4294967295 (2^32 - 1) but refuses 4294967296.
  const hostile_case cases[] = {
      // Numbers at and beyond the limits.
      {"MON " + small, false},
      {"MON " + big, false},
      {"MON 99999", true},
      {"MON -99999", true},
      {"MON 255 " + small + " " + big, true},
      {"TESTPARAM 1 " + big, false},
      {"TESTPARAM " + small, false},
      {"TESTPARAM abc def", false},
      {"STARTTIMER abc", false},
      {"STARTTIMER " + over, false},
      {"STARTTIMER " + big, true},
      {"READTIMER", true},
      {"STOPTIMER", true},
      {"PIDX " + small, true},
      {"PIDX " + big, true},
      {"CHECKBP " + small + " " + small + " " + big + " " + big, true},
      {"GETTIME 4294967295", true},
      {"GETTIME 4294967296", false},
      {"GETSECONDS " + big + " " + big + " " + big + " " + big + " " + big + " " + big, false},
      {"GETSECONDS " + small + " 1 2000 0 0 0", false},
      {"INI w320 " + over, false},
      {"INI h640=" + small, true},
      {"DIMLIST RK " + big, false},
      {"DIMLIST PRINT " + std::string(300, 'Q'), false},
      // Database calls with indices and values at the limits.
      {"GET 4828 " + small, false},
      {"GET 4828 " + big, false},
      {"GET 4828 RANGE " + small + " " + big, false},
      {"GET 4828 RANGE " + big + " " + small, false},
      {"GET " + small, false},
      {"GET " + big + " ALL ALL ALL ALL", false},
      {"PUT 4828 1 = " + big, false},
      {"PUT 4828 ALL = " + small, false},
      {"PUTF 4828 1 = 1e39", false},
      {"PUTF 4828 1 = 1/0", false},
      {"PUTB 4701 BPILIST 253 1 = 1", false},
      {"GET 4701 BPILIST " + big, false},
      {"GET 4701 BPILIST -5", false},
      {"GET 4828" +
           [] {
             // Three hundred indices after one parameter number, from a lambda called on the spot
             // inside the initializer.
             std::string s;
             for (int i = 0; i < 300; i++) s += " 1";
             return s;
           }(),
       false},
      {"PUTS 4829 = " + std::string(5000, 'z'), true},
      {"PUTS 4829 = \\0\\0\\0\\0", true},
      {"GETBP SI %s%n%x%p%d " + big, true},
      {"GETBP SI " + std::string(400, '%') + "d 1 2 3", false},
      // Format directives, escapes, quotes and comments in the text itself.
      {"%s%s%s%n", false},
      {"\x1b[2J\x1b]0;x\x07", false},
      {"\"unterminated", false},
      {"'", false},
      {"VARS /* never closed", true},
      {"VARS // comment \\", true},
      {"\\", false},
      {">", true},
      {"> > >", false},
      {std::string(60, 'Z'), false},
      {"VARS " + std::string(8000, 'a'), true},
      {"VARS " + std::string(8200, 'a'), false},
      {"PUT 1002 = " + std::string(3000, '9'), false},
      {"SEARCH " + std::string(2000, '%'), true},
      // View buffer writes at the ends of the numbers and with huge widths.
      {"VIEWNUM " + small + " " + small + " %d 1", true},
      {"VIEWNUM " + big + " 1 %d " + small, true},
      {"VIEWNUM -1 -" + big + " %x 1", true},
      {"VIEWNUM 1 " + big + " %c 65", true},
      {"VIEWNUM 1 1 %" + big + "d 1", true},
      {"VIEWSTR 1 1 %.99999999999s x", true},
      {"VIEWSTR 1 1 %s%n x", false},
      {"VIEW " + small, true},
      {"VIEW " + big, true},
      // Requests and node points with numbers at the limits.
      {"READQX " + big, false},
      {"RUNQX " + std::string(600, '%'), false},
      {"IMPORT /", false},
      {"EXEC " + std::string(300, 'x'), false},
  };
  for (const hostile_case& c : cases) {
    // Names the failing line in the report; the cut at 70 characters tames entries that are
    // thousands long.
    SCOPED_TRACE(c.text.substr(0, 70));
    Run(c.text, c.ok);
  }
  EXPECT_EQ(console_state.test_timer_id, -1);
  // Node point commands exist in the remote window only.
  unit_type = JX;
  const hostile_case remote[] = {
      {"READZMX " + big + " 1", false},
      {"READZMX 5 " + small, false},
      {"READRTC 3 " + big, false},
      {"WRITERTC 3 300 = " + over, false},
      {"WRITEZMX 3 20 = 1e39", false},
      {"WRITEZMX 3 20 = nan", false},
      {"FILECMD READ \"" + std::string(300, 'q'), false},
  };
  for (const hostile_case& c : remote) {
    SCOPED_TRACE(c.text.substr(0, 70));
    Run(c.text, c.ok);
  }
}

TEST_F(Hostile, TypedKeysNeverCrash) {
  host_wnd w = Create_input_line(0);
  // Later rounds start from whatever state the earlier ones left in the console.
  for (int round = 0; round < 3; round++) {
    for (uint32_t c = 0; c < 256; c++) {
      if (c == 4) continue;  // Ctrl-D would end the program
      Send_message(w, HM_CHAR, c, 0);
    }
    // The casts give the braced list one element type, which the range loop needs.
    for (uint32_t k : {uint32_t{KEY_UP}, uint32_t{KEY_DOWN}, uint32_t{KEY_BACK}, uint32_t{KEY_LEFT},
                       uint32_t{KEY_TAB}, uint32_t{KEY_DELETE}, 0u, 0xFFFFu})
      Send_message(w, HM_KEYDOWN, k, 0);
    // Escape must come before Return: it drops the leftover characters, which Return would
    // otherwise submit as a command.
    Send_message(w, HM_KEYDOWN, KEY_ESCAPE, 0);
    Send_message(w, HM_KEYDOWN, KEY_RETURN, 0);  // an empty line
  }
  EXPECT_FALSE(Quit_requested());
  Typed_console_end();
  // The session state is global, so the key is cleared for the tests that follow.
  session_state.session_key = 0;
}

}  // namespace
