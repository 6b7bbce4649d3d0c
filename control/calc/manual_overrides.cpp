/*
 * Switches lighting zones and air handlers to manager override from digital inputs, and separately
 * copies field devices' values into board points. Manual_overrides runs Override for each
 * configured input; a change goes through Targets to Manual_override_zones and
 * Manual_override_ahus, and movr_previous_status remembers the input so that each change is
 * handled once. Timed overrides count down on later calls. Generic_node_points_update shares none
 * of this state.
 */
#include "control/calc/manual_overrides.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"

namespace {

constexpr int GN_POINTS = 16;

int Point(int32_t pnum, int bp) { return Db_getval(pnum, IDX_BPINDEX, bp); }
void Put_point(int32_t v, int32_t pnum, int bp) { Gl_putval(v, pnum, IDX_BPINDEX, bp); }

void Targets(bool on, int k) {
  const int32_t type = Db_getval(movr_type, k);
  if (type == 0 || type == 2) Manual_override_zones(on, k);
  if (type == 1 || type == 2) Manual_override_ahus(on, k);
}

void Override(int k) {
  // Not allocated: skipped, its targets keep their state. An allocated input
  // is read whether or not it has an address yet.
  const int bp = Db_getval(movr_oi_index, k);
  if (bp == 0) return;
  const int input = Point(digi_current_value, bp) ? 1 : 0;
  const bool timed = Db_getval(movr_timed_override_enable, k) != 0;
  // A point received from another unit keeps its own LED and override.
  const bool local = Point(digi_bcast, bp) != 2;
  // Targets are written on a change or at expiry, not on each call, so when two overrides select
  // the same zone, the later write decides.
  if (input != Db_getval(movr_previous_status, k)) {
    if (input) {
      if (local) {
        if (timed && !Db_getval(movr_interrupt_enable, k)) Put_point(2, digi_override_status, bp);
        Put_point(1, digi_led_status, bp);
      }
      if (timed) Gl_putval(Db_getval(movr_duration_hours, k) * 3600, movr_timer_remaining, k);
    } else {
      if (timed) Gl_putval(0, movr_timer_remaining, k);
      if (local) Put_point(0, digi_led_status, bp);
    }
    Targets(input != 0, k);
    Gl_putval(input, movr_previous_status, k);
    return;
  }
  if (!timed || !input) return;
  // Counted in signed steps of 5: the remaining time never wraps below 0.
  const int32_t left = Db_getval(movr_timer_remaining, k) - 5;
  Gl_putval(left < 0 ? 0 : left, movr_timer_remaining, k);
  // Two hours start at 7200 and run out after 1440 calls, at 5 per call.
  if (left >= 5) return;
  // Clearing the local point makes the next call see a change to 0, which brings
  // movr_previous_status into line. A point from another unit is not written, so while it stays
  // on, each call releases the targets again.
  if (local) {
    Put_point(0, digi_led_status, bp);
    Put_point(0, digi_current_value, bp);
    Put_point(0, digi_override_status, bp);
  }
  Targets(false, k);
}

// The device parameter i (1..300) of slot `file` (1..10) is stored unscaled.
bool Unscaled(int32_t file, int32_t i) {
  return file >= 1 && file <= DEV_SLOTS && i >= 1 && i <= DEV_PARMS &&
         device_slots[file - 1].param_flag4[i - 1] != 0;
}

}  // namespace

void Manual_override_zones(bool on, int k) {
  int n = Db_getval(lite_num_of_zones);
  if (n > DIM_LZ) n = DIM_LZ;
  for (int z = 1; z <= n; z++)
    if (Db_getval(movr_zones_selected, k, z)) Gl_putval(on ? 1 : 0, lite_manager_override, z);
}

void Manual_override_ahus(bool on, int k) {
  int n = Db_getval(hvac_num_of_ahu);
  if (n > DIM_AH) n = DIM_AH;
  for (int a = 1; a <= n; a++)
    if (Db_getval(movr_units_selected, k, a)) Gl_putval(on ? 1 : 0, hvac_manager_override, a);
}

void Manual_overrides() {
  // Nothing is handled until the on-time reaches 60, and movr_previous_status stays as stored; the
  // first call after that compares against it.
  if (Db_getval(syst_current_on_sec) < 60) return;
  int n = Db_getval(movr_number_of_overrides);
  if (n > MOVR_OVERRIDES) n = MOVR_OVERRIDES;
  for (int k = 1; k <= n; k++) Override(k);
}

void Generic_node_points_update() {
  for (int n = 1; n <= DIM_OCTL; n++) {
    const int32_t file = Db_getval(octl_generic_file_idx, n);
    for (int k = 1; k <= GN_POINTS && file != 0; k++) {
      const int p = Db_getval(octl_generic_si_bdpt, n, k);
      if (p == 0) continue;
      const int32_t i = Db_getval(octl_generic_si_bdpt_alloc, n, k);
      float v = static_cast<float>(Db_getval(octl_generic_value, n, i));
      // Scaled parameters hold tenths, so 253 becomes 25.3.
      if (!Unscaled(file, i)) v /= 10.0f;
      Gl_putfval(v, anlg_current_value, IDX_BPINDEX, p);
      Gl_putfval(v, anlg_raw_value, IDX_BPINDEX, p);
    }
    // Runs for a node without a device file too, unlike the loop above.
    for (int k = 1; k <= GN_POINTS; k++) {
      const int p = Db_getval(octl_generic_oi_bdpt, n, k);
      if (p == 0) continue;
      int32_t v = Db_getval(octl_generic_value, n, Db_getval(octl_generic_oi_bdpt_alloc, n, k));
      const int32_t vt = Point(digi_value_type, p);
      // Value types 12 and 14 are inverted: a device value of 0 turns the point on.
      if (vt == 12 || vt == 14) v = v == 0 ? 1 : 0;
      Put_point(v != 0 ? 1 : 0, digi_current_value, p);
    }
  }
}
