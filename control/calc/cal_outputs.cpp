// The miscellaneous relay and analog outputs (see cal_eval.h): a relay output
// follows a digital input or a calculated point with pre- and post-delays and
// minimum off and on times; an analog output scales an analog input or a
// calculated point between two limits, unless a digital override point holds
// it at a fixed value. Outputs in manual override (2 or 5) are left alone.
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/calc/cal_eval.h"
#include "slib/tasks.h"

namespace {

constexpr int32_t BCAST_RECEIVED = 2;
constexpr int32_t MAX_BOARD_POINT = 255;

bool Manual_override(int32_t status) { return status == 2 || status == 5; }
bool Valid_ref(int32_t ref) { return ref != 0 && ref >= -CAL_POINTS && ref <= MAX_BOARD_POINT; }

}  // namespace

void Cal_eval_relay_output(int k) {
  if (unit_type != QX || k < 1 || k > CAL_VO_FIRST - CAL_RO_FIRST) return;
  const int32_t bp = Db_raw_get(mis_ro, k);
  const int32_t ref = Db_raw_get(mis_ro_oi_control_point, k);
  if (bp < 1 || bp > MAX_BOARD_POINT || Db_raw_get(digi_bcast, bp) == BCAST_RECEIVED ||
      !Valid_ref(ref))
    return;
  const int64_t now = Db_getval(syst_current_tot_sec);
  int64_t v, t;
  if (ref < 0) {
    v = Db_raw_get(cal_point_value, -ref);
    t = Db_raw_get(cal_last_change, -ref);
  } else {
    v = Db_raw_get(digi_current_value, ref);
    t = Db_raw_get(digi_last_change, ref);
  }
  const bool want = v != 0;
  const bool current = Db_raw_get(digi_current_value, bp) != 0;
  const int32_t stored = Db_raw_get(mis_ro_end_of_delay, k);
  if (Manual_override(Db_raw_get(digi_override_status, bp)) || want == current) {
    if (stored != 0) Db_putval(0, mis_ro_end_of_delay, k);
    return;
  }
  // Change times in the future count as now.
  int64_t t_out = Db_raw_get(digi_last_change, bp);
  if (t > now) t = now;
  if (t_out > now) t_out = now;
  const int64_t hold = 60 * Db_raw_get(want ? mis_ro_min_offtime : mis_ro_min_ontime, k);
  const int64_t delay = 60 * Db_raw_get(want ? mis_ro_predelay : mis_ro_postdelay, k);
  int64_t due = t_out + hold > t + delay ? t_out + hold : t + delay;
  if (due <= now) {
    Gl_putval(want ? 1 : 0, digi_current_value, IDX_BPINDEX, bp);
    due = 0;
  }
  if (due != stored) Db_putval(static_cast<int32_t>(due), mis_ro_end_of_delay, k);
}

void Cal_eval_analog_output(int k) {
  if (unit_type != QX || k < 1 || k > CAL_OBJECTS - CAL_VO_FIRST) return;
  const int32_t bp = Db_raw_get(mis_vo, k);
  if (bp < 1 || bp > MAX_BOARD_POINT || Db_raw_get(anlg_bcast, bp) == BCAST_RECEIVED) return;
  int64_t out = 0;
  bool overridden = false;
  if (const int32_t o = Db_raw_get(mis_vo_digi_override_point, k); o != 0) {
    if (!Valid_ref(o)) return;
    const int32_t state =
        o < 0 ? Db_raw_get(cal_point_value, -o) != 0 : Db_raw_get(digi_current_value, o);
    if (state == Db_raw_get(mis_vo_digi_override_state, k)) {
      out = Db_raw_get(mis_vo_digi_override_vdc, k);
      overridden = true;
    }
  }
  if (!overridden) {
    const int32_t c = Db_raw_get(mis_vo_si_control_point, k);
    if (!Valid_ref(c)) return;
    const int64_t v = c < 0 ? Db_raw_get(cal_point_value, -c) : Db_raw_get(anlg_current_value, c);
    const int64_t lo = Db_raw_get(mis_vo_si_lo_limit, k), hi = Db_raw_get(mis_vo_si_hi_limit, k);
    if (lo < hi) out = v < lo ? 0 : v > hi ? 1000 : (v - lo) * 1000 / (hi - lo);
    else if (lo > hi) out = v < hi ? 1000 : v > lo ? 0 : (lo - v) * 1000 / (lo - hi);
  }
  if (Manual_override(Db_raw_get(anlg_override_status, bp))) return;
  const int16_t raw = static_cast<int16_t>(out < -32768 ? -32768 : out > 32767 ? 32767 : out);
  Gl_puta(&raw, anlg_current_value, IDX_BPINDEX, bp);
}
