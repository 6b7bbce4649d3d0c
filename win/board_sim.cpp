// The board-window skeleton (see board_sim.h): opening and closing, the rows'
// points, the refresh, the board and module fields and the focus order; the
// digital members' state fields. SI8's values live in board_si8.cpp.
#include "win/board_sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "platform/canvas.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"
#include "slib/point_types.h"
#include "win/boards.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/sim_layout.h"

// Board_sim_kind_of and Board_sim_state_of work with the addresses of these three descriptors, so
// callers must pass pointers to them and not to copies; a copy would be given SI8's state.
const board_sim_kind oi8_kind = {
    PT_OI,        "OI", "OI - Board #%d",     "OI - %s (%s)", INI_SEC_OI8,
    "SimOIBoard", 119,  MPH_ID_OI_Board,      BOARD_FIRST_X,  BOARD_FIRST_ROW_Y,
    250,          215,  &boards_state.hwndOI8};
const board_sim_kind ro8_kind = {
    PT_RO,        "RO", "RO - Board #%d",     "RO - %s (%s)", INI_SEC_RO8,
    "SimROBoard", 120,  MPH_ID_RO_Board,      BOARD_RO8_X,    BOARD_FIRST_ROW_Y,
    250,          215,  &boards_state.hwndRO8};
const board_sim_kind si8_kind = {
    PT_SI,        "SI", "SI - Board #%d",     "SI - %s (%s)", INI_SEC_SI8,
    "SimSIBoard", 121,  MPH_ID_SI_Board,      BOARD_FIRST_X,  BOARD_SECOND_ROW_Y,
    310,          215,  &boards_state.hwndSI8};

