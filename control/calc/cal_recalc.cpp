// The scheduler of the calculated points and miscellaneous outputs (see
// cal_eval.h). Pending entries are evaluated in the order of
// cal_depend_order, which lists every entry after the entries it reads, so
// a point's new value reaches its dependants within the same run.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/cal_formula.h"
#include "Database/pnums.h"
#include "control/calc/cal_eval.h"

namespace {

constexpr int PENDING_BYTES = 28;  // seven words
constexpr int POINT_BYTES = 12;    // the calculated points' three words
constexpr int32_t RELAYS_MAX = 64;

uint8_t* Set_of(int32_t pnum, int32_t bytes) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || Db_elem_count(d) * d->esize < bytes) return nullptr;
  return Db_elem_ptr(d, 0);
}

}  // namespace

void Cal_recalc_points() {
  // Formulas changed since the dependency tables were built: rebuild them
  // first (which marks every entry in use).
  if (cal_formula_changed) Db_rebuild_io_tables();
  uint8_t* pending = Set_of(dbsy_calc_pt_pending, PENDING_BYTES);
  if (!pending) return;
  const int32_t now = Db_getval(syst_current_tot_sec);

  const int32_t next = Db_getval(mis_ro_next_end_of_delay);
  if (next != 0 && next <= now) {
    int32_t count = Db_getval(mis_ro_count);
    if (count > RELAYS_MAX) count = RELAYS_MAX;
    for (int32_t k = count; k >= 1; --k) {
      const int32_t due = Db_raw_get(mis_ro_end_of_delay, k);
      if (due != 0 && due <= now) Cal_bit_set(pending, CAL_RO_FIRST + k - 1);
    }
  }

  const int32_t minute = now / 60;
  if (minute != Db_getval(cal_last_sched_minute)) {
    if (const uint8_t* per_minute = Set_of(cal_recalc_per_minute, POINT_BYTES))
      for (int b = 0; b < POINT_BYTES; ++b) pending[b] |= per_minute[b];
    Db_putval(minute, cal_last_sched_minute);
  }

  bool any = false;
  for (int b = 0; b < PENDING_BYTES && !any; ++b) any = pending[b] != 0;
  if (!any) return;
  for (int32_t j = 1; j <= CAL_OBJECTS; ++j) {
    const int32_t e = Db_raw_get(cal_depend_order, j);
    if (e < 1 || e > CAL_OBJECTS) break;
    if (Cal_bit_test(pending, e - 1)) Cal_eval_point(e);
  }
  std::memset(pending, 0, POINT_BYTES);
}
