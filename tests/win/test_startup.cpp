// Start-up of the program: the role token, the LOAD token, settings-file
// names, the window settings, the database directory and the display formats.
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "platform/profile.h"
#include "slib/monitor.h"
#include "win/options.h"
#include "win/sqx_name.h"
#include "win/unit_settings.h"
#include "win_test_env.h"

namespace {

using Startup = Win_test;

// Each row feeds one command line through the parser and checks the globals it leaves. In
// "JX.1.2.M.3" the first digit becomes the unit address 100 + 1 = 101, the second the QX address
// 2, the letter the port (L 0, E 1, F 2, M 3), and the optional last digit the instance. A
// lower-case letter, a two-digit field or a missing port letter rejects the whole token: the role
// falls back to QX and the text stays for the console.
TEST_F(Startup, RoleTokens) {
  struct role_case {
    const char* line;
    uint8_t role;
    int unit_addr, qx_addr, connport, instance;
    const char* lcd_key;
    const char* left;  // what the console then sees, blanks removed
  };
  const role_case cases[] = {
      {"", QX, 0, 0, 0, 0, "xLCDQX0", ""},
      {"JX.1.2.E", JX, 101, 2, 1, 0, "xLCD0", ""},
      {"  JX.1.2.M.3", JX, 101, 2, 3, 3, "xLCD3", ""},
      {"JX.0.9.L;HELP", JX, 100, 9, 0, 0, "xLCD0", ";HELP"},
      {"JX.3.4.F.2;HELP", JX, 103, 4, 2, 2, "xLCD2", ";HELP"},
      {"JX.1.2.e", QX, 0, 0, 0, 0, "xLCDQX0", "JX.1.2.e"},
      {"JX.12.2.E", QX, 0, 0, 0, 0, "xLCDQX0", "JX.12.2.E"},
      {"JX.1.2", QX, 0, 0, 0, 0, "xLCDQX0", "JX.1.2"},
      {"jx.1.2.E", QX, 0, 0, 0, 0, "xLCDQX0", "jx.1.2.E"},
  };
  for (const role_case& c : cases) {
    SCOPED_TRACE(c.line);
    // The rows share this global. "JX.3.4.F.2" leaves 2 in it, and the QX row after it expects 0.
    this_QX_connport = 0;
    ASSERT_TRUE(Set_command_line(c.line));
    Parse_command_line();
    // This has to follow the parse, because the settings that are read depend on the role in
    // unit_type.
    Read_window_settings(dir.c_str());
    EXPECT_EQ(unit_type, c.role);
    EXPECT_EQ(this_unit_addr, c.unit_addr);
    EXPECT_EQ(this_QX_addr, c.qx_addr);
    EXPECT_EQ(this_QX_connport, c.connport);
    EXPECT_EQ(startup_state.g_iJXiteration, c.instance);
    EXPECT_STREQ(startup_state.szINIxLCD, c.lcd_key);
    // Blanks are dropped before comparing, so the check does not depend on how many of them the
    // parser leaves where the token stood.
    std::string left;
    for (const char* p = startup_state.cmd_line_buf; *p; p++)
      if (*p != ' ') left += *p;
    EXPECT_EQ(left, c.left);
  }
}

// For "JX.1.2.E" the unit number in the titles is the QX address 2, while the digit that ends the
// settings keys is the instance, 0 here. Only the session title carries the port letter.
TEST_F(Startup, TitlesAndKeysByRole) {
  Set_command_line("");
  Parse_command_line();
  Read_window_settings(dir.c_str());
  EXPECT_STREQ(startup_state.szLcdDesc, "Sim Velkor");
  EXPECT_STREQ(startup_state.szSesDesc, "Sim Velkor (SESSION)");
  EXPECT_STREQ(startup_state.szLcdClass, "LCDQX");
  EXPECT_STREQ(startup_state.szINIhSes, "SessionHQX0");

  Set_command_line("JX.1.2.E");
  Parse_command_line();
  Read_window_settings(dir.c_str());
  EXPECT_STREQ(startup_state.szLcdDesc, "Win Velkor - Unit 2");
  EXPECT_STREQ(startup_state.szSesDesc, "Win Velkor - Unit 2 (SESSION) Conn:E");
  EXPECT_STREQ(startup_state.szSesClass, "SESSIONJX");
  EXPECT_STREQ(startup_state.szINIwSes, "SessionW0");
  EXPECT_STREQ(startup_state.szINIhLCD, "hLCD0");
}

// CMD_LINE_SIZE counts the terminating null, so a text of exactly that length is one character too
// long and CMD_LINE_SIZE - 1 is the longest that fits.
TEST_F(Startup, CommandLineThatDoesNotFitIsRefused) {
  std::string huge(CMD_LINE_SIZE, 'x');
  EXPECT_FALSE(Set_command_line(huge.c_str()));
  // A refused line leaves the buffer empty, not holding a cut-off command.
  EXPECT_STREQ(startup_state.cmd_line_buf, "");
  huge.resize(CMD_LINE_SIZE - 1);
  EXPECT_TRUE(Set_command_line(huge.c_str()));
}

// LOAD counts only as a whole word, in either case, so "LOADPARAMS" stays console text. A bare
// name ending in .SQX loads without the word, and "load abc" gets the extension added. The
// semicolon ends the name and is consumed with it. A bad name after LOAD is also removed, with one
// message box, so the commands behind it still reach the console; "abc.txt" without LOAD is not
// treated as a load at all.
TEST_F(Startup, LoadToken) {
  struct load_case {
    const char* line;
    const char* fname;
    const char* left;  // the rest of the buffer with leading blanks removed
    bool box;
  };
  const load_case cases[] = {
      {"LOAD abc.sqx", "ABC.SQX", "", false},
      {"LOADPARAMS", "", "LOADPARAMS", false},
      {"abc.SQX", "ABC.SQX", "", false},
      {"load abc", "ABC.SQX", "", false},
      {"LOAD x;HELP", "X.SQX", "HELP", false},
      {"LOAD abc.txt", "", "", true},
      {"LOAD abc.txt;VARS", "", "VARS", true},
      {"LOAD abcdefghi.sqx", "", "", true},
      {"HELP", "", "HELP", false},
      {"abc.txt; VARS", "", "abc.txt; VARS", false},
  };
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.line);
    Msg_box_reset();
    // "LOADPARAMS" expects an empty name right after a row that expects ABC.SQX, so a leftover
    // name must not survive between rows.
    db_startup_state.load_fname12[0] = '\0';
    Set_command_line(c.line);
    Handle_load_token();
    EXPECT_STREQ(db_startup_state.load_fname12, c.fname);
    const char* p = startup_state.cmd_line_buf;
    while (*p == ' ') p++;
    EXPECT_STREQ(p, c.left);
    EXPECT_EQ(Msg_box_count(), c.box ? 1 : 0);
  }
  // Repeats a failing row outside the table to check the result code, the flag and the box's
  // wording, which shows the name as it was typed.
  Set_command_line("LOAD abc.txt");
  EXPECT_EQ(Handle_load_token(), LOAD_TOKEN_FAILED);
  EXPECT_EQ(Msg_box_last().caption, "Sim QX Startup Error");
  EXPECT_EQ(Msg_box_last().text, "Cannot LOAD file: abc.txt");
  EXPECT_EQ(db_startup_state.named_load_failed, 1);
}

