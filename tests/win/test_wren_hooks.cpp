// Where the host shell hands the field-reference tool's link its work: the
// session menu's items, the main window's messages and Ctrl+clicks.
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "platform/ipc_tool.h"
#include "platform/ui_menu.h"
#include "slib/main_loop.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/win/win_test_env.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/startup.h"

namespace {

// The replacement links below are lambdas without captures, so they record what they were called
// with in these globals.
std::vector<std::string> calls;
std::vector<int> clicks;
uint32_t copied_code = 0;

class Wren_hooks : public Win_test {
 protected:
  // Replaces the global link table with recorders, so that no test here starts the real tool. The
  // old table is saved before it is overwritten.
  void SetUp() override {
    Win_test::SetUp();
    Init_moi_names();
    Clear_menu_records();
    saved_ = wren_link;
    calls.clear();
    clicks.clear();
    copied_code = 0;
    // The entries are matched to the members of wren_links by position, so their order must follow
    // that declaration.
    wren_link = wren_links{
        [] { calls.push_back("listen"); },
        [] { calls.push_back("close"); },
        [] {
          calls.push_back("found");
          return true;
        },
        [] { calls.push_back("start"); },
        [] { calls.push_back("init"); },
        [](uintptr_t, const tool_record* r) -> intptr_t {
          copied_code = r->code;
          return 0;
        },
        [](int code) { clicks.push_back(code); },
    };
  }
  // Undoes the shared state in turn: the real links, the session window if one was created, then
  // the handles, flags and menu records that other tests would otherwise inherit.
  void TearDown() override {
    wren_link = saved_;
    if (startup_state.hwndSession) Window_destroy(startup_state.hwndSession);
    startup_state.hwndSession = startup_state.hwndLcd = 0;
    startup_state.useSession = 0;
    screen_state.mmi_init_counter = 0;
    Clear_menu_records();
    Win_test::TearDown();
  }

 private:
  wren_links saved_{};
};

TEST_F(Wren_hooks, SessionMenuStartsTheToolAndMergeSaysItIsNotBuilt) {
  startup_state.useSession = 1;
  const host_wnd s = Create_session_window();
  ASSERT_NE(s, 0u);
  for (int id : {MPH_ID_Load_Wren, MPH_ID_Merge_to_phrases_new}) {
    menu_item_info it;
    ASSERT_TRUE(Menu_find_item(Window_menu(s), static_cast<unsigned>(id), &it)) << id;
    EXPECT_FALSE(it.flags & MF_GRAYED) << id;
  }
  // Throws away what was logged while the window was created, so that the later check can compare
  // the whole log text.
  Log_capture_take();
  Send_message(s, HM_COMMAND, MPH_ID_Load_Wren, 0);
  // The list was last cleared in SetUp, so this also shows that creating the window called none of
  // the recorded links.
  EXPECT_EQ(calls, std::vector<std::string>{"start"});
  Send_message(s, HM_COMMAND, MPH_ID_Merge_to_phrases_new, 0);
  EXPECT_EQ(Log_capture_take(), "not implemented yet\n");
}

// The main window, with the screen task's messages recorded.
class Wren_window : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    Install_recorders();
    saved_ = wren_link;
    clicks.clear();
    copied_code = 0;
    calls.clear();
    // Starts from an empty table and fills in only the three links that these messages use.
    wren_link = {};
    wren_link.init = [] { calls.push_back("init"); };
    wren_link.copy_data = [](uintptr_t, const tool_record* r) -> intptr_t {
      copied_code = r->code;
      return 0;
    };
    wren_link.click = [](int code) { clicks.push_back(code); };
    startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
  }
  void TearDown() override {
    wren_link = saved_;
    startup_state.hwndSession = startup_state.hwndLcd = 0;
    startup_state.useSession = 0;
    screen_state.mmi_init_counter = 0;
    lcd_state.bZovStyle = saved_zov_;
    Kernel_test::TearDown();
  }
  // Runs the waiting tasks and returns the click codes sent to task 201, taken from byte 2 of each
  // recorded message. The record is emptied afterwards, so each call reports only what came since
  // the last one.
  std::vector<int> Posted() {
    Run_pending_tasks();
    std::vector<int> codes;
    for (const Task_run& r : runs())
      if (r.id == 201) codes.push_back(reinterpret_cast<const uint8_t*>(&r.copy)[2]);
    runs().clear();
    return codes;
  }

 private:
  wren_links saved_{};
  // Initialised when the fixture is constructed, before the test body changes the style.
  uint8_t saved_zov_ = lcd_state.bZovStyle;
};

TEST_F(Wren_window, PassesTheToolsMessagesAndCtrlClicks) {
  Send_message(startup_state.hwndLcd, HM_WREN_INIT, 0, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"init"});
  // A local record is enough, because the message is handled before Send_message returns.
  const tool_record r{Tool_code(41, 3), 0, nullptr};
  EXPECT_EQ(Send_message(startup_state.hwndLcd, HM_COPYDATA, 1, reinterpret_cast<intptr_t>(&r)), 0);
  EXPECT_EQ(copied_code, Tool_code(41, 3));

  // A Ctrl+click goes to the tool only while the session window is in use;
  // else it is the click it is.
  lcd_state.bZovStyle = 0;
  // With cells of 8 by 10, the point (83, 47) used below falls in column 83 / 8 = 10 and row 47 /
  // 10 = 4.
  lcd_sizes_state.lcd.chr_w = 8;
  lcd_sizes_state.lcd.chr_h = 10;
  screen_state.mmi_init_counter = 2;
  // The same left click gives code 30 by either route; only the receiver changes. The right click
  // with Shift held as well still goes to the tool.
  const struct {
    bool session;
    uint32_t msg;
    uintptr_t keys;
    std::vector<int> to_tool, posted;
  } cases[] = {
      {true, HM_LBUTTONDOWN, MK_CONTROL, {30}, {}},
      {true, HM_RBUTTONDOWN, MK_CONTROL | MK_SHIFT, {159}, {}},
      {true, HM_LBUTTONDOWN, 0, {}, {30}},
      {false, HM_LBUTTONDOWN, MK_CONTROL, {}, {30}},
  };
  for (const auto& c : cases) {
    startup_state.useSession = c.session ? 1 : 0;
    // The main window's own handle serves as a non-zero session handle, so no session window has
    // to be created.
    startup_state.hwndSession = c.session ? startup_state.hwndLcd : 0;
    clicks.clear();
    Send_message(startup_state.hwndLcd, c.msg, c.keys, Make_point_param(83, 47));
    EXPECT_EQ(clicks, c.to_tool) << c.session << " " << c.keys;
    EXPECT_EQ(Posted(), c.posted) << c.session << " " << c.keys;
    // The click position is stored in every case, including those where the tool takes the click.
    EXPECT_EQ(edit_state.mmi_click_row, 4);
    EXPECT_EQ(edit_state.mmi_click_col, 10);
  }
}

}  // namespace
