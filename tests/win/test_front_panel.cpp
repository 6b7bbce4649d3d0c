// The front panel without a window: keys, characters, clicks and the wheel
// become front-panel codes for the screen task.
#include "Database/engine/db.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "platform/clipboard.h"
#include "platform/ui_keys.h"
#include "tests/slib/kernel_test_env.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/startup.h"

namespace {

// Both markers are negative so that they can't equal a real code: Posted() reads each code as one
// unsigned byte, 0 to 255.
constexpr int NOTHING = -1;  // not handled: the default procedure gets it
constexpr int USED = -2;     // handled, but no code posted

// Fixture for the input path. A test calls the mapping functions directly or sends messages to a
// window that runs Lcd_subclass_proc; Posted() then lets the tasks run and picks the codes out of
// the recorded runs. The display style, the language and the window handles are globals that
// outlive a test, so SetUp and TearDown save, clear and restore them.
class Front_panel : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    Install_recorders();
    Init_moi_names();
    saved_zov_ = lcd_state.bZovStyle;
    saved_lang_ = sram_language;
    startup_state.hwndSession = 0;
    lcd_window_state.last_vkey = 0;
  }
  void TearDown() override {
    lcd_state.bZovStyle = saved_zov_;
    sram_language = saved_lang_;
    screen_state.mmi_init_counter = 0;
    startup_state.hwndSession = startup_state.hwndLcd = 0;
    Kernel_test::TearDown();
  }
  // The codes the screen task received since the last call.
  std::vector<int> Posted() {
    // A posted code shows up in runs() after the pending tasks have run, so this has to come
    // before the loop.
    Run_pending_tasks();
    std::vector<int> codes;
    // 201 is the screen task. The code is the third byte in memory of the recorded message; runs
    // of other tasks are skipped.
    for (const Task_run& r : runs())
      if (r.id == 201) codes.push_back(reinterpret_cast<const uint8_t*>(&r.copy)[2]);
    // Drops the runs of other tasks too, so that the next call returns nothing older than itself.
    runs().clear();
    return codes;
  }
  // A key press as the host delivers it: key down, then (when the key was
  // not taken) its character.
  int Press(int vkey, int ch, unsigned mods) {
    // ch 0 stands for a key without a character: then the key down alone decides the result.
    int taken = Map_key_down(vkey, mods);
    if (!taken && ch) taken = Map_char(ch, mods);
    std::vector<int> codes = Posted();
    // No row expects -100, so a press that posts two codes fails instead of passing on its first
    // one.
    if (codes.size() > 1) return -100;
    if (!codes.empty()) return codes[0];
    return taken ? USED : NOTHING;
  }

 private:
  uint8_t saved_zov_ = 0, saved_lang_ = 0;
};

// One key press with the state it happens in. The expected code is a posted byte, NOTHING or USED.
struct key_case {
  const char* what;
  bool fixed_pixel;
  bool session;
  int vkey, ch;
  unsigned mods;
  int code;
};

