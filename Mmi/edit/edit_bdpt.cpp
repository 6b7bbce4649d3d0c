// The board-point address editor: the address is typed as a run of digits
// read by the I/O type (F2, F3, F4 choose it); some input fields may take a
// calculated point instead, chosen in a popup (the +/- key).
#include "Mmi/edit/edit_bdpt.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "control/calc/cal_desc.h"
#include "slib/phrase.h"

namespace {

// Turns the keys typed on a board-point field into an address code. Edit_bdpt_fld takes each key:
// the opening key fills the state through Bdpt_edit_start, later keys go to Digit_mode_key or
// Calpt_mode_key, and after that the whole address is built again and left as code and text in
// edit_val_buf. The digits are kept as typed and are split into node, board and point only at that
// last step, so a change of I/O type reads the same digits anew. The state is
// edit_state.bdpt_edit; the I/O type itself is the database value dbsy_bp_iotyp.
constexpr int KEY_CTRL_LEFT = 13, KEY_CTRL_RIGHT = 14;
constexpr int STYLE_NONE = 0;

bdpt_edit_rec& E = edit_state.bdpt_edit;

int Iotyp() { return Db_getval(dbsy_bp_iotyp); }
bool Legacy() { return Db_bp_legacy_iotype() == 1; }

void Set_iotyp(int t) { Gl_putval(t, dbsy_bp_iotyp); }

// Digit limit and reading form of an I/O type.
void Set_limits(int typ) {
  if (typ == IOTYP_RCO) {
    E.maxdigits = 4;
    E.format = 1;
  } else if (typ == IOTYP_CTL) {
    E.format = E.ctl_format;
    // Form 1 has room for four digits and form 2 for five, the fifth being the second digit of the
    // point.
    E.maxdigits = E.ctl_format + 3;
  } else {
    E.maxdigits = Legacy() ? 5 : 3;
    E.format = 1;
  }
}

void Clear_digits() { E.ndigits = 0; }

void Append(int d) {
  // The array holds five digits, which is also the largest limit Set_limits gives; a further digit
  // is dropped.
  if (E.ndigits < 5) E.digits[E.ndigits++] = static_cast<uint8_t>(d);
}

// At the limit the oldest digit goes, with the zeros that would then lead.
void Make_room() {
  // Leaves at least one place free below the limit. With a limit of 3, digits 1 2 5 become 2 5,
  // while 1 0 5 become just 5 because the zero would lead. The loop repeats when a change of type
  // has left more digits than the new limit.
  while (E.ndigits > 0 && E.ndigits >= E.maxdigits) {
    int drop = 1;
    while (drop < E.ndigits && E.digits[drop] == 0) drop++;
    memmove(E.digits, E.digits + drop, static_cast<size_t>(E.ndigits - drop));
    E.ndigits -= drop;
  }
}

void Close_popup() {
  // Kind 0 stands for no popup; Calpt_popup and Calpt_mode_key test it before they use the lines.
  edit_state.popup_list.kind = 0;
  Raise_refresh(4);
}

bool Is_sign_key(int key) { return key == KEY_PM || key == '+' || key == '-'; }

// A '0': taken, refused, or it ends the digits typed so far.
void Zero_key(int typ, bool* msg) {
  const int n = E.ndigits;
  const int prev = n > 0 ? E.digits[n - 1] : -1;
  // A zero can't start an address here, but as second digit it is taken whatever the type, so that
  // nodes such as 10 can be typed.
  if (n == 0) return;
  if (n == 1) {
    Append(0);
  } else if (typ == IOTYP_RCO) {
    // From the second digit on a zero isn't stored in this form. A single one is ignored, and a
    // second one in a row clears the entry, which is why last_key is kept between keys.
    if (E.last_key == '0') Clear_digits();
  } else if (n >= E.maxdigits) {
    Clear_digits();
  } else if (typ == IOTYP_STD && Legacy()) {
    // After three digits the module and node are complete, so a zero may begin a two-digit point
    // even behind a zero: 1 1 0 0 5 is module 1, node 10, point 05. Elsewhere a second zero clears
    // the entry.
    if (prev == 0 && n != 3) Clear_digits();
    else Append(0);
  } else if (typ == IOTYP_STD) {
    if (prev == 0) {
      Clear_digits();
    } else {
      // "12" then '0' reads as a node on a communication module.
      Set_iotyp(IOTYP_RCO);
      // The zero itself is not stored: digits 1 2 are now read as node 1, board 2, and the limit
      // rises from 3 to 4.
      Set_limits(IOTYP_RCO);
      *msg = true;
    }
  } else if (E.format == 1) {
    // Node 100 can be typed since its second zero comes at two digits; a zero after 1 0 0 clears
    // the entry.
    if (n == E.maxdigits - 1 && prev == 0) Clear_digits();
    else Append(0);
  } else {
    const bool two_zeros = n >= 2 && prev == 0 && E.digits[n - 2] == 0;
    if ((E.maxdigits == 4 && prev == 0) || (E.maxdigits == 5 && two_zeros)) Clear_digits();
    else Append(0);
  }
}

void Digit_mode_key(int key, bool* msg) {
  const int typ = Iotyp();
  switch (key) {
    case KEY_F2:
      // The digits are left alone on a change of type; only their limit and reading change.
      if (typ != IOTYP_RCO) {
        Set_iotyp(IOTYP_RCO);
        Set_limits(IOTYP_RCO);
        *msg = true;
      }
      return;
    case 3:
      if (typ != IOTYP_CTL) {
        Set_iotyp(IOTYP_CTL);
        Set_limits(IOTYP_CTL);
        *msg = true;
      }
      return;
    case 4:
      if (typ == IOTYP_RCO || typ == IOTYP_CTL) {
        Set_iotyp(IOTYP_STD);
        Set_limits(IOTYP_STD);
        *msg = true;
      }
      return;
    case KEY_CTRL_LEFT:
    case KEY_CTRL_RIGHT:
    case ':':
      if (typ == IOTYP_CTL) {
        // Digits 1 2 3 4 are node 123, point 4 in form 1 and node 12, point 34 in form 2.
        E.ctl_format = E.ctl_format == 1 ? 2 : 1;
        Set_limits(IOTYP_CTL);
      }
      return;
    case KEY_BKSP:
      // Digits beyond the limit stay in the array after a change to a shorter type but are not
      // read. Cutting them off first makes the key remove the last digit that counts: five digits
      // at a limit of 3 become two.
      if (E.ndigits > E.maxdigits) E.ndigits = E.maxdigits;
      if (E.ndigits > 0) E.ndigits--;
      return;
    case KEY_DEL: Clear_digits(); return;
    case '0': Zero_key(typ, msg); return;
    case '.': {
      const int n = E.ndigits;
      // The dot stands in for a zero after a nonzero digit. In the standard form 1 2 and a dot
      // thus switch to node, board, point, just as 1 2 0 does.
      const bool dotted = (typ == IOTYP_CTL || (typ == IOTYP_STD && !Legacy())) &&
                          (n == 2 || n == 3) && E.digits[n - 1] != 0;
      if (dotted) Zero_key(typ, msg);
      // Counts as a zero for the two-in-a-row test of Zero_key. Edit_bdpt_fld leaves last_key
      // alone after a dot so that this value lasts.
      E.last_key = '0';
      return;
    }
    default:
      if (key >= '1' && key <= '9') {
        // Has to come before Append, which checks the array size but not the limit of the I/O
        // type.
        Make_room();
        Append(key - '0');
      }
      return;
  }
}

int D(int i) { return E.digits[i]; }

// The legacy module form: module, node, point.
void Legacy_result(bp_addr* a) {
  // p carries two things: below 100 it is a one-digit point, and from 100 up a two-digit point
  // with 100 added. A fourth digit of 0 gives 100, a two-digit point still lacking its last digit,
  // which the check below turns down.
  const int n = E.ndigits < E.maxdigits ? E.ndigits : E.maxdigits;
  int m = 0, x = 0, p = 0;
  if (n == 1) x = D(0);
  else if (n == 2) x = D(0) * 10 + D(1);
  if (n >= 3) {
    m = D(0);
    x = D(1) * 10 + D(2);
  }
  if (n == 4) p = D(3) == 0 ? 100 : D(3);
  if (n == 5) p = 100 + D(3) * 10 + D(4);
  const int pt = Pt_row(E.ptype) & 3;
  const bool ok = m >= 1 && m <= 6 && x >= 1 && x <= max_bximd[pt] && p != 0 && p != 100;
  // Module and node are packed into one number, 16 to a module: module 2, node 5 gives 16 | 5 =
  // 21. The kind must also match the row of the point type.
  if (ok && Db_bp_from_parts(a, E.ptype, ((m - 1) * 16) | (x & 15), 0, p) &&
      a->kind == Pt_row(E.ptype))
    return;
  // A refused entry still carries its parts so that the text can follow the typing.
  memset(a, 0, sizeof *a);
  a->kind = BPK_INVALID;
  a->node = static_cast<uint8_t>(m);
  a->board = static_cast<uint8_t>(x + 100);
  // Undoes the 100 added above: p of 105 is stored as point 5 with pt16 set, p of 3 as point 3
  // without it.
  a->point = static_cast<uint8_t>(p < 100 ? p : p - 100);
  a->pt16 = p >= 100;
}

// Node, board and point read from the digits by the I/O type.
void Split_digits(int typ, int* node, int* board, int* point) {
  // Digits past the limit, left over from a longer type, take no part in the result.
  const int n = E.ndigits < E.maxdigits ? E.ndigits : E.maxdigits;
  *node = *board = *point = 0;
  // The last two digits are the point and the ones before it the node: 1 2 3 4 5 gives node 123,
  // point 45.
  if (E.format == 2) {
    if (n == 1) *point = D(0);
    if (n >= 2) *point = D(n - 2) * 10 + D(n - 1);
    for (int i = 0; i < n - 2; i++) *node = *node * 10 + D(i);
    return;
  }
  if (n == 1) {
    *node = D(0);
  } else if (n == 2) {
    // A zero in second place belongs to the node, so 1 0 is node 10, while 1 2 is node 1 with
    // board 2 or point 2 depending on the type.
    if (D(1) != 0) {
      *node = D(0);
      (typ == IOTYP_RCO ? *board : *point) = D(1);
    } else {
      *node = D(0) * 10;
    }
  } else if (n == 3 && typ == IOTYP_CTL) {
    // Likewise 1 2 0 is node 120 and 1 2 3 is node 12, point 3.
    if (D(2) != 0) {
      *node = D(0) * 10 + D(1);
      *point = D(2);
    } else {
      *node = D(0) * 100 + D(1) * 10;
    }
  } else if (n == 3 && typ == IOTYP_RCO) {
    // 1 2 3 is node 1, board 2, point 3, but 1 0 2 is node 10, board 2 with the point yet to come.
    if (D(1) != 0) {
      *node = D(0);
      *board = D(1);
      *point = D(2);
    } else {
      *node = D(0) * 10;
      *board = D(2);
    }
  } else if (n == 3) {
    *node = D(0) * 10 + D(1);
    *point = D(2);
  } else if (n == 4 && typ == IOTYP_CTL) {
    *node = D(0) * 100 + D(1) * 10 + D(2);
    *point = D(3);
  } else if (n == 4) {
    *node = D(0) * 10 + D(1);
    *board = D(2);
    *point = D(3);
  }
}

// The address the digits give (code 0 when it fails the type's limits) and
// the record whose text shows what was typed.
void Digits_result(int typ, bp_addr* a, bp_addr* shown) {
  int node, board, point;
  Split_digits(typ, &node, &board, &point);
  // The typed numbers are kept apart from those passed on, because the two module types convert
  // the point and the typed form is needed again for the display.
  int pass_board = board, pass_point = point;
  if (typ == IOTYP_RCO || typ == IOTYP_CTL)
    pass_point = Db_board_point_base(Pt_row(E.ptype) & 3, point);
  // No board is typed in the controller form; it follows from the point number.
  if (typ == IOTYP_CTL) pass_board = Db_board_of_point16(point);
  // For the two module types the I/O type number doubles as the address kind expected; the
  // standard type expects the row of the point type.
  const int want = typ == IOTYP_STD ? Pt_row(E.ptype) : typ;
  const bool ok =
      node <= 255 && Db_bp_from_parts(a, E.ptype, node, pass_board, pass_point) && a->kind == want;
  if (!ok) {
    memset(a, 0, sizeof *a);
    a->kind = BPK_INVALID;
    a->node = static_cast<uint8_t>(node);
    a->board = static_cast<uint8_t>(board);
    a->point = static_cast<uint8_t>(point);
  }
  *shown = *a;
  if (typ == IOTYP_RCO) {
    // A valid address holds converted board and point numbers, so the display record gets the
    // typed ones back.
    shown->kind = BPK_RCO_RAW;
    shown->node = static_cast<uint8_t>(node);
    shown->board = static_cast<uint8_t>(board);
    shown->point = static_cast<uint8_t>(point);
  } else if (typ == IOTYP_CTL) {
    shown->kind = E.format == 2 ? BPK_CTL_NODE2 : BPK_CTL_NODE1;
    // Hundreds go into board and the rest into node so that any typed node fits: 123 is stored as
    // 1 and 23.
    shown->board = static_cast<uint8_t>(node / 100);
    shown->node = static_cast<uint8_t>(node % 100);
    shown->point = static_cast<uint8_t>(point);
  }
}

void Calpt_popup(const v_fld* f) {
  edit_state.arrow_keys = 0;
  // Only a field in row 21 or above asks for the help row under the popup.
  edit_state.popup_list.after_draw = f->row <= 21 ? Keep_help_row : nullptr;
  Popup_list_geometry(&edit_state.popup_list, f->col, f->row, edit_state.dynlist_width,
                      edit_state.dynlist_count, edit_state.dynlist_sel,
                      edit_state.popup_list.after_draw != nullptr);
  for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++) {
    // Lines show a window of the list: item gives the index in dynlist_vals for each line, and the
    // value there is the calculated point number.
    const int c = edit_state.dynlist_vals[edit_state.popup_list.item[i]];
    edit_state.popup_list.marker[i] = '>';
    edit_state.popup_line_func[i] = Goto_calpt_screen;
    // Goto_calpt_screen gets only the line number and finds the point here.
    edit_state.popup_line_arg[i] = c;
    snprintf(edit_state.popup_list.text[i], sizeof edit_state.popup_list.text[i], "%-2.2s-%02d",
             Get_phrase(FPH_Ca), c);
    char desc[CAL_DESC_SIZE];
    Cal_formula_desc_text(desc, c, false);
    Cut_text_cells(edit_state.popup_list.help_text[i], desc, 40);
  }
  E.calpt = edit_state.dynlist_count > 0 ? edit_state.dynlist_vals[edit_state.dynlist_sel] : 0;
  bp_addr a{};
  // The value stored is the address code of the calculated point, not its number.
  Db_bp_from_parts(&a, PT_CAL, 0, 0, E.calpt);
  edit_state.edit_val_buf.value = a.code;
  if (edit_state.popup_list.kind)
    memcpy(edit_state.edit_val_buf.text, edit_state.popup_list.text[edit_state.popup_list.current],
           sizeof edit_state.popup_list.text[0]);
  else
    snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%s",
             Db_bp_text(&a));
}

