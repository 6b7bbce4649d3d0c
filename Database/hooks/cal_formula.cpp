// The formula-line hook: a single-line write is an editing operation on the
// point's whole formula, which is then checked and tidied; the point's style
// follows the formula's shape and its status whether it is configured.
#include "Database/hooks/cal_formula.h"

#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

// Set while the hook's own puts run: they pass through the hook unchanged.
bool busy = false;

bool is_receive(int style) { return style == 35 || style == 45; }

// The status that says whether the point is configured, then the runtime
// tables that follow the formulas.
void finish(int p) {
  busy = true;
  Db_putval(Db_raw_get(cal_formula_units, p) != 0 ? 2 : 0, dbsy_point_status_cal, p);
  Db_rebuild_io_tables();
  busy = false;
}

// Line 1 cleared: the default formula; a Receive point stays one.
int clear_formula(int p) {
  busy = true;
  for (int k = 1; k <= CAL_LINE_COUNT; ++k) Db_putdefault(cal_formula_line, p, k);
  const int units = Db_raw_get(cal_formula_units, p);
  int style = 0;
  if (is_receive(Db_raw_get(cal_formula_style, p))) {
    const int kind = Cal_code_sub_kind(units);
    style = kind == 0 ? 35 : kind == 2 ? 45 : 0;
  }
  Db_putval(style, cal_formula_style, p);
  busy = false;
  cal_formula_changed = true;
  finish(p);
  return DB_AOK;
}

}  // namespace

bool Cal_formula_line_busy() { return busy; }

int Hook_cal_formula_line(put_ctx* c) {
  if (busy) return DB_AOK;
  const int p = Hook_ix(c, DK_CALPT);
  const int i = Hook_ix(c, DK_FORML);
  const uint8_t* stored = Cal_stored_formula(p);
  if (!stored || i < 1 || i > CAL_LINE_COUNT) return DB_AOK;
  const uint8_t* written = static_cast<const uint8_t*>(c->val.p);
  if (is_receive(Db_raw_get(cal_formula_style, p)) && !(i == 1 && written[0] == 0))
    return Hook_refuse(c, "Receive points take no formula");
  if (i == 1 && written[0] == 0) return clear_formula(p);
  if (!Hook_changed(c)) return DB_AOK;
  cal_lines f;
  std::memcpy(f, stored, sizeof f);
  if (c->old.bytes[0] != written[0])
    if (const char* why = Cal_edit_lines(f, i, c->old.bytes)) return Hook_refuse(c, why);
  Cal_check_lines(f, cal_db_env);
  Cal_tidy_lines(f);
  Cal_store_lines(p, f);
  cal_formula_changed = true;
  const int style = Cal_style_of(f, Db_raw_get(cal_formula_units, p));
  if (Db_raw_get(cal_formula_style, p) != style) {
    Db_raw_put(cal_formula_style, style, p);
    Hook_stored_directly(cal_formula_style);
  }
  finish(p);
  return DB_AOK;
}
