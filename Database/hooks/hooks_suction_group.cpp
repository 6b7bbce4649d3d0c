// Hooks of the suction-group settings: the group's sensor and output points,
// the pairing of the two groups of a two-stage rack and the loggable points
// of its floating control.
#include <cstring>
#include <initializer_list>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

// The context with the rack of its group filled in.
struct group_ctx {
  // A copy rather than a pointer, so filling in the rack leaves the caller's own dim_ctx
  // unchanged.
  int32_t d[NUM_DIM_KINDS];
  explicit group_ctx(const put_ctx* c) {
    std::memcpy(d, c->dim_ctx, sizeof d);
    d[DK_RK] = Hook_rack_of_sg(d[DK_SG]);
  }
};

// Allocates or frees the point of parameter map for the element that dims names.
void Point(const int32_t* dims, int32_t map, bool on) {
  Db_putval(on ? BP_ALLOC : BP_FREE, map, IDX_CTX, dims);
}

constexpr int32_t FLOAT_DYNAMIC = 4;

}  // namespace

int Hook_rfsg_cntl_sensor_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  Update_suction_psi_point(x.d);
  return DB_AOK;
}

int Hook_rfsg_mntr_sctn_temp_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  Update_suction_temp_point(x.d);
  // Only the sensor choice 2 falls back to 0 here; other choices stay as they are.
  if (c->val.i == 0 && Hook_get_ctx(c, rfsg_despht_sensor) == 2)
    Hook_put_ctx(c, rfsg_despht_sensor, 0);
  return DB_AOK;
}

int Hook_rfsg_monitor_despht_temp(put_ctx* c) {
  if (Hook_changed(c)) Point(c->dim_ctx, rfsg_despht_temp, c->val.i != 0);
  return DB_AOK;
}

int Hook_rfsg_ovex_use_suct_float(put_ctx* c) {
  // Either answer replaces the stored type, including a nonzero type other than FLOAT_DYNAMIC.
  if (Hook_changed(c)) Hook_put_ctx(c, rfsg_float_on_type, c->val.i ? FLOAT_DYNAMIC : 0);
  return DB_AOK;
}

int Hook_rfsg_float_on_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  const int32_t v = c->val.i;
  // Type 4 turns the temperature target off and the other three points on; any other nonzero type
  // turns the target and the reference on and both mlc points off; 0 turns the four off.
  if (v == FLOAT_DYNAMIC) {
    Hook_odp(x.d, rfsg_temp_target, false);
    Hook_odp(x.d, rfct_mlc_circuit, true);
    Hook_odp(x.d, rfct_mlc_case, true);
    Hook_odp(x.d, rfsg_algo_reference, true);
  } else if (v != 0) {
    Hook_odp(x.d, rfsg_temp_target, true);
    Hook_odp(x.d, rfsg_algo_reference, true);
    Hook_odp(x.d, rfct_mlc_circuit, false);
    Hook_odp(x.d, rfct_mlc_case, false);
  } else {
    for (int32_t pnum : {rfsg_temp_target, rfct_mlc_circuit, rfct_mlc_case, rfsg_algo_reference})
      Hook_odp(x.d, pnum, false);
  }
  return DB_AOK;
}

// The two groups of a two-stage rack: one low side, one high side.
int Hook_rfsg_low_side(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  const int32_t r = x.d[DK_RK], g = x.d[DK_SG];
  if (r == 0) return DB_AOK;
  // The rack lists its groups in slots 1 and 2. With groups 3 and 5, a put on 3 finds itself first
  // and takes slot 2, while a put on 5 takes slot 1.
  const int32_t first = Db_getval(refr_sctn_grp_index, r, 1);
  const int32_t other = Db_getval(refr_sctn_grp_index, r, first == g ? 2 : 1);
  // An empty slot gives 0, and a rack naming the same group twice gives g itself; neither may
  // receive the inverted value.
  if (other != 0 && other != g) Db_putval(c->val.i ? 0 : 1, rfsg_low_side, other);
  return DB_AOK;
}

int Hook_rfsg_control_despht(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const bool on = c->val.i != 0;
  for (int32_t map : {rfsg_despht_in, rfsg_despht_out, rfsg_despht_relay})
    Point(c->dim_ctx, map, on);
  // Turning control on clears the monitoring flag; turning it off does not set the flag again.
  if (on)
    Db_forceval(0, rfsg_monitor_despht_temp, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
  return DB_AOK;
}

int Hook_rfsg_night_setbk_digi_enabl(put_ctx* c) {
  if (Hook_changed(c)) Point(c->dim_ctx, rfsg_digi_night_setbk, c->val.i != 0);
  return DB_AOK;
}