void Calpt_mode_key(int key, const v_fld* f) {
  const int last = edit_state.dynlist_count - 1;
  // The popup has no lines before it is first laid out; a page of 1 still moves the choice.
  const int page = edit_state.popup_list.count > 0 ? edit_state.popup_list.count : 1;
  int& s = edit_state.dynlist_sel;
  switch (key) {
    // Paging stops at the ends of the list, whereas the arrow keys go round. This function only
    // moves the choice; Calpt_popup redraws and sets the value afterwards.
    case KEY_PGUP: s = s - page < 0 ? 0 : s - page; break;
    case KEY_PGDN: s = s + page > last ? last : s + page; break;
    case KEY_LEFT:
    case KEY_UP: s = s > 0 ? s - 1 : last; break;
    case KEY_RIGHT: {
      const int line = edit_state.popup_list.current;
      // On a line with a goto function this key leaves a screen number for the caller instead of
      // moving.
      if (edit_state.popup_list.kind && edit_state.popup_line_func[line]) {
        edit_state.edit_goto_screen = static_cast<uint16_t>(edit_state.popup_line_func[line](line));
        break;
      }
      s = s < last ? s + 1 : 0;
      break;
    }
    case KEY_DOWN: s = s < last ? s + 1 : 0; break;
    case KEY_GOTO: {
      const int line = edit_state.mmi_click_row - edit_state.popup_list.row;
      if (!edit_state.popup_list.kind || line < 0 || line >= edit_state.popup_list.count) break;
      s = edit_state.popup_list.item[line];
      // The last column of the popup holds the marker; a click there follows the goto as well as
      // choosing the line.
      if (edit_state.mmi_click_col == edit_state.popup_list.col + edit_state.popup_list.width - 1 &&
          edit_state.popup_line_func[line])
        edit_state.edit_goto_screen = static_cast<uint16_t>(edit_state.popup_line_func[line](line));
      break;
    }
    default: break;
  }
  (void)f;
}

