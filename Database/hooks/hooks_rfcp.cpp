// On-put hooks of the compressor settings: a group's compressor points by
// count, proof, inverter, oil and discharge settings, its capacity points for
// manual patterns, and the pattern rebuild the compressor settings ask for.
#include <cstring>
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "platform/log.h"

namespace {

constexpr int32_t CAPACITY_POINTS = 32;
constexpr int32_t PROOF_INP = 1, PROOF_CT = 2, PROOF_BITZER = 3;
constexpr int32_t INV_VO = 1, INV_HALVO = 2;
constexpr int32_t COPELAND_OIL = 2;  // rfcp_oil_mntr_digi_inp_enabl: Copeland module

// The put's context with the rack of its group filled in.
struct group_ctx {
  int32_t d[NUM_DIM_KINDS];
  explicit group_ctx(const put_ctx* c) {
    if (c->dim_ctx) std::memcpy(d, c->dim_ctx, sizeof d);
    else std::memset(d, 0, sizeof d);
    if (d[DK_SG]) d[DK_RK] = Hook_rack_of_sg(d[DK_SG]);
  }
};

void Rebuild_patterns() { Db_putval(100, refr_rebuild_patterns); }

// One put over compressors first..last of group g (nothing when the range is empty).
void Put_comps(int32_t g, int32_t pnum, int32_t v, int32_t first, int32_t last) {
  if (last > DIM_CP) last = DIM_CP;
  if (first < 1) first = 1;
  if (first <= last) Db_putval(v, pnum, g, IDX_RANGE, first, last);
}

int32_t Comps(int32_t g) { return Db_getval(rfcp_num_of_comp, g); }

// The proof points of a type over compressors first..last.
void Proof_points(int32_t g, int32_t type, int32_t v, int32_t first, int32_t last) {
  switch (type) {
    case PROOF_INP: Put_comps(g, rfcp_inp, v, first, last); break;
    case PROOF_CT: Put_comps(g, rfcp_ct, v, first, last); break;
    case PROOF_BITZER:
      Put_comps(g, rfcp_bitz, v, first, last);
      if (Db_getval(rfcp_reset_bitz_enabl, g)) Put_comps(g, rfcp_bitzer_reset, v, first, last);
      break;
    default: break;
  }
}

// Oil points of monitored compressors first..last: the reset output with the
// lock-out, and the on/off input or the pressure sensor.
void Alloc_oil_points(int32_t g, int32_t first, int32_t last) {
  if (Db_getval(rfcp_lockout_on_oil_fail_enabl, g))
    Put_comps(g, rfcp_oil_reset, BP_ALLOC, first, last);
  Put_comps(g, Db_getval(rfcp_oil_mntr_digi_inp_enabl, g) ? rfcp_oil_mntr : rfcp_oil_psi, BP_ALLOC,
            first, last);
}

void Add_compressors(int32_t g, int32_t o, int32_t n) {
  const int32_t a = o + 1;
  Put_comps(g, rfcp_num_of_unld, 0, a, n);
  Put_comps(g, rfcp_inv_cntl_type, 0, a, n);
  Put_comps(g, rfcp_outp, BP_ALLOC, a, n);
  Proof_points(g, Db_getval(rfcp_proof_type, g), BP_ALLOC, a, n);
  if (Db_getval(rfcp_mntr_indv_dsch_temp, g)) Put_comps(g, rfcp_dsch_temp, BP_ALLOC, a, n);
  if (Db_getval(rfcp_oil_mntr_enabl, g)) Alloc_oil_points(g, a, n);
}

void Remove_compressors(int32_t g, int32_t o, int32_t n) {
  const int32_t a = n + 1;
  Put_comps(g, rfcp_num_of_unld, 0, a, o);
  Put_comps(g, rfcp_inv_cntl_type, 0, a, o);
  Put_comps(g, rfcp_outp, BP_FREE, a, o);
  Proof_points(g, Db_getval(rfcp_proof_type, g), BP_FREE, a, o);
  for (int32_t map : {rfcp_dsch_temp, rfcp_oil_mntr, rfcp_oil_reset, rfcp_oil_psi})
    Put_comps(g, map, BP_FREE, a, o);
}

// Whether some group monitors its oil through a Copeland module.
int32_t Copeland_oil() {
  for (int32_t g = 1; g <= DIM_SG; ++g)
    if (Db_getval(rfcp_oil_mntr_enabl, g) &&
        Db_getval(rfcp_oil_mntr_digi_inp_enabl, g) == COPELAND_OIL)
      return 1;
  return 0;
}

// The oil rules search the rack's groups on a copy, so the group of the put
// stays the one its own compressor points go to.
void Oil_rules(const int32_t* dims, std::initializer_list<int> rules) {
  int32_t d[NUM_DIM_KINDS];
  std::memcpy(d, dims, sizeof d);
  for (int rule : rules) Update_oil_point(d, rule);
}

constexpr int OIL_PUMP = 0, OIL_FAN = 1, OIL_HTR = 2, OIL_FAN_TEMP = 3, OIL_SUMP_TEMP = 4;

}  // namespace

