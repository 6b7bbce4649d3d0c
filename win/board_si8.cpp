// SI8's values (see board_sim.h): tenths of the display unit read from and
// written to a sensor input, the unit and value texts, the scroll bars and the
// typed entry of a row.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "win/board_sim.h"
#include "win/boards.h"
#include "win/menus.h"

namespace {

// psi and degrees F are the database's own units: nothing is converted.
bool Native_units() {
  return Db_getval(syst_mmiunits_pres) == 1 && Db_getval(syst_mmiunits_temp) == 3;
}

uint8_t Kind_of(int32_t pnum, int32_t index_code, int32_t bpidx) {
  uint8_t kind = 0;
  Db_units_of(&kind, pnum, index_code, bpidx);
  return kind;
}

int Row_bpidx(int row) { return Board_sim_row_bpidx(&si8_kind, &boards_state.si8_state, row); }

// Writes v for row r when its point is configured (else v is 0), shows it
// without the unit and titles the window with it.
void Take_value(host_wnd w, int row, int v) {
  const int bpidx = Row_bpidx(row);
  if (bpidx) SI8_write_value(static_cast<int16_t>(v), anlg_current_value, IDX_BPINDEX, bpidx);
  else v = 0;
  char text[24];
  SI8_value_text(text, sizeof text, v, "");
  Control_set_text(w, BSIM_VALUE_ID + row, text);
  const std::string name = Control_text(w, BSIM_NAME_ID + row).substr(0, 18);
  Set_window_text(w, si8_kind.point_title, name.c_str(), text);
}

}  // namespace

int SI8_read_value(int32_t pnum, int32_t index_code, int32_t bpidx) {
  double f = Db_getfval(pnum, index_code, bpidx);
  if (!Native_units())
    f = Units_to_display(static_cast<float>(f), Kind_of(pnum, index_code, bpidx));
  // Tenths rounded half away from zero; scaling before the half is added keeps
  // a value such as 38.25 from falling just below its half.
  const double t = f * 10.0 + (f < 0 ? -0.5 : 0.5);
  if (!(t > -32768.0 && t < 32768.0)) return t < 0 ? -32768 : 32767;
  return static_cast<int>(t);
}

int SI8_write_value(int16_t tenths, int32_t pnum, int32_t index_code, int32_t bpidx) {
  float v = static_cast<float>(tenths) / 10.0f;
  if (!Native_units()) v = Units_from_display(v, Kind_of(pnum, index_code, bpidx));
  return Gl_putfval(v, pnum, index_code, bpidx);
}

char* SI8_unit_text(char* out, int32_t pnum, int32_t index_code, int32_t bpidx) {
  const uint8_t code = Db_units_of(nullptr, pnum, index_code, bpidx);
  const char* t = Get_list_phrase(LIS_UNITS, code);
  strcpy(out, t ? t : "");
  return out;
}

void SI8_value_text(char* out, int size, int tenths, const char* unit) {
  const int a = std::abs(tenths);
  snprintf(out, static_cast<size_t>(size), "%s%d.%d%s", tenths < 0 ? "-" : "", a / 10, a % 10,
           unit);
}

int Scroll_position(int pos, unsigned code, int thumb) {
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 100; break;
    case SB_PAGEDOWN: pos += 100; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = SI8_SCROLL_MAX; break;
    default: break;
  }
  return pos < 0 ? 0 : pos > SI8_SCROLL_MAX ? SI8_SCROLL_MAX : pos;
}

void SI8_scroll(host_wnd w, int row, unsigned code, int thumb) {
  if (w != boards_state.hwndSI8 || row < 0 || row >= BSIM_ROWS) return;
  const int pos = Scroll_position(Control_scroll_pos(w, row), code, thumb);
  Control_set_scroll_pos(w, row, pos);
  const int v = Row_bpidx(row) ? pos - SI8_SCROLL_ZERO : 0;
  snprintf(boards_state.si8_state.entry[row], sizeof boards_state.si8_state.entry[row], "%d",
           static_cast<int16_t>(v));
  Take_value(w, row, v);
}

// A key of the typed entry while row r's scroll bar has the focus: Escape,
// the digits of both keyboards and the keypad's sign keys; others do nothing.
void SI8_entry_key(host_wnd w, int row, int vk) {
  if (row < 0 || row >= BSIM_ROWS) return;
  const int v = Entry_key(boards_state.si8_state.entry[row], vk);
  if (v == ENTRY_NO_KEY) return;
  Control_set_scroll_pos(w, row, v + SI8_SCROLL_ZERO);
  Take_value(w, row, v);
}

int Entry_key(char* buf, int vk) {
  const size_t len = strlen(buf);
  if (vk == VK_ESCAPE) {
    strcpy(buf, "0");
  } else if ((vk >= VK_0 && vk <= VK_0 + 9) || (vk >= 0x60 && vk <= 0x69)) {
    if (len < BSIM_ENTRY_MAX) {
      buf[len] = static_cast<char>('0' + (vk >= 0x60 ? vk - 0x60 : vk - VK_0));
      buf[len + 1] = '\0';
    }
  } else if (vk == VK_ADD || vk == VK_SUBTRACT) {
    if (buf[0] == '-') memmove(buf, buf + 1, len);
    else if (len < BSIM_ENTRY_MAX) {
      memmove(buf + 1, buf, len + 1);
      buf[0] = '-';
    }
  } else {
    return ENTRY_NO_KEY;
  }
  int v = atoi(buf);
  if (v < -1000 || v > 5000) v = 0;
  snprintf(buf, BSIM_ENTRY_MAX + 1, "%d", v);
  return v;
}