// The units a calculated point must have to stand on the field, and whether
// the field may take one at all.
void Field_kind(const v_fld* f) {
  E.bpidx = 0;
  E.units_filter = 0;
  E.calpt_ok = 1;
  const int p = f->pnum;
  // The board point index of the current row, from the field's own list if it has a bnum and from
  // list_mmi_bp otherwise.
  auto row_bpidx = [f]() {
    const int item = Core_fld_row();
    return f->bnum ? Db_getval(f->bnum, IDX_CTX_NTH, edit_state.cur_dim, item)
                   : Db_getval(list_mmi_bp, item);
  };
  if (p == rfsg_float_on_bdpt) {
    E.ptype = PT_SI;
    // This field takes a calculated point only while its type setting is 3.
    E.calpt_ok = Db_getval(rfsg_float_on_type, IDX_CTX, edit_state.cur_dim) == 3;
    E.units_filter = 7;
  } else if (p == rfzmx_suction_bdpt || p == rfzmx_discharge_bdpt) {
    E.ptype = PT_SI;
    E.units_filter = 5;
  } else if (p == rtc_si_recv_bdpt_config) {
    E.ptype = PT_SI;
    // One parameter serves several rows with different units: rows below 4 need units 9, the
    // others 7.
    E.units_filter = Core_fld_row() < 4 ? 9 : 7;
  } else if (p == rtc_oi_recv_bdpt_config || p == hvcr_oi_recv_bdpt_config) {
    E.ptype = PT_OI;
    E.units_filter = 2;
  } else if (p == hvcr_si_recv_bdpt_config) {
    E.ptype = PT_SI;
    E.units_filter = Core_fld_row() < 3 ? 7 : 10;
  } else if (p == dbsy_digi_oi_bdpt_num) {
    E.ptype = PT_OI;
    E.bpidx = row_bpidx();
    E.units_filter = 2;
  } else if (p == dbsy_anlg_si_bdpt_num) {
    E.ptype = PT_SI;
    E.bpidx = row_bpidx();
    int u = Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, E.bpidx);
    // Units 2 count as 1 and 4 as 3, so each pair shares a filter: 1 and 2 give 5, 3 and 4 give 7.
    if (u == 2) u = 1;
    if (u == 4) u = 3;
    E.units_filter = u + 4;
  } else {
    E.ptype = p == dbsy_digi_ro_bdpt_num ? PT_RO : PT_VO;
    E.calpt_ok = 0;
  }
}

