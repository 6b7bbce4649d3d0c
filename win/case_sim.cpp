// The case-controller window (see case_sim.h).
#include "win/case_sim.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "win/boards.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/sim_layout.h"

namespace {

// Runs a window whose rows each stand for one node, showing its name, temperature and regulator
// state and writing the user's changes to the database. Case_sim_proc turns messages into calls of
// the Case_sim_ functions, where keys end in the same writing steps as scrolling and list choices.
// A one-second timer reads the database back into the controls, except into the bar or list that
// has the focus. The shared state is boards_state.zmx_state, which outlives the window, and
// hwndZMX; the exported functions here that take a window do nothing for any other handle.
constexpr point_type ZMX_PTYPE = PT_ZMX;
constexpr const char* OPEN_KEY = "SimZMXBoard";

// Compares the first n characters and writes only on a difference, so the timer's refresh leaves
// an unchanged text alone.
void Set_if_changed(host_wnd w, int id, const char* text, size_t n = 64) {
  if (strncmp(Control_text(w, id).c_str(), text, n) != 0) Control_set_text(w, id, text);
}

int Case_temp(int bpidx) {
  int16_t v = 0;
  if (bpidx) Db_geta(&v, octl_case_temp, IDX_BPINDEX, bpidx);
  return v;
}

// "TCC - name (value)" with the row's name and value texts.
void Row_title(host_wnd w, int row) {
  // The texts come from the controls, so a caller that changes the value must set its control
  // before asking for the title.
  const std::string name = Control_text(w, BSIM_NAME_ID + row).substr(0, 18);
  const std::string value = Control_text(w, BSIM_VALUE_ID + row).substr(0, 8);
  Set_window_text(w, "TCC - %s (%s)", name.c_str(), value.c_str());
}

// Writes v to row r's node when it is configured (else v is 0) and shows it.
void Take_value(host_wnd w, int row, int v) {
  const int bpidx = Case_sim_row_bpidx(row);
  if (bpidx) {
    // The element is read and written as 16 bits, so the int is narrowed before its address is
    // passed on.
    const int16_t raw = static_cast<int16_t>(v);
    Gl_puta(&raw, octl_case_temp, IDX_BPINDEX, bpidx);
  } else {
    // Without a node there is nothing to store, so the row shows 0 whatever was typed or scrolled.
    v = 0;
  }
  char text[24];
  SI8_value_text(text, sizeof text, v, "");
  Control_set_text(w, BSIM_VALUE_ID + row, text);
  Row_title(w, row);
}

void Refresh_row(host_wnd w, int r, bool all) {
  const case_sim_state& s = boards_state.zmx_state;
  const int bpidx = Case_sim_row_bpidx(r);
  char name[64] = "<empty>";
  // Starting from s.first makes the list index below 0, so a row without a node shows the first
  // state.
  int v = 0, state = s.first;
  if (bpidx) {
    char n[64] = {};
    // A result other than 0 leaves "<empty>" as the name.
    if (Db_gets(n, octl_name, IDX_BPINDEX, bpidx) == 0) snprintf(name, sizeof name, "%s", n);
    v = Case_temp(bpidx);
    uint8_t st = 0;
    Db_getb(&st, octl_regulator_status, IDX_BPINDEX, bpidx);
    state = st;
  }
  Set_if_changed(w, BSIM_NAME_ID + r, name, 28);
  // The control the user holds is left as it is.
  const bool focused = s.focus_row == r;
  // The bar counts from 0 while a temperature may be negative, hence the offset: a value of -5
  // sits five steps below SI8_SCROLL_ZERO.
  if (all || !(focused && s.focus_col == ZMX_COL_VALUE))
    Control_set_scroll_pos(w, r, v + SI8_SCROLL_ZERO);
  // List entries count from 0 and states from s.first: if first is 2, state 5 selects entry 3.
  if (all || !(focused && s.focus_col == ZMX_COL_STATE))
    Control_set_sel(w, ZMX_LIST_ID + r, state - s.first);
  char text[24];
  SI8_value_text(text, sizeof text, v, "");
  Set_if_changed(w, BSIM_VALUE_ID + r, text);
}

void Create_children(host_wnd w) {
  case_sim_state& s = boards_state.zmx_state;
  // The list record holds the number of entries, then the value of the first one, then a phrase
  // number for each. Without a record the combo boxes stay empty.
  const list_rec* list = Get_list_rec(LIS_REG_STATES_ABBREV);
  const int count = list ? list[0] : 0;
  // Must be set before the rows are refreshed, since Refresh_row subtracts it from the state.
  s.first = list ? list[1] : 0;
  for (int r = 0; r < BSIM_ROWS; r++) {
    Control_create(w, r, CTL_SCROLL, "");
    Control_set_scroll(w, r, 0, SI8_SCROLL_MAX, 0, SI8_SCROLL_ZERO);
    Control_create(w, ZMX_LIST_ID + r, CTL_COMBO, "");
    for (int i = 0; i < count; i++)
      Control_add_item(w, ZMX_LIST_ID + r, Phrase_text(list[2 + i]).c_str());
    Control_set_sel(w, ZMX_LIST_ID + r, 0);
    Control_create(w, BSIM_NAME_ID + r, CTL_STATIC, "");
    Control_create(w, BSIM_VALUE_ID + r, CTL_STATIC, "");
    // A full refresh is needed because the focus kept from an earlier opening would otherwise
    // leave that row's new control unfilled.
    Refresh_row(w, r, true);
  }
  Window_set_text(w, "Tandem Case Control");
}

intptr_t Case_sim_proc(host_wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case HM_CREATE:
      // The handle is stored here because Case_sim_toggle does not store the one it gets from
      // Window_create.
      boards_state.hwndZMX = w;
      Window_set_text(w, "ZMX");
      Create_children(w);
      Sim_system_menu(w, true);
      Set_timer(w, ZMX_TIMER, 1000);
      // Reopen_board_windows reads this switch at the next start.
      Ini_put_int(INI_SEC_ZUD, OPEN_KEY, 1);
      return 0;
    case HM_TIMER:
      if (wparam == ZMX_TIMER) Case_sim_refresh(w);
      return 0;
    case HM_CLOSE: Case_sim_close_box(w); return 0;
    case HM_COMMAND:
    case HM_SYSCOMMAND:
      if ((wparam & 0xFFFF) == MPH_ID_Bold_font) {
        boards_state.zmx_state.bold = !boards_state.zmx_state.bold;
        // This message brings no size, so the layout uses the client size kept in the record.
        Case_sim_layout(w, boards_state.zmx_state.client_w, boards_state.zmx_state.client_h);
        Ui_invalidate(w);
        Ini_put_int(INI_SEC_ZMX, "bold", boards_state.zmx_state.bold ? 1 : 0);
      } else if (msg == HM_SYSCOMMAND && (wparam & 0xFFFF) == SC_CLOSE) {
        Case_sim_close_box(w);
      } else if (msg == HM_COMMAND && (wparam >> 16) == CBN_SELCHANGE) {
        // The low word is the control and the high word the notification: control 32 is the list
        // of row 2. Case_sim_choose_state refuses a row out of range.
        const int row = static_cast<int>(wparam & 0xFFFF) - ZMX_LIST_ID;
        Case_sim_choose_state(w, row, Control_sel(w, ZMX_LIST_ID + row));
      }
      return 0;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    // What the user does to the controls of a shown window.
    case HM_SIZE:
      Case_sim_layout(w, Point_x(lparam), Point_y(lparam));
      Sim_window_sized(INI_SEC_ZMX, &boards_state.zmx_state.place, wparam, Point_x(lparam),
                       Point_y(lparam));
      return 0;
    case HM_MOVE:
      Sim_window_moved(INI_SEC_ZMX, &boards_state.zmx_state.place, wparam, lparam);
      return 0;
    case HM_PAINT: Paint_face(reinterpret_cast<Canvas*>(lparam)); return 0;
    case HM_VSCROLL:
      Case_sim_scroll(w, static_cast<int>(lparam), wparam & 0xFFFF, static_cast<int>(wparam >> 16));
      return 0;
    case HM_KEYDOWN: {
      const int id = static_cast<int>(lparam);
      // A scroll bar's id is its row, and the lists start at ZMX_LIST_ID, so id 3 is the bar of
      // row 3 and id 33 its list.
      const bool list = id >= ZMX_LIST_ID;
      Case_sim_key(w, list ? id - ZMX_LIST_ID : id, list ? ZMX_COL_STATE : ZMX_COL_VALUE,
                   static_cast<int>(wparam), (Key_modifiers() & KMOD_SHIFT) != 0);
      const case_sim_state& z = boards_state.zmx_state;
      // Tab may have changed the focus in the record, so the real focus is set to match it,
      // provided this is still the open window.
      if (boards_state.hwndZMX == w)
        Ui_focus(w, z.focus_col == ZMX_COL_VALUE ? z.focus_row : ZMX_LIST_ID + z.focus_row);
      return 0;
    }
    case HM_CHAR:
      // Characters typed on a state list are dropped; they are meant for the temperature entry.
      if (lparam < ZMX_LIST_ID)
        Case_sim_char(w, static_cast<int>(lparam), static_cast<char>(wparam));
      return 0;
    case HM_DESTROY:
      Ui_forget_layout(w);
      Kill_timer(w, ZMX_TIMER);
      if (boards_state.hwndZMX == w) boards_state.hwndZMX = 0;
      Check_main_menu_item(MPH_ID_ZMX_Controls, false);
      return 0;
    default: return 0;
  }
}

}  // namespace

