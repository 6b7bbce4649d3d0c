// The service screens 6..13 by their keys and what they draw.
#include <cstring>
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/objects/screen_rec.h"
#include "service/svc_code.h"
#include "slib/phrase.h"
#include "slib/view_buf.h"
#include "tests/service/svc_test_env.h"
#include "win/options.h"

namespace {

using Svc_screens = Svc_test;

// The switch alone is not enough for tests that read rows; the pass of Run_svc_key after it draws
// the new screen.
void Open(int screen) {
  Svc_goto_screen(screen);
  Run_svc_key();
}

TEST_F(Svc_screens, CharacterSetStepsAndWrapsAndTakesTypedCodes) {
  Open(9);
  struct key_case {
    int start;
    std::initializer_list<int> keys;
    int code;
  };
  // Steps wrap between 0 and 255. A typed digit that would take the number above 255 is refused
  // and the code so far stays: 300 ends as 30 and 256 as 25.
  const key_case cases[] = {
      {0, {KEY_LEFT}, 255},     {255, {KEY_RIGHT}, 0},      {10, {KEY_UP, KEY_UP}, 8},
      {10, {KEY_DOWN}, 11},     {0, {'3', '0', '0'}, 30},   {0, {'2', '5', '5'}, 255},
      {0, {'2', '5', '6'}, 25}, {7, {KEY_RCLICK_SHIFT}, 6},
  };
  for (const key_case& c : cases) {
    svc_state.charset_code = c.start;
    // These hold the number being typed. Left over from the case before, they would join its
    // digits to the new ones.
    svc_state.alt_val = svc_state.alt_digits = 0;
    Keys(c.keys);
    EXPECT_EQ(svc_state.charset_code, c.code) << c.start;
  }
  svc_state.charset_code = 'A';
  Run_svc_key();
  EXPECT_EQ(Row(0).substr(0, 19), "Character code:  65");
  EXPECT_EQ(Row(6).substr(0, 9), "64:   @ A");  // 'A' at column 6 + 2 * 1
  for (int r = 19; r <= 22; r++) EXPECT_EQ(Row(r), std::string(40, 'A')) << r;
}

TEST_F(Svc_screens, ClearAsksAndAnswersByStateAndLevel) {
  // Level 1 is too low for the audit trail but does not stop the output from being cleared further
  // down.
  Db_putval(1, syst_auth_level, 1);
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(svc_state.alts, 10);
  // clear_state follows the dialogue: -1 is the menu, 10 the question, 11 the entry of the code
  // and 12 the answer to that code. The question starts on No, so Enter alone clears nothing;
  // Right or +/- changes it to Yes.
  Keys({KEY_UP, KEY_ENTER});  // "Audit Trail..."
  EXPECT_EQ(svc_state.clear_state, 10);
  EXPECT_EQ(Row(11).substr(0, 28), "OK to Clear Audit Trail? No ");
  Keys({KEY_RIGHT, KEY_ENTER});
  EXPECT_EQ(Row(11).substr(0, 35), "Not authorized (must be Supervisor)");
  EXPECT_EQ(Row(13).substr(0, 39), "NOT Cleared -- hit enter to continue...");
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.clear_state, -1);

  // Gives the output something to lose, so that the length of 0 below is the work of the command.
  View_printf(0, 0, "%s", "some lines\nof output\n");
  Keys({KEY_DOWN, KEY_ENTER, KEY_PM, KEY_ENTER});  // "Output...", Yes
  EXPECT_EQ(alt_view_len, 0);
  EXPECT_EQ(Row(13).substr(0, 35), "Cleared -- hit enter to continue...");
  Keys({KEY_ENTER});

