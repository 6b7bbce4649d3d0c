// On-put hooks of a rack's subcoolers, receiver and heat reclaim: their
// outputs and sensor points follow the counts, enables and stage types.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int32_t HR_STAGES = 4;
constexpr int32_t HR_WATER_HEATER = 5;

// A map element of rack r (and stage s) allocated or freed.
void Point(int32_t map, bool on, int32_t r, int32_t s = 1) {
  Db_putval(on ? BP_ALLOC : BP_FREE, map, r, s);
}

// The stage points of rack r's heat reclaim: an output per stage, and the
// water temperature of a water heater stage or the global input of another.
void Heat_reclaim_points(int32_t r) {
  int32_t n = 0;
  if (Db_getval(rfhr_cntl_enabl, r)) {
    n = Db_getval(rfhr_num_of_stages, r);
    if (n == 0) {
      // The stage count's own hook runs this rule again with one stage.
      Db_putval(1, rfhr_num_of_stages, r);
      return;
    }
    Db_putval(BP_ALLOC, rfhr_outp, r, IDX_RANGE, 1, n);
    for (int32_t s = 1; s <= n; ++s) {
      const bool water = Db_getval(rfhr_type, r, s) == HR_WATER_HEATER;
      Point(rfhr_water_temp, water, r, s);
      Point(rfhr_global_inp, !water, r, s);
    }
  }
  if (n < HR_STAGES)
    for (int32_t map : {rfhr_outp, rfhr_global_inp, rfhr_water_temp})
      Db_putval(BP_FREE, map, r, IDX_RANGE, n + 1, HR_STAGES);
}

}  // namespace

int Hook_rfsc_num_of_valves(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t s = Hook_ix(c, DK_SC), o = c->old.i, n = c->val.i;
  if (n > o) Db_putval(BP_ALLOC, rfsc_outp, s, IDX_RANGE, o + 1, n);
  else if (n < o) Db_putval(BP_FREE, rfsc_outp, s, IDX_RANGE, n + 1, o);
  return DB_AOK;
}

// Without a receiver no rack controls one.
int Hook_rfsu_receiver_enabl(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  if (r >= 1 && r <= DIM_RK) Db_putval(0, rfsu_cntl_enabl, r);
  else Db_putval(0, rfsu_cntl_enabl, IDX_ALL);
  return DB_AOK;
}

int Hook_rfsu_cntl_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  Update_dropleg_temp_point(r);
  Point(rfsu_outp, c->val.i != 0, r);
  return DB_AOK;
}

int Hook_rfsu_mntr_liq_lvl_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK), v = c->val.i;
  // Free first, so a sensor changed for another finds its point again.
  if (v != 0) Point(rfsu_liq_lvl_anlg_inp, false, r);
  if (v != 1) Point(rfsu_liq_lvl_digi_inp, false, r);
  if (v == 0) Point(rfsu_liq_lvl_anlg_inp, true, r);
  if (v == 1) Point(rfsu_liq_lvl_digi_inp, true, r);
  return DB_AOK;
}

int Hook_rfhr_cntl_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  if (!c->val.i) {
    Db_putval(0, rfhr_flush_cyc_enabl, r);
    Db_putval(0, rfcd_enable_htrclm_target, r);
  }
  Heat_reclaim_points(r);
  return DB_AOK;
}

// New stages, and stages given up, are water heaters.
int Hook_rfhr_num_of_stages(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK), o = c->old.i, n = c->val.i;
  if (n > o) Db_putval(HR_WATER_HEATER, rfhr_type, r, IDX_RANGE, o + 1, n);
  else if (n < o) Db_putval(HR_WATER_HEATER, rfhr_type, r, IDX_RANGE, n + 1, o);
  Heat_reclaim_points(r);
  return DB_AOK;
}

int Hook_rfhr_type(put_ctx* c) {
  if (Hook_changed(c)) Heat_reclaim_points(Hook_ix(c, DK_RK));
  return DB_AOK;
}
