// Menus, dialogs and common dialogs of the host, answered by scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/loop.h"
#include "platform/ui_dialog.h"
#include "platform/ui_menu.h"
#include "tests/test_dir.h"

namespace {

// Fixture for the menu, dialog and file-dialog tests. Each test starts from a reset loop with log
// capture on and earlier lines discarded, so a test can compare the whole captured log with the
// exact lines it expects. Answers come from scripts queued before the call that opens a dialog.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop_reset();
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Log_capture(false);
    Loop_reset();
  }
};

// Builds a bar holding one popup, then reaches the popup's items through the bar: by-command calls
// search nested menus, by-position calls count only the menu they are given.
TEST_F(Ui, MenusHoldItemsTicksAndGrey) {
  host_menu bar = Menu_create_bar(), file = Menu_create_popup();
  ASSERT_TRUE(Menu_append_item(file, 0, 101, "&Open"));
  ASSERT_TRUE(Menu_append_item(file, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(Menu_append_item(file, 0, 102, "E&xit"));
  ASSERT_TRUE(Menu_append_item(bar, MF_POPUP, file, "&File"));
  // 999 is the handle of no menu, so there is nothing to attach as a popup.
  EXPECT_FALSE(Menu_append_item(bar, MF_POPUP, 999, "missing"));

  // The tick and grey calls return the state before the change: 0 when it was off, 1 when it was
  // on, and -1 when no item has that id.
  EXPECT_EQ(Menu_check_item(bar, 102, true), 0) << "found inside the popup";
  EXPECT_EQ(Menu_check_item(bar, 102, false), 1);
  EXPECT_EQ(Menu_grey_item(bar, 101, true), 0);
  EXPECT_EQ(Menu_check_item(bar, 103, true), -1);
  ASSERT_TRUE(Menu_modify_item(bar, 0, MF_BYPOSITION, "&Datei"));
  ASSERT_TRUE(Menu_modify_item(bar, 101, MF_BYCOMMAND, "&Offnen"));
  EXPECT_FALSE(Menu_modify_item(file, 1, MF_BYPOSITION, "a separator has no text"));

  menu_item_info it;
  ASSERT_TRUE(Menu_item_at(bar, 0, &it));
  EXPECT_EQ(it.text, "&Datei");
  // Relabelling the popup entry changed its text only; it still opens the same menu.
  EXPECT_EQ(it.popup, file);
  ASSERT_TRUE(Menu_find_item(bar, 101, &it));
  EXPECT_EQ(it.text, "&Offnen");
  EXPECT_EQ(it.flags & MF_GRAYED, MF_GRAYED);

  host_wnd w = Window_create([](host_wnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  ASSERT_TRUE(Window_set_menu(w, bar));
  host_menu sys = Window_system_menu(w);
  EXPECT_TRUE(Menu_is_system(sys));
  EXPECT_FALSE(Menu_is_system(bar));
  EXPECT_TRUE(Menu_find_item(sys, SC_CLOSE, &it));
  // Setting the bar on the window handed over ownership: destroying the window also ends the bar,
  // the popup nested in it and the system menu.
  Window_destroy(w);
  EXPECT_FALSE(Menu_exists(bar)) << "a window's menus go with it";
  EXPECT_FALSE(Menu_exists(file));
  EXPECT_FALSE(Menu_exists(sys));
}

// A dialog that records what it was told and ends on OK with the edit text's
// length and the list's selection.
std::vector<std::string> seen;
intptr_t Recording_dialog(host_wnd dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_INITDIALOG) {
    Control_add_item(dlg, 20, "one");
    Control_add_item(dlg, 20, "two");
    return 1;
  }
  if (msg != HM_COMMAND) return 0;
  // The low 16 bits of wparam hold the control id and the bits above them the notification code.
  const int id = static_cast<int>(wparam & 0xFFFF), code = static_cast<int>(wparam >> 16);
  seen.push_back(std::to_string(id) + ":" + std::to_string(code));
  if (id == ID_OK)
    End_dialog(dlg, static_cast<int>(Control_text(dlg, 10).size()) * 10 + Control_sel(dlg, 20));
  if (id == ID_CANCEL) End_dialog(dlg, 99);
  return 1;
}

// ID_OK is not listed here, yet a script can press it.
const dialog_control controls[] = {
    {10, CTL_EDIT, ""}, {20, CTL_LIST, nullptr}, {30, CTL_RADIO, "a"}, {31, CTL_RADIO, "b"}};

TEST_F(Ui, ScriptedDialogSteps) {
  // The list is shared by the tests of this file, so entries from another dialog run must go
  // first.
  seen.clear();
  ui_script s{};
  s.kind = SCRIPT_DIALOG;
  s.resource = 500;
  s.steps = {{STEP_SET, 10, "hello", 0},
             {STEP_SELECT, 20, "", 1},
             {STEP_PRESS, 31, "", 0},
             {STEP_PRESS, ID_OK, "", 0}};
  Ui_script_queue(s);
  // 51 is five letters of "hello" times 10, plus selected index 1 ("two").
  EXPECT_EQ(Dialog_box(500, 0, controls, 4, Recording_dialog, 0), 51);
  // Every step reaches the procedure as a command: the edit sends code 768 (0x300), the list 1,
  // and the buttons 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"10:768", "20:1", "31:0", "1:0"}));
  EXPECT_EQ(Modal_depth(), 0);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Ui, DialogsWithoutAnswersAreCancelled) {
  struct cancel_case {
    std::vector<dialog_step> steps;  // empty: no script at all
    const char* line;
  };
  // The second script runs out with the dialog still open, which counts as no answer. Index 2
  // fails because the procedure adds only two items, 0 and 1.
  const cancel_case cases[] = {
      {{}, "dialog 500: no answer, cancelled\n"},
      {{{STEP_SET, 10, "x", 0}}, "dialog 500: no answer, cancelled\n"},
      {{{STEP_PRESS, 77, "", 0}}, "dialog 500: no control 77\n"},
      {{{STEP_SELECT, 20, "", 2}}, "dialog 500: control 20 has no item 2\n"},
      {{{STEP_SET, 30, "x", 0}}, "dialog 500: control 30 takes no text\n"},
  };
  for (const cancel_case& c : cases) {
    if (!c.steps.empty()) {
      ui_script s{};
      s.kind = SCRIPT_DIALOG;
      s.resource = 500;
      s.steps = c.steps;
      Ui_script_queue(s);
    }
    // The procedure answers 99 to Cancel; a dialog without an answer is 0.
    EXPECT_EQ(Dialog_box(500, 0, controls, 4, Recording_dialog, 0), 0) << c.line;
    EXPECT_EQ(Log_capture_take(), c.line);
  }
  // A script for another dialog stays queued.
  ui_script other{};
  other.kind = SCRIPT_DIALOG;
  other.resource = 501;
  other.steps = {{STEP_PRESS, ID_OK, "", 0}};
  Ui_script_queue(other);
  // The script for 501 does not match dialog 500, so the call ends with 0 and the count stays 1.
  EXPECT_EQ(Dialog_box(500, 0, controls, 4, Recording_dialog, 0), 0);
  EXPECT_EQ(Ui_script_count(), 1);
}

TEST_F(Ui, OpenFileAnswersInTheOldAndTheExplorerFormat) {
  const std::string dir = Make_test_dir("qx_ui_");
  for (const char* n : {"a.lst", "b.lst"}) std::ofstream(dir + "/" + n) << "x";
  struct file_case {
    std::vector<std::string> files;
    bool multi, explorer;
    size_t size;
    bool ok;
    std::string answer;
  };
  const std::string a = dir + "/a.lst", b = dir + "/b.lst";
  // The old format joins directory and names with spaces and ends in one NUL; the explorer format
  // puts a NUL after each part and one more at the end. Two files without multi, a file that was
  // never created, and a buffer of a.size() bytes, one short for the NUL, are refused.
  const file_case cases[] = {
      {{a}, false, false, OPEN_FILE_OLD_MAX, true, a + std::string(1, '\0')},
      {{a, b}, true, false, OPEN_FILE_OLD_MAX, true, dir + " a.lst b.lst" + std::string(1, '\0')},
      {{a, b},
       true,
       true,
       OPEN_FILE_EXPLORER_MAX,
       true,
       dir + std::string(1, '\0') + "a.lst" + std::string(1, '\0') + "b.lst" +
           std::string(2, '\0')},
      {{a, b}, false, false, OPEN_FILE_OLD_MAX, false, ""},
      {{dir + "/none.lst"}, false, false, OPEN_FILE_OLD_MAX, false, ""},
      {{a}, false, false, a.size(), false, ""},
  };
  std::vector<char> buf(OPEN_FILE_EXPLORER_MAX);
  for (const file_case& c : cases) {
    ui_script s{};
    s.kind = SCRIPT_FILE;
    s.files = c.files;
    Ui_script_queue(s);
    // The filler makes sure that each NUL compared below was written by the call, not left from
    // the previous case.
    std::fill(buf.begin(), buf.end(), 'z');
    open_file_request r{0,          "title", nullptr, 1,          dir.c_str(),
                        buf.data(), c.size,  c.multi, c.explorer, true};
    EXPECT_EQ(Ui_open_file(&r), c.ok) << c.answer;
    // Compared by length, since the explorer answer has NULs inside. A refusal must leave an empty
    // string, so its first byte is checked.
    EXPECT_EQ(std::string(buf.data(), c.ok ? c.answer.size() : 1),
              c.ok ? c.answer : std::string(1, '\0'));
  }
  // Drops whatever the cases above logged, so that the last check sees only the line of the
  // request without a script.
  Log_capture_take();
  open_file_request r{0, "title", nullptr, 1, dir.c_str(), buf.data(), 10, false, false, true};
  EXPECT_FALSE(Ui_open_file(&r));
  EXPECT_EQ(Log_capture_take(), "dialog FILE: no answer, cancelled\n");
  Remove_test_dir(dir);
}

}  // namespace
