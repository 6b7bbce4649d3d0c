// Layouts of the simulator windows (see sim_layout.h).
#include "win/sim_layout.h"

#include "platform/ui_font.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "win/board_sim.h"
#include "win/case_sim.h"

namespace {

// Average width and height of the windows' font at a height.
void Char_size(int height, bool bold, int* w, int* h) {
  static const char* const faces[] = {"MS Sans Serif", "Arial", "Times", "Courier"};
  font_metrics m;
  for (const char* f : faces) {
    if (!Font_metrics(f, height, 0, bold ? 700 : 400, &m)) continue;
    *w = m.ave_width > 0 ? m.ave_width : height / 2;
    *h = m.height > 0 ? m.height : height;
    return;
  }
  *w = height / 2;
  *h = height;
}

}  // namespace

void Board_sim_layout(host_wnd w, const board_sim_kind* k, int cw, int ch) {
  const board_sim_state* s = Board_sim_state_of(k);
  int cx = 0, cy = 0;
  if (k->ptype == 2) {
    Char_size(ch / 12, s->bold, &cx, &cy);
    for (int r = 0; r < BSIM_ROWS; r++) {
      const int y = (r + 1) * (cy + 3) + 15;
      Ui_set_control_rect(w, BSIM_NAME_ID + r, 10, y, 19 * cx, cy);
      Ui_set_control_rect(w, r, 19 * cx + 10, y, cw - 26 * cx - 25, cy);
      Ui_set_control_rect(w, BSIM_VALUE_ID + r, cw - 8 * cx, y, 7 * cx, cy);
    }
    Ui_set_control_rect(w, BSIM_BOARD_FIELD, 19 * cx + 10, 8, 4 * cx, cy + 4);
    Ui_set_control_rect(w, BSIM_MODULE_FIELD, 24 * cx + 10, 8, 4 * cx, cy + 4);
    return;
  }
  Char_size(ch / 11, s->bold, &cx, &cy);
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int y = (r + 1) * (cy + 3) + 15;
    Ui_set_control_rect(w, BSIM_NAME_ID + r, 20, y, 17 * cx, cy);
    Ui_set_control_rect(w, r, 19 * cx + 20, y, cw - (19 * cx + 20) - 20, cy);
  }
  Ui_set_control_rect(w, BSIM_BOARD_FIELD, 19 * cx + 20, 8, 4 * cx, cy + 4);
  Ui_set_control_rect(w, BSIM_MODULE_FIELD, 19 * cx + 20 + 5 * cx, 8, 4 * cx, cy + 4);
}

void Case_sim_layout(host_wnd w, int cw, int ch) {
  int cx = 0, cy = 0;
  Char_size(ch / 13, zmx_state.bold, &cx, &cy);
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int y = (cy + 6) * r + 10;
    Ui_set_control_rect(w, ZMX_LIST_ID + r, 18 * cx + 10, y, 12 * cx, cy + 4);
    Ui_set_control_rect(w, BSIM_NAME_ID + r, 10, y + 3, 17 * cx, cy);
    Ui_set_control_rect(w, r, 31 * cx + 10, y + 3, cw - 42 * cx, cy);
    Ui_set_control_rect(w, BSIM_VALUE_ID + r, cw - 7 * cx, y + 3, 6 * cx, cy);
  }
}

void Sim_window_show(host_wnd w, int kind, int x, int y, int ww, int wh) {
  const screen_info& si = Screen_info();
  const int cw = ww - si.frame_w, ch = wh - si.frame_h;
  Send_message(w, HM_SIZE, 0, Make_point_param(cw, ch));
  Ui_show_window(w, kind, x, y, cw, ch);
}