// Digits of a stored address, as the user would have typed them.
void Fill_digits(const bp_addr& a) {
  auto put = [](int v, int ndig) {
    char t[8];
    snprintf(t, sizeof t, "%0*d", ndig, v);
    for (const char* c = t; *c; c++) Append(*c - '0');
  };
  auto width = [](int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; };
  if (Legacy() && a.kind == BPK_INVALID && a.point != 0) {
    // Unpacks the node of the module form: 21 gives (21 + 15) >> 4 = 2 and 21 & 15 = 5, entered as
    // 2 0 5.
    put(((a.node + 15) >> 4) & 15, 1);
    put(a.node & 15, 2);
    // A point below 10 with pt16 set keeps its leading zero, or it would be read back as a
    // one-digit point.
    put(a.point, a.point > 9 || a.pt16 ? 2 : 1);
    return;
  }
  int point = a.point;
  if (a.board != 0) point = Db_board_point_num(a.board, a.point);
  // Form 1 has one digit for the point, so a point from 10 up needs form 2. The caller applies it
  // through Set_limits afterwards.
  if (a.board >= 10 && point >= 10) E.ctl_format = 2;
  put(a.node, width(a.node));
  // Boards from 10 up are not entered as digits, since Digits_result derives the board from the
  // point.
  if (a.board != 0 && a.board < 10) put(a.board, 1);
  if (point) put(point, point > 9 ? 2 : 1);
}

