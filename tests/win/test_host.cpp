// Message boxes, the settings records and shutdown.
#include <algorithm>
#include <cstring>
#include <string>

#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "slib/db_ready.h"
#include "win/host.h"
#include "win_test_env.h"

namespace {

using Host = Win_test;

// A text that starts with "@" brings its own caption, up to the first line break. For other texts
// the owner window decides the caption.
TEST_F(Host, MessageBoxCaptions) {
  struct box_case {
    host_wnd owner;
    const char* text;
    const char* caption;
    const char* body;
  };
  Init_moi_names();  // the caption without owner is a phrase
  // These handles are plain numbers and no window stands behind them; it is enough that an owner
  // in the table equals one of them.
  startup_state.hwndLcd = 7;
  startup_state.hwndSession = 9;
  Msg_box_set_session_windows(9, 10, 11);
  // Only the first line break splits: "@\nx\ny" has an empty caption and keeps "x\ny" as its body.
  // "@Title" has no break, so its body is empty.
  const box_case cases[] = {
      {0, "@Title\nBody", "Title", "Body"},
      {7, "@Title", "Title", ""},
      {0, "Body", "Corvane Automatic Controls", "Body"},
      {7, "Body", "Sim Velkor", "Body"},
      {10, "Body", "Sim Velkor (SESSION)", "Body"},
      {0, "@\nx\ny", "", "x\ny"},
  };
  for (const box_case& c : cases) {
    Msg_box(c.owner, MB_OK, "%s", c.text);
    EXPECT_EQ(Msg_box_last().caption, c.caption) << c.text;
    EXPECT_EQ(Msg_box_last().text, c.body) << c.text;
  }
  // The handles outlive the test, so they are cleared for the tests that follow.
  Msg_box_set_session_windows(0, 0, 0);
}

// No user answers here, so Msg_box returns the default button: the first one, unless an
// MB_DEFBUTTON flag picks another. In a Yes/No/Cancel box MB_DEFBUTTON3 therefore gives IDCANCEL.
// The icon flags don't change the answer.
TEST_F(Host, MessageBoxDefaultAnswers) {
  struct answer_case {
    unsigned style;
    int answer;
  };
  const answer_case cases[] = {
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
  };
  for (const answer_case& c : cases) EXPECT_EQ(Msg_box(0, c.style, "x"), c.answer) << c.style;
}

// The length must equal the limit exactly, so a text cut too early fails too. This needs a limit
// of at most 3000.
TEST_F(Host, MessageBoxTextIsBounded) {
  std::string big(3000, 'y');
  Msg_box(0, MB_OK, "%s", big.c_str());
  EXPECT_EQ(Msg_box_last().text.size(), static_cast<size_t>(MSGBOX_TEXT_MAX));
}

// A record holds file, section, key and value. Reading looks the key up and falls back on the
// value already in the record; writing stores that value.
TEST_F(Host, SettingRecords) {
  // Missing file: defaults; the first write creates the file with the section.
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_h320), 10);
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_WatchOption), -1);
  EXPECT_FALSE(Ini_exists());
  // The current value is the default of the next read.
  settings_state.ini_w640 = {INI_FILE, INI_SEC_ZUD, "w640", 33};
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_w640), 33);
  settings_state.ini_w640.value = 640;
  ASSERT_TRUE(Write_ini_setting(&settings_state.ini_w640));
  // Comparing the whole file also shows that the earlier reads of other settings wrote nothing.
  EXPECT_EQ(Read_ini(), "[Zud AD]\nw640=640\n");
  // The record is 0 again, so the 640 read next can come from nowhere but the file.
  Reset_ini_settings();
  EXPECT_EQ(settings_state.ini_w640.value, 0);
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_w640), 640);
  // Non-numeric and leading-digit values.
  Write_ini("[Zud AD]\nh640=abc\nh320=12px\n");
  // Text without a number reads as 0, and "12px" gives the digits it starts with, 12.
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_h640), 0);
  EXPECT_EQ(Read_ini_setting(&settings_state.ini_h320), 12);
}

