// The screen browser (service screen 6) and the screen list (7): the layout
// of any screen of the normal user interface with sample values, a cursor
// that walks over its fields, and the screen number keys of both pages.
#include <cstdio>
#include <cstring>

#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "service/listings.h"
#include "service/svc_frame.h"
#include "service/svc_screens.h"
#include "service/svc_text.h"
#include "service/wren.h"
#include "slib/phrase.h"
#include "win/browse_state.h"
#include "win/options.h"

namespace {

// Two digits of nn and four of nnnn: screen 12-0345 is typed, and kept, as 120345.
constexpr int SCREEN_DIGITS = 6;
// A number such as "12-0345" fills columns 0 to 6, so the audit letter and title start at 7.
// Screen_browse_mouse uses the same limit to recognise a click on the number.
constexpr int HEADER_TITLE_COL = 7;
constexpr int LIST_TEXT_SIZE = 4026;

// The browsed screen's fields, unpacked; room for any count a record can hold.
f_fld browse_f[256];
// Both arrays are scratch: Draw_fields and Screen_browse_mouse each unpack the browsed screen into
// them before reading, so their contents must not be relied on between calls.
v_fld browse_v[256];

// While the cursor is on the header, a typed number takes precedence over the stored one. The
// number is handed out even when no screen has it and the result is null, so the header can still
// show it.
const screen_rec* Browsed(int32_t* number) {
  const int32_t n =
      svc_state.altf == 0 && svc_state.alt_val ? svc_state.alt_val : browse_state.alt_browse_snum;
  if (number) *number = n;
  const int id = Find_screen_moi(n);
  return id > 0 ? Get_screen_rec(id) : nullptr;
}

int32_t Key_of(const screen_rec* s) { return s->nn * 10000 + s->nnnn; }

// The screens in key order are the screen ids FIRST_SCN .. FIRST_LIS - 1.
const screen_rec* Screen_at(int id) {
  // The range check lets callers pass a position outside the screens and get null instead of a
  // record of another kind.
  return id >= FIRST_SCN && id < FIRST_LIS ? Get_screen_rec(id) : nullptr;
}

int First_screen_id() {
  for (int id = FIRST_SCN; id < FIRST_LIS; id++)
    if (Screen_at(id)) return id;
  return 0;
}

int Last_screen_id() {
  for (int id = FIRST_LIS - 1; id >= FIRST_SCN; id--)
    if (Screen_at(id)) return id;
  return 0;
}

// The search starts below id, which itself need not exist, so an insertion position works as well
// as the id of a screen. 0 means there is none.
int Prev_id(int id) {
  for (id--; id >= FIRST_SCN; id--)
    if (Screen_at(id)) return id;
  return 0;
}

// Skips id itself, which is why Screen_number_key tests an insertion position before it calls
// this.
int Next_id(int id) {
  for (id++; id < FIRST_LIS; id++)
    if (Screen_at(id)) return id;
  return 0;
}

// Needs the id of an existing screen, as the record is not checked for null; the loops below test
// id for 0 first.
int Group_of(int id) { return Screen_at(id)->nn; }

// Markup of boxed fields: editable "\a2", list-like "\a5", unless the colour
// of that box is the text or background colour in use.
struct box_prefixes {
  const char* edit;
  const char* list;
};
box_prefixes Prefixes() {
  box_prefixes b{"\a2", "\a5"};
  if (!lcd_state.bZovStyle) {
    if (options_state.crLine[0] == options_state.crFg ||
        options_state.crLine[0] == options_state.crBg)
      b.edit = "\a3";
    if (options_state.crLine[3] == options_state.crFg ||
        options_state.crLine[3] == options_state.crBg)
      b.list = "\a1";
  }
  return b;
}

// Keeps the width within 1..40, the columns of a display line and less than the 48 bytes of the
// fitted buffer: 0 becomes 1 and 60 becomes 40.
int Fit_width(int w) { return w < 1 ? 1 : w > 40 ? 40 : w; }

bool Is_icon_fld(const v_fld& v) { return is_tkn_icon[v.token & 15] != 0; }

// An icon that is missing or has no height still counts as one row, so its field can be clicked.
int Icon_height(const v_fld& v) {
  const icon_rec* ic = Get_icon_rec(v.phrase);
  return ic && ic->height > 0 ? ic->height : 1;
}

// Cursor positions number the variable fields 1..V and the fixed ones V+1..V+F, with 0 for the
// header. With V = 3 and F = 2, altf 4 is the first fixed field. The key and mouse handlers use
// the same numbering, so the three must change together.
void Draw_fields(const screen_rec* s) {
  const int V = s->v_count, F = s->f_count;
  Unpack_f_flds(browse_f, s);
  Unpack_v_flds(browse_v, s);
  const box_prefixes box = Prefixes();
  char fitted[48];
  for (int j = 0; j < F; j++) {
    const f_fld& f = browse_f[j];
    const char* text = Get_phrase(f.phrase);
    Justify_fld_text(fitted, text ? text : "", f.justify, Fit_width(f.width));
    const char *pre = "", *post = "";
    if (svc_state.altf == V + j + 1) pre = "\aH", post = "\a";
    else if (f.attr == 1) pre = box.edit, post = "\a";
    else if (f.justify == 3 || f.justify == 4) pre = box.list, post = "\a";
    Svc_print_at(f.row, f.col, "%s%s%s", pre, fitted, post);
    // A field in row 0 would collide with the header, so the header moves to row 23 for this
    // screen.
    if (f.row == 0) svc_state.alt_browse_snum_row = 23;
  }
  for (int i = 0; i < V; i++) {
    const v_fld& v = browse_v[i];
    const bool cur = svc_state.altf == i + 1;
    if (Is_icon_fld(v)) {
      const icon_rec* ic = Get_icon_rec(v.phrase);
      char number[16];
      snprintf(number, sizeof number, "%d", ic ? ic->code : 0);
      Svc_print_at(v.row, v.col, "%s%s\a", cur ? "\aI" : "\ai", number);
    } else {
      const char* sample = Browse_sample_text(v);
      Justify_fld_text(fitted, sample ? sample : "", v.justify, Fit_width(v.width));
      // The cursor wins over the edit box, and the edit box over the list box, in the same order
      // as for the fixed fields.
      const char* pre = cur                                  ? "\aH"
                        : v.attr == 1                        ? box.edit
                        : (v.justify == 3 || v.justify == 4) ? box.list
                                                             : "\aB";
      Svc_print_at(v.row, v.col, "%s%s\a", pre, fitted);
    }
    if (v.row == 0) svc_state.alt_browse_snum_row = 23;
  }
}

char Audit_letter(int auth) { return auth == 0 ? 'G' : auth == 1 ? 'S' : auth == 2 ? 'C' : '?'; }

// altf is the live cursor and current the one kept for reopening, so both are set. The table gives
// screen 6 a single item, so positions on the fields are set here and not through the item links.
void Set_cursor(int item) {
  svc_screens[6].current = static_cast<uint8_t>(item);
  svc_state.altf = static_cast<uint8_t>(item);
}

}  // namespace

