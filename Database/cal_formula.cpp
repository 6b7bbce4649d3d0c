// Formula check and formula-line hook, least form (see cal_formula.h):
// formulas are kept as they stand; a changed line marks the dependency
// tables for a rebuild, which the calculated points' scheduler runs before
// its next pass (several lines written together give one rebuild).
#include "Database/cal_formula.h"

#include "Database/hooks.h"

bool cal_formula_changed = false;

void Cal_check_formula(int) {}

int Hook_cal_formula_line(put_ctx* c) {
  if (Hook_changed(c)) cal_formula_changed = true;
  return DB_AOK;
}