namespace {

constexpr const char* EMPTY_NAME = "<empty>";
constexpr size_t NAME_COMPARE = 28;

// Decides the shape of a row: SI8 has a scroll bar and a value text, the other two an edit field
// reading On or Off.
bool Analog(const board_sim_kind* k) { return k->ptype == PT_SI; }

// Sets a child's text only when it differs (over n characters), so the
// refresh does not flicker.
void Set_if_changed(host_wnd w, int id, const char* text, size_t n = 64) {
  if (strncmp(Control_text(w, id).c_str(), text, n) != 0) Control_set_text(w, id, text);
}

void Set_board_title(host_wnd w, const board_sim_kind* k, const board_sim_state* s) {
  Set_window_text(w, k->board_title, s->board);
}

// The row's name: the point's name, or "<empty>" (k = 0).
void Row_name(const board_sim_kind* k, int bpidx, char* out, size_t size) {
  // The placeholder goes in first, so out holds a valid name both for an unconfigured row and when
  // the database read reports a failure.
  snprintf(out, size, "%s", EMPTY_NAME);
  if (bpidx == 0) return;
  char name[64] = {};
  if (Db_gets(name, Analog(k) ? anlg_name : digi_name, IDX_BPINDEX, bpidx) == 0)
    snprintf(out, size, "%s", name);
}

int Digital_value(int bpidx) {
  if (bpidx == 0) return 0;
  // Starting from 0 makes the point count as off if the read stores nothing.
  uint8_t v = 0;
  Db_getb(&v, digi_current_value, IDX_BPINDEX, bpidx);
  return v;
}

// The point index is looked up afresh on each call, so a new board or module number, or a point
// configured meanwhile, shows at the next refresh without any cache to clear.
void Refresh_row(host_wnd w, const board_sim_kind* k, const board_sim_state* s, int r) {
  const int bpidx = Board_sim_row_bpidx(k, s, r);
  char name[64];
  Row_name(k, bpidx, name, sizeof name);
  Set_if_changed(w, BSIM_NAME_ID + r, name, NAME_COMPARE);
  if (!Analog(k)) {
    Set_if_changed(w, r, Digital_value(bpidx) ? "On" : "Off");
    return;
  }
  // An unconfigured SI8 row keeps these defaults: it reads 0.0 without a unit and its bar rests at
  // position 1000.
  int v = 0;
  char unit[32] = "";
  if (bpidx) {
    v = SI8_read_value(anlg_current_value, IDX_BPINDEX, bpidx);
    SI8_unit_text(unit, anlg_current_value, IDX_BPINDEX, bpidx);
  }
  // A scroll bar the user holds is left where it is.
  if (s->focus != r) Control_set_scroll_pos(w, r, v + SI8_SCROLL_ZERO);
  char text[48];
  // A value of 725 tenths puts the bar at 1725 and reads 72.5 followed by the unit. Scrolling and
  // typing show the value without its unit, and this refresh adds it again.
  SI8_value_text(text, sizeof text, v, unit);
  Set_if_changed(w, BSIM_VALUE_ID + r, text);
}

bool Any_row_configured(const board_sim_kind* k, const board_sim_state* s) {
  for (int r = 0; r < BSIM_ROWS; r++)
    if (Board_sim_row_bpidx(k, s, r)) return true;
  return false;
}

void Show_number(host_wnd w, int field, int n) {
  char t[16];
  snprintf(t, sizeof t, "%d", n);
  Control_set_text(w, field, t);
}

// The row controls must exist before Refresh_row fills them, and the fallback to board 1 must be
// settled before the rows, number fields and title are drawn from the state.
void Create_children(host_wnd w, const board_sim_kind* k, board_sim_state* s) {
  for (int r = 0; r < BSIM_ROWS; r++) {
    Control_create(w, BSIM_NAME_ID + r, CTL_STATIC, "");
    if (Analog(k)) {
      Control_create(w, r, CTL_SCROLL, "");
      // Positions are offset by 1000 so that negative values fit on the bar: position 0 means
      // -100.0, 1000 means 0.0 and 6000 means 500.0.
      Control_set_scroll(w, r, 0, SI8_SCROLL_MAX, 0, SI8_SCROLL_ZERO);
      Control_create(w, BSIM_VALUE_ID + r, CTL_STATIC, "");
    } else {
      Control_create(w, r, CTL_EDIT, "");
    }
  }
  // Rows are filled as the refresh fills them; a board without a configured
  // point gives way to board 1, module 0.
  if (!Any_row_configured(k, s)) {
    // This changes the state but not the settings, so the stored board and module are read again
    // at the next opening.
    s->board = 1;
    s->module = 0;
  }
  // The state outlives the window, so focus may still name a row from the last opening.
  // Refresh_row would skip that row's new bar, hence the -1 while the rows are filled.
  const int focus = s->focus;
  s->focus = -1;  // every scroll bar takes its value once
  for (int r = 0; r < BSIM_ROWS; r++) Refresh_row(w, k, s, r);
  s->focus = focus;
  Control_create(w, BSIM_BOARD_FIELD, CTL_EDIT, "");
  Control_create(w, BSIM_MODULE_FIELD, CTL_EDIT, "");
  Show_number(w, BSIM_BOARD_FIELD, s->board);
  Show_number(w, BSIM_MODULE_FIELD, s->module);
  Set_board_title(w, k, s);
  s->focus = BSIM_BOARD_FIELD;
  s->replace = true;
}

intptr_t Board_sim_proc(host_wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (msg == HM_CREATE) {
    // Board_sim_kind_of cannot find the kind before the handle is stored, so creation takes it
    // from the pointer Board_sim_toggle handed to Window_create.
    k = reinterpret_cast<const board_sim_kind*>(lparam);
    Window_set_user(w, const_cast<board_sim_kind*>(k));
    *k->wnd = w;
    // A first title; Create_children replaces it with the one carrying the board number.
    Window_set_text(w, k->create_title);
    Create_children(w, k, Board_sim_state_of(k));
    Sim_system_menu(w, true);
    Set_timer(w, k->timer, 1000);
    Ini_put_int(INI_SEC_ZUD, k->open_key, 1);
    return 0;
  }
  // A window whose handle is no longer registered with a kind has its messages dropped here.
  if (!k) return 0;
  board_sim_state* s = Board_sim_state_of(k);
  switch (msg) {
    case HM_TIMER:
      if (wparam == k->timer) Board_sim_refresh(w);
      return 0;
    case HM_CLOSE: Board_sim_close_box(w); return 0;
    case HM_COMMAND:
    case HM_SYSCOMMAND:
      if ((wparam & 0xFFFF) == MPH_ID_Bold_font) {
        s->bold = !s->bold;
        // Switching the font needs a new layout, done at the client size last kept in the state
        // because this message carries none.
        Board_sim_layout(w, k, s->client_w, s->client_h);
        Ui_invalidate(w);
        Ini_put_int(k->section, "bold", s->bold ? 1 : 0);
      } else if (msg == HM_SYSCOMMAND && (wparam & 0xFFFF) == SC_CLOSE) {
        Board_sim_close_box(w);
      } else if (msg == HM_COMMAND && (wparam >> 16) == BN_CLICKED) {
        // A state field's control id is its row number, so the low word serves as the row;
        // Board_sim_click rejects ids of 8 and above.
        Board_sim_click(w, static_cast<int>(wparam & 0xFFFF));
      }
      return 0;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    // What the user does to the controls of a shown window.
    case HM_SIZE:
      Board_sim_layout(w, k, Point_x(lparam), Point_y(lparam));
      Sim_window_sized(k->section, &s->place, wparam, Point_x(lparam), Point_y(lparam));
      return 0;
    case HM_MOVE: Sim_window_moved(k->section, &s->place, wparam, lparam); return 0;
    case HM_PAINT: {
      // The face, and the caption over the two number fields.
      Canvas* dc = reinterpret_cast<Canvas*>(lparam);
      if (!dc) return 0;
      Paint_face(dc);
      ui_font f{};
      if (Ui_controls_font(w, &f))
        dc->Text(Analog(k) ? 10 : 20, 10, "Board/Module", cv_font{f.face, f.height, 0, f.weight},
                 SIM_TEXT_COLOUR);
      return 0;
    }
    case HM_VSCROLL:
      // lparam is the row, the low word of wparam the SB_ code and the high word the thumb
      // position, which has room for the full 0..6000.
      if (Analog(k))
        SI8_scroll(w, static_cast<int>(lparam), wparam & 0xFFFF, static_cast<int>(wparam >> 16));
      return 0;
    case HM_KEYDOWN:
      Board_sim_key(w, static_cast<int>(lparam), static_cast<int>(wparam),
                    (Key_modifiers() & KMOD_SHIFT) != 0);
      if (Board_sim_kind_of(w)) Ui_focus(w, s->focus);  // Tab moved it
      return 0;
    case HM_CHAR: Board_sim_char(w, static_cast<int>(lparam), static_cast<char>(wparam)); return 0;
    case HM_DESTROY:
      Ui_forget_layout(w);
      Kill_timer(w, k->timer);
      // The handle is cleared only while it still names this window, so a different window
      // registered for the kind is left alone.
      if (*k->wnd == w) *k->wnd = 0;
      Check_main_menu_item(k->menu_id, false);
      return 0;
    default: return 0;
  }
}

// Steps a number field: the new value of n after key vk in lo..hi, or -1 when
// the key does not step.
int Step(int vk, int n, int lo, int hi) {
  // Steps wrap to the opposite limit and do not carry a remainder: with boards 1..199, page down
  // from 195 gives 1, and with modules 0..11, page up from 5 gives 11.
  switch (vk) {
    case ' ':
    case VK_DOWN: return n >= hi ? lo : n + 1;
    case VK_UP: return n <= lo ? hi : n - 1;
    case VK_NEXT: return n + 10 > hi ? lo : n + 10;
    case VK_PRIOR: return n - 10 < lo ? hi : n - 10;
    case VK_HOME: return lo;
    case VK_END: return hi;
    default: return -1;
  }
}

// The field's first line as a number within lo..hi, or -1.
int Field_number(host_wnd w, int field, int lo, int hi) {
  // The cut to four characters keeps atoi far from overflow. Signs, blanks and letters make the
  // whole field invalid, and failure is -1 because 0 is a valid module.
  const std::string t = Control_text(w, field).substr(0, BSIM_FIELD_MAX);
  if (t.empty()) return -1;
  for (char c : t)
    if (c < '0' || c > '9') return -1;
  const int n = atoi(t.c_str());
  return n >= lo && n <= hi ? n : -1;
}

// Handles a key in either number field; an accepted number goes to the state, the settings and the
// field, and the rows are then reread for the new address.
void Number_field_key(host_wnd w, const board_sim_kind* k, board_sim_state* s, int field, int vk,
                      bool shift) {
  const bool board = field == BSIM_BOARD_FIELD;
  int* n = board ? &s->board : &s->module;
  const int lo = board ? 1 : 0, hi = board ? 199 : 11;
  const char* key = board ? "board" : "module";
  if (vk == VK_TAB) {
    Board_sim_next_focus(w, shift);
    return;
  }
  if (vk == VK_ESCAPE) {
    // The text goes but the number in the state stays, so Enter on the empty field, or leaving it,
    // brings the old number back.
    Control_set_text(w, field, "");
    return;
  }
  int next = -1;
  if (vk == VK_RETURN) {
    next = Field_number(w, field, lo, hi);
    if (next < 0) next = *n;  // out of range: the old number stays
  } else {
    next = Step(vk, *n, lo, hi);
    // Keys that do not step, such as digits, end here; typed text reaches the field through
    // Board_sim_char and counts once Enter is pressed.
    if (next < 0) return;
  }
  *n = next;
  Ini_put_int(k->section, key, next);
  Show_number(w, field, next);
  s->replace = true;
  Board_sim_refresh(w);
  // The title names the board alone, so a new module number leaves it as it is.
  if (board) Set_board_title(w, k, s);
}

// The point title of row r with the row's name (at most 18 characters).
void Point_title(host_wnd w, const board_sim_kind* k, int r, const char* value) {
  const std::string name = Control_text(w, BSIM_NAME_ID + r).substr(0, 18);
  Set_window_text(w, k->point_title, name.c_str(), value);
}

void Si8_key(host_wnd w, int row, int vk, bool shift);

}  // namespace