// The same key can give different results by mode. F9 posts 9 on the scaled display but is NOTHING
// on the fixed-pixel one, because 9 is not among the codes FixedPixelFilter allows; Shift alone is
// the reverse, with 127 allowed there. Ctrl+Tab is taken without a code when a session window
// exists, and otherwise posts 152 like plain Tab.
TEST_F(Front_panel, KeysAndCharactersBecomeFrontPanelCodes) {
  const unsigned C = KMOD_CTRL, S = KMOD_SHIFT;
  // Keys are counted from a base: VK_F1 + 3 is F4 and VK_A + 2 is C. With Ctrl, the character is
  // the letter's place in the alphabet: C is 3, V is 22, X is 24.
  const key_case cases[] = {
      {"keypad +", false, false, VK_ADD, '+', 0, 20},
      {"keypad -", false, false, VK_SUBTRACT, '-', 0, 20},
      {"main +", false, false, VK_OEM_PLUS, '+', S, '+'},
      {"main -", false, false, VK_OEM_MINUS, '-', 0, '-'},
      {"Tab", false, false, VK_TAB, 0, 0, 152},
      {"Ctrl+Tab, no session window", false, false, VK_TAB, 0, C, 152},
      {"Ctrl+Tab, session window", false, true, VK_TAB, 0, C, USED},
      {"Shift+Tab", false, false, VK_TAB, 0, S, 150},
      {"Left", false, false, VK_LEFT, 0, 0, 22},
      {"Ctrl+Left", false, false, VK_LEFT, 0, C, 13},
      {"Shift+Left", false, false, VK_LEFT, 0, S, 150},
      {"Ctrl+Shift+Right", false, false, VK_RIGHT, 0, C | S, 14},
      {"Shift+Right", false, false, VK_RIGHT, 0, S, 152},
      {"Home", false, false, VK_HOME, 0, 0, 15},
      {"Ctrl+Home", false, false, VK_HOME, 0, C, 15},
      {"Shift+Home", false, false, VK_HOME, 0, S, 143},
      {"Scroll Lock", false, false, VK_SCROLL, 0, 0, 143},
      {"`", false, false, VK_OEM_3, '`', 0, 143},
      {"Esc", false, false, VK_ESCAPE, 0x1B, 0, 16},
      {"End", false, false, VK_END, 0, C, 16},
      {"Page Up", false, false, VK_PRIOR, 0, 0, 17},
      {"Page Down", false, false, VK_NEXT, 0, S, 18},
      {"Up", false, false, VK_UP, 0, 0, 23},
      {"Down", false, false, VK_DOWN, 0, 0, 25},
      {"Insert", false, false, VK_INSERT, 0, 0, 177},
      {"Delete", false, false, VK_DELETE, 0, 0, 176},
      {"F4", false, false, VK_F1 + 3, 0, 0, 4},
      {"F5", false, false, VK_F1 + 4, 0, 0, 129},
      {"F8", false, false, VK_F1 + 7, 0, 0, 132},
      {"F9", false, false, VK_F1 + 8, 0, 0, 9},
      {"F10", false, false, VK_F10, 0, 0, NOTHING},
      {"F12", false, false, VK_F1 + 11, 0, 0, 12},
      {"Shift alone, scaled", false, false, VK_SHIFT, 0, S, NOTHING},
      {"Backspace", false, false, VK_BACK, 8, 0, 26},
      {"Enter", false, false, VK_RETURN, 13, 0, 21},
      {"Ctrl+C", false, false, VK_A + 2, 3, C, 162},
      {"Ctrl+V", false, false, VK_A + 21, 22, C, 163},
      {"Ctrl+X", false, false, VK_A + 23, 24, C, 161},
      {"Ctrl+B", false, false, VK_A + 1, 2, C, NOTHING},
      {"a letter", false, false, VK_A, 'a', 0, 'a'},
      {"fixed: F9", true, false, VK_F1 + 8, 0, 0, NOTHING},
      {"fixed: Backspace", true, false, VK_BACK, 8, 0, NOTHING},
      {"fixed: a digit", true, false, VK_0 + 5, '5', 0, '5'},
      {"fixed: Left", true, false, VK_LEFT, 0, 0, 22},
      {"fixed: Down", true, false, VK_DOWN, 0, 0, 25},
      {"fixed: Enter", true, false, VK_RETURN, 13, 0, 21},
      {"fixed: F1", true, false, VK_F1, 0, 0, 1},
      {"fixed: F4", true, false, VK_F1 + 3, 0, 0, 4},
      {"fixed: Shift", true, false, VK_SHIFT, 0, S, 127},
      {"fixed: Ctrl+C", true, false, VK_A + 2, 3, C, NOTHING},
      {"fixed: Delete", true, false, VK_DELETE, 0, 0, NOTHING},
  };
  // This window answers 0 to every message. What counts is its handle, since hwndSession 0 means
  // no session window.
  host_wnd session =
      Window_create([](host_wnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  // Each row sets the style, the session handle and the language itself, so rows can be added or
  // reordered freely.
  for (const key_case& k : cases) {
    lcd_state.bZovStyle = k.fixed_pixel;
    startup_state.hwndSession = k.session ? session : 0;
    sram_language = 0;
    EXPECT_EQ(Press(k.vkey, k.ch, k.mods), k.code) << k.what;
  }
}

// Tries every byte value against a second statement of the rule. The gaps matter: 9 to 12 fall
// out, and so does 26, the Backspace code, just above the allowed 13 to 25.
TEST_F(Front_panel, FixedPixelFilter) {
  for (int code = 0; code < 256; code++) {
    const bool allowed =
        code <= 8 || (code >= 13 && code <= 25) || (code >= '0' && code <= '9') || code == 127;
    EXPECT_EQ(Key_allowed_fixed_mode(code), allowed) << code;
  }
}

// Checks the mapping alone, then the same mapping behind the window's character message. A result
// of 0 means that the character can't be shown; 0x10000 gives 0 because it needs more than 16
// bits.
TEST_F(Front_panel, WideCharactersByLanguage) {
  EXPECT_EQ(Map_wide_char(0x4E00, 6), 0xFF4E);
  EXPECT_EQ(Map_wide_char(0x4E00, 0), 0) << "English shows no Chinese";
  EXPECT_EQ(Map_wide_char('A', 0), 'A');
  EXPECT_EQ(Map_wide_char(0xD800, 6), 0) << "a surrogate is no character";
  EXPECT_EQ(Map_wide_char(0x10000, 6), 0);

  startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
  sram_language = 6;
  // Cleared first, so that the value found below must come from this message.
  edit_state.mmicode_key = 0;
  Send_message(startup_state.hwndLcd, HM_IME_CHAR, 0x4E00, 0);
  EXPECT_EQ(Posted(), std::vector<int>{160});
  // A posted code has one byte, too few for a wide character. Code 160 is posted, and the
  // character itself waits in mmicode_key.
  EXPECT_EQ(edit_state.mmicode_key, 0xFF4E);

  sram_language = 0;
  // The beep count keeps running across tests, so the check compares the difference: one beep for
  // the Chinese character in language 0, one for the half surrogate.
  const int beeps = Beep_count();
  Send_message(startup_state.hwndLcd, HM_IME_CHAR, 0x4E00, 0);
  Send_message(startup_state.hwndLcd, HM_IME_CHAR, 0xDC00, 0);
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(Beep_count(), beeps + 2);
}

// A click becomes a text cell by whole division of its pixel position by the cell size, here 8 x
// 10.
TEST_F(Front_panel, ClicksAndTheWheel) {
  startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
  lcd_state.bZovStyle = 0;
  lcd_sizes_state.lcd.chr_w = 8;
  lcd_sizes_state.lcd.chr_h = 10;
  screen_state.mmi_init_counter = 0;
  Send_message(startup_state.hwndLcd, HM_LBUTTONDOWN, 0, Make_point_param(83, 47));
  EXPECT_TRUE(Posted().empty()) << "the screen task does not run yet";

  // With the counter at 0 the click was dropped; at 2 the same click goes through.
  screen_state.mmi_init_counter = 2;
  Send_message(startup_state.hwndLcd, HM_LBUTTONDOWN, 0, Make_point_param(83, 47));
  EXPECT_EQ(Posted(), std::vector<int>{30});
  // 47 / 10 = 4 and 83 / 8 = 10, remainders dropped. The cell goes into edit_state beside the
  // posted code.
  EXPECT_EQ(edit_state.mmi_click_row, 4);
  EXPECT_EQ(edit_state.mmi_click_col, 10);
  Send_message(startup_state.hwndLcd, HM_RBUTTONDOWN, MK_SHIFT, Make_point_param(0, 239));
  EXPECT_EQ(Posted(), std::vector<int>{159});
  // Pixel 239 is the last one of 24 rows of 10, so it must still give row 23.
  EXPECT_EQ(edit_state.mmi_click_row, 23);
  EXPECT_EQ(edit_state.mmi_click_col, 0);

  lcd_state.bZovStyle = 1;
  Send_message(startup_state.hwndLcd, HM_LBUTTONDOWN, 0, Make_point_param(8, 8));
  EXPECT_TRUE(Posted().empty()) << "a fixed-pixel display takes no clicks";

  // The style stays fixed-pixel here: unlike clicks, the middle button and the wheel still post.
  // Nothing is read until the end, so the order of all five codes is checked as well.
  Send_message(startup_state.hwndLcd, HM_MBUTTONDOWN, 0, 0);
  // The wheel message carries its signed delta in the high word. Cutting to 16 bits first keeps
  // the sign bits of a negative delta from filling the bits above that word.
  const uintptr_t towards_user = static_cast<uintptr_t>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16;
  Send_message(startup_state.hwndLcd, HM_MOUSEWHEEL, towards_user, 0);
  Send_message(startup_state.hwndLcd, HM_MOUSEWHEEL, static_cast<uintptr_t>(WHEEL_DELTA) << 16, 0);
  // The message id is found by name at run time. This message has the delta as its whole
  // parameter, so nothing is shifted.
  const uint32_t roll = Register_window_message("MSWHEEL_ROLLMSG");
  Send_message(startup_state.hwndLcd, roll, static_cast<uintptr_t>(-WHEEL_DELTA), 0);
  Send_message(startup_state.hwndLcd, roll, WHEEL_DELTA, 0);
  // 21 is the Enter code, from the middle button. Each wheel message then gives 25 (Down) towards
  // the user and 23 (Up) away from them.
  EXPECT_EQ(Posted(), (std::vector<int>{21, 25, 23, 25, 23}));
}

}  // namespace
