// Small screen routines of the generic-device grids: leaving a dialog for a
// view of the node-detail grid, and a message box that Esc closes.
#include <cstdio>

#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "devices/rivo_view.h"
#include "slib/phrase.h"

namespace {
constexpr int NODE_GRID = 0;
}

void Close_dialog_and_show(int view) {
  Close_dialog(0);
  edit_state.view_rivo_rw = static_cast<uint8_t>(view);
  update_rivo_now = 1;
  edit_state.mmi_grids[NODE_GRID].total = 0;
  Raise_refresh(5);
  Refresh_screen();
  screen_state.auto_nav_up = 0;
  if (edit_state.current_location != 0) Move_cursor(1);  // up
}

void Restart_device_grid() {
  update_rivo_now = 1;
  // Without a current grid the cursor reset is skipped, but the node grid's total is still cleared
  // and the refresh still raised.
  if (grid_rec* g = Get_grid_current()) {
    g->cur_row = 0;
    g->top_row = 0;
  }
  edit_state.mmi_grids[NODE_GRID].total = 0;
  Raise_refresh(5);
  Refresh_screen();
}

int Close_box_on_esc(int key) {
  if (key == KEY_ESC) {
    edit_state.erase_messagebox = 1;
    Refresh_screen();
  }
  return 0;
}

// Joins the phrases with line breaks, cutting the text to fit. For a positive size the result is
// terminated even when the list is empty.
void Gn_box_text(char* out, int size, std::initializer_list<int> phrases) {
  if (size <= 0) return;
  out[0] = '\0';
  int used = 0;
  for (int p : phrases) {
    // On truncation snprintf returns the length it wanted, so used can pass size. With size 10 and
    // used 6, an 8-letter phrase returns 9 and used becomes 15; this test then stops the loop
    // before size - used goes negative.
    if (used >= size - 1) break;
    const int w = snprintf(out + used, static_cast<size_t>(size - used), "%s%s", used ? "\n" : "",
                           Get_phrase(p));
    if (w < 0) break;
    used += w;
  }
}

const char* Gn_confirm_text() {
  // Static, so the returned pointer outlives the call; the next call rewrites the same buffer.
  static char t[GN_BOX_TEXT];
  Gn_box_text(t, sizeof t, {FPH_Blank_4, FPH_Press_1_to_continue, FPH_Press_2_to_cancel});
  return t;
}