// The SI8 row's typed entry (board_si8.cpp).
void SI8_entry_key(host_wnd w, int row, int vk);

const board_sim_kind* Board_sim_kind_of(host_wnd w) {
  // A closed member holds the handle 0, so without this test a zero handle would match it.
  if (!w) return nullptr;
  for (const board_sim_kind* k : {&oi8_kind, &ro8_kind, &si8_kind})
    if (*k->wnd == w) return k;
  return nullptr;
}

board_sim_state* Board_sim_state_of(const board_sim_kind* k) {
  if (k == &oi8_kind) return &boards_state.oi8_state;
  if (k == &ro8_kind) return &boards_state.ro8_state;
  return &boards_state.si8_state;
}

host_wnd Board_sim_toggle(const board_sim_kind* k) {
  if (*k->wnd) {
    // HM_DESTROY finds its kind through the stored handle, so the handle must stay set until the
    // window is destroyed; cleared earlier, the timer would not be stopped nor the menu item
    // unchecked.
    Destroy_window(*k->wnd);
    *k->wnd = 0;
    return 0;
  }
  board_sim_state* s = Board_sim_state_of(k);
  const int board = Ini_get_int(k->section, "board", 1);
  const int module = Ini_get_int(k->section, "module", 0);
  // A number outside its range in the file is not taken.
  if (board >= 1 && board <= 199) s->board = board;
  if (module >= 0 && module <= 11) s->module = module;
  if (Ini_get_int(k->section, "bold", 0) == 0) s->bold = false;
  // Creation fills the rows and fields from the state, so board, module and bold have to be loaded
  // before this call.
  const host_wnd w = Window_create(Board_sim_proc, reinterpret_cast<intptr_t>(k));
  if (w)
    Sim_window_show(w, UI_WINDOW_PAINTED, &s->place, Ini_get_int(k->section, "x", k->x),
                    Ini_get_int(k->section, "y", k->y), Ini_get_int(k->section, "w", k->w),
                    Ini_get_int(k->section, "h", k->h));
  return w;
}