  // "Database..." without a clearing code: no code clears.
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_RIGHT, KEY_ENTER});
  EXPECT_EQ(svc_state.clear_state, 11);
  Text_keys("68203");
  EXPECT_EQ(Row(13).substr(0, 31), "Enter authorization code: 68203");
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.clear_state, 12);
  EXPECT_EQ(Row(13).substr(0, 39), "NOT Cleared -- hit enter to continue...");
  Keys({KEY_ENTER});

  // "Latest Error" and "Modem Log" act at once, without a question.
  Keys({KEY_UP});  // from "Database..." to "Latest Error"
  ASSERT_EQ(svc_state.altf, 3);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.clear_state, -1);
  // "Output..." is item 1 and "Audit Trail..." item 8. Four steps down from item 3 reach 7, and
  // two more pass 8 and wrap round to 1.
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(svc_state.altf, 7);
  EXPECT_EQ(svc_state.clear_state, -1);
  Keys({KEY_DOWN, KEY_DOWN});  // round to "Output..."

  // Esc on a confirmation leaves the state; entering again starts in the menu.
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.clear_state, 10);
  Keys({KEY_ESC});
  EXPECT_EQ(svc_state.alts, 1);
  EXPECT_EQ(svc_state.altf, 4);
  EXPECT_EQ(svc_state.clear_state, 10);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 10);
  EXPECT_EQ(svc_state.clear_state, -1);
}

TEST_F(Svc_screens, CodesComeOnlyFromFiveDigitSettings) {
  struct code_case {
    const char* value;
    int32_t code;
    bool logged;
  };
  // A setting counts only when it is exactly five digits; otherwise the code is -1. Leading zeros
  // count as digits, so "00042" is 42, while " 1357" has five characters but is refused for its
  // blank. An empty setting is simply unset and logs nothing, but a malformed one is reported.
  const code_case cases[] = {{"", -1, false},    {"13579", 13579, false}, {"00042", 42, false},
                             {"1357", -1, true}, {"135790", -1, true},    {"13a79", -1, true},
                             {" 1357", -1, true}};
  for (const code_case& c : cases) {
    SCOPED_TRACE(c.value);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the settings are read.
    std::ofstream(dir + "/TELVIO.INI")
        << "[Zud AD]\nServiceCode=" << c.value << "\nClearDbCode=" << c.value << "\n";
    Forget_service_codes();
    // Empties the log, so that the text taken later comes from these two reads only.
    Log_capture_take();
    EXPECT_EQ(Service_code_setting(), c.code);
    EXPECT_EQ(Clear_db_code_setting(), c.code);
    const std::string log = Log_capture_take();
    EXPECT_EQ(log.find("ServiceCode") != std::string::npos, c.logged) << log;
    // An empty search string would be found in any log, so the empty setting looks for a byte that
    // the log does not hold.
    EXPECT_EQ(log.find(c.value[0] ? c.value : "\x01"), std::string::npos);  // never printed
  }
  std::remove((dir + "/TELVIO.INI").c_str());
  Forget_service_codes();
}

TEST_F(Svc_screens, ResetOffersNothingInTheUnitRole) {
  Open(11);
  EXPECT_EQ(Row(2), std::string(40, ' '));
  // The message fills all 40 columns, which is why the whole row can be compared.
  EXPECT_EQ(Row(4), "Reset Unit is not applicable in Sim Velk");
  EXPECT_EQ(Row(6), std::string(40, ' '));
  EXPECT_EQ(Row(8).substr(0, 20), "Press ESC to Cancel ");
  Keys({KEY_F2, 3, 4});
  EXPECT_EQ(Row(8).substr(0, 19), "Press ESC to Cancel");
}

TEST_F(Svc_screens, CommandsReportThatTheModeCannotBeSwitched) {
  Open(13);
  EXPECT_EQ(svc_state.lxmmi_state, -1);
  Keys({KEY_ENTER});
  Text_keys("123");
  // The code is shown right-aligned in five cells, so three digits have two blanks before them.
  EXPECT_EQ(Row(10).substr(0, 31), "Enter authorization code:   123");
  Keys({KEY_ENTER});
  EXPECT_EQ(Row(11).substr(0, 39), "NOT Enabled -- hit enter to continue...");
  // The first Enter leaves the result message, and only then do Down and Enter act on the menu
  // again.
  Keys({KEY_ENTER, KEY_DOWN, KEY_ENTER});  // "Disable LXMMI..." answers at once
  EXPECT_EQ(svc_state.lxmmi_state, 3);
  EXPECT_EQ(Row(1).substr(0, 16), "Disable LXMMI...");
}