host_wnd Case_sim_toggle() {
  if (boards_state.hwndZMX) {
    // The handle is cleared after the window is destroyed, because HM_DESTROY compares it with its
    // own window.
    Destroy_window(boards_state.hwndZMX);
    boards_state.hwndZMX = 0;
    return 0;
  }
  // The record starts with bold on, so only a saved 0 has to be applied.
  if (Ini_get_int(INI_SEC_ZMX, "bold", 0) == 0) boards_state.zmx_state.bold = false;
  const host_wnd w = Window_create(Case_sim_proc);
  if (w)
    Sim_window_show(w, UI_WINDOW_PAINTED, &boards_state.zmx_state.place,
                    Ini_get_int(INI_SEC_ZMX, "x", BOARD_ZMX_X),
                    Ini_get_int(INI_SEC_ZMX, "y", BOARD_SECOND_ROW_Y),
                    Ini_get_int(INI_SEC_ZMX, "w", 310), Ini_get_int(INI_SEC_ZMX, "h", 215));
  return w;
}

int Case_sim_row_bpidx(int row) {
  if (row < 0 || row >= BSIM_ROWS) return 0;
  bp_addr a;
  // Node addresses count from 1, so row 0 is address 1. A row out of range gives 0, just like one
  // without a node.
  return Db_bp_from_node(&a, ZMX_PTYPE, row + 1) ? a.bpidx : 0;
}

