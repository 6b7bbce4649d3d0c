// The service browse screen's side of the field-reference tool's link (see
// wren.h): the screen and field it shows, and a field the tool goes to.
#include "Mmi/core/refresh.h"
#include "Mmi/objects/moi.h"
#include "service/svc_frame.h"
#include "service/wren.h"
#include "win/browse_state.h"

namespace {

constexpr int BROWSE_SCREEN = 6;  // "Browse screen"
constexpr int SCREEN_DIGITS = 6;

}  // namespace

int Svc_browsed_screen() {
  if (svc_state.alt_lcd_mode != 1 || svc_state.alts != BROWSE_SCREEN) return 0;
  if (svc_state.altf == 0 && Svc_number_partial(SCREEN_DIGITS)) return 0;
  const int32_t n =
      svc_state.altf == 0 && svc_state.alt_val ? svc_state.alt_val : browse_state.alt_browse_snum;
  const int id = Find_screen_moi(n);
  return id > 0 ? id : 0;
}

void Svc_browsed_field(char* kind, int* index) {
  const screen_rec* s = Get_screen_rec(Svc_browsed_screen());
  if (!s) {
    *kind = 0;
    *index = 0xFF;
    return;
  }
  const int item = svc_state.altf, V = s->v_count;
  if (item == 0) {
    *kind = 's';
    *index = 0;
  } else if (item <= V) {
    *kind = 'v';
    *index = item - 1;
  } else {
    *kind = 'f';
    *index = item - 1 - V;
  }
}

void Svc_show_screen_field(int screen_id, char kind, int index) {
  const screen_rec* s = Get_screen_rec(screen_id);
  if (!s) return;
  // Straight to the screen: no leave or enter handler runs.
  svc_state.alts = BROWSE_SCREEN;
  Set_browse_screen(s->nn * 10000 + s->nnnn);
  int item = 0;
  if (kind == 'v' && index >= 0 && index < s->v_count) item = index + 1;
  else if (kind == 'f' && index >= 0 && index < s->f_count) item = s->v_count + index + 1;
  svc_screens[BROWSE_SCREEN].current = static_cast<uint8_t>(item);
  svc_state.altf = static_cast<uint8_t>(item);
  svc_state.alt_digits = svc_state.alt_val = 0;
  if (svc_state.alt_lcd_mode == 0) Toggle_alt_mode();
  Refresh_screen();
}
