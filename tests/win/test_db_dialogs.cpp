// The settings-file dialog's list: the files of the database directory as
// lines, sorted, in both modes; the load mode hides versions it cannot load.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/image/db_files.h"
#include "Database/image/db_startup.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "devices/node_init.h"
#include "flash/flash_files.h"
#include "platform/ui_dialog.h"
#include "slib/phrase.h"
#include "tests/win/win_test_env.h"
#include "win/db_dialogs.h"
#include "win/lcd_window.h"
#include "win/options.h"
#include "win/print.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/warnings.h"

namespace {

std::vector<std::string> shown;  // the list's lines when the dialog ran

// Copies the lines of list 114 while the dialog is still open, then sends Cancel so that the
// running dialog returns. Clearing first keeps the lines of an earlier run out of the result.
void Look_and_cancel(host_wnd dlg, int) {
  shown.clear();
  for (int i = 0; i < Control_item_count(dlg, 114); i++)
    shown.push_back(Control_item_text(dlg, 114, i));
  Send_message(dlg, HM_COMMAND, MPH_IDC_Cancel, static_cast<intptr_t>(dlg));
}
const ui_peer looker{Look_and_cancel, nullptr, nullptr, nullptr, nullptr, nullptr};

class Db_dialogs : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    // Comes after the base SetUp, which provides dir. The trailing slash is part of the path, and
    // the dialog then lists only what the test itself writes there.
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    phrase_reader = Phrase_text_current;
    Ui_set_peer(&looker);
  }
  void TearDown() override {
    Ui_set_peer(nullptr);
    Win_test::TearDown();
  }
  // A settings file: its description, then a stream header with the
  // version word and the date saved.
  void File(const std::string& name, const std::string& desc, uint32_t version, int hour) {
    std::string b = desc;
    b.push_back('\0');
    // The version goes in high byte first: 302101 is 0x00049C15, stored as 00 04 9C 15. The bytes
    // after it are month, day, year, hour and minute, and the three not listed are zero.
    const uint8_t head[16] = {1,
                              2,
                              0,
                              1,
                              uint8_t(version >> 24),
                              uint8_t(version >> 16),
                              uint8_t(version >> 8),
                              uint8_t(version),
                              12,
                              13,
                              9,
                              uint8_t(hour),
                              35};
    b.append(reinterpret_cast<const char*>(head), sizeof head);
    std::ofstream(dir + "/" + name, std::ios::binary) << b;
  }
  // Builds the expected version text with the program's own decoder, so the tests check which
  // version stands in a line and not how it is worded.
  static std::string Version(uint32_t word) {
    db_version v;
    Db_version_decode(&v, -1, static_cast<int32_t>(word));
    return v.text;
  }
};

TEST_F(Db_dialogs, ListLinesSortedWithA12HourClock) {
  File("ABC_1-2.SQX", "First", 302101, 14);
  File("ZERO.SQX", "Midnight", 302101, 0);
  File("NOON.sqx", "Noon", 302101, 12);
  File("NEWER.SQX", "Newer", 302110, 9);
  File("LONGDESC.SQX", std::string(31, 'd'), 302101, 9);  // no file of ours
  File("NOTES.TXT", "Text", 302101, 9);
  File("LONGNAME1.SQX", "Long", 302101, 9);  // no 8.3 name stands for it
  // Seven files are written and four should be listed. The hours cover the edges of the 12-hour
  // clock: 0 becomes 12 AM, 12 becomes 12 PM, 14 becomes 02 PM and 9 stays 09 AM. Returning 0
  // reflects the cancel.
  EXPECT_EQ(Sqx_file_dialog(0, MPH_ID_Save_Database), 0);
  const std::string v = Version(302101);
  const std::vector<std::string> want = {
      "abc_1-2\t" + v + "\t12/13/09 02:35 PM\tFirst",
      "newer\t" + Version(302110) + "\t12/13/09 09:35 AM\tNewer",
      "noon\t" + v + "\t12/13/09 12:35 PM\tNoon",
      "zero\t" + v + "\t12/13/09 12:35 AM\tMidnight",
  };
  EXPECT_EQ(shown, want);
  EXPECT_EQ(db_dialogs_state.wizard_dlg, 0u);
}