bool Calpt_allowed(int c, int style_filter, int cls) {
  if (Db_getval(cal_formula_units, c) != E.units_filter) return false;
  if (E.bpidx) {
    const int style = Db_getval(cal_formula_style, c);
    const bool marked = style == '#' || style == '-';
    // A point styled '#' or '-' fits only a field asking for that very style, and any other point
    // only a field asking for none.
    if (marked ? style != style_filter : style_filter != STYLE_NONE) return false;
  }
  // The field's present point is let through, or it would be missing from its own list.
  if (Db_getval(dbsy_cal_bp_index, c) != 0 && c != E.calpt) return false;
  if (E.bpidx) {
    const parm_def* pd = Db_parm_def(cal_depend_per_bpidx);
    const int32_t e = pd ? Db_elem_of(pd, cls + 1, E.bpidx, 1) : -1;
    // Bits count from 0 and calculated points from 1; a set bit for the field's board point rules
    // the point out.
    if (e >= 0 && Cal_bit_test(Db_elem_ptr(pd, e), c - 1)) return false;
  }
  return true;
}

}  // namespace

bool Bdpt_edit_start(int key, int* kind) {
  const v_fld* f = edit_state.global_v_fld;
  E.ndigits = 0;
  E.ctl_format = 1;
  E.calpt_mode = 0;
  E.calpt = 0;
  bp_addr a{};
  Db_bp_from_code(&a, PT_ANY, edit_state.edit_val_buf.value);
  const int code = edit_state.edit_val_buf.value;
  if (a.kind == BPK_CAL) {
    E.calpt_mode = 1;
    E.calpt = a.point;
    *kind = Iotyp();
    // Only the +/- key opens the edit on the calculated point itself; any other opening key drops
    // it and starts an empty address.
    if (key != KEY_PM) {
      E.calpt_mode = 0;
      E.calpt = 0;
      edit_state.edit_val_buf.value = 0;
    }
  } else {
    if (code != 0) Fill_digits(a);
    *kind = a.kind == BPK_RCO || a.kind == BPK_CTL ? a.kind : code != 0 ? IOTYP_STD : Iotyp();
  }
  if (f) Field_kind(f);
  // Field_kind has just decided whether calculated points are allowed, so a stored one can be
  // dropped only now.
  if (!E.calpt_ok && E.calpt_mode) {
    E.calpt_mode = 0;
    E.calpt = 0;
    edit_state.edit_val_buf.value = 0;
  }
  return *kind != Iotyp();
}

