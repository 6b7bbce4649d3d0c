// Alarm overrides of racks and cases: the screens ask for one by writing 3
// and cancel it by writing 2; the pass runs the countdown, shows the time
// left and ends the override when it runs out.
#include <cstring>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "control/base/alarm_link.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_walk.h"
#include "slib/util.h"

namespace {

enum : int { OVR_OFF = 0, OVR_RUNNING = 1, OVR_CANCEL = 2, OVR_START = 3 };

// Packed codes (group x 10000 + number) of the screens that show the case
// overrides; they are rebuilt when one ends.
constexpr int32_t CASE_OVERRIDE_SCREENS[] = {20101, 20102};
constexpr int REFRESH_REBUILD = 4;

void End_rack(int r, int32_t* t) {
  Stop_timer32(t);
  Gl_putval(OVR_OFF, refr_rack_alarm_override, r);
  Gl_putval(0, refr_rack_alarm_time_remaining, r);
  Check_alarm_onoff(alm_type::ALARMS_SUSPEND, r, 0, 0, 1);
}

void Rack_override(int r) {
  int32_t* t = &refr_cd.rack[r].alarm_override;
  switch (Db_getval(refr_rack_alarm_override, r)) {
    case OVR_OFF: return;
    case OVR_START:
      Gl_putval(OVR_RUNNING, refr_rack_alarm_override, r);
      Set_timer32(t, Db_getval(refr_rack_alarm_duration, r) * 60);
      Check_alarm_onoff(alm_type::ALARMS_SUSPEND, r, 0, 0, 0);
      return;
    case OVR_CANCEL:
      // The end below writes 0 and releases the alarms: one release only.
      Stop_timer32(t);
      break;
    default: break;
  }
  if (*t > 0) Gl_putval(*t, refr_rack_alarm_time_remaining, r);
  else End_rack(r, t);
}

void Refresh_case_screens() {
  if (!hook_link.current_screen || !hook_link.request_refresh) return;
  const int32_t shown = hook_link.current_screen();
  for (int32_t s : CASE_OVERRIDE_SCREENS)
    if (s == shown) hook_link.request_refresh(REFRESH_REBUILD);
}

void Case_override(int g, int c, int k) {
  int32_t* t = &refr_cd.group[g].circ[c].case_override[k];
  switch (Db_getval(rfct_soft_alarm_override, g, c, k)) {
    case OVR_OFF: return;
    case OVR_START:
      Gl_putval(OVR_RUNNING, rfct_soft_alarm_override, g, c, k);
      Set_timer32(t, Db_getval(rfct_soft_alarm_duration, g, c, k) * 60);
      if (Db_getval(rfct_type, g, c) == 0) {
        // Values that cannot trip end pending trips of the case.
        Check_alarm(alm_type::LO_CASE_TEMP, g, c, k, 200.0);
        Check_alarm(alm_type::HI_CASE_TEMP, g, c, k, -200.0);
        Check_alarm(alm_type::LO_CASE_DUAL, g, c, k, 200.0);
        Check_alarm(alm_type::HI_CASE_DUAL, g, c, k, -200.0);
      }
      return;
    case OVR_CANCEL: Stop_timer32(t); break;
    default: break;
  }
  if (*t > 0) {
    Gl_putval(*t, rfct_soft_alarm_time_remaining, g, c, k);
    return;
  }
  Stop_timer32(t);
  Gl_putval(OVR_OFF, rfct_soft_alarm_override, g, c, k);
  Gl_putval(0, rfct_soft_alarm_time_remaining, g, c, k);
  Refresh_case_screens();
}

// Whether any of n elements from element `first` of the case override
// states is other than off.
bool Any_state(const parm_def* pd, int32_t first, int32_t n) {
  const uint8_t* p = Db_elem_ptr(pd, first);
  // Eight states a step: the table is looked at whole every pass.
  uint64_t any = 0;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    any |= w;
  }
  for (; i < n; i++) any |= p[i];
  return any != 0;
}

// The case overrides of group g. The states of a group's circuits and cases
// lie side by side: one look tells whether any runs, and only circuits with
// one are visited (an off case returns at once). Indices beyond the table
// read as off. The equipment globals are left as the full walk leaves them.
void Case_overrides_of_group(const parm_def* pd, int g) {
  int n = Db_getval(rfct_num_of_circuits, g);
  if (n > 40) n = 40;
  if (n <= 0) return;
  const int32_t circuits = dim_defs[pd->dims[1]].bound;
  const int32_t cases = dim_defs[pd->dims[2]].bound;
  const int32_t row = (g - 1) * circuits * cases;
  const int in_table = n < circuits ? n : circuits;
  const int looked = cases < 15 ? cases : 15;
  if (Any_state(pd, row, in_table * cases)) {
    for (int c = 1; c <= in_table; c++) {
      if (!Any_state(pd, row + (c - 1) * cases, looked)) continue;
      Set_current_group(g);
      Set_current_circuit(c);
      for (int k = 1; k <= 15; k++) Case_override(g, c, k);
    }
  }
  Set_current_group(g);
  Set_current_circuit(n);
}

}  // namespace

// Visits every rack's override and the cases whose override is not off.
void Refr_alarm_override_timers() {
  // A one-byte table of [group][circuit][case] states (the dictionary's).
  const parm_def* pd = &parm_defs[Db_pidx(rfct_soft_alarm_override)];
  For_each_rack([pd](int r) {
    For_each_group(r, [r, pd](int g) {
      Rack_override(r);
      Case_overrides_of_group(pd, g);
    });
  });
}

bool Rack_alarm_override_running(int r) {
  return r >= 1 && r <= DIM_RK && refr_cd.rack[r].alarm_override > 0;
}

bool Case_soft_override_running(int g, int c, int k) {
  return g >= 1 && g <= DIM_SG && c >= 1 && c <= DIM_CT && k >= 1 && k <= DIM_CA &&
         refr_cd.group[g].circ[c].case_override[k] > 0;
}
