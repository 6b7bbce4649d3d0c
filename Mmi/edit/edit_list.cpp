// The list choice editors: a popup beside the field offers the elements of a
// constant text list, or the entries a dynamic-list callback builds.
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrase_format.h"
#include "slib/charset.h"
#include "slib/phrase.h"

namespace {

// Lets the user choose a field's value from a popup, filled from a constant text list or by the
// callback in dynlist_func. Both editors pass the key through Start_keys, set the list up when the
// edit opens, move the choice, and then lay the popup out and fill its lines. The choice is
// edit_val_buf.value for a constant list and the index dynlist_sel for a dynamic one. The
// list_edit variables keep the constant list between keys, so Set_up_list has to run before they
// are read.
constexpr int ANALOG_OWN = 48;  // sensor types before the user conversions

// Element 0 is the number of phrases, element 1 the value of the first one, and the phrases start
// at element 2.
const list_rec* list_edit_elems = nullptr;
int32_t list_edit_count = 0, list_edit_first = 0, list_edit_id = 0;

// Order is preference: Find_choice tries each phrase on the whole list before the next, so a list
// with both None and Off gives None. The 0 ends the set.
const uint16_t clear_choice_phrases[] = {
    FPH__Delete_,       FPH__Clear_, FPH_BLANK, FPH_None, FPH_Not_Used, FPH_Not_configured,
    FPH_Not_applicable, FPH_N_A,     FPH_Off,   FPH_No,   FPH_DASHDASH, 0};
const uint16_t insert_choice_phrases[] = {FPH__Insert_, 0};

int Own_count() { return list_edit_elems ? list_edit_elems[0] : 0; }

int Elem_phrase(int index) {
  return index >= 0 && index < Own_count() ? list_edit_elems[2 + index] : 0;
}

// Index of the first element whose phrase is in the set, -1 none.
int Find_choice(const uint16_t* set) {
  for (const uint16_t* p = set; *p; p++)
    for (int i = 0; i < Own_count() && i < list_edit_count; i++)
      if (Elem_phrase(i) == *p) return i;
  return -1;
}

void Set_up_list(const v_fld* f) {
  Clear_popup_lines();
  // The field's own list goes first; without one the parameter's list is used.
  list_edit_id = f->phrase ? f->phrase : Db_list_id(f->pnum, 1);
  list_edit_elems = Get_list_rec(list_edit_id);
  list_edit_first = list_edit_elems ? list_edit_elems[1] : 0;
  list_edit_count = Own_count();
  // This list goes on past its own phrases with the user conversions: three of them give 51
  // entries.
  if (list_edit_id == LIS_ANALOG_SENSOR) list_edit_count = ANALOG_OWN + Db_getval(mis_conv_count);
  // A value outside the list starts at its first entry, as value minus first is used as an index
  // later.
  if (edit_state.edit_val_buf.value < list_edit_first ||
      edit_state.edit_val_buf.value >= list_edit_first + list_edit_count)
    edit_state.edit_val_buf.value = list_edit_first;
}

// The popup row of a click, -1 when it is not on a line.
int Clicked_line(const v_fld* f) {
  const popup_list_rec& p = edit_state.popup_list;
  const int line = edit_state.mmi_click_row - p.row;
  // The field's own row is not taken as a line of the popup.
  if (line < 0 || line >= p.count || edit_state.mmi_click_row == f->row) return -1;
  // The right edge is exclusive: column 10 and width 8 take clicks on 10 to 17.
  if (edit_state.mmi_click_col < p.col || edit_state.mmi_click_col >= p.col + p.width) return -1;
  return line;
}

int Run_line_goto(int line) {
  // A line needs both a marker and a function. The result of -1 tells the right arrow key to move
  // the choice instead.
  if (line < 0 || line >= POPUP_LINES || !edit_state.popup_list.marker[line] ||
      !edit_state.popup_line_func[line])
    return -1;
  edit_state.edit_goto_screen = static_cast<uint16_t>(edit_state.popup_line_func[line](line));
  return edit_state.edit_goto_screen;
}

bool Click_on_marker(int line) {
  return line >= 0 && edit_state.popup_list.marker[line] &&
         edit_state.mmi_click_col == edit_state.popup_list.col + edit_state.popup_list.width - 1;
}

// Keys before the list is set up; false when the editor is done with the key.
bool Start_keys(int* key, bool rclick_moves) {
  switch (*key) {
    case KEY_PM:
    case '+':
    case '-':
      // The same key opens and closes the popup. arrow_keys is toggled along with the mode, and
      // closing returns false so that the editor does nothing more.
      edit_state.edit_mode = edit_state.edit_mode ? 0 : 1;
      edit_state.arrow_keys = edit_state.arrow_keys ? 0 : 1;
      return edit_state.edit_mode != 0;
    case KEY_RCLICK_SHIFT:
    case KEY_RCLICK_CUR:
      // The first right click only opens the edit; later ones step up or down where the caller
      // allows it, by changing the key into an arrow key.
      if (!edit_state.edit_mode) {
        edit_state.edit_mode = 1;
        edit_state.arrow_keys = 0;
      } else if (rclick_moves) {
        *key = *key == KEY_RCLICK_SHIFT ? KEY_UP : KEY_DOWN;
      }
      return true;
    case '0':
    case '1':
    case KEY_DEL:
    // These quick choices get through without an open edit; the keys of the default case count
    // only during one.
    case KEY_INS: return true;
    default: return edit_state.edit_mode != 0;
  }
}

void Write_list_lines(const v_fld* f) {
  popup_list_rec& p = edit_state.popup_list;
  for (int i = 0; i < p.count; i++) {
    const int item = p.item[i];
    p.help_text[i][0] = '\0';
    p.marker[i] = 0;
    // Number of the user conversion on this line, from 1: with a first value of 1, item 48 is
    // conversion 1.
    const int k = item - (ANALOG_OWN - list_edit_first);
    if (item < Own_count()) {
      Cut_text_cells(p.text[i], Get_phrase(Elem_phrase(item)), p.width);
    } else if (list_edit_id == LIS_ANALOG_SENSOR && k >= 1 && item < list_edit_count) {
      char name[20] = {};
      Db_gets(name, mis_conv_name, k);
      Cut_text_cells(p.text[i], name, p.width);
    } else {
      Cut_text_cells(p.text[i], "?????", p.width);
    }
  }
  (void)f;
}

void Show_dash_msg() {
  static const uint16_t ph[] = {FPH_Always_Off, FPH_Always_On, FPH_Day__store_open_};
  const int v = edit_state.edit_val_buf.value;
  // Values 0 to 2 have their own phrase; any other value shows the night one.
  Show_phrase_msg_phrase(MPH_Action_effect_colon_PCTS,
                         v >= 0 && v <= 2 ? int{ph[v]} : int{FPH_Night__store_closed_});
  Set_msg_timeout(-1);
}

int32_t Wrap(int32_t v, int32_t first, int32_t last) {
  if (v < first) return last;
  if (v > last) return first;
  return v;
}

}  // namespace