TEST_F(Svc_screens, ViewOutputPagesByRowAndColumn) {
  View_printf(-1, -1, "%s", "");
  View_printf(3, 1, "%s", "Hello");
  Open(12);
  EXPECT_EQ(Row(0).substr(0, 11), "View Output");
  EXPECT_EQ(Row(1), std::string(40, '_'));
  // Output starts on screen row 2, below the title and the rule. With output row 1 at the top,
  // output row 3 appears on screen row 4.
  EXPECT_EQ(Row(4).substr(0, 6), "Hello ");
  struct page_case {
    int start_row;
    std::initializer_list<int> keys;
    int row, col;
  };
  // A page is 22 rows or 40 columns, so PgDn takes row 1 to 23 and column 1 to 41. Rows stay
  // within 1 and 99999: PgUp from 10 gives 1. The paging keys act on the field under the cursor,
  // but Up and Down move the row even from Col, so in the last case Up stays at 1 and Down gives
  // 2.
  const page_case cases[] = {
      {1, {KEY_PGDN}, 23, 1},
      {30, {KEY_PGUP}, 8, 1},
      {10, {KEY_PGUP}, 1, 1},
      {99999, {KEY_DOWN}, 99999, 1},
      {1, {'5'}, 5, 1},
      {1, {'1', '2'}, 12, 1},
      {1, {KEY_RIGHT, KEY_RIGHT}, 1, 2},  // onto Col, then one column on
      {1, {KEY_RIGHT, KEY_PGDN, KEY_UP, KEY_DOWN}, 2, 41},
  };
  for (const page_case& c : cases) {
    Svc_goto_screen(12);
    // The live item and the one the screen remembers are set together, to the row field, so each
    // case starts there wherever the last one ended.
    svc_screens[12].current = svc_state.altf = 4;
    svc_state.alt_view_toprow = c.start_row;
    svc_state.alt_view_leftcol = 1;
    Keys(c.keys);
    EXPECT_EQ(svc_state.alt_view_toprow, c.row) << c.start_row;
    EXPECT_EQ(svc_state.alt_view_leftcol, c.col) << c.start_row;
  }
  svc_state.alt_view_toprow = 3;
  svc_state.alt_view_leftcol = 2;
  Run_svc_key();
  EXPECT_EQ(Row(2).substr(0, 5), "ello ");
}

TEST_F(Svc_screens, WatchMenuTakesTheOptionOnTheMove) {
  Open(8);
  EXPECT_EQ(svc_state.altf, 1);  // "Off"
  Keys({KEY_UP});                // wraps to "Parameter..."
  // The option changes as soon as the cursor lands on an item, without Enter, and Esc does not
  // take it back.
  EXPECT_EQ(screen_state.alt_watch_option, 4);
  Keys({KEY_UP, KEY_UP});
  EXPECT_EQ(screen_state.alt_watch_option, -3);
  Keys({KEY_ESC});
  Open(8);
  EXPECT_EQ(svc_state.altf, 3);  // the item of the option in effect
}

// The screen ids of the build's screens in key order: first, second, last.
struct screen_span {
  int first, second, last;
};
screen_span Screens() {
  screen_span s{0, 0, 0};
  // Ids without a record are skipped. A member still 0 means not found yet, and last is
  // overwritten until the loop ends.
  for (int id = FIRST_SCN; id < FIRST_LIS; id++) {
    if (!Get_screen_rec(id)) continue;
    if (!s.first) s.first = id;
    else if (!s.second) s.second = id;
    s.last = id;
  }
  return s;
}

// Gives the number a screen is browsed by: 12 and 502 make 120502. The id must have a record, as
// the result of the lookup is used unchecked.
int32_t Key(int id) {
  const screen_rec* s = Get_screen_rec(id);
  return s->nn * 10000 + s->nnnn;
}

