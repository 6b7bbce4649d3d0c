// The list builders of the screen actions on the largest configurations: the
// evaporator rows of a rack of 5 suction groups x 40 circuits x 15 case
// sensors, and the sensor adjustment rows of a full rack; each as a ratio to
// as many Db_getval reads (one per row built) in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/parm_def.h"
#include "Database/pnums.h"
#include "Mmi/act/evap_lists.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "bench_display.h"

void Init_refr_SI_adj(int);

namespace {

int next_bp[4];

// A configured point of the map's type in element (a, b, c); past the 255
// points of a type the element stays unassigned.
void Assign(int32_t map, int a, int b = 1, int c = 1) {
  const parm_def* pd = Db_parm_def(map);
  if (!pd || pd->ptype > PT_VO || next_bp[Pt_row(pd->ptype)] >= 255) return;
  const int bp = ++next_bp[Pt_row(pd->ptype)];
  Db_raw_put(map, bp, a, b, c);
  Db_raw_put(dbsy_digi_oi_bdpt_num + Pt_row(pd->ptype), 100 + bp, bp);
}

void Full_rack() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  Reset_screen_state();
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 5, 1);
  Db_raw_put(rfcd_avg_cond_num, 4, 1);
  for (int i = 1; i <= 4; i++) {
    Assign(rfcd_avg_cond_temp, 1, i);
    Assign(rfcd_avg_cond_pres, 1, i);
  }
  for (int32_t p : {rfcd_dsch_psi, rfcd_inlet_temp, rfcd_dleg_temp, rfcd_cond_temp}) Assign(p, 1);
  for (int sg = 1; sg <= 5; sg++) {
    Db_raw_put(refr_sctn_grp_index, sg, 1, sg);
    Db_raw_put(rfct_num_of_circuits, 40, sg);
    Db_raw_put(rfcp_num_of_comp, 9, sg);
    Assign(rfsg_sctn_psi, sg);
    Assign(rfsg_current_sctn_temp, sg);
    for (int i = 1; i <= 9; i++) Assign(rfcp_dsch_temp, sg, i);
    for (int ct = 1; ct <= 40; ct++) {
      Db_raw_put(rfct_type, 0, sg, ct);
      Db_raw_put(rfct_num_of_sensors_per_circ, 15, sg, ct);
      for (int k = 1; k <= 15; k++) Assign(rfct_case_temp, sg, ct, k);
    }
  }
  Reset_cur_dim();
  edit_state.cur_dim[DK_RK] = 1;
}

double Getvals_ns(int64_t reads) {
  int32_t sum = 0;
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < reads; i++) {
    sum += Db_getval(rfct_num_of_sensors_per_circ, IDX_CTX, edit_state.cur_dim);
    benchmark::DoNotOptimize(sum);
  }
  return Bench_cpu_ns() - t0;
}

void Report(benchmark::State& state, double build_ns, int rows) {
  const double base = Getvals_ns(state.iterations() * rows);
  state.counters["rows"] = rows;
  state.counters["build_ns"] = build_ns / static_cast<double>(state.iterations());
  state.counters["ratio"] = build_ns / base;
}

void BM_PrepareEvaporatorListFullRack(benchmark::State& state) {
  Full_rack();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Prepare_evaporator_list(0);
  Report(state, Bench_cpu_ns() - t0, screen_state.lists.evap_num - 1);
}
BENCHMARK(BM_PrepareEvaporatorListFullRack);

void BM_InitRefrSiAdjFullRack(benchmark::State& state) {
  Full_rack();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Init_refr_SI_adj(0);
  Report(state, Bench_cpu_ns() - t0, screen_state.lists.bdpt_list_len);
}
BENCHMARK(BM_InitRefrSiAdjFullRack);

}  // namespace
