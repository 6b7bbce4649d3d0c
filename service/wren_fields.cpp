// Wren_send_field_info (see wren.h): the screen and field under a Ctrl+click
// on the display, or the current ones, for the field-reference tool and the
// clipboard.
#include <cstring>

#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "platform/clipboard.h"
#include "service/svc_frame.h"
#include "service/wren.h"

namespace {

constexpr int NO_INDEX = 0xFF;
constexpr int MULTI_TAP_LINES = 10;

// The area of the edit popup the screen engine has open for the current
// field: left column, top row, width and height in cells.
struct popup_box {
  bool open;
  int left, top, width, height;
};

popup_box Edit_popup_box() {
  const popup_list_rec& p = edit_state.popup_list;
  if (p.kind == 0) return {false, 0, 0, 0, 0};
  if (p.kind == 3 && edit_state.keypad_mode != 2)
    return {true, p.col, edit_state.keypad_first_row, p.width, MULTI_TAP_LINES};
  return {true, p.col, p.row, p.width, p.count};
}

// A variable field's rows: an icon's height for an icon field that names
// an icon, else one.
int Field_rows(const v_fld& v) {
  if (!is_tkn_icon[v.token & 15]) return 1;
  const icon_rec* ic = Get_icon_rec(v.phrase);
  return ic && ic->height > 0 ? ic->height : 1;
}

bool In_v_fld(const v_fld& v, int row, int col) {
  return col >= v.col && col < v.col + v.width && row >= v.row && row < v.row + Field_rows(v);
}

bool In_f_fld(const f_fld& f, int row, int col) {
  return row == f.row && col >= f.col && col < f.col + f.width;
}

// What a click or code 0 found: the screen (0 none), its record and field
// copies (the engine's own, or none) and the field.
struct found_field {
  int screen = 0;
  const screen_rec* rec = nullptr;
  const v_fld* v = nullptr;
  const f_fld* f = nullptr;
  char kind = 0;
  int index = NO_INDEX;
};

found_field Current(char kind, int index) {
  found_field r;
  r.screen = screen_state.current_screen_moi;
  r.rec = &edit_state.scr_hdr;
  r.v = edit_state.v_flds;
  r.f = edit_state.f_flds;
  r.kind = kind;
  r.index = index;
  return r;
}

// A click on the service browse screen's screen s.
found_field Browse_click(int s, int row, int col) {
  static f_fld f[256];
  static v_fld v[256];
  found_field r;
  const screen_rec* rec = Get_screen_rec(s);
  if (!rec) return r;
  r.screen = s;
  r.rec = rec;
  if (row == svc_state.alt_browse_snum_row) {
    r.kind = 's';
    r.index = 0;
    return r;
  }
  Unpack_f_flds(f, rec);
  Unpack_v_flds(v, rec);
  for (int i = 0; i < rec->v_count; ++i)
    if (In_v_fld(v[i], row, col)) {
      r.kind = 'v';
      r.index = i;
      return r;
    }
  for (int j = 0; j < rec->f_count; ++j)
    if (In_f_fld(f[j], row, col)) {
      r.kind = 'f';
      r.index = j;
      return r;
    }
  return found_field{};
}

// A click on the normal screen shown.
found_field Screen_click(int row, int col) {
  if (svc_state.alt_lcd_mode != 0 || edit_state.dialog_screen || !edit_state.current_screen)
    return found_field{};
  const int current = edit_state.current_location;
  const popup_box box = Edit_popup_box();
  if (box.open && row >= box.top - 1 && row <= box.top + box.height && col >= box.left &&
      col < box.left + box.width)
    return Current('v', current);
  const int V = edit_state.scr_hdr.v_count, F = edit_state.scr_hdr.f_count;
  int visible = -1, hidden = -1;
  v_fld* const saved = edit_state.global_v_fld;
  for (int i = 0; i < V && visible < 0; ++i) {
    if (!In_v_fld(edit_state.v_flds[i], row, col)) continue;
    // The field's condition reads the field it is asked for.
    edit_state.global_v_fld = &edit_state.v_flds[i];
    if (Call_vis_func(edit_state.v_flds[i].vif)) visible = i;
    else if (hidden < 0) hidden = i;
  }
  edit_state.global_v_fld = saved;
  if (visible >= 0) return Current('v', visible);
  int fixed = -1;
  for (int j = 0; j < F; ++j)
    if (In_f_fld(edit_state.f_flds[j], row, col)) fixed = j;
  if (fixed >= 0) return Current('f', fixed);
  if (hidden >= 0) return Current('v', hidden);
  return found_field{};
}

// The clipboard text of a left click: the symbolic name of a fixed field's
// phrase, or of a variable field's phrase, list or icon id when it is a
// field phrase; else nothing.
void Copy_name(const found_field& r) {
  static f_fld f[256];
  static v_fld v[256];
  const f_fld* fs = r.f;
  const v_fld* vs = r.v;
  if ((!fs || !vs) && r.rec) {
    Unpack_f_flds(f, r.rec);
    Unpack_v_flds(v, r.rec);
    fs = f;
    vs = v;
  }
  int id = 0;
  if (r.kind == 'f' && fs) id = fs[r.index].phrase;
  else if (r.kind == 'v' && vs && vs[r.index].phrase >= 1 && vs[r.index].phrase <= LAST_FPH)
    id = vs[r.index].phrase;
  char name[48] = "";
  if (id) Get_moi_name(name, id);
  Clipboard_copy_text(name);
}

}  // namespace

void Wren_send_field_info(int code) {
  const bool left = code == KEY_CLICK || code == KEY_CLICK + 128;
  const int s = Svc_browsed_screen();
  found_field r;
  if (code == 0) {
    if (s) {
      char kind = 0;
      int index = NO_INDEX;
      Svc_browsed_field(&kind, &index);
      if (index != NO_INDEX) {
        r.screen = s;
        r.rec = Get_screen_rec(s);
        r.kind = kind;
        r.index = index;
      }
    } else {
      const v_fld* g = edit_state.global_v_fld;
      const bool in = g && g >= edit_state.v_flds && g < edit_state.v_flds + MAX_V_FLDS;
      r = Current('v', in ? static_cast<int>(g - edit_state.v_flds) : NO_INDEX);
    }
  } else if (s) {
    r = Browse_click(s, edit_state.mmi_click_row, edit_state.mmi_click_col);
  } else {
    r = Screen_click(edit_state.mmi_click_row, edit_state.mmi_click_col);
  }
  if (!r.screen) {
    if (left) Clipboard_copy_text("");
    return;
  }
  if (left) Copy_name(r);
  if (Find_wren_window()) Wren_send_field(r.screen, r.rec, r.v, r.f, r.kind, r.index);
}