TEST_F(Db_dialogs, LoadListHidesVersionsTooNew) {
  File("V2109.SQX", "Older", 302109, 9);
  File("V2110.SQX", "Newer", 302110, 9);
  File("OTHER.SQX", "Other", 2109, 9);  // another family
  // Version 302110 is left out here though the save list above shows it, so the limit belongs to
  // the load mode and lies between 302109 and 302110.
  EXPECT_EQ(Sqx_file_dialog(0, MPH_ID_Load_Database), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(0, 6), "v2109\t");
}

// Leaving with unsaved changes asks first (SaveWarn on): No leaves without
// saving, Cancel stays, Yes saves through the settings-file dialog and
// leaves, and stays when that save did not happen.
class Closing : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    Db_fill_all_defaults();
    phrase_reader = Phrase_text_current;
  }
  void TearDown() override {
    // These outlive the fixture: a dirty flag or an unused script left behind would raise or
    // answer a dialog in a later test.
    bDbDirty = 0;
    Ui_script_reset();
    Shutdown_reset();
    Win_test::TearDown();
  }
  static ui_script Dialog(int resource, std::vector<dialog_step> steps) {
    ui_script s{};
    s.kind = SCRIPT_DIALOG;
    s.resource = resource;
    s.steps = std::move(steps);
    return s;
  }
};

TEST_F(Closing, DatabaseWarningAnswers) {
  const dialog_step press_ok{STEP_PRESS, MPH_IDC_OK, "", 0};
  // Fills in the name and the description and then confirms. The name is typed in lower case
  // without an extension, and the file is looked for as YES1.SQX.
  const std::vector<dialog_step> save_yes1 = {
      {STEP_SET, 111, "yes1", 0}, {STEP_SET, 112, "Kept", 0}, press_ok};
  struct {
    const char* what;
    const char* ini;
    uint8_t dirty;
    std::vector<ui_script> scripts;
    bool quits;
    bool saved;
    // Scripts still queued afterwards, which shows whether a dialog was asked at all: 1 means the
    // warning never appeared. In the cancelled save only the warning has a script, so the save
    // dialog gets no confirmation and the program stays.
    int scripts_left;
  } cases[] = {
      {"No", "", 1, {Dialog(4001, {{STEP_PRESS, MPH_IDC_No, "", 0}})}, true, false, 0},
      {"Cancel", "", 1, {Dialog(4001, {{STEP_PRESS, MPH_IDC_Cancel, "", 0}})}, false, false, 0},
      {"Yes, save cancelled",
       "",
       1,
       {Dialog(4001, {{STEP_PRESS, MPH_IDC_Yes, "", 0}})},
       false,
       false,
       0},
      {"Yes, saved",
       "",
       1,
       {Dialog(4001, {{STEP_PRESS, MPH_IDC_Yes, "", 0}}), Dialog(101, save_yes1)},
       true,
       true,
       0},
      {"unchanged", "", 0, {Dialog(4001, {{STEP_PRESS, MPH_IDC_Cancel, "", 0}})}, true, false, 1},
      {"SaveWarn off",
       "[Zud AD]\nSaveWarn=0\n",
       1,
       {Dialog(4001, {{STEP_PRESS, MPH_IDC_Cancel, "", 0}})},
       true,
       false,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A quit requested by the previous case would otherwise still be set and be taken for this
    // one's result.
    Loop_reset();
    Shutdown_reset();
    Write_ini(c.ini);
    // Removed in each round, or the file saved by an earlier case would make a later one look
    // saved.
    std::remove((dir + "/YES1.SQX").c_str());
    bDbDirty = c.dirty;
    for (const ui_script& s : c.scripts) Ui_script_queue(s);
    Save_warning();
    EXPECT_EQ(Quit_requested(), c.quits);
    EXPECT_EQ(access((dir + "/YES1.SQX").c_str(), F_OK) == 0, c.saved);
    EXPECT_EQ(Ui_script_count(), c.scripts_left);
    Ui_script_reset();
  }
}

// Closing the main window while every node is being initialised asks first:
// No keeps the program running, Yes goes on to leaving; outside that
// sequence nothing is asked.
TEST_F(Closing, InitialisationWarningBeforeClosing) {
  struct {
    int flag;
    int answer;
    bool quits;
    int scripts_left;
  } cases[] = {{INIT_FLAG_ALL, MPH_IDC_No, false, 0},
               {INIT_FLAG_ALL, MPH_IDC_Yes, true, 0},
               {INIT_FLAG_ONE, MPH_IDC_No, true, 1}};
  for (const auto& c : cases) {
    // Packs both inputs into one number for the failure message: flag 2 with answer 7 would read
    // 20007.
    SCOPED_TRACE(c.flag * 10000 + c.answer);
    Loop_reset();
    Shutdown_reset();
    // With nothing unsaved, the database warning stays out of the way and the one queued script
    // can be used only by the initialisation warning.
    bDbDirty = 0;
    startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
    node_init_state.node_init_flag = c.flag;
    Ui_script_queue(Dialog(4000, {{STEP_PRESS, c.answer, "", 0}}));
    // Sent, not posted, so the question has been answered and the outcome is known when the call
    // returns.
    Send_message(startup_state.hwndLcd, HM_CLOSE, 0, 0);
    EXPECT_EQ(Quit_requested(), c.quits);
    EXPECT_EQ(Ui_script_count(), c.scripts_left);
    Ui_script_reset();
  }
  // Puts the shared node state and window handle back, so later tests do not start inside an
  // initialisation sequence.
  node_init_state.node_init_flag = INIT_FLAG_ONE;
  startup_state.hwndLcd = 0;
}

}  // namespace

