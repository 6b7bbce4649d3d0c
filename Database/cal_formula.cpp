// Formula check and formula-line hook, least form (see cal_formula.h):
// formulas are kept as they stand; a changed line re-derives the dependency
// tables, which also marks every entry in use for evaluation.
#include "Database/cal_formula.h"

#include "Database/db_runtime.h"
#include "Database/hooks.h"

void Cal_check_formula(int) {}

int Hook_cal_formula_line(put_ctx* c) {
  if (Hook_changed(c)) Db_rebuild_io_tables();
  return DB_AOK;
}