// The text depends on the token alone, except for TKN_STRING, which shows its own phrase if it has
// one. The phrase may come back null, which Draw_fields turns into an empty text.
const char* Browse_sample_text(const v_fld& v) {
  switch (v.token) {
    case TKN_STRING: return v.phrase ? Get_phrase(v.phrase) : "TBD";
    case TKN_LIST: return "List";
    case TKN_DYNLIST: return "DynList";
    case TKN_INT: return "54321";
    case TKN_FLOAT: return "-123.5";
    case TKN_BDPT: return "BD-M.P";
    case TKN_TIME: return "12:30 AM";
    case TKN_DURATION: return "+01:35";
    case TKN_ONOFF_STR: return "ABCDEFG";
    default: return "?????";
  }
}

void Screen_browse_draw() {
  // Reset before the fields are drawn, because Draw_fields only ever moves the header down to row
  // 23.
  svc_state.alt_browse_snum_row = 0;
  if (svc_state.altf == 0 && Svc_number_partial(SCREEN_DIGITS)) {
    Svc_draw_items();
    return;
  }
  int32_t n;
  const screen_rec* s = Browsed(&n);
  const char *pre = svc_state.altf == 0 ? "\aH" : "", *post = svc_state.altf == 0 ? "\a" : "";
  if (!s) {
    Svc_print_at(0, 0, "%s%02d-%04d%s", pre, n / 10000 % 100, n % 10000, post);
    return;
  }
  Draw_fields(s);
  // The header comes after Draw_fields, which decides its row.
  Svc_print_at(svc_state.alt_browse_snum_row, HEADER_TITLE_COL, "%c %s", Audit_letter(s->auth),
               s->title ? s->title : "");
  Svc_print_at(svc_state.alt_browse_snum_row, 0, "%s%02d-%04d%s", pre, s->nn, s->nnnn, post);
}