int Board_sim_row_bpidx(const board_sim_kind* k, const board_sim_state* s, int row) {
  if (row < 0 || row >= BSIM_ROWS) return 0;
  // On the board itself (module 0) rows 0..7 are points 1..8. On other modules numbering starts at
  // the type's lowest device point, so row 2 is that minimum plus 2.
  const int point = s->module == 0 ? row + 1 : row + min_devpt[Pt_row(k->ptype)];
  bp_addr a;
  if (!Db_bp_from_parts(&a, k->ptype, s->board, s->module, point)) return 0;
  return a.bpidx;
}

void Board_sim_refresh(host_wnd w) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  // The test for the first name text skips a refresh that arrives before the children have been
  // created.
  if (!k || !Control_exists(w, BSIM_NAME_ID)) return;
  board_sim_state* s = Board_sim_state_of(k);
  for (int r = 0; r < BSIM_ROWS; r++) Refresh_row(w, k, s, r);
}

int Board_sim_toggle_point(host_wnd w, int row) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k || Analog(k) || row < 0 || row >= BSIM_ROWS) return 0;
  const int bpidx = Board_sim_row_bpidx(k, Board_sim_state_of(k), row);
  uint8_t v = 0;
  if (bpidx) {
    // The new state is the opposite of the database value, not of the text on screen, which can be
    // up to a refresh old.
    v = Digital_value(bpidx) ? 0 : 1;
    Gl_putb(&v, digi_current_value, IDX_BPINDEX, bpidx);
  }
  const char* text = v ? "On" : "Off";
  // Shown at once without waiting for the timer; an unconfigured row writes nothing and reads Off.
  Control_set_text(w, row, text);
  Point_title(w, k, row, text);
  return v;
}

