// Conditions of the calculated points: formula units, free points and the
// undo and redo of formula edits.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

namespace {

constexpr int32_t CALC_POINTS = 96;
constexpr uint16_t PHRASE_BLANK = 4;  // the viewing-only mark of the enter functions

int32_t Point() { return edit_state.cur_dim[DK_CALPT]; }

}  // namespace

uint8_t Have_cal_formula_units(int) { return Db_getval(cal_formula_units, Point()) != 0; }
// The receive styles "#" and "-" take no units.
uint8_t Have_cal_formula_units_not_rcv(int) {
  const int32_t style = Db_getval(cal_formula_style, Point());
  return Db_getval(cal_formula_units, Point()) != 0 && style != '#' && style != '-';
}
uint8_t Unused_calc_points(int) {
  if (edit_state.edit_denied_phrase == PHRASE_BLANK) return 0;
  for (int32_t p = 1; p <= CALC_POINTS; p++)
    if (Db_getval(cal_formula_units, p) == 0) return 1;
  return 0;
}
uint8_t Undoable(int) { return screen_state.calpt_undo_pos != 0; }
uint8_t Redoable(int) { return screen_state.calpt_undo_pos != screen_state.calpt_undo_top; }