// At shutdown the browser's values are compared with the setting records. In the first part
// BrowseParam equals its record, so there is nothing to write and no file appears. In the second
// part both browser values were changed, and both keys are written.
TEST_F(Host, ShutdownWritesOnlyChangedBrowserSettings) {
  startup_state.hwndLcd =
      Window_create([](host_wnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  Read_ini_setting(&settings_state.ini_BrowseParam);
  settings_state.ini_BrowseParam.value =
      browse_state.alt_browse_pnum;  // missing key: the browser's value
  // Kept apart, so that the check after closing doesn't depend on what hwndLcd holds by then.
  host_wnd main_wnd = startup_state.hwndLcd;
  Close_application();
  EXPECT_TRUE(Quit_requested());
  EXPECT_EQ(Quit_code(), 0);
  EXPECT_FALSE(Window_exists(main_wnd));
  EXPECT_FALSE(Ini_exists());
  // A second call does nothing.
  Close_application();

  // Close_application works once; these resets let it run again within the same test.
  Shutdown_reset();
  Loop_reset();
  browse_state.alt_browse_pnum = 1002;
  screen_state.alt_watch_option = 2;
  Close_application();
  EXPECT_EQ(Read_ini(), "[Zud AD]\nBrowseParam=1002\nWatchOption=2\n");
}

// For 999999 the browser stays at 1 while the record keeps 999999. The two differ at shutdown, so
// 1 is written over the bad number. For 10001 they agree and the file stays as it was.
TEST_F(Host, BrowseScreenIsCheckedAtStartAndWrittenBackLikeBrowseParam) {
  Init_moi_names();
  struct screen_case {
    const char* stored;
    int32_t browser_at_start;  // alt_browse_snum after the settings were read
    const char* written;       // the setting after shutdown, "" when not written
  };
  const screen_case cases[] = {
      {"10001", 10001, ""},  // an existing screen is taken and not written again
      {"999999", 1, "1"},    // no such screen: kept unused, then replaced
      {"", 1, ""},           // none stored: the browser's start value, nothing written
  };
  for (const screen_case& c : cases) {
    // The row before has already closed the application and filled the records, so each row starts
    // from fresh state.
    Shutdown_reset();
    Loop_reset();
    Reset_ini_settings();
    // Set before the settings are read, so that a 1 afterwards shows the stored screen was not
    // taken.
    browse_state.alt_browse_snum = 1;
    Write_ini(std::string("[Zud AD]\n") +
              (*c.stored ? std::string("BrowseScreen=") + c.stored + "\n" : ""));
    Read_window_settings(dir.c_str());
    EXPECT_EQ(browse_state.alt_browse_snum, c.browser_at_start) << c.stored;
    Close_application();
    const std::string ini = Read_ini();
    const size_t at = ini.find("BrowseScreen=");
    // 13 is the length of "BrowseScreen=". For "[Zud AD]\nBrowseScreen=1\n" the key is at 9 and
    // its line break at 23, so the value has 23 - 9 - 13 = 1 character.
    const std::string now =
        at == std::string::npos ? "" : ini.substr(at + 13, ini.find('\n', at) - at - 13);
    // Where no write is expected, the file must still hold the stored text.
    EXPECT_EQ(now, *c.written ? c.written : c.stored) << c.stored;
  }
}

// Each check refuses the other kind: a directory is no file and a file is no directory. A null
// name counts as a missing file.
TEST_F(Host, FilesAndDirectories) {
  EXPECT_TRUE(Dir_exists(dir.c_str()));
  EXPECT_FALSE(File_exists(dir.c_str()));
  Write_ini("x");
  EXPECT_TRUE(File_exists((dir + "/TELVIO.INI").c_str()));
  EXPECT_FALSE(Dir_exists((dir + "/TELVIO.INI").c_str()));
  EXPECT_FALSE(File_exists(nullptr));
}

// The title is "store, unit". An empty store name becomes "Win Velkor", and an empty unit name
// becomes "Unit" with the number in this_QX_addr, here 3.
TEST_F(Host, UnitTitleFromStoreAndUnitNames) {
  Db_fill_all_defaults();
  int32_t store = syst_store_name;
  int32_t unit = syst_velkor_name;
  // The helper below writes element 0 as text, which needs valid parameter numbers without
  // dimensions.
  if (store <= 0 || unit <= 0 || Db_parm_def(store)->ndims || Db_parm_def(unit)->ndims)
    GTEST_SKIP() << "store and unit names are not scalar texts here";
  // Clears the whole element first, so that no tail of a longer name stays, and copies at most
  // esize - 1 bytes to keep a final zero.
  auto set = [](int32_t pnum, const char* text) {
    const parm_def* d = Db_parm_def(pnum);
    memset(Db_elem_ptr(d, 0), 0, d->esize);
    memcpy(Db_elem_ptr(d, 0), text, std::min(strlen(text), static_cast<size_t>(d->esize - 1)));
  };
  uint8_t ready = ok_to_access_db;
  ok_to_access_db = 0;
  strcpy(startup_state.szLcdDesc, "before");
  Set_unit_title();
  EXPECT_STREQ(startup_state.szLcdDesc, "before");  // nothing until the database is ready
  ok_to_access_db = 1;
  this_QX_addr = 3;
  struct title_case {
    const char* store;
    const char* unit;
    const char* title;
  };
  const title_case cases[] = {
      {"Main St", "Rack A", "Main St, Rack A"},
      {"Main St", "", "Main St, Unit 3"},
      {"", "Rack A", "Win Velkor, Rack A"},
      {"", "", "Win Velkor, Unit 3"},
  };
  for (const title_case& c : cases) {
    set(store, c.store);
    set(unit, c.unit);
    Set_unit_title();
    EXPECT_STREQ(startup_state.szLcdDesc, c.title);
  }
  ok_to_access_db = ready;
  // The title is shared by all tests, and MessageBoxCaptions expects "Sim Velkor" for the display
  // window.
  strcpy(startup_state.szLcdDesc, "Sim Velkor");
}

// The path is cut at its last separator, slash or backslash, which is dropped unless it is the
// root "/". A drive colon also ends the directory but stays with it: "c:x.sqx" gives "c:" and
// "x.sqx".
TEST_F(Host, SplitDialogPath) {
  struct split_case {
    std::string path, dir, name;
  };
  const split_case cases[] = {
      {dir + "/", dir, ""},
      {dir + "/file.sqx", dir, "file.sqx"},
      {"c:\\data\\x.sqx", "c:\\data", "x.sqx"},
      {"c:x.sqx", "c:", "x.sqx"},
      {"x.sqx", "", "x.sqx"},
      {"/x.sqx", "/", "x.sqx"},
  };
  for (const split_case& c : cases) {
    // The call passes no sizes, so the buffers must be large enough for any path in the table.
    char d[512], n[512];
    Split_dialog_path(c.path.c_str(), d, n);
    EXPECT_EQ(std::string(d), c.dir) << c.path;
    EXPECT_EQ(std::string(n), c.name) << c.path;
  }
}

}  // namespace
