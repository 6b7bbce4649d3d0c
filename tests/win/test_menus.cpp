// Phrase-texted menus, help lines, the menu records, and message boxes
// answered by a script.
#include <string>
#include <vector>

#include "Mmi/core/msg_line.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "links/glput.h"
#include "platform/ui_dialog.h"
#include "platform/ui_menu.h"
#include "slib/monitor.h"
#include "slib/phrase.h"
#include "tests/win/win_test_env.h"
#include "win/host.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/settings.h"

namespace {

// Window procedure for windows that need only exist: it answers 0 to every message.
intptr_t Quiet(host_wnd, uint32_t, uintptr_t, intptr_t) { return 0; }

class Menus : public Win_test {
 protected:
  // The records are global and outlast a test, so they are cleared on both sides of it. Tests that
  // expect a certain record index depend on starting with none in use.
  void SetUp() override {
    Win_test::SetUp();
    Init_moi_names();
    Clear_menu_records();
    startup_state.hwndLcd = Window_create(Quiet);
  }
  void TearDown() override {
    Clear_menu_records();
    startup_state.hwndLcd = 0;
    Win_test::TearDown();
  }
  // The message line without its padding.
  static std::string Line() {
    // The line is padded with blanks, so an empty help text reads as blanks only and comes back as
    // "".
    std::string t = edit_state.msg_line.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  // A missing item gives "(none)", which tells it apart from an item with an empty text.
  std::string Text(host_menu m, unsigned id) {
    menu_item_info it;
    return Menu_find_item(m, id, &it) ? it.text : "(none)";
  }
};

TEST_F(Menus, ItemTextAndHelpLine) {
  // A phrase with a line break: the item text before it, the help line after.
  EXPECT_EQ(Menu_phrase_text(MPH_ID_Refrig_Task), "Refrig Task");
  host_menu bar = Menu_create_bar(), popup = Menu_create_popup();
  ASSERT_TRUE(Menu_append(startup_state.hwndLcd, popup, 0, 0, MPH_ID_Refrig_Task));
  ASSERT_TRUE(Menu_append(startup_state.hwndLcd, popup, 0, 0, MPH_ID_Restore));
  // The popup is appended to the bar with the number 3 in place of a command id; the help for it
  // is asked for below with the same 3 and the bar.
  ASSERT_TRUE(Menu_append(startup_state.hwndLcd, bar, popup, 3, MPH_ID_Simulator));
  Show_menu_help(MPH_ID_Refrig_Task, static_cast<intptr_t>(popup));
  EXPECT_EQ(Line(), "Start or stop the refrigeration task");

  // Without a line break the phrase is the whole item text, the help empty.
  EXPECT_EQ(Menu_phrase_text(MPH_ID_Restore), Get_phrase(MPH_ID_Restore));
  // The line still holds the help of the previous item, so an empty result shows that it was
  // overwritten and not merely left alone.
  Show_menu_help(MPH_ID_Restore, static_cast<intptr_t>(popup));
  EXPECT_EQ(Line(), "");

  // A popup is found by its menu and position.
  Show_menu_help(3, static_cast<intptr_t>(bar));
  EXPECT_EQ(Line(), "");
  Show_menu_help(SC_CLOSE, static_cast<intptr_t>(Window_system_menu(startup_state.hwndLcd)));
  EXPECT_EQ(Line(), "") << "the system menu's phrase has no help line";
}

TEST_F(Menus, TheTwoHundredFirstItemKeepsItsText) {
  host_menu m = Menu_create_popup();
  for (int i = 0; i < MENU_RECORDS; i++)
    ASSERT_TRUE(Menu_append(startup_state.hwndLcd, m, 0, 0, MPH_ID_Exit));
  // With every record taken, registering gives -1. Appending a further item still succeeds; it
  // just has no record.
  EXPECT_EQ(Register_menu_item(), -1);
  ASSERT_TRUE(Menu_append(startup_state.hwndLcd, m, 0, 0, MPH_ID_Refrig_Task)) << "still shown";
  // Texts from another language (here: changed behind the records' back).
  for (int pos = 0; pos <= MENU_RECORDS; pos++) Menu_modify_item(m, pos, MF_BYPOSITION, "old");
  // Rewrites the texts of recorded items only: item 0 gets its phrase again, while the one at
  // position MENU_RECORDS, appended when the records were full, keeps "old".
  Refresh_menu_texts();
  menu_item_info it;
  ASSERT_TRUE(Menu_item_at(m, 0, &it));
  EXPECT_EQ(it.text, Menu_phrase_text(MPH_ID_Exit));
  ASSERT_TRUE(Menu_item_at(m, MENU_RECORDS, &it));
  EXPECT_EQ(it.text, "old");
}

TEST_F(Menus, RecordsOfVanishedMenusAndWindowsAreFreed) {
  host_menu m = Menu_create_popup();
  ASSERT_TRUE(Menu_append(startup_state.hwndLcd, m, 0, 0, MPH_ID_Exit));
  host_wnd other = Window_create(Quiet);
  host_menu m2 = Menu_create_popup();
  ASSERT_TRUE(Menu_append(other, m2, 0, 0, MPH_ID_Font));
  // Records 0 and 1 belong to the items of m and m2, so the first free one is 2.
  EXPECT_EQ(Register_menu_item(), 2);
  Menu_destroy(m);
  Refresh_menu_texts();
  // With m destroyed and the texts refreshed, record 0 can be given out again, while record 1
  // still belongs to the other window.
  EXPECT_EQ(Register_menu_item(), 0);
  Destroy_window(other);
  EXPECT_FALSE(Window_exists(other));
  // Destroying the window frees its record without a refresh: an owner of 0 marks a free one.
  EXPECT_EQ(menus_state.menu_items[1].owner, 0u);
}

TEST_F(Menus, MainMenusByRole) {
  Build_main_menus(startup_state.hwndLcd);
  host_menu bar = Window_menu(startup_state.hwndLcd);
  EXPECT_EQ(Menu_item_count(bar), 4) << "File, Edit, View, Simulator";
  EXPECT_EQ(Text(bar, MPH_ID_Refrig_Task), "Refrig Task");
  EXPECT_EQ(Text(bar, MPH_ID_Load_Database), "(none)");
  EXPECT_EQ(Text(Window_system_menu(startup_state.hwndLcd), SC_CLOSE),
            Menu_phrase_text(MPH_ID_Quit_));

  // The second role gets a new window, so nothing of the first role's bar or system menu can be
  // found by the checks below.
  Window_destroy(startup_state.hwndLcd);
  startup_state.hwndLcd = Window_create(Quiet);
  unit_type = JX;
  // Both extra menus are asked for, yet the remote window's bar keeps three entries: SimMenu has
  // no effect there, and the session item is found in the system menu.
  Write_ini("[Zud AD]\nSessionMenu=1\nSimMenu=1\n");
  Build_main_menus(startup_state.hwndLcd);
  bar = Window_menu(startup_state.hwndLcd);
  EXPECT_EQ(Menu_item_count(bar), 3) << "no Simulator and no Auth in the remote window";
  EXPECT_EQ(Text(bar, MPH_ID_Load_Database), Menu_phrase_text(MPH_ID_Load_Database));
  menu_item_info it;
  EXPECT_TRUE(Menu_find_item(Window_system_menu(startup_state.hwndLcd), MPH_ID_Session, &it));
}

TEST_F(Menus, MessageBoxCaptionsAndScriptedAnswers) {
  Msg_box(0, MB_OK, "Body");
  EXPECT_EQ(Msg_box_last().caption, Get_phrase(FPH_Corvane_Automatic_Controls));
  // A text starting with @ carries its own caption: "@Title\nBody" splits at the line break into
  // the caption "Title" and the text "Body", and the @ is dropped.
  Msg_box(startup_state.hwndLcd, MB_OK, "@Title\nBody");
  EXPECT_EQ(Msg_box_last().caption, "Title");
  EXPECT_EQ(Msg_box_last().text, "Body");

  // A scripted answer counts only if the box has that button. 7 is IDNO, so it answers a yes/no
  // box, but for OK and Cancel it is refused and the default IDOK is returned. Without a script
  // the default button answers, which MB_DEFBUTTON2 moves to No.
  struct box_case {
    unsigned style;
    int scripted;  // 0: no script
    int answer;
  };
  const box_case cases[] = {
      {MB_OKCANCEL, 2, IDCANCEL},          {MB_OKCANCEL, 0, IDOK}, {MB_OKCANCEL, 7, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, 0, IDNO}, {MB_YESNO, 7, IDNO},    {MB_YESNOCANCEL, 2, IDCANCEL},
  };
  for (const box_case& c : cases) {
    if (c.scripted) {
      ui_script s{};
      s.kind = SCRIPT_BOX;
      s.answer = c.scripted;
      Ui_script_queue(s);
    }
    EXPECT_EQ(Msg_box(0, c.style, "question"), c.answer) << c.style << " " << c.scripted;
    // The script is used up even when its answer was refused, so it cannot answer the next box.
    EXPECT_EQ(Ui_script_count(), 0);
  }
  EXPECT_NE(Log_capture_take().find("box: answer 7 is not one of its buttons; default kept\n"),
            std::string::npos);
}

}  // namespace

namespace {

std::vector<std::string> console_ran;
// Stands in for the console through console_run_text: it notes the command and reports success
// without running anything.
bool Record_console(host_wnd, char* text) {
  console_ran.emplace_back(text);
  return true;
}

TEST_F(Menus, SimulatorTaskItemsRunTheirCommandsAndTick) {
  Build_main_menus(startup_state.hwndLcd);
  console_ran.clear();
  // The hook is a global pointer, so the old one is kept and put back at the end of the test.
  auto saved = console_run_text;
  console_run_text = Record_console;
  // The task flags decide whether an item starts or stops its task. With all of them reset, the
  // first choice must start it.
  Reset_sim_task_flags();
  menu_item_info it;
  // The same item is chosen twice: the first time it sends STARTR and is ticked, the second time
  // it sends STOPR and the tick goes.
  for (const char* expect : {"STARTR", "STOPR"}) {
    Lcd_menu_command(startup_state.hwndLcd, MPH_ID_Refrig_Task);
    ASSERT_TRUE(Menu_find_item(Window_menu(startup_state.hwndLcd), MPH_ID_Refrig_Task, &it));
    EXPECT_EQ((it.flags & MF_CHECKED) != 0, std::string(expect) == "STARTR") << expect;
  }
  // Each task has its own flag, so this one starts although the refrigeration item has just been
  // switched off.
  Lcd_menu_command(startup_state.hwndLcd, MPH_ID_Misc_Task);
  EXPECT_EQ(console_ran, (std::vector<std::string>{"STARTR", "STOPR", "STARTB"}));
  Reset_sim_task_flags();
  console_run_text = saved;
}

}  // namespace

namespace {

// Also false when the item is not in the menu at all, so a check for no tick does not prove that
// the item is there.
bool Ticked(host_wnd w, int id) {
  menu_item_info it;
  return Menu_find_item(Window_menu(w), static_cast<unsigned>(id), &it) && (it.flags & MF_CHECKED);
}

TEST_F(Menus, MonitorLevelFromTheSessionMenu) {
  Set_mon_level(0);
  startup_state.useSession = 0;
  Set_mon_menu_level(MPH_ID_Level_100___Most_DB_I_O___Errors);
  EXPECT_EQ(iPcMon, 0) << "no session window in use";

  startup_state.useSession = 1;
  host_wnd s = Create_session_window();
  ASSERT_NE(s, 0u);
  EXPECT_TRUE(Ticked(s, MPH_ID_Stop_Database_Monitor));
  // Pairs each item with its level. Stop comes last so that the loop leaves the level at 0, which
  // the check after it relies on.
  const int levels[4][2] = {{MPH_ID_Level__50___DB_Errors_Only, 50},
                            {MPH_ID_Level_100___Most_DB_I_O___Errors, 100},
                            {MPH_ID_Level_500___All__DB_I_O___Errors, 500},
                            {MPH_ID_Stop_Database_Monitor, 0}};
  for (const auto& chosen : levels) {
    Send_message(s, HM_COMMAND, static_cast<uintptr_t>(chosen[0]), 0);
    EXPECT_EQ(iPcMon, chosen[1]);
    // The items act as a group: after each choice the chosen one is ticked and the other three are
    // not.
    for (const auto& item : levels) EXPECT_EQ(Ticked(s, item[0]), item[0] == chosen[0]);
  }
  Set_mon_menu_level(MPH_ID_Exit);
  EXPECT_EQ(iPcMon, 0) << "another id does nothing";

  // Closing remembers it as closed, with the way back on the main window's menu.
  Send_message(s, HM_CLOSE, 0, 0);
  EXPECT_FALSE(Window_exists(s));
  EXPECT_EQ(startup_state.hwndSession, 0u);
  EXPECT_EQ(startup_state.useSession, 0);
  // The whole file is compared, so closing must write these two keys and nothing else; the monitor
  // level is not saved.
  EXPECT_EQ(Read_ini(), "[Zud AD]\nSessionWin=0\nSessionMenu=1\n");
}

// The link monitors act as the settings say at start, and at once on the
// session menu's toggle.
TEST_F(Menus, LinkMonitorsFromTheSettingsAndTheToggle) {
  Write_ini("[Zud AD]\nMonGlPut=1\nMonJXLoad=1\n");
  // The settings already read are dropped first, so that the values just written are the ones
  // read.
  Reset_ini_settings();
  Read_window_settings(dir.c_str());
  EXPECT_EQ(MonGlPut, 1);
  EXPECT_EQ(MonJXLoad, 1);
  startup_state.useSession = 1;
  host_wnd s = Create_session_window();
  ASSERT_NE(s, 0u);
  const struct {
    int id;
    int* now;
  } toggles[] = {{MPH_ID_Monitor_Global_Puts_received, &MonGlPut},
                 {MPH_ID_Monitor_JX_Upload, &MonJXLoad}};
  // Three presses take each monitor from 1 to 0, back to 1 and to 0 again. Both changes of
  // direction are seen, and each ends at 0, which is what the file must hold afterwards.
  for (const auto& t : toggles) {
    EXPECT_TRUE(Ticked(s, t.id));
    Send_message(s, HM_COMMAND, static_cast<uintptr_t>(t.id), 0);
    EXPECT_EQ(*t.now, 0) << t.id;
    EXPECT_FALSE(Ticked(s, t.id));
    Send_message(s, HM_COMMAND, static_cast<uintptr_t>(t.id), 0);
    EXPECT_EQ(*t.now, 1) << t.id;
    Send_message(s, HM_COMMAND, static_cast<uintptr_t>(t.id), 0);
  }
  EXPECT_EQ(Read_ini(), "[Zud AD]\nMonGlPut=0\nMonJXLoad=0\n");
  Send_message(s, HM_CLOSE, 0, 0);
}

}  // namespace