namespace {

// Every dialog the program runs names itself by its phrase: a host shows
// the title the procedure set when it opened.
std::vector<std::string> titles;
// Reads the title while the dialog is open, then ends it with result 0 so that the test can go on
// to the next one.
void Record_title(host_wnd dlg, int) {
  titles.push_back(Window_text(dlg));
  End_dialog(dlg, 0);
}

TEST_F(Closing, DialogsAreTitledByTheirPhrases) {
  // A local object whose address is handed to the dialog layer, so it is taken out again before
  // the test returns.
  const ui_peer recorder{Record_title, nullptr, nullptr, nullptr, nullptr, nullptr};
  Ui_set_peer(&recorder);
  titles.clear();
  Options_dialog(0);
  Page_setup_dialog();
  Sqx_file_dialog(0, MPH_ID_Save_Database);
  Init_warning();
  // Save_warning asks only when there are unsaved changes; without this the fifth title would be
  // missing.
  bDbDirty = 1;
  Save_warning();
  Ui_set_peer(nullptr);
  const std::vector<std::string> want = {"Options", "Print Options",
                                         std::string(Get_phrase(MPH_Save_Database_to_Disk_File)),
                                         "Initialization Warning", "Database Warning"};
  // Stops the test on a missing or extra dialog, since the loop below indexes both lists by the
  // same position, in the order of the calls.
  ASSERT_EQ(titles.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    // Finding the phrase at position 0 is a starts-with test, so a title may go on after its
    // phrase.
    EXPECT_EQ(titles[i].rfind(want[i], 0), 0u) << titles[i];
    EXPECT_NE(titles[i].rfind("Dialog ", 0), 0u) << titles[i];
  }
}

}  // namespace