bool Is_clear_choice(int phrase) {
  for (const uint16_t* p = clear_choice_phrases; *p; p++)
    if (*p == phrase) return true;
  return false;
}

void Cut_text_cells(char* dst, const char* src, int n) {
  int i = 0;
  while (src[i] && i < n) {
    const uint8_t c = static_cast<uint8_t>(src[i]);
    const int w = Is_lead_byte(c) ? 2 : 1;
    // A two-byte character that would cross the limit is left out whole: with n of 4, three
    // letters and such a character give just the three letters. The buffer needs n + 1 bytes.
    if (i + w > n || (w == 2 && !src[i + 1])) break;
    i += w;
  }
  memcpy(dst, src, static_cast<size_t>(i));
  dst[i] = '\0';
}

uint8_t Edit_list_fld(int key) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  const bool was_editing = edit_state.edit_mode != 0;
  if (!Start_keys(&key, true)) return 0;
  // Set up once per edit, and again if the popup has gone meanwhile.
  if (!was_editing || edit_state.popup_list.kind == 0) Set_up_list(f);
  const int32_t first = list_edit_first, last = list_edit_first + list_edit_count - 1;
  int32_t& v = edit_state.edit_val_buf.value;
  const int page = edit_state.popup_list.count > 0 ? edit_state.popup_list.count : 1;
  switch (key) {
    case KEY_PGUP: v = v - page < first ? first : v - page; break;
    case KEY_PGDN: v = v + page > last ? last : v + page; break;
    case KEY_LEFT:
    case KEY_UP: v = Wrap(v - 1, first, last); break;
    case KEY_RIGHT:
      // A screen to go to leaves the choice where it is.
      if (Run_line_goto(edit_state.popup_list.current) >= 0) break;
      v = Wrap(v + 1, first, last);
      break;
    case KEY_DOWN: v = Wrap(v + 1, first, last); break;
    case KEY_GOTO: {
      if (!edit_state.goto_popup_row) break;
      const int line = Clicked_line(f);
      if (line < 0) break;
      // The line gives the element index, and adding first makes it a value.
      v = first + edit_state.popup_list.item[line];
      if (Click_on_marker(line)) Run_line_goto(line);
      break;
    }
    case '0':
    case '1':
    case KEY_DEL:
    case KEY_INS: {
      const int i =
          Find_choice(key == '0' || key == KEY_DEL ? clear_choice_phrases : insert_choice_phrases);
      if (i < 0) break;
      v = first + i;
      // Outside an edit the quick choice is stored at once, without a popup, and reported as
      // Enter. During one it only moves the choice.
      if (!was_editing) {
        Cut_text_cells(edit_state.edit_val_buf.text, Get_phrase(Elem_phrase(i)), f->width);
        edit_state.key_pressed = KEY_ENTER;
        Store_fld_edit();
        return 1;
      }
      break;
    }
    default: break;
  }
  if (!was_editing && key != KEY_PM && key != '+' && key != '-' && key != KEY_RCLICK_SHIFT &&
      key != KEY_RCLICK_CUR)
    return 0;  // a quick choice the list does not have
  if (list_edit_id == LIS_DASH_X_D_N) Show_dash_msg();
  edit_state.popup_list.after_draw =
      list_edit_id == LIS_ANALOG_SENSOR && f->row <= 21 ? Analog_sensor_help : nullptr;
  Popup_list_geometry(&edit_state.popup_list, f->col, f->row, f->width, list_edit_count, v - first,
                      edit_state.popup_list.after_draw != nullptr);
  Write_list_lines(f);
  // Must follow Write_list_lines, which empties the help texts this fills.
  if (edit_state.popup_list.after_draw) edit_state.popup_list.after_draw();
  if (edit_state.popup_list.kind) {
    const int cur = edit_state.popup_list.current;
    memcpy(edit_state.edit_val_buf.text, edit_state.popup_list.text[cur],
           sizeof edit_state.popup_list.text[cur]);
  }
  return 1;
}