void Board_sim_click(host_wnd w, int row) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k || Analog(k) || row < 0 || row >= BSIM_ROWS) return;
  Board_sim_state_of(k)->focus = row;
  Board_sim_toggle_point(w, row);
}

void Board_sim_next_focus(host_wnd w, bool backwards) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k) return;
  board_sim_state* s = Board_sim_state_of(k);
  // The order: board field, module field, rows 0..7, round again.
  static const int order[] = {BSIM_BOARD_FIELD, BSIM_MODULE_FIELD, 0, 1, 2, 3, 4, 5, 6, 7};
  constexpr int n = sizeof order / sizeof order[0];
  // A focus value not in the list counts as the board field.
  int at = 0;
  for (int i = 0; i < n; i++)
    if (order[i] == s->focus) at = i;
  // Leaving a number field shows its number again.
  if (s->focus == BSIM_BOARD_FIELD) Show_number(w, BSIM_BOARD_FIELD, s->board);
  if (s->focus == BSIM_MODULE_FIELD) Show_number(w, BSIM_MODULE_FIELD, s->module);
  // Adding n - 1 steps back without a negative remainder: with ten fields, back from the board
  // field (0) gives index 9, row 7, and forward from row 7 gives 0 again.
  s->focus = order[(at + (backwards ? n - 1 : 1)) % n];
  s->replace = true;
  if (s->focus == BSIM_BOARD_FIELD) Set_board_title(w, k, s);
  else if (s->focus < BSIM_ROWS) {
    const int r = s->focus;
    // The title takes the text already on screen: the value text for SI8, the state field for the
    // others. Moving to the module field matches neither branch and keeps the previous title.
    Point_title(w, k, r, Control_text(w, Analog(k) ? BSIM_VALUE_ID + r : r).substr(0, 8).c_str());
  }
}