TEST_F(Svc_screens, ScreenBrowserShowsTheHeaderAndWrapsAtTheEnds) {
  browse_state.alt_browse_snum = 1;
  Open(6);
  const screen_rec* main_menu = Get_screen_rec(Find_screen_moi(1));
  ASSERT_NE(main_menu, nullptr);
  // Each array takes the fields of one screen, and the unpack calls are given no size, so a screen
  // may have at most 256 of either kind.
  static v_fld v[256];
  static f_fld f[256];
  Unpack_v_flds(v, main_menu);
  Unpack_f_flds(f, main_menu);
  // The browser's header line goes to row 0 unless the screen has a field of its own there; then
  // it moves to row 23.
  bool on_row0 = false;
  for (int i = 0; i < main_menu->v_count; i++) on_row0 |= v[i].row == 0;
  for (int i = 0; i < main_menu->f_count; i++) on_row0 |= f[i].row == 0;
  EXPECT_EQ(Row(on_row0 ? 23 : 0).substr(0, 18), "00-0001G Main Menu");
  EXPECT_EQ(Attr(0, on_row0 ? 23 : 0), 18);  // the number field is current
  // The title is an editable-looking fixed field: box code 2, or 3 when that
  // box's colour is the text colour.
  ASSERT_EQ(f[0].attr, 1);
  const int title_col = static_cast<int>(Row(f[0].row).find("Main Menu"));
  EXPECT_EQ(Attr(title_col, f[0].row), 20);
  // Making the line colour equal to the text colour forces the other box code, and the attribute
  // goes from 20 to 21.
  options_state.crLine[0] = options_state.crFg;
  Run_svc_key();
  EXPECT_EQ(Attr(title_col, f[0].row), 21);
  // Loads the options again, so that the changed colour does not reach the checks that follow.
  Read_options();

  const screen_span s = Screens();
  struct step_case {
    int from;
    int key;
    int to;
  };
  // Screens without a neighbour in the chosen direction wrap: forward from the last gives the
  // first, and back from the first gives the last.
  const step_case cases[] = {
      {s.last, KEY_PGDN, s.first},    {s.last, KEY_RIGHT, s.first},  {s.first, KEY_LEFT, s.last},
      {s.first, KEY_RIGHT, s.second}, {s.second, KEY_LEFT, s.first},
  };
  for (const step_case& c : cases) {
    browse_state.alt_browse_snum = Key(c.from);
    svc_state.alt_val = svc_state.alt_digits = 0;
    Keys({c.key});
    EXPECT_EQ(browse_state.alt_browse_snum, Key(c.to)) << Key(c.from) << " " << c.key;
  }
  // Enter opens the list page on the same screen, and back.
  browse_state.alt_browse_snum = 1;
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 7);
  EXPECT_EQ(Row(0).substr(0, 7), "00-0001");
  Keys({KEY_DOWN});  // the next screen on the list page
  EXPECT_EQ(browse_state.alt_browse_snum, Key(s.second));
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 6);
  browse_state.alt_browse_snum = 1;
  // A screen number has six digits. Five zeros are still incomplete and leave screen 1 in place;
  // the 2 completes 000002, which is taken only if that screen exists.
  Text_keys("00000");
  EXPECT_EQ(browse_state.alt_browse_snum, 1);
  Text_keys("2");
  EXPECT_EQ(browse_state.alt_browse_snum, Find_screen_moi(2) > 0 ? 2 : 1);
}

TEST_F(Svc_screens, ScreenBrowserSamplesFieldsByToken) {
  // The first editable integer field wide enough for the sample, on a row
  // of its own below row 0.
  int screen = 0, field = -1;
  static v_fld v[256];
  // The search ends with the first match and before another screen is unpacked, so v still holds
  // the fields of the screen found.
  for (int id = FIRST_SCN; id < FIRST_LIS && field < 0; id++) {
    const screen_rec* r = Get_screen_rec(id);
    if (!r) continue;
    Unpack_v_flds(v, r);
    for (int i = 0; i < r->v_count; i++)
      if (v[i].token == TKN_INT && v[i].width >= 5 && v[i].width <= 40 && v[i].row > 0 &&
          v[i].justify < 3) {
        screen = Key(id), field = i;
        break;
      }
  }
  ASSERT_GE(field, 0);
  browse_state.alt_browse_snum = screen;
  Open(6);
  const v_fld& fld = v[field];
  EXPECT_NE(Row(fld.row).substr(fld.col, fld.width).find("54321"), std::string::npos)
      << Row(fld.row);
  // Justification can shift the sample within its field, so the attribute is read where the digits
  // really stand.
  const int c = static_cast<int>(Row(fld.row).find("54321", fld.col));
  EXPECT_EQ(Attr(c, fld.row), fld.attr == 1 ? 20 : 0);  // editable box code 2, else boxed plain
  // The cursor walks onto the field by its index and highlights it.
  screen_state.goto_location = field + 1;
  Keys({KEY_GOTO});
  EXPECT_EQ(svc_state.altf, field + 1);
  EXPECT_EQ(Attr(c, fld.row), 18);
  Keys({KEY_PGUP});
  // PgUp may need two presses to get back to the number. The second is sent only if needed,
  // because on the number paging changes the screen, as PgDn does in the test above.
  if (svc_state.altf != 0) Keys({KEY_PGUP});
  EXPECT_EQ(svc_state.altf, 0);
  EXPECT_EQ(browse_state.alt_browse_snum, screen);
}

}  // namespace