void Analog_sensor_help() {
  popup_list_rec& p = edit_state.popup_list;
  if (!p.kind) return;
  const list_rec* help = Get_list_rec(LIS_HELP_ANALOG_SENSOR);
  // Items above n are user conversions, numbered from 1 as in Write_list_lines; the first value
  // comes from the help list here.
  const int n = ANALOG_OWN - (help ? help[1] : 1);
  for (int i = 0; i < p.count; i++) {
    const int item = p.item[i];
    char units[41];
    char* h = p.help_text[i];
    if (item > n) {
      const int k = item - n;
      int code = Db_getval(mis_conv_dbunits, k);
      // Codes 1 and 3 are replaced by the pressure and temperature units set for the display;
      // other codes are shown as they are.
      if (code == 1) code = Db_getval(syst_mmiunits_pres);
      else if (code == 3) code = Db_getval(syst_mmiunits_temp);
      char name[20] = {};
      Db_gets(name, mis_conv_name, k);
      snprintf(units, sizeof units, "%s", Get_list_phrase(LIS_UNITS, code));
      char t[160];
      snprintf(t, sizeof t, "%s: %s (%s)", Get_phrase(FPH_Conversion_Factor), name, units);
      Cut_text_cells(h, t, 40);
    } else {
      const int type = item + list_edit_first;
      if ((type == 12 || type == 13 || type == 14) && Db_getval(lite_photo_display_type))
        snprintf(units, sizeof units, "%s", Get_phrase(FPH_fc));
      else Get_units_text(units, Sensor_units(type));
      const int ph = help && item < help[0] ? help[2 + item] : 0;
      Phrase_format(h, 41, ph ? Get_phrase(ph) : "", units);
    }
  }
}