void Board_sim_key(host_wnd w, int field, int vk, bool shift) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k) return;
  board_sim_state* s = Board_sim_state_of(k);
  if (field == BSIM_BOARD_FIELD || field == BSIM_MODULE_FIELD) {
    s->focus = field;
    Number_field_key(w, k, s, field, vk, shift);
    return;
  }
  if (field < 0 || field >= BSIM_ROWS) return;
  s->focus = field;
  if (Analog(k)) {
    Si8_key(w, field, vk, shift);
    return;
  }
  switch (vk) {
    case VK_TAB: Board_sim_next_focus(w, shift); return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    // A digital row has two states, so each of these movement keys flips it whatever its
    // direction.
    case VK_DOWN: Board_sim_toggle_point(w, field); return;
    default: return;
  }
}

void Board_sim_char(host_wnd w, int field, char c) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k) return;
  board_sim_state* s = Board_sim_state_of(k);
  if (field == BSIM_BOARD_FIELD || field == BSIM_MODULE_FIELD) {
    s->focus = field;
    // Tab and Space act as keys in Number_field_key, moving the focus and stepping the number, so
    // as characters they must not land in the text.
    if (c == '\t' || c == ' ') return;
    // The field's text is selected when it takes the focus or shows a new
    // number, so the first character replaces it.
    std::string t = s->replace ? std::string() : Control_text(w, field);
    s->replace = false;
    // Characters beyond the fourth are dropped. The number in the state is untouched until Enter.
    if (t.size() < BSIM_FIELD_MAX) t += c;
    Control_set_text(w, field, t.c_str());
    return;
  }
  if (field < 0 || field >= BSIM_ROWS || !Analog(k)) return;  // state fields swallow text
  s->focus = field;
  if (c >= '0' && c <= '9') SI8_entry_key(w, field, VK_0 + (c - '0'));
  else if (c == '-' || c == '+') SI8_entry_key(w, field, VK_SUBTRACT);
}

void Board_sim_close_box(host_wnd w) {
  const board_sim_kind* k = Board_sim_kind_of(w);
  if (!k) return;
  Destroy_window(w);
  *k->wnd = 0;
  // HM_DESTROY and Board_sim_toggle do not write this switch, so a window that goes by those ways
  // keeps the 1 stored at its creation.
  Ini_put_int(INI_SEC_ZUD, k->open_key, 0);
}

namespace {
void Si8_key(host_wnd w, int row, int vk, bool shift) {
  board_sim_state* s = &boards_state.si8_state;
  switch (vk) {
    case VK_TAB:
      // Emptying the buffer makes the next entry in this row start fresh. Otherwise digits append
      // to what is there: 72 followed by 5 becomes 725 tenths, or 72.5.
      s->entry[row][0] = '\0';
      Board_sim_next_focus(w, shift);
      return;
    // The scroll bar's own keys.
    case VK_LEFT:
    // The thumb argument is 0 because these codes ignore it. A line step is 0.1 and a page step
    // 10.0; SI8_scroll also puts the new value in the entry buffer, so later digits append to it.
    case VK_UP: SI8_scroll(w, row, SB_LINEUP, 0); return;
    case VK_RIGHT:
    case VK_DOWN: SI8_scroll(w, row, SB_LINEDOWN, 0); return;
    case VK_PRIOR: SI8_scroll(w, row, SB_PAGEUP, 0); return;
    case VK_NEXT: SI8_scroll(w, row, SB_PAGEDOWN, 0); return;
    case VK_HOME: SI8_scroll(w, row, SB_TOP, 0); return;
    case VK_END: SI8_scroll(w, row, SB_BOTTOM, 0); return;
    default: SI8_entry_key(w, row, vk); return;
  }
}
}  // namespace