void Build_capacity_points(int32_t g) {
  Db_putfval(0.0f, rfsg_total_capacity, g);
  Db_putfval(0.0f, rfsg_point_capacity, g, IDX_ALL);
  float total = 0.0f;
  int32_t q = 0;
  bool cut = false;
  const int32_t n = Comps(g);
  for (int32_t k = 1; k <= n && k <= DIM_CP; ++k) {
    const float b = Db_getfval(rfcp_btus, g, k);
    total += b;
    if (q >= CAPACITY_POINTS) {
      cut = true;
      continue;
    }
    float base = b;
    Db_putfval(base, rfsg_point_capacity, g, q + 1);
    const int32_t unloaders = Db_getval(rfcp_num_of_unld, g, k);
    int32_t stored = 0;
    for (int32_t u = 1; u <= unloaders; ++u) {
      // An unloader step without room in the table stays in the base step.
      if (q + u >= CAPACITY_POINTS) {
        cut = true;
        break;
      }
      const float v = static_cast<float>(Db_getval(rfcp_unld_pct, g, k, u)) * b / 100.0f;
      Db_putfval(v, rfsg_point_capacity, g, q + u + 1);
      base -= v;
      Db_putfval(base, rfsg_point_capacity, g, q + 1);
      ++stored;
    }
    q += stored + 1;
  }
  Db_putfval(total, rfsg_total_capacity, g);
  Db_putval(q, rfsg_point_count, g);
  if (cut)
    Log_printf("Suction group %d: capacity points beyond 32 not kept\n", static_cast<int>(g));
}

int Hook_rfcp_num_of_comp(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG);
  Db_putval(0, rfcp_rotate_comp_enabl, g);
  const int32_t o = c->old.i, n = c->val.i;
  if (o < n) Add_compressors(g, o, n);
  else if (n < o) Remove_compressors(g, o, n);
  Build_capacity_points(g);
  return DB_AOK;
}

int Hook_rfcp_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  const int32_t r = x.d[DK_RK], g = x.d[DK_SG];
  if (c->val.i != 1 && r != 0) {
    bool other_screw = false;
    for (int32_t p = 1; p <= DIM_SG; ++p) {
      const int32_t h = Db_getval(refr_sctn_grp_index, r, p);
      if (h != 0 && h != g && Db_getval(rfcp_type, h) == 1) other_screw = true;
    }
    if (!other_screw)
      for (int32_t pnum :
           {rfcp_oil_pump_cntl_enabl, rfcp_oil_fan_cntl_enabl, rfcp_oil_htr_cntl_enabl})
        Db_putval(0, pnum, r);
  }
  Oil_rules(x.d, {OIL_PUMP, OIL_FAN, OIL_HTR, OIL_FAN_TEMP, OIL_SUMP_TEMP});
  return DB_AOK;
}

int Hook_rfcp_btus(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG);
  Db_putval(0, rfcp_rotate_comp_enabl, g);
  Rebuild_patterns();
  Build_capacity_points(g);
  return DB_AOK;
}