void Screen_browse_key() {
  if (svc_state.altf == 0) {
    Screen_number_key(false);
    return;
  }
  const screen_rec* s = Browsed(nullptr);
  const int V = s ? s->v_count : 0, F = s ? s->f_count : 0, last = V + F;
  // PgUp goes from the fixed fields to the first variable field, or straight to the header when
  // there is none.
  const int first_v = V > 0 ? 1 : 0;
  int next = svc_state.altf;
  switch (edit_state.key_pressed) {
    case KEY_PGUP:
      // With V = 3 and F = 2, repeated PgUp from 5 stops at 4, 1 and 0.
      if (F > 0 && svc_state.altf > V + 1) next = V + 1;
      else if (svc_state.altf == V + 1 || svc_state.altf > 1) next = first_v;
      else next = 0;
      break;
    case KEY_PGDN:
      // With the same counts, PgDn from 1 stops at 3, 5 and then 0.
      if (svc_state.altf < V) next = V;
      else if (svc_state.altf < last) next = last;
      else next = 0;
      break;
    case KEY_LEFT:
    case KEY_UP:
    // Cannot go below 0, since altf 0 was handled at the top.
    case KEY_RCLICK_SHIFT: next = svc_state.altf - 1; break;
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_RCLICK_CUR: next = svc_state.altf >= last ? 0 : svc_state.altf + 1; break;
    case KEY_GOTO: next = screen_state.goto_location; break;
    default: return;
  }
  Set_cursor(next);
  Wren_tell_screen();
}

// Translates a click into a key by replacing svc_mouse_key and, for a field, storing its position
// in goto_location for KEY_GOTO.
void Screen_browse_mouse() {
  const int row = edit_state.mmi_click_row, col = edit_state.mmi_click_col;
  const bool right =
      svc_state.svc_mouse_key == KEY_RCLICK || svc_state.svc_mouse_key == KEY_RCLICK + 128;
  if (row == svc_state.alt_browse_snum_row && col < HEADER_TITLE_COL) {
    // The first click on the number brings the cursor there; once it is there, a right click steps
    // to the next screen and another click to the previous one.
    if (svc_state.altf != 0) {
      screen_state.goto_location = 0;
      svc_state.svc_mouse_key = KEY_GOTO;
    } else {
      svc_state.svc_mouse_key = right ? KEY_RCLICK_CUR : KEY_RCLICK_SHIFT;
    }
    return;
  }
  const screen_rec* s = Browsed(nullptr);
  if (s) {
    const int V = s->v_count, F = s->f_count;
    Unpack_f_flds(browse_f, s);
    Unpack_v_flds(browse_v, s);
    // Variable fields are tested before fixed ones because they are drawn later and so lie on top
    // where the two overlap.
    for (int i = 0; i < V; i++) {
      const v_fld& v = browse_v[i];
      const int rows = Is_icon_fld(v) ? Icon_height(v) : 1;
      if (col >= v.col && col < v.col + v.width && row >= v.row && row < v.row + rows) {
        screen_state.goto_location = static_cast<uint8_t>(i + 1);
        svc_state.svc_mouse_key = KEY_GOTO;
        return;
      }
    }
    for (int j = 0; j < F; j++) {
      const f_fld& f = browse_f[j];
      if (row == f.row && col >= f.col && col < f.col + f.width) {
        screen_state.goto_location = static_cast<uint8_t>(V + j + 1);
        svc_state.svc_mouse_key = KEY_GOTO;
        return;
      }
    }
  }
  if (row <= 3) svc_state.svc_mouse_key = KEY_ESC;
}

void Screen_browse_enter() { Wren_tell_screen(); }

