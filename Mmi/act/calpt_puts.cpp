// Put functions of the calculated-point detail screen: the point's type and
// kind, each cell of a formula line, and the steps of its undo history.
#include <cmath>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_layout.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"

namespace {

constexpr int KIND_PRESSURE = 17, KIND_TEMPERATURE = 18, KIND_TEMP_DIFF = 19;
constexpr int CELL_CODE = 1, CELL_WORD = 3;

int32_t Value() { return edit_state.fld_val_buf.value; }

// The stored psi and °F form of a code the editor shows in bar or °C.
int Stored_code(int code) {
  // Without this step a choice made in bar or °C would be stored under a second code for the same
  // quantity: 78 is saved as 77.
  switch (code) {
    case 76: return 75;
    case 78: return 77;
    case 103: return 102;
    case 105: return 104;
    case 109: return 108;
    default: return code;
  }
}

// value × 10, half away from zero, as the word of a number line.
int Tenths(float v) {
  // The cast cuts toward zero, so the half is added away from it: 7.26 becomes 73 and -1.25
  // becomes -13.
  const float t = v * 10.0f;
  return static_cast<int>(t >= 0 ? t + 0.5f : t - 0.5f);
}

// The range is checked before the class is looked up, so negative or oversized choices never reach
// the lookup.
bool Code_of_class(int32_t v, int cls) { return v >= 0 && v <= 248 && Cal_code_class(v) == cls; }

// Applies the edited cell to line l; false when the value is refused.
bool Edit_cell(uint8_t* l, int cell) {
  const int c = l[0];
  const int32_t v = Value();
  if (cell == CELL_CODE) {
    const int code = Stored_code(v);
    // Choosing the code already stored counts as no change, so nothing is written.
    if (!Code_of_class(code, CAL_CLASS_LINE) || code == c) return false;
    l[0] = static_cast<uint8_t>(code);
    return true;
  }
  if (cell == CELL_WORD) {
    int w;
    // Input words are taken with their sign, since a negative word names a calculated point.
    if (c >= 71 && c <= 96) w = v;
    else if (c == 107) w = v < 0 ? 0 : v > 32767 ? 32767 : v;
    else if (c >= 101 && c <= 106) {
      float f = Fld_float(edit_state.fld_val_buf);
      // The entry is converted back to the stored unit before it is rounded to tenths, so rounding
      // happens once.
      if (c == 102) f = Units_from_display(f, KIND_PRESSURE);
      if (c == 104) f = Units_from_display(f, KIND_TEMPERATURE);
      w = Tenths(f);
    } else if (c == 108)
      w = Tenths(Units_from_display(Fld_float(edit_state.fld_val_buf), KIND_TEMP_DIFF));
    else if (c == 114 || c == 115) {
      if (v < 0 || v > 2359) return false;
      w = v;
    } else if (c == 121) {
      if (v < 0 || v > CAL_REFRIGERANT_LAST) return false;
      w = v;
    } else {
      if (v != 0 && !Code_of_class(v, CAL_CLASS_WORD_CHOICE)) return false;
      w = v;
    }
    // The word must fit 16 signed bits; for the tenths codes that allows at most 3276.7 after
    // conversion. An unchanged word is turned down too.
    if (w < -32768 || w > 32767 || w == Cal_word(l)) return false;
    Cal_set_word(l, w);
    return true;
  }
  if (cell >= 4 && cell <= 7) {
    bool ok;
    // Schedule lines take the whole byte as a day mask, code 121 takes only 0 or a line reference
    // from 201 to 209, and other lines take tokens.
    if (c == 114 || c == 115) ok = v >= 0 && v <= 255;
    else if (c == 121) ok = v == 0 || (v >= 201 && v <= 209);
    else ok = v == 0 || Code_of_class(v, CAL_CLASS_TOKEN);
    if (!ok || l[cell] == v) return false;
    l[cell] = static_cast<uint8_t>(v);
    return true;
  }
  return false;
}

void Step_ring(int32_t step) {
  // Only records the step; Undo_and_audit later passes it on through Page_circular_list.
  edit_state.undo_ring.step = step;
  Raise_refresh(4);
}

}  // namespace

void Put_calpt_val(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f || (f->pnum != cal_formula_units && f->pnum != cal_formula_style)) {
    Save_and_force(0);
    return;
  }
  int32_t k = edit_state.cur_dim[DK_CALPT];
  if (f->o != 0) {
    // On a list screen the row is turned into a position in the whole list: row 3 at page index 1
    // with 14 rows is position 17, read from entry 18 because entry 1 holds the count. A position
    // past the end gives point 0, which is rejected below.
    const int32_t r = f->o + Get_page_index() * screen_state.flds_per_page;
    k = r > screen_state.lists.bdpt_list_len ? 0 : Db_getval(list_mmi_bp, r + 1);
  }
  if (k < 1 || k > CAL_POINTS) return;
  int32_t v = Value();
  const bool units = f->pnum == cal_formula_units;
  // The types for bar and °C are stored as those for psi and °F.
  if (units && v == 6) v = 5;
  if (units && v == 8) v = 7;
  const int cls = units ? CAL_CLASS_UNITS : CAL_CLASS_STYLE;
  // Zero clears the setting; any other value must belong to the class of the field being edited.
  if (v != 0 && !(v >= 1 && v <= 248 && Cal_code_class(v) == cls)) return;
  Gl_putval(v, f->pnum, k);
  Raise_refresh(4);
}

void Put_calpt_cell(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int32_t p = edit_state.cur_dim[DK_CALPT];
  if (!f || p < 1 || p > CAL_POINTS || f->o < 1 || f->o > CAL_LINE_COUNT) return;
  uint8_t line[CAL_LINE_SIZE] = {};
  // The line is edited as a local copy, so a refused value leaves the stored formula untouched.
  Db_geta(line, cal_formula_line, p, f->o);
  if (!Edit_cell(line, f->bnum)) return;
  Gl_puta(line, cal_formula_line, p, f->o);
  Raise_refresh(4);
  edit_state.audit_mode = 0;
}

void Undo(int) { Step_ring(-1); }
void Redo(int) { Step_ring(1); }
// Asks for as many steps back as the ring has rows, 50 once Undo_and_audit has set it up.
void Undo_all(int) { Step_ring(-edit_state.undo_ring.capacity); }
