// The widgets' share of the key path.
#include "Mmi/core/widget_keys.h"

#include "Mmi/core/page_bar.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/msg_show.h"

namespace {

constexpr int PH_OPERATION_SUCCESSFUL = 2442;

}  // namespace

bool Widget_test_key(int key) {
  if (!screen_state.test_process_keys) return false;
  // A second Esc in a row leaves the test screen.
  const bool esc_again = key == KEY_ESC && screen_state.test_key == KEY_ESC;
  // esc_again is worked out beforehand because Keypad_test_key overwrites test_key. The second Esc
  // is still recorded, but reported as not taken so that normal handling gets it.
  return Keypad_test_key(key) && !esc_again;
}

// The grid is asked before the page bar, which gets what the grid refuses. Outside a grid edit
// screen only directions 1 and 3 reach the grid.
bool Widget_move_key(int dir) {
  if (edit_state.grid_process_keys) {
    if (Is_grid_edit_screen()) {
      if (Grid_edit_key(dir)) return true;
    } else if ((dir == 1 || dir == 3) && Grid_line(dir)) {
      return true;
    }
  }
  return screen_state.pbar_process_keys && Page_bar_key(dir);
}

bool Widget_enter_key() {
  if (edit_state.grid_process_keys && Grid_click()) return true;
  return screen_state.pbar_process_keys && Page_bar_key(KEY_ENTER);
}

bool Widget_page_key(int dir) { return edit_state.grid_process_keys && Grid_page(dir); }

bool Widget_edit_key(int key) {
  if (!edit_state.grid_process_keys || (key != KEY_PM && key != '-' && key != '+')) return false;
  return Grid_key(-1);
}

// test_key is set even for a key outside the range, so such a key between two Escs breaks the
// pair. The range keeps the index inside the 128 flags.
bool Keypad_test_key(int key) {
  screen_state.test_key = static_cast<uint8_t>(key);
  if (key < 1 || key > 127) return false;
  screen_state.test_keys[key] = 1;
  Raise_refresh(3);
  if (Keypad_all_tested()) {
    Show_phrase_msg_centred(PH_OPERATION_SUCCESSFUL);
    Set_msg_timeout(10);
  }
  Refresh_screen();
  return true;
}
