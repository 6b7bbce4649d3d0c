// Hooks of the miscellaneous relay and analog outputs: a changed setting
// marks its output for recalculation, and the earliest pending due time of
// the relays is kept for the scheduler.
#include <cstdint>

#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

void Mark(int entry) {
  const parm_def* pend = Db_parm_def(dbsy_calc_pt_pending);
  if (pend && entry >= 1 && entry <= CAL_OBJECTS) Cal_bit_set(Db_elem_ptr(pend, 0), entry - 1);
}

}  // namespace

// Pre- and post-delay, minimum off and on time of relay output k.
int Hook_mis_ro_setting(put_ctx* c) {
  if (Hook_changed(c) && Hook_unit_role()) Mark(CAL_RO_FIRST + Hook_ix(c, DK_MISRO));
  return DB_AOK;
}

// Limits, override value and override state of analog output k.
int Hook_mis_vo_setting(put_ctx* c) {
  if (Hook_changed(c) && Hook_unit_role()) Mark(CAL_VO_FIRST + Hook_ix(c, DK_MISVO));
  return DB_AOK;
}

// The earliest non-zero due time of the relays in use (compared unsigned).
int Hook_mis_ro_end_of_delay(put_ctx* c) {
  if (!Hook_changed(c) || !Hook_unit_role()) return DB_AOK;
  const int32_t count = Db_getval(mis_ro_count);
  uint32_t next = 0;
  for (int32_t k = 1; k <= count && k <= CAL_VO_FIRST - CAL_RO_FIRST; ++k) {
    const uint32_t due = static_cast<uint32_t>(Db_raw_get(mis_ro_end_of_delay, k));
    if (due != 0 && (next == 0 || due < next)) next = due;
  }
  Db_putval(static_cast<int32_t>(next), mis_ro_next_end_of_delay);
  return DB_AOK;
}
