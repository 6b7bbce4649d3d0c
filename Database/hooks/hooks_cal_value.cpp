// The on-put hook of a calculated point's value: the change time, the
// dependants marked for recalculation, and the value mirrored into the board
// point that represents the point.
#include <cstdint>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/point_types.h"

namespace {

constexpr int32_t BCAST_RECEIVED = 2;

bool Manual_override(int32_t status) { return status == 2 || status == 5; }

}  // namespace

int Hook_cal_point_value(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_CALPT);
  Db_putval(Db_getval(syst_current_tot_sec), cal_last_change, p);
  if (!Hook_unit_role()) return DB_AOK;
  Hook_queue_recalcs(cal_recalc_per_calpt, RECALC_WORDS_ALL, p);
  const int32_t bp = Db_raw_get(dbsy_cal_bp_index, p);
  if (bp == 0) return DB_AOK;
  const int32_t v = c->val.i;
  // A digital calculated point is mirrored into a digital input, an analog
  // one into a sensor input.
  switch (Pt_of_row(Db_raw_get(dbsy_cal_node_type, p))) {
    case PT_OI: {
      if (Manual_override(Db_raw_get(digi_override_status, bp)) ||
          (Db_raw_get(digi_bcast, bp) == BCAST_RECEIVED &&
           Db_raw_get(digi_ignore_broadcast, bp) != 0))
        return DB_AOK;
      const uint8_t b = v != 0 ? 1 : 0;
      Gl_puta(&b, digi_current_value, IDX_BPINDEX, bp);
      return DB_AOK;
    }
    case PT_SI: {
      if (Manual_override(Db_raw_get(anlg_override_status, bp))) return DB_AOK;
      int32_t sum = Db_raw_get(anlg_calibration, bp) + v;
      sum = sum < -32768 ? -32768 : sum > 32767 ? 32767 : sum;
      const int16_t raw = static_cast<int16_t>(sum);
      Gl_puta(&raw, anlg_current_value, IDX_BPINDEX, bp);
      return DB_AOK;
    }
    default: return DB_AOK;
  }
}
