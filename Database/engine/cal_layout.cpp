// Where the stored formulas lie (see cal_layout.h).
#include "Database/engine/cal_layout.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"

bool cal_formula_changed = false;

uint8_t* Cal_stored_formula(int p) {
  const parm_def* fl = Db_parm_def(cal_formula_line);
  if (!fl || fl->esize != CAL_LINE_SIZE || Db_elem_count(fl) != CAL_POINTS * CAL_LINE_COUNT ||
      p < 1 || p > CAL_POINTS)
    return nullptr;
  return Db_elem_ptr(fl, (p - 1) * CAL_LINE_COUNT);
}

void Cal_store_lines(int p, const cal_lines& f) {
  uint8_t* stored = Cal_stored_formula(p);
  if (!stored) return;
  if (std::memcmp(stored, f, sizeof f) == 0) return;
  std::memcpy(stored, f, sizeof f);
  // Counted and kept in the heap copy, as every direct store.
  if (parm_defs[Db_pidx(cal_formula_line)].flags_b & FB_HEAP)
    Db_heap_post(Db_pidx(cal_formula_line));
  Db_count_change(cal_formula_line);
  cal_formula_changed = true;
}