// Key handling shared by the browser's header and the list. It starts from the typed number once
// that has six digits, else from the stored one, so an incomplete number does not affect stepping.
void Screen_number_key(bool on_list) {
  const int32_t number =
      svc_state.alt_digits >= SCREEN_DIGITS ? svc_state.alt_val : browse_state.alt_browse_snum;
  int key = edit_state.key_pressed;
  // The list has no fields to enter, so Up and Down step through the screens there.
  if (on_list && key == KEY_DOWN) key = KEY_RIGHT;
  if (on_list && key == KEY_UP) key = KEY_LEFT;
  const int found = Find_screen_moi(number);
  const int first = First_screen_id(), last = Last_screen_id();
  if (!first) return;
  if (key == KEY_PGUP || key == KEY_LEFT || key == KEY_RCLICK_SHIFT) {
    // A number without a screen gives the complement of its place in the order: for place 12 found
    // is -13 and ~found is 12, and the search starts at 11.
    int id = Prev_id(found > 0 ? found : ~found);
    if (id && key == KEY_PGUP && !on_list) {
      // On to the last screen of the group before the number's.
      const int group = number / 10000 % 100;
      while (id && Group_of(id) >= group) id = Prev_id(id);
    } else if (id && key == KEY_PGUP) {
      // The first screen of the group before the number's.
      const int group = number / 10000 % 100;
      while (id && Group_of(id) >= group) id = Prev_id(id);
      // From group 2, with 1-0001 to 1-0003 before it, PgUp gives 1-0001 on the list but 1-0003 in
      // the browser.
      if (id) {
        const int g = Group_of(id);
        while (Prev_id(id) && Group_of(Prev_id(id)) == g) id = Prev_id(id);
      }
    }
    if (!id) id = last;
    Set_browse_screen(Key_of(Screen_at(id)));
    svc_state.alt_digits = svc_state.alt_val = 0;
  } else if (key == KEY_PGDN || key == KEY_RIGHT || key == KEY_RCLICK_CUR) {
    // When the number has no screen, the one at its place is already the next higher, so it is
    // taken before searching on.
    int id = found > 0 ? Next_id(found) : (Screen_at(~found) ? ~found : Next_id(~found));
    if (id && key == KEY_PGDN) {
      const int group = number / 10000 % 100;
      while (id && Group_of(id) <= group) id = Next_id(id);
    }
    if (!id) id = first;
    Set_browse_screen(Key_of(Screen_at(id)));
    svc_state.alt_digits = svc_state.alt_val = 0;
  } else if (key == KEY_ENTER || key == KEY_UP || key == KEY_DOWN ||
             (key == KEY_GOTO && !on_list)) {
    // A number without a screen is dropped here and the stored screen stays.
    if (found > 0) Set_browse_screen(number);
    if (key == KEY_ENTER) {
      Svc_enter();
    } else {
      const screen_rec* s = Browsed(nullptr);
      const int V = s ? s->v_count : 0, F = s ? s->f_count : 0;
      int item = screen_state.goto_location;
      // Up enters the fields from the end, Down from the start, and KEY_GOTO uses the clicked
      // position. The list does not get here, because its Up and Down were changed above and it
      // does not accept KEY_GOTO.
      if (key == KEY_UP) item = V + F;
      else if (key == KEY_DOWN) item = V + F > 0 ? 1 : 0;
      Set_cursor(item);
    }
    svc_state.alt_digits = svc_state.alt_val = 0;
  } else if (key >= '0' && key <= '9') {
    // The sixth digit selects the screen at once, without Enter, if it exists.
    Svc_add_digit(key - '0', SCREEN_DIGITS);
    if (svc_state.alt_digits >= SCREEN_DIGITS && Find_screen_moi(svc_state.alt_val) > 0)
      Set_browse_screen(svc_state.alt_val);
  } else {
    return;
  }
  Wren_tell_screen();
}

void Screen_list_draw() {
  if (svc_state.altf == 0 && Svc_number_partial(SCREEN_DIGITS)) {
    Svc_draw_items();
    return;
  }
  // Static to keep the 4026 bytes off the stack.
  static char text[LIST_TEXT_SIZE];
  const int32_t n =
      svc_state.altf == 0 && svc_state.alt_val ? svc_state.alt_val : browse_state.alt_browse_snum;
  List_screens(text, 0, n, 24, sizeof text);
  Svc_print_at(0, 0, "%s", text);
}

void Screen_list_key() { Screen_number_key(true); }
