// Layouts of the simulator windows (see sim_layout.h).
#include "win/sim_layout.h"
#include "slib/point_types.h"

#include "Mmi/mmi_ids.h"
#include "platform/ui_font.h"
#include "platform/ui_layout.h"
#include "platform/ui_menu.h"
#include "platform/ui_window.h"
#include "win/board_sim.h"
#include "win/boards.h"
#include "win/case_sim.h"
#include "win/menus.h"
#include "win/settings.h"

namespace {

// The values of the type argument at which a window's place and size are not saved.
constexpr int SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

}  // namespace

// Takes the first face that can be measured. If none can, the first face is returned with
// estimated sizes, so a layout always has numbers to work with.
sim_font Sim_font(int height, bool bold) {
  static const char* const faces[] = {"MS Sans Serif", "Arial", "Times", "Courier"};
  // The layouts divide the client height, which gives 0 for a very low window.
  if (height < 1) height = 1;
  const int weight = bold ? 700 : 400;
  font_metrics m;
  for (const char* f : faces) {
    if (!Font_metrics(f, height, 0, weight, &m)) continue;
    return sim_font{f, height, weight, m.ave_width > 0 ? m.ave_width : height / 2,
                    m.height > 0 ? m.height : height};
  }
  return sim_font{faces[0], height, weight, height / 2, height};
}

// Places each row's controls by id: the row number itself, and that number added to BSIM_NAME_ID
// and, for SI, BSIM_VALUE_ID.
void Board_sim_layout(host_wnd w, const board_sim_kind* k, int cw, int ch) {
  board_sim_state* s = Board_sim_state_of(k);
  s->client_w = cw, s->client_h = ch;
  // The font of a twelfth (SI8) or an eleventh of the client's height; on a
  // host whose frame is thinner than the one these numbers were made for,
  // the rows would reach below the client, so a smaller font is taken then.
  int height = ch / (k->ptype == PT_SI ? 12 : 11);
  while (height > 1 && 9 * height + 39 > ch) height--;
  // The row with r = 7 ends at 8 * (cy + 3) + 15 + cy = 9 * cy + 39, the limit the loop above
  // keeps. A client of height 200 gives 200 / 11 = 18, needing 201, so 17 is taken.
  const sim_font f = Sim_font(height, s->bold);
  Ui_set_controls_font(w, f.face, f.height, f.weight);
  const int cx = f.w, cy = f.h;
  if (k->ptype == PT_SI) {
    for (int r = 0; r < BSIM_ROWS; r++) {
      const int y = (r + 1) * (cy + 3) + 15;
      Ui_set_control_rect(w, BSIM_NAME_ID + r, 10, y, 19 * cx, cy);
      // Takes the width left between name and value: with cx 8 and cw 400 it runs from 162 to 329,
      // and the value from 336 to 392.
      Ui_set_control_rect(w, r, 19 * cx + 10, y, cw - 26 * cx - 25, cy);
      Ui_set_control_rect(w, BSIM_VALUE_ID + r, cw - 8 * cx, y, 7 * cx, cy);
    }
    Ui_set_control_rect(w, BSIM_BOARD_FIELD, 19 * cx + 10, 8, 4 * cx, cy + 4);
    Ui_set_control_rect(w, BSIM_MODULE_FIELD, 24 * cx + 10, 8, 4 * cx, cy + 4);
    return;
  }
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int y = (r + 1) * (cy + 3) + 15;
    Ui_set_control_rect(w, BSIM_NAME_ID + r, 20, y, 17 * cx, cy);
    // There is no value column here, so this control reaches to 20 from the right edge.
    Ui_set_control_rect(w, r, 19 * cx + 20, y, cw - (19 * cx + 20) - 20, cy);
  }
  Ui_set_control_rect(w, BSIM_BOARD_FIELD, 19 * cx + 20, 8, 4 * cx, cy + 4);
  Ui_set_control_rect(w, BSIM_MODULE_FIELD, 19 * cx + 20 + 5 * cx, 8, 4 * cx, cy + 4);
}

void Case_sim_layout(host_wnd w, int cw, int ch) {
  boards_state.zmx_state.client_w = cw, boards_state.zmx_state.client_h = ch;
  const sim_font f = Sim_font(ch / 13, boards_state.zmx_state.bold);
  Ui_set_controls_font(w, f.face, f.height, f.weight);
  const int cx = f.w, cy = f.h;
  for (int r = 0; r < BSIM_ROWS; r++) {
    const int y = (cy + 6) * r + 10;
    Ui_set_control_rect(w, ZMX_LIST_ID + r, 18 * cx + 10, y, 12 * cx, cy + 4);
    // The texts stand 3 lower than the list beside them, which is 4 taller than a line.
    Ui_set_control_rect(w, BSIM_NAME_ID + r, 10, y + 3, 17 * cx, cy);
    Ui_set_control_rect(w, r, 31 * cx + 10, y + 3, cw - 42 * cx, cy);
    Ui_set_control_rect(w, BSIM_VALUE_ID + r, cw - 7 * cx, y + 3, 6 * cx, cy);
  }
}

void Sim_window_show(host_wnd w, int kind, sim_place* p, int x, int y, int ww, int wh) {
  // A place off the screen (another screen's, or a first start's default on
  // a small one) is brought onto it.
  Ui_fit_place(&x, &y, &ww, &wh);
  // The fitted place is stored before HM_SIZE is sent, because Sim_window_sized writes the place
  // it finds in p.
  p->x = x, p->y = y;
  const screen_info& si = Screen_info();
  // ww and wh include the frame, while the layout and Ui_show_window take the client size.
  const int cw = ww - si.frame_w, ch = wh - si.frame_h;
  Send_message(w, HM_SIZE, 0, Make_point_param(cw, ch));
  Ui_show_window(w, kind, x, y, cw, ch);
}

void Sim_system_menu(host_wnd w, bool bold_item) {
  Retext_system_menu(w, MPH_ID_Close_);
  if (!bold_item) return;
  const host_menu sys = Window_system_menu(w);
  Menu_append_item(sys, MF_SEPARATOR, 0, nullptr);
  Menu_append(w, sys, 0, 0, MPH_ID_Bold_font);
}

void Sim_window_moved(const char* section, sim_place* p, uintptr_t type, intptr_t place) {
  // The file keeps the last normal place, so the window does not come back at a minimized or
  // maximized one.
  if (type == SIZE_MINIMIZED || type == SIZE_MAXIMIZED) return;
  p->x = Point_x(place), p->y = Point_y(place);
  Ini_put_int(section, "x", p->x);
  Ini_put_int(section, "y", p->y);
}

void Sim_window_sized(const char* section, const sim_place* p, uintptr_t type, int cw, int ch) {
  if (type == SIZE_MINIMIZED || type == SIZE_MAXIMIZED) return;
  const screen_info& si = Screen_info();
  Ini_put_int(section, "x", p->x);
  Ini_put_int(section, "y", p->y);
  // Adds the frame that Sim_window_show takes off, so a saved size comes back the same.
  Ini_put_int(section, "w", cw + si.frame_w);
  Ini_put_int(section, "h", ch + si.frame_h);
}

void Paint_face(Canvas* dc) {
  if (dc) dc->Fill(cv_rect{0, 0, dc->Width(), dc->Height()}, SIM_FACE_COLOUR);
}
