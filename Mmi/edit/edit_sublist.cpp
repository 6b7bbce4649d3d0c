// The sublist callback: a list field that offers only some of its list's
// values, in the order its arrival function gives them.
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

namespace {

// The phrase set on the field wins over the list of its parameter. Null when neither gives an id,
// which callers take as no list.
const list_rec* Field_list(const v_fld* f) {
  const int id = f->phrase ? f->phrase : Db_list_id(f->pnum, 1);
  return id ? Get_list_rec(id) : nullptr;
}

// A list record holds its count, its first value, then one phrase per value. With a first value of
// 5, value 6 gives index 1 and so l[3]; a value outside the list gives 0.
int Elem_phrase(const list_rec* l, int32_t value) {
  const int i = value - l[1];
  return i >= 0 && i < l[0] ? l[2 + i] : 0;
}

void Set_sublist(std::initializer_list<int32_t> v) {
  edit_state.dynlist_func = Sublist_callback;
  edit_state.sublist_len = 0;
  for (int32_t x : v) edit_state.sublist_val[edit_state.sublist_len++] = x;
}

}  // namespace

// DYNLIST_SETUP has to run first: it copies the sublist into the dynamic list whose count and
// selection the other phases read. Without a list the count stays 0 and those phases do nothing.
void Sublist_callback(int k) {
  const v_fld* f = edit_state.global_v_fld;
  const list_rec* l = f ? Field_list(f) : nullptr;
  if (k == DYNLIST_SETUP) {
    edit_state.dynlist_count = edit_state.dynlist_width = edit_state.dynlist_sel = 0;
    if (!l) return;
    edit_state.dynlist_width = f->width;
    edit_state.dynlist_count =
        edit_state.sublist_len > DYNLIST_MAX ? DYNLIST_MAX : edit_state.sublist_len;
    for (int i = 0; i < edit_state.dynlist_count; i++) {
      edit_state.dynlist_vals[i] = edit_state.sublist_val[i];
      // When no entry equals the edited value, the selection stays on the first one.
      if (edit_state.sublist_val[i] == edit_state.edit_val_buf.value) edit_state.dynlist_sel = i;
    }
    return;
  }
  if (!l || edit_state.dynlist_count <= 0) return;
  if (k == DYNLIST_LINES) {
    // The edit value follows the selection each time the lines are drawn.
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    for (int i = 0; i < edit_state.popup_list.count; i++) {
      const int item = edit_state.popup_list.item[i];
      const int32_t v =
          item >= 0 && item < edit_state.dynlist_count ? edit_state.dynlist_vals[item] : 0;
      Cut_text_cells(edit_state.popup_list.text[i], Get_phrase(Elem_phrase(l, v)),
                     edit_state.popup_list.width);
    }
    memcpy(edit_state.edit_val_buf.text, edit_state.popup_list.text[edit_state.popup_list.current],
           sizeof edit_state.edit_val_buf.text - 3);
    return;
  }
  // Zero and delete select the first clearing choice. With no edit running they also fill in its
  // value and text and turn the key into Enter, so that one key press is enough.
  if (k == '0' || k == KEY_DEL) {
    for (int i = 0; i < edit_state.dynlist_count; i++) {
      const int ph = Elem_phrase(l, edit_state.dynlist_vals[i]);
      if (!Is_clear_choice(ph)) continue;
      edit_state.dynlist_sel = i;
      if (!edit_state.edit_mode) {
        edit_state.edit_val_buf.value = edit_state.dynlist_vals[i];
        Cut_text_cells(edit_state.edit_val_buf.text, Get_phrase(ph), f->width);
        edit_state.key_pressed = KEY_ENTER;
      }
      return;
    }
  }
}

void Sublist_pressure(int) { Set_sublist({1, 2}); }
void Sublist_temperature(int) { Set_sublist({3, 4}); }
void Sublist_languages(int) { Set_sublist({0, 1, 2, 3, 4, 5, 6, 7}); }

// The unit choices: the pressure and temperature units offered are only the
// ones in use; 15..19 are never offered.
void Sublist_mmiunits(int) {
  // With pressure unit 2 and temperature unit 3 in use, the list becomes 0, 2, 3, 5 to 14 and 20
  // to 22.
  const int32_t pres = Db_getval(syst_mmiunits_pres), temp = Db_getval(syst_mmiunits_temp);
  edit_state.dynlist_func = Sublist_callback;
  edit_state.sublist_len = 0;
  for (int32_t v = 0; v <= 22; v++) {
    const bool offered = v == 0 || (v >= 5 && v <= 14) || v >= 20 ||
                         ((v == 1 || v == 2) && v == pres) || ((v == 3 || v == 4) && v == temp);
    if (offered) edit_state.sublist_val[edit_state.sublist_len++] = v;
  }
}

// A history scroll step shorter than one sample of the display rate is not
// offered: the rates from the display rate's successor on.
void Limit_hist_scroll_rates(int) {
  const v_fld* f = edit_state.global_v_fld;
  const list_rec* l = f ? Field_list(f) : nullptr;
  // Without a list, 14 rates counted from 1 are assumed. A display rate of 3 then offers 4 to 14;
  // a rate of 14 or more offers none.
  const int32_t n = l ? l[0] : 14, first = l ? l[1] : 1;
  int32_t d = Db_getval(hist_disp_display_rate);
  if (d < 0) d = 0;
  edit_state.dynlist_func = Sublist_callback;
  edit_state.sublist_len = 0;
  for (int32_t i = d; i < n && edit_state.sublist_len < DYNLIST_MAX; i++)
    edit_state.sublist_val[edit_state.sublist_len++] = first + i;
}