// The outcome of each kind of LOAD: in the work buffer, or as the word after
// a LOAD word of the program's arguments (kept whole, blanks and all).
TEST_F(Startup, LoadTokenOutcomes) {
  struct outcome_case {
    const char* line;
    // Null and "" differ: "" is a LOAD word with no name after it and gives LOAD_TOKEN_NO_NAME.
    const char* word;  // null: no LOAD word
    int result;
    const char* fname;
    const char* left;
  };
  // A name taken from the arguments leaves the work buffer alone, so "GET 1002" survives in those
  // rows. Since that word is kept whole, "a b" fails instead of being cut at the blank and loading
  // A.SQX.
  const outcome_case cases[] = {
      {"GET 1002", nullptr, LOAD_TOKEN_NONE, "", "GET 1002"},
      {"LOAD x;GET 1002", nullptr, LOAD_TOKEN_NAMED, "X.SQX", "GET 1002"},
      {"LOAD", nullptr, LOAD_TOKEN_NO_NAME, "", ""},
      {"load ;GET 1002", nullptr, LOAD_TOKEN_NO_NAME, "", "GET 1002"},
      {"GET 1002", "x", LOAD_TOKEN_NAMED, "X.SQX", "GET 1002"},
      {"GET 1002", "a b", LOAD_TOKEN_FAILED, "", "GET 1002"},
      {"", "/tmp/x.sqx", LOAD_TOKEN_NAMED, "X.SQX", ""},
      {"GET 1002", " \t", LOAD_TOKEN_NO_NAME, "", "GET 1002"},
      {"GET 1002", "", LOAD_TOKEN_NO_NAME, "", "GET 1002"},
  };
  for (const outcome_case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + (c.word ? c.word : "-"));
    Msg_box_reset();
    db_startup_state.load_fname12[0] = '\0';
    // The row after a failed load expects 0 here, so the flag is cleared each time.
    db_startup_state.named_load_failed = 0;
    Set_command_line(c.line);
    Set_load_word(c.word);
    EXPECT_EQ(Handle_load_token(), c.result);
    EXPECT_STREQ(db_startup_state.load_fname12, c.fname);
    // A missing name is not a failure: it sets no flag and shows no box.
    EXPECT_EQ(db_startup_state.named_load_failed, c.result == LOAD_TOKEN_FAILED ? 1 : 0);
    EXPECT_EQ(Msg_box_count(), c.result == LOAD_TOKEN_FAILED ? 1 : 0);
    const char* p = startup_state.cmd_line_buf;
    while (*p == ' ') p++;
    EXPECT_STREQ(p, c.left);
  }
  db_startup_state.named_load_failed = 0;
}

