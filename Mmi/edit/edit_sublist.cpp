// The sublist callback: a list field that offers only some of its list's
// values, in the order its arrival function gives them.
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

int32_t sublist_val[DYNLIST_MAX];
int32_t sublist_len = 0;

namespace {

const list_rec* Field_list(const v_fld* f) {
  const int id = f->phrase ? f->phrase : Db_list_id(f->pnum, 1);
  return id ? Get_list_rec(id) : nullptr;
}

int Elem_phrase(const list_rec* l, int32_t value) {
  const int i = value - l[1];
  return i >= 0 && i < l[0] ? l[2 + i] : 0;
}

void Set_sublist(std::initializer_list<int32_t> v) {
  dynlist_func = Sublist_callback;
  sublist_len = 0;
  for (int32_t x : v) sublist_val[sublist_len++] = x;
}

}  // namespace

void Sublist_callback(int k) {
  const v_fld* f = global_v_fld;
  const list_rec* l = f ? Field_list(f) : nullptr;
  if (k == DYNLIST_SETUP) {
    dynlist_count = dynlist_width = dynlist_sel = 0;
    if (!l) return;
    dynlist_width = f->width;
    dynlist_count = sublist_len > DYNLIST_MAX ? DYNLIST_MAX : sublist_len;
    for (int i = 0; i < dynlist_count; i++) {
      dynlist_vals[i] = sublist_val[i];
      if (sublist_val[i] == edit_val_buf.value) dynlist_sel = i;
    }
    return;
  }
  if (!l || dynlist_count <= 0) return;
  if (k == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_vals[dynlist_sel];
    for (int i = 0; i < popup_list.count; i++) {
      const int item = popup_list.item[i];
      const int32_t v = item >= 0 && item < dynlist_count ? dynlist_vals[item] : 0;
      Cut_text_cells(popup_list.text[i], Get_phrase(Elem_phrase(l, v)), popup_list.width);
    }
    memcpy(edit_val_buf.text, popup_list.text[popup_list.current], sizeof edit_val_buf.text - 3);
    return;
  }
  if (k == '0' || k == KEY_DEL) {
    for (int i = 0; i < dynlist_count; i++) {
      const int ph = Elem_phrase(l, dynlist_vals[i]);
      if (!Is_clear_choice(ph)) continue;
      dynlist_sel = i;
      if (!edit_mode) {
        edit_val_buf.value = dynlist_vals[i];
        Cut_text_cells(edit_val_buf.text, Get_phrase(ph), f->width);
        key_pressed = KEY_ENTER;
      }
      return;
    }
  }
}

void Sublist_pressure(int) { Set_sublist({1, 2}); }
void Sublist_temperature(int) { Set_sublist({3, 4}); }
