// On-put hooks of the circuit settings.
#include "Database/db.h"
#include "Database/hooks.h"
#include "Database/pnums.h"

namespace {
constexpr int32_t ROW_NONE = 0xFFFF;
constexpr int32_t TRIP_IDLE = 1000000;
}  // namespace

// The alarm inhibit command of a circuit: 2 starts a 12-hour inhibit, 4 a
// 10-minute hold-off of its case alarms; any other value ends them and
// leaves the circuit's high case temperature alarm without a pending trip.
int Hook_rfct_mon_pt_alrm_inhibit(put_ctx* c) {
  if (!Hook_unit_role() || !Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  const int32_t v = c->val.i;
  if (hook_link.circuit_alarm_inhibit) hook_link.circuit_alarm_inhibit(g, ct, v);
  if (v != 2) {
    const int32_t row = Db_getval(almr_hi_case_temp, g, ct, 1);
    if (row != ROW_NONE) {
      Db_putval(TRIP_IDLE, acfg_trip_timer, row + 1);
      Db_putval(0, acfg_pend_start, row + 1);
    }
  }
  Db_putval(v == 4 ? 10 : 0, rfct_mmi_disp_timer, g, ct);
  if (hook_link.request_refresh) hook_link.request_refresh(4);
  return DB_AOK;
}