namespace {

TEST_F(Svc_screens, ConsoleCommandsCloseTheScreensAndPrintTheDateCode) {
  char code[16];
  // The command prints the date code with leading zeros, always five digits wide, and a line
  // break.
  snprintf(code, sizeof code, "%05ld\n", Service_access_code());
  EXPECT_EQ(Run("PASSQX"), code);
  const std::string help = Run("HELP");
  const size_t browse = help.find("BROWSEPARAM    (display data"),
               cancel = help.find("CANCELALTMODE  (call MMI function Cancel_alt_mode)\n"),
               check = help.find("CHECKBP     param_num");
  ASSERT_NE(cancel, std::string::npos);
  // A missing entry would give npos, the largest value, and fail this comparison.
  EXPECT_LT(browse, cancel);
  EXPECT_LT(cancel, check);
  // The command works but is left out of the help.
  EXPECT_EQ(help.find("PASSQX"), std::string::npos);

  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_UP});  // the watch menu, "Parameter..."
  EXPECT_EQ(screen_state.alt_watch_option, 4);
  // Set by hand, so that the 0 expected below can only come from the command.
  screen_state.back_door_open = 1;
  Run("CANCELALTMODE");
  EXPECT_EQ(screen_state.alt_watch_option, -1);
  EXPECT_EQ(svc_state.alt_lcd_mode, 0);
  EXPECT_EQ(lcd_state.lcd_cur_page, &lcd_state.lcd_pages[0]);
  EXPECT_EQ(screen_state.back_door_open, 0);
  EXPECT_EQ(svc_state.alts, 1);
  EXPECT_EQ(svc_state.altf, 0);
  // The watch menu's remembered item goes back to "Off" as well, to match the option of -1.
  EXPECT_EQ(svc_screens[8].current, 1);
}

}  // namespace

namespace {

TEST_F(Svc_screens, BrowsedFieldsShowASampleByToken) {
  struct sample_case {
    int token;
    uint16_t phrase;
    const char* want;
  };
  // The token picks the sample, but a phrase number other than 0 comes first: the last case has
  // the token of the first and shows phrase 1 instead of "TBD".
  const sample_case cases[] = {
      {TKN_STRING, 0, "TBD"},        {TKN_LIST, 0, "List"},
      {TKN_DYNLIST, 0, "DynList"},   {TKN_INT, 0, "54321"},
      {TKN_FLOAT, 0, "-123.5"},      {TKN_BDPT, 0, "BD-M.P"},
      {TKN_TIME, 0, "12:30 AM"},     {TKN_DURATION, 0, "+01:35"},
      {TKN_ONOFF_STR, 0, "ABCDEFG"}, {TKN_MASKED, 0, "?????"},
      {TKN_FX, 0, "?????"},          {TKN_STRING, 1, Get_phrase(1)},  // the field's own phrase
  };
  for (const sample_case& c : cases) {
    // All other members start at zero, so only the token and the phrase can decide the text.
    v_fld v{};
    v.token = static_cast<uint8_t>(c.token);
    v.phrase = c.phrase;
    EXPECT_STREQ(Browse_sample_text(v), c.want) << c.token;
  }
}

}  // namespace