// Every store asks for new patterns; a new count shares the compressor out
// evenly among its unloaders (stored directly: the percentage's own hook
// would rebuild the capacity points once per unloader).
int Hook_rfcp_num_of_unld(put_ctx* c) {
  Rebuild_patterns();
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), k = Hook_ix(c, DK_CP);
  const int32_t o = c->old.i, n = c->val.i;
  Db_putval(0, rfcp_rotate_comp_enabl, g);
  if (n > o) Db_putval(BP_ALLOC, rfcp_unld, g, k, IDX_RANGE, o + 1, n);
  else if (n < o) Db_putval(BP_FREE, rfcp_unld, g, k, IDX_RANGE, n + 1, o);
  for (int32_t u = 1; u <= n; ++u) Db_raw_put(rfcp_unld_pct, 100 / (n + 1), g, k, u);
  Db_count_change(rfcp_unld_pct);
  Build_capacity_points(g);
  return DB_AOK;
}

int Hook_rfcp_unld_pct(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Rebuild_patterns();
  Build_capacity_points(Hook_ix(c, DK_SG));
  return DB_AOK;
}

// One inverter compressor per group.
int Hook_rfcp_inv_cntl_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Rebuild_patterns();
  const int32_t g = Hook_ix(c, DK_SG), k = Hook_ix(c, DK_CP);
  for (int32_t j = 1; j <= DIM_CP; ++j) {
    for (int32_t map : {rfcp_halvo_comp, rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault,
                        rfcp_inv_bypass, rfcp_inv_speed})
      Db_putval(BP_FREE, map, g, j);
    if (j != k) Db_raw_put(rfcp_inv_cntl_type, 0, g, j);
  }
  if (c->val.i == INV_VO) {
    for (int32_t map :
         {rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault, rfcp_inv_bypass, rfcp_inv_speed})
      Db_putval(BP_ALLOC, map, g, k);
  } else if (c->val.i == INV_HALVO) {
    Db_putval(BP_ALLOC, rfcp_halvo_comp, g, k);
    Db_putval(BP_ALLOC, rfcp_inv_bypass, g, k);
  } else {
    return DB_AOK;
  }
  Db_putval(0, rfcp_rotate_comp_enabl, g);
  Db_putval(0, refr_manual_patterns, g);
  return DB_AOK;
}

int Hook_rfcp_oil_pump_cntl_enabl(put_ctx* c) {
  if (Hook_changed(c)) Oil_rules(c->dim_ctx, {OIL_PUMP});
  return DB_AOK;
}

int Hook_rfcp_oil_fan_cntl_enabl(put_ctx* c) {
  if (Hook_changed(c)) Oil_rules(c->dim_ctx, {OIL_FAN, OIL_FAN_TEMP});
  return DB_AOK;
}

int Hook_rfcp_oil_htr_cntl_enabl(put_ctx* c) {
  if (Hook_changed(c)) Oil_rules(c->dim_ctx, {OIL_HTR, OIL_SUMP_TEMP});
  return DB_AOK;
}

int Hook_rfcp_oil_mntr_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  group_ctx x(c);
  Oil_rules(x.d, {OIL_PUMP, OIL_FAN, OIL_HTR, OIL_FAN_TEMP, OIL_SUMP_TEMP});
  const int32_t g = x.d[DK_SG], n = Comps(g);
  if (n == 0) return DB_AOK;
  if (c->val.i) {
    Alloc_oil_points(g, 1, n);
  } else {
    for (int32_t map : {rfcp_oil_reset, rfcp_oil_mntr, rfcp_oil_psi})
      Put_comps(g, map, BP_FREE, 1, n);
    Db_putval(0, rfcp_lockout_on_oil_fail_enabl, g);
    Db_putval(Copeland_oil(), rfcp_cope_oil_enabled);
  }
  return DB_AOK;
}

int Hook_rfcp_lockout_on_oil_fail_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), n = Comps(g);
  if (n == 0) return DB_AOK;
  if (!c->val.i) Put_comps(g, rfcp_oil_reset, BP_FREE, 1, n);
  else if (Db_getval(rfcp_oil_mntr_enabl, g)) Put_comps(g, rfcp_oil_reset, BP_ALLOC, 1, n);
  return DB_AOK;
}