void Case_sim_refresh(host_wnd w) {
  // The first name control stands for the children: until it exists there is nothing to refresh.
  if (w != boards_state.hwndZMX || !Control_exists(w, BSIM_NAME_ID)) return;
  for (int r = 0; r < BSIM_ROWS; r++) Refresh_row(w, r, false);
}

void Case_sim_scroll(host_wnd w, int row, unsigned code, int thumb) {
  if (w != boards_state.hwndZMX || row < 0 || row >= BSIM_ROWS) return;
  const int pos = Scroll_position(Control_scroll_pos(w, row), code, thumb);
  Control_set_scroll_pos(w, row, pos);
  // Takes the offset off again: a position of SI8_SCROLL_ZERO + 25 is the value 25.
  const int v = Case_sim_row_bpidx(row) ? pos - SI8_SCROLL_ZERO : 0;
  // The entry text follows the bar, so the next typed key works on the scrolled value and not on
  // an older entry.
  snprintf(boards_state.zmx_state.entry[row], sizeof boards_state.zmx_state.entry[row], "%d",
           static_cast<int16_t>(v));
  Take_value(w, row, v);
}

bool Case_sim_choose_state(host_wnd w, int row, int n) {
  if (w != boards_state.hwndZMX || row < 0 || row >= BSIM_ROWS) return false;
  if (n < 0 || n >= Control_item_count(w, ZMX_LIST_ID + row)) return false;
  boards_state.zmx_state.focus_row = row;
  // Needed for choices made by key, where Case_sim_key has only worked out the new index.
  Control_set_sel(w, ZMX_LIST_ID + row, n);
  // A row without a configured node has no element to write.
  const int bpidx = Case_sim_row_bpidx(row);
  // The reverse of the index in Refresh_row: with first at 2, entry 3 writes state 5.
  if (bpidx) Gl_putval(boards_state.zmx_state.first + n, octl_regulator_status, IDX_BPINDEX, bpidx);
  Row_title(w, row);
  return true;
}