void Build_calpt_choices() {
  // Relies on ptype, bpidx, units_filter and calpt as Bdpt_edit_start left them.
  const point_type pt = E.ptype;
  const int cls = pt <= PT_RO ? PC_DIGITAL : PC_ANALOG;
  int style_filter = STYLE_NONE;
  if (E.bpidx && pt >= PT_SI && Db_getval(anlg_bcast, IDX_BPINDEX, E.bpidx) == 2)
    style_filter = '-';
  if (E.bpidx && pt <= PT_RO && Db_getval(digi_bcast, IDX_BPINDEX, E.bpidx) == 2)
    style_filter = '#';
  int n = 0;
  edit_state.dynlist_sel = 0;
  for (int c = 1; c <= CAL_POINTS && n < DYNLIST_MAX; c++) {
    if (!Calpt_allowed(c, style_filter, cls)) continue;
    if (c == E.calpt) edit_state.dynlist_sel = n;
    edit_state.dynlist_vals[n++] = c;
  }
  edit_state.dynlist_count = n;
  edit_state.dynlist_width = edit_state.global_v_fld ? edit_state.global_v_fld->width : 6;
  if (edit_state.dynlist_width < 6) edit_state.dynlist_width = 6;
  if (n == 0) {
    // With nothing to choose from, the +/- key must not switch to an empty popup, and an edit
    // already in that mode goes back to digits.
    E.calpt_ok = 0;
    if (E.calpt_mode) {
      E.calpt_mode = 0;
      E.calpt = 0;
      edit_state.edit_val_buf.value = 0;
    }
  }
}

bool Bdpt_no_address_typed() {
  return !E.calpt_mode && E.ndigits > 0 && edit_state.edit_val_buf.value == 0;
}