int Hook_rfcp_oil_mntr_digi_inp_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), n = Comps(g);
  if (Db_getval(rfcp_oil_mntr_enabl, g)) {
    const bool input = c->val.i != 0;
    Put_comps(g, rfcp_oil_psi, input ? BP_FREE : BP_ALLOC, 1, n);
    Put_comps(g, rfcp_oil_mntr, input ? BP_ALLOC : BP_FREE, 1, n);
  }
  if (c->val.i == COPELAND_OIL) {
    Db_putval(0, rfcp_lockout_on_oil_fail_enabl, g);
    Db_putval(1, rfcp_cope_oil_enabled);
  } else {
    Db_putval(Copeland_oil(), rfcp_cope_oil_enabled);
  }
  return DB_AOK;
}

int Hook_rfcp_mntr_indv_dsch_temp(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), n = Comps(g);
  if (n == 0) return DB_AOK;
  if (c->val.i) {
    Put_comps(g, rfcp_dsch_temp, BP_ALLOC, 1, n);
  } else {
    Put_comps(g, rfcp_dsch_temp, BP_FREE, 1, n);
    Db_putval(0, rfcp_stop_on_hi_dsch_tmp_enabl, g);
    Db_putval(0, rfcp_stop_on_lo_dsch, g);
  }
  return DB_AOK;
}

int Hook_rfcp_proof_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), n = Comps(g);
  if (n == 0) return DB_AOK;
  Proof_points(g, c->old.i, BP_FREE, 1, n);
  if (c->old.i == PROOF_BITZER) {
    Put_comps(g, rfcp_bitzer_reset, BP_FREE, 1, n);
    Db_putval(0, rfcp_reset_bitz_enabl, g);
  }
  Proof_points(g, c->val.i, BP_ALLOC, 1, n);
  return DB_AOK;
}

int Hook_rfcp_reset_bitz_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG);
  Put_comps(g, rfcp_bitzer_reset, c->val.i ? BP_ALLOC : BP_FREE, 1, Comps(g));
  return DB_AOK;
}

namespace {
// A point rule for every group of the put's rack.
int Each_group_of_rack(const put_ctx* c, void (*rule)(int32_t*)) {
  if (!Hook_changed(c)) return DB_AOK;
  int32_t d[NUM_DIM_KINDS];
  std::memcpy(d, c->dim_ctx, sizeof d);
  for (int32_t p = 1; p <= DIM_SG; ++p)
    if ((d[DK_SG] = Db_getval(refr_sctn_grp_index, d[DK_RK], p)) != 0) rule(d);
  return DB_AOK;
}
}  // namespace

int Hook_rfcp_shut_lo_on_sctn_psi_enabl(put_ctx* c) {
  return Each_group_of_rack(c, Update_suction_psi_point);
}

int Hook_rfcp_shut_lo_on_sctn_tmp_enabl(put_ctx* c) {
  return Each_group_of_rack(c, Update_suction_temp_point);
}

// A request to clear the compressor drive's bypass: the bypass output is
// released to control and the drive supervision sees the request.
int Hook_rfcp_clear_inv_bypass(put_ctx* c) {
  if (c->val.i == 0) return DB_AOK;
  Hook_put_point(c, digi_override_status, rfcp_inv_bypass, 0);
  Hook_put_ctx(c, rfcp_inv_bypass_stat, 2);
  return DB_AOK;
}

int Hook_rfcp_max_pattern2(put_ctx* c) {
  if (Hook_changed(c)) Rebuild_patterns();
  return DB_AOK;
}

// Releasing an oil lock-out returns the group of the put to its normal
// pattern set (on every nonzero store, changed or not).
int Hook_rfcp_clear_oil_lock(put_ctx* ctx) {
  int32_t g = Hook_ix(ctx, DK_SG);
  if (ctx->val.i != 0 && g >= 1 && g <= 5 && hook_link.use_normal_patterns)
    hook_link.use_normal_patterns(g);
  return 0;
}

int Hook_refr_manual_patterns(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG);
  if (c->val.i) Build_capacity_points(g);
  else Db_putval(0, rfcp_max_pattern2, g);
  Rebuild_patterns();
  return DB_AOK;
}