uint8_t Edit_dynlist_fld(int key) {
  // A dynamic-list field can stand for another kind of value; its key then goes to the editor for
  // that kind.
  if (edit_state.dynlist_tkn != TKN_DYNLIST) {
    switch (edit_state.dynlist_tkn) {
      case TKN_LIST: return Edit_list_fld(key);
      case TKN_INT: return Edit_int_fld(key);
      case TKN_FLOAT: return Edit_float_fld(key);
      case TKN_BDPT: return Edit_bdpt_fld(key);
      case TKN_TIME: return Edit_clock_fld(key);
      case TKN_DURATION: return Edit_duration_fld(key);
      case TKN_ONOFF_STR: return Edit_bitmask_fld(key);
      default: return Edit_text_fld(key);
    }
  }
  v_fld* f = edit_state.global_v_fld;
  if (!edit_state.dynlist_func || !f) return 0;
  const bool was_editing = edit_state.edit_mode != 0;
  const bool in_dialog = Dialog_number() == SCR_99_0005;
  // In the selection dialog a repeated right click doesn't move the choice.
  if (!Start_keys(&key, !edit_state.dynlist_in_dialog)) return 0;
  int top = edit_state.dlg_y, height = edit_state.dlg_h;
  // A negative dynlist_sel during an edit has the callback build the list again.
  if (!was_editing || edit_state.dynlist_sel < 0) {
    Clear_popup_lines();
    edit_state.dynlist_func(DYNLIST_SETUP);
    // The count is held to DYNLIST_MAX before it is used as a bound for the choice.
    if (edit_state.dynlist_count > DYNLIST_MAX) edit_state.dynlist_count = DYNLIST_MAX;
    if (edit_state.dynlist_sel < 0 || edit_state.dynlist_sel >= edit_state.dynlist_count)
      edit_state.dynlist_sel = 0;
    edit_state.dynlist_in_dialog = in_dialog;
    if (in_dialog) {
      // The dialog is fitted to the list and centred on 24 rows: 5 entries give height 8 and top
      // 8, and from 19 entries on the height stays 22.
      height = edit_state.dynlist_count >= 20 ? 22 : edit_state.dynlist_count + 3;
      top = (24 - height) / 2;
      edit_state.dlg_y = top;
      edit_state.dlg_h = height;
      const int n = Num_v_flds();
      if (edit_state.dlg_v_fld_offset + 1 < n)
        edit_state.v_flds[edit_state.dlg_v_fld_offset + 1].row = static_cast<uint8_t>(top);
      const int r = top + 2 + edit_state.dynlist_sel;
      f->row = static_cast<uint8_t>(r > 21 ? 21 : r);
    }
  }
  // An empty list ends the edit straight away.
  if (edit_state.dynlist_count <= 0) {
    End_fld_edit();
    return 0;
  }
  // First and last row the choice may stand on: top 8 and height 8 give 10 to 14, one for each of
  // 5 entries.
  const int lo_row = top + 2, hi_row = top + height - 2;
  const int page = edit_state.popup_list.count > 0 ? edit_state.popup_list.count : 1;
  const int last = edit_state.dynlist_count - 1;
  int row = f->row;
  switch (key) {
    case KEY_PGUP:
      edit_state.dynlist_sel -= page;
      if (edit_state.dynlist_sel < 0) {
        edit_state.dynlist_sel = 0;
        row = lo_row;
      } else if (row > lo_row + edit_state.dynlist_sel) {
        row = lo_row + edit_state.dynlist_sel;
      }
      break;
    case KEY_PGDN:
      edit_state.dynlist_sel += page;
      if (edit_state.dynlist_sel >= edit_state.dynlist_count) {
        edit_state.dynlist_sel = last;
        row = hi_row;
      }
      break;
    case KEY_LEFT:
    case KEY_UP:
      if (--edit_state.dynlist_sel < 0) {
        // Going round to the last entry also puts the choice on the bottom row.
        edit_state.dynlist_sel = last;
        row = hi_row;
      } else if (row > lo_row) {
        row--;
      }
      break;
    case KEY_RIGHT:
      if (Run_line_goto(edit_state.popup_list.current) >= 0) break;
      [[fallthrough]];
    case KEY_DOWN:
      if (++edit_state.dynlist_sel > last) {
        edit_state.dynlist_sel = 0;
        row = lo_row;
      } else if (row < hi_row) {
        row++;
      }
      break;
    case KEY_GOTO: {
      if (!edit_state.goto_popup_row) break;
      const int line = Clicked_line(f);
      if (line < 0) break;
      edit_state.dynlist_sel = edit_state.popup_list.item[line];
      row = edit_state.mmi_click_row;
      if (Click_on_marker(line)) Run_line_goto(line);
      break;
    }
    case KEY_PM:
    case '+':
    case '-':
    case KEY_RCLICK_SHIFT:
    case KEY_RCLICK_CUR: break;
    default:
      // Set before the call so that the callback can replace it; if it is Enter afterwards, the
      // choice is stored at once.
      edit_state.key_pressed = static_cast<uint8_t>(key);
      edit_state.dynlist_func(key);
      if (edit_state.key_pressed == KEY_ENTER) {
        Store_fld_edit();
        return 1;
      }
      break;
  }
  if (edit_state.dynlist_in_dialog) {
    // Keeps the field row inside the dialog and the first entry no lower than the top line. Only
    // in the dialog does the field itself move with the choice.
    if (row > hi_row) row = hi_row;
    if (row > edit_state.dynlist_sel + lo_row) row = edit_state.dynlist_sel + lo_row;
    f->row = static_cast<uint8_t>(row < lo_row ? lo_row : row);
  }
  edit_state.popup_list.after_draw = nullptr;
  Popup_list_geometry(&edit_state.popup_list, f->col, f->row, edit_state.dynlist_width,
                      edit_state.dynlist_count, edit_state.dynlist_sel, 0);
  // The callback fills in lines only after the geometry has settled which entries are visible; if
  // no popup results, the edit ends.
  if (edit_state.popup_list.kind) edit_state.dynlist_func(DYNLIST_LINES);
  else End_fld_edit();
  return 1;
}