void Show_io_type_msg() {
  int typ = Iotyp();
  if (typ != IOTYP_RCO && typ != IOTYP_CTL && typ != IOTYP_STD) {
    Set_iotyp(IOTYP_STD);
    typ = IOTYP_STD;
  }
  const char* text =
      Get_phrase(Db_bp_legacy_iotype() ? MPH_I_O___F2_RivoCM_ETC_BXI : MPH_I_O___F2_RivoCM_ETC);
  const char* entry = typ == IOTYP_RCO ? " F2" : typ == IOTYP_CTL ? " F3" : " F4";
  // The entry is searched with its leading blank; a phrase without it shows no message.
  const char* at = strstr(text, entry);
  if (!at) return;
  // The match starts at the blank, so the highlight begins one further: blanks at offsets 8 and 14
  // give column 9 and length 5.
  const int col = static_cast<int>(at - text) + 1;
  const char* end = strchr(at + 1, ' ');
  const int len = end ? static_cast<int>(end - at) - 1 : static_cast<int>(strlen(at + 1));
  edit_state.msg_line.timeout = 0;
  edit_state.msg_line.hl_col = static_cast<uint8_t>(col);
  edit_state.msg_line.hl_len = static_cast<uint8_t>(len);
  edit_state.msg_line.hl_attr = 15;
  Show_msg(text);
  // A timeout of -1 marks the message as belonging to the edit, and End_fld_edit clears it by that
  // mark.
  Set_msg_timeout(-1);
}

int Goto_calpt_screen(int line) {
  if (line >= 0 && line < POPUP_LINES)
    edit_state.cur_dim[DK_CALPT] = edit_state.popup_line_arg[line];
  return Find_screen_moi(SCR_11_0502);
}

// Empty because only the pointer counts: set, it makes Calpt_popup ask for a help row.
void Keep_help_row() {}

uint8_t Edit_bdpt_fld(int key) {
  v_fld* f = edit_state.global_v_fld;
  if (!f || edit_state.edit_val_buf.value == BP_FREE) return 0;
  if (key == KEY_RCLICK_SHIFT || key == KEY_RCLICK_CUR) key = KEY_PM;
  bool msg = false;
  bool first = false;
  if (!edit_state.edit_mode) {
    const bool digit = key >= '0' && key <= '9';
    if (Is_sign_key(key)) key = KEY_PM;
    // Outside an edit any other key is left to the caller.
    if (key != KEY_BKSP && key != KEY_DEL && key != KEY_PM && !digit) return 0;
    int kind = 0;
    if (Bdpt_edit_start(key, &kind)) Set_iotyp(kind);
    // Comes after Bdpt_edit_start, whose field data the list is built from, and before the
    // calpt_mode test below, since an empty list resets that mode.
    if (E.calpt_ok) {
      edit_state.popup_list.kind = 0;
      Clear_popup_lines();
      Build_calpt_choices();
    }
    edit_state.edit_mode = 1;
    Set_limits(Iotyp());
    if (!E.calpt_mode) {
      if (digit) {
        // A digit as opening key replaces the stored address, so the digits filled in from it are
        // dropped. Backspace keeps them and removes the last.
        E.ndigits = 0;
        Append(key - '0');
        // Digit_mode_key ignores this key; the digit would otherwise be added twice.
        key = KEY_PM;
      }
      msg = true;
    }
    first = true;
  }
  // The key that opened the edit must not also toggle the mode.
  if (!first && Is_sign_key(key)) {
    if (E.calpt_ok) {
      E.calpt_mode = !E.calpt_mode;
      if (E.calpt_mode) {
        edit_state.msg_line.hl_len = 0;
      } else {
        edit_state.arrow_keys = 1;
        Close_popup();
        msg = true;
      }
    }
  } else if (E.calpt_mode) {
    Calpt_mode_key(key, f);
  } else {
    Digit_mode_key(key, &msg);
  }
  if (E.calpt_mode) {
    Calpt_popup(f);
  } else if (Legacy() && Iotyp() == IOTYP_STD) {
    bp_addr a{};
    Legacy_result(&a);
    edit_state.edit_val_buf.value = a.code;
    snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%s",
             Db_bp_text(&a));
  } else {
    bp_addr a{}, shown{};
    Digits_result(Iotyp(), &a, &shown);
    // The code comes from the checked address and the text from the typed one, so an incomplete
    // entry is visible although its value is 0.
    edit_state.edit_val_buf.value = a.code;
    snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%s",
             Db_bp_text(&shown));
  }
  if (msg) Show_io_type_msg();
  if (key != '.') E.last_key = key;
  return 1;
}