void Case_sim_next_focus(host_wnd w, bool backwards) {
  if (w != boards_state.hwndZMX) return;
  case_sim_state& s = boards_state.zmx_state;
  // The focus runs down one column and then continues at the top of the other. Going forward from
  // the last temperature leads to the first state list, and going back from there returns to it.
  if (!backwards && s.focus_row == BSIM_ROWS - 1) {
    s.focus_row = 0;
    s.focus_col ^= 1;
  } else if (backwards && s.focus_row == 0) {
    s.focus_row = BSIM_ROWS - 1;
    s.focus_col ^= 1;
  } else {
    s.focus_row += backwards ? -1 : 1;
  }
  Row_title(w, s.focus_row);
}

void Case_sim_key(host_wnd w, int row, int col, int vk, bool shift) {
  if (w != boards_state.hwndZMX || row < 0 || row >= BSIM_ROWS) return;
  case_sim_state& s = boards_state.zmx_state;
  // A press in a control moves the focus row, not the column; the column
  // follows here because the script names the control.
  s.focus_row = row;
  s.focus_col = col;
  if (vk == VK_TAB) {
    // Leaving the row ends the typed number, so a later entry there starts empty.
    s.entry[row][0] = '\0';
    Case_sim_next_focus(w, shift);
    return;
  }
  if (col == ZMX_COL_STATE) {
    const int at = Control_sel(w, ZMX_LIST_ID + row);
    const int last = Control_item_count(w, ZMX_LIST_ID + row) - 1;
    // Stays -1 for a key that does not move the selection.
    int n = -1;
    if (vk == VK_UP || vk == VK_LEFT) n = at > 0 ? at - 1 : 0;
    else if (vk == VK_DOWN || vk == VK_RIGHT) n = at < last ? at + 1 : last;
    else if (vk == VK_HOME) n = 0;
    else if (vk == VK_END) n = last;
    // Pressing Up on the first entry or Down on the last gives the same index, and then nothing is
    // written.
    if (n >= 0 && n != at) Case_sim_choose_state(w, row, n);
    return;
  }
  switch (vk) {
    case VK_LEFT:
    case VK_UP: Case_sim_scroll(w, row, SB_LINEUP, 0); return;
    case VK_RIGHT:
    case VK_DOWN: Case_sim_scroll(w, row, SB_LINEDOWN, 0); return;
    case VK_PRIOR: Case_sim_scroll(w, row, SB_PAGEUP, 0); return;
    case VK_NEXT: Case_sim_scroll(w, row, SB_PAGEDOWN, 0); return;
    case VK_HOME: Case_sim_scroll(w, row, SB_TOP, 0); return;
    case VK_END: Case_sim_scroll(w, row, SB_BOTTOM, 0); return;
    default: break;
  }
  // Entry_key works on the row's entry text; ENTRY_NO_KEY means the key is no part of a number,
  // and the row is left alone.
  const int v = Entry_key(s.entry[row], vk);
  if (v == ENTRY_NO_KEY) return;
  Control_set_scroll_pos(w, row, v + SI8_SCROLL_ZERO);
  Take_value(w, row, v);
}

void Case_sim_char(host_wnd w, int row, char c) {
  // Digits become key codes, so '7' is VK_0 + 7. Both signs are passed on as VK_SUBTRACT, and
  // other characters are ignored.
  if (c >= '0' && c <= '9') Case_sim_key(w, row, ZMX_COL_VALUE, VK_0 + (c - '0'), false);
  else if (c == '-' || c == '+') Case_sim_key(w, row, ZMX_COL_VALUE, VK_SUBTRACT, false);
}

void Case_sim_close_box(host_wnd w) {
  if (w != boards_state.hwndZMX) return;
  Destroy_window(w);
  boards_state.hwndZMX = 0;
  // Closing by the box turns the switch off, so the window stays closed at the next start;
  // Close_board_windows does not come through here and leaves it on.
  Ini_put_int(INI_SEC_ZUD, OPEN_KEY, 0);
}