// The directory is stripped for both kinds of slash, the text ends at a blank, and the base name
// may have at most eight characters. The extension must be all lower or all upper case, so
// "abc.Sqx" is refused. A refused name gives an empty string.
TEST(SqxName, Normalise) {
  struct name_case {
    const char* in;
    bool ext;
    const char* out;
  };
  const name_case cases[] = {
      {"abc.sqx", true, "ABC.SQX"},
      {"abcdefgh.SQX", true, "ABCDEFGH.SQX"},
      {"abcdefghi.sqx", true, ""},
      {"abc.Sqx", true, ""},
      {"abc.sqx2", true, ""},
      {"abc.txt", true, ""},
      {"abc", false, "ABC"},
      {"  c:\\data\\zz-00012.sqx", true, "ZZ-00012.SQX"},
      {"/tmp/dir/store.sqx", true, "STORE.SQX"},
      {"abc def", true, "ABC.SQX"},
      {"", true, ""},
      {".sqx", true, ""},
  };
  for (const name_case& c : cases) {
    char out[SQX_NAME_SIZE];
    // Filled with non-null bytes so that the rows expecting "" prove the function writes the
    // terminator itself; a zeroed buffer would pass even if left untouched.
    memset(out, 'x', sizeof out);
    Normalise_sqx_name(out, c.in, c.ext);
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

// Out-of-range values do not reach the database: 7 comes out as 1 and -1 as 0, while 4 and 3 are
// in range and pass unchanged.
TEST_F(Startup, FormatSettingsAreRangeCheckedIntoTheDatabase) {
  Write_ini("[Zud AD]\nPresFormat=7\nTimeFormat=-1\nTempFormat=4\nDateFormat=3\nTendRight=5\n");
  Set_command_line("");
  Parse_command_line();
  Read_window_settings(dir.c_str());
  // The defaults come first, since filling them after the copy would overwrite the values taken
  // from the file.
  Db_fill_all_defaults();
  Copy_format_settings();
  EXPECT_EQ(Db_raw_get(syst_mmiunits_pres), 1);
  EXPECT_EQ(Db_raw_get(syst_mmiunits_time), 0);
  EXPECT_EQ(Db_raw_get(syst_mmiunits_temp), 4);
  EXPECT_EQ(Db_raw_get(syst_mmiunits_date), 3);
  EXPECT_EQ(settings_state.ini_TendRight.value, 1);
  // MonReads is not in the file, so this is the value a missing key gets.
  EXPECT_EQ(settings_state.ini_MonReads.value, 1);
  EXPECT_EQ(MonReads, 1);
  // Reading settings never writes the file.
  EXPECT_EQ(Read_ini(),
            "[Zud AD]\nPresFormat=7\nTimeFormat=-1\nTempFormat=4\nDateFormat=3\nTendRight=5\n");
}

TEST_F(Startup, SettingsFileIsReadOnceForAllItsKeys) {
  Write_ini(
      "[Zud AD]\nMonReads=0\nPresFormat=2\nBrowseParam=1002\n[QX Options]\nlfHeight=12\n"
      "ClockOffsetUtc=0\n[Telvio]\nSimDbPath=" +
      dir + "\n");
  // An old modification time: a file changed just now is rightly read again.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  // This must come after Write_ini, because writing the file sets a new modification time.
  ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/TELVIO.INI").c_str(), old, 0), 0);
  // The counter runs on across tests, so only its increase is compared.
  int before = Profile_reads();
  Set_command_line("");
  Parse_command_line();
  // Called without a path so that the directory comes from SimDbPath in the same file.
  Read_window_settings();
  Read_unit_settings();
  Db_fill_all_defaults();
  Copy_format_settings();
  Copy_navigation_settings();
  EXPECT_EQ(Profile_reads() - before, 1);
  EXPECT_EQ(MonReads, 0);
  EXPECT_EQ(options_state.lcd_font.height, 12);
  EXPECT_EQ(std::string(szDbPath), dir + "/");
  MonReads = 1;
}

TEST_F(Startup, MonitorSwitchesAndLanguageFromSettings) {
  Write_ini("[Zud AD]\nMonReads=0\nMonWrites=0\nLanguage=4\n");
  Read_window_settings(dir.c_str());
  EXPECT_EQ(MonReads, 0);
  EXPECT_EQ(MonWrites, 0);
  // The setting keeps the number from the file; only the value handed on is exchanged.
  EXPECT_EQ(sram_language, 6);  // 4 and 6 are exchanged
  EXPECT_EQ(settings_state.ini_Language.value, 4);
  Write_ini("[Zud AD]\nLanguage=9\n");
  Reset_ini_settings();
  Read_window_settings(dir.c_str());
  // 9 is out of range and falls back to 0.
  EXPECT_EQ(sram_language, 0);
  // Both switches are globals that this test turned off, so they are put back on for the tests
  // that follow.
  MonReads = MonWrites = 1;
}

TEST_F(Startup, BrowseSettings) {
  // Missing: the setting takes the browser's value.
  Read_window_settings(dir.c_str());
  EXPECT_EQ(settings_state.ini_BrowseParam.value, BROWSE_PNUM_INITIAL);
  EXPECT_EQ(browse_state.alt_browse_pnum, BROWSE_PNUM_INITIAL);
  // A parameter the dictionary knows, a diagnostic view number, and one that
  // names nothing (kept in the setting, not used).
  Write_ini("[Zud AD]\nBrowseParam=1002\nWatchParam=999\nWatchOption=3\n");
  Reset_ini_settings();
  Read_window_settings(dir.c_str());
  EXPECT_EQ(browse_state.alt_browse_pnum, 1002);
  // 999 is the number that names nothing, so the screen keeps its initial parameter.
  EXPECT_EQ(screen_state.alt_watch_pnum, BROWSE_PNUM_INITIAL);
  EXPECT_EQ(settings_state.ini_WatchParam.value, 999);
  EXPECT_EQ(screen_state.alt_watch_option, 3);
  Write_ini("[Zud AD]\nBrowseParam=5\n");
  Reset_ini_settings();
  Read_window_settings(dir.c_str());
  EXPECT_EQ(browse_state.alt_browse_pnum, 5);
}

TEST_F(Startup, DatabaseDirectory) {
  // From the settings file, with the separator added.
  std::string db = dir + "/db";
  // The directory must exist, or the path is rejected with a box. The quotes keep a blank in the
  // path from splitting it.
  ASSERT_EQ(system(("mkdir -p '" + db + "'").c_str()), 0);
  Write_ini("[Telvio]\nSimDbPath=" + db + "\n");
  Read_window_settings();
  EXPECT_EQ(std::string(szDbPath), db + "/");
  EXPECT_EQ(Msg_box_count(), 0);
  // The remote-window role reads its own key; without it, the current directory.
  unit_type = JX;
  Read_window_settings();
  // The file holds only SimDbPath, which this role does not read.
  EXPECT_STREQ(szDbPath, "./");
  unit_type = QX;
  // A directory that does not exist: the box, then the current directory.
  Read_window_settings((dir + "/missing").c_str());
  EXPECT_EQ(Msg_box_last().text, "Invalid Database Path: " + dir + "/missing");
  EXPECT_STREQ(szDbPath, "./");
  // Over 259 characters: cut before the separator is added.
  std::string longp = "/" + std::string(300, 'a');
  Read_window_settings(longp.c_str());
  EXPECT_STREQ(szDbPath, "./");
  // The path has 301 characters; the box shows the 259 that remain after the cut.
  EXPECT_EQ(Msg_box_last().text.size(), strlen("Invalid Database Path: ") + 259);
}

// Colours are stored with red in the low byte, so 255 is pure red, 65280 (0xFF00) pure green and
// 0x800000 navy.
TEST_F(Startup, ColourAndFontOptionsByRole) {
  Read_window_settings(dir.c_str());
  EXPECT_EQ(options_state.crFgMmi, 0x800000u);  // navy on light grey in the unit role
  EXPECT_EQ(options_state.crBgMmi, 0xC0C0C0u);
  EXPECT_EQ(options_state.crBgAlt, 0xFFFF00u);
  EXPECT_EQ(options_state.crFg, options_state.crFgMmi);
  EXPECT_EQ(options_state.crLine[1], 0x00FFFFu);
  EXPECT_STREQ(options_state.lcd_font.face, "Courier");
  EXPECT_EQ(options_state.lcd_font.weight, 400);
  // Both text colour keys are present to show that each role picks its own. The 45-character face
  // name is cut to 31, and cr16 lands in crCustom[15] because the keys count from 1.
  Write_ini("[QX Options]\ncrMmiText=255\ncrMmiTextQX=65280\nlfFaceName=" + std::string(45, 'F') +
            "\ncr16=7\nColorIcons=0\n");
  Read_window_settings(dir.c_str());
  EXPECT_EQ(options_state.crFgMmi, 65280u);
  EXPECT_EQ(options_state.crCustom[15], 7u);
  EXPECT_EQ(options_state.clrIcons, 0);
  EXPECT_EQ(std::string(options_state.lcd_font.face), std::string(31, 'F'));
  unit_type = JX;
  Read_window_settings(dir.c_str());
  EXPECT_EQ(options_state.crFgMmi, 255u);  // the remote window's own key
  EXPECT_EQ(options_state.crBgMmi, 0xFFFFFFu);
  unit_type = QX;
  options_state.lcd_font.weight = 700;
  ASSERT_TRUE(Write_font_weight());
  // The newline in the search text makes sure the value is exactly 700.
  EXPECT_NE(Read_ini().find("lfWeight=700\n"), std::string::npos);
}

}  // namespace
