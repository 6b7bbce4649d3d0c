// The value pass of the rack overview 01-0801 (condition and value of every
// field) with 12 condenser fans and 9 compressors of 4 unloaders each, as a
// ratio to as many Db_getval reads (one per field) in the same run.
#include <benchmark/benchmark.h>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/screen_rec.h"
#include "bench_display.h"

namespace {

// One unpacked screen shared by every run of the benchmark; overview stays null if the lookup
// fails, and the field count is then taken as 0.
const screen_rec* overview = nullptr;
v_fld flds[MAX_V_FLDS];

// The static flag lets the benchmark library call the benchmark function repeatedly without
// configuring the database again.
void One_rack() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  Reset_screen_state();
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(rfcd_cond_style, 1, 1);
  Db_raw_put(rfcd_num_of_fans, 12, 1);
  Db_raw_put(rfcd_air_monitor_fans, 2, 1);
  Db_raw_put(rfcp_num_of_comp, 9, 1);
  for (int c = 1; c <= 9; c++) {
    Db_raw_put(rfcp_num_of_unld, 4, 1, c);
    Db_raw_put(rfcp_status, 3, 1, c);
  }
  overview = Get_screen_rec(Screen_moi(10801));
  if (overview) Unpack_v_flds(flds, overview);
  Reset_cur_dim();
  // This comes after Reset_cur_dim so the reset can't undo it; both the field functions and the
  // Db_getval baseline then read with rack and group index 1.
  edit_state.cur_dim[DK_RK] = edit_state.cur_dim[DK_SG] = 1;
}

void BM_RackOverviewValues(benchmark::State& state) {
  One_rack();
  const int n = overview ? overview->v_count : 0;
  v_fld work[MAX_V_FLDS];
  int shown = 0;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    edit_state.current_screen = overview;
    for (int i = 0; i < n; i++) {
      // Each pass works on a fresh copy, so anything a call writes through global_v_fld can't
      // carry over into the next pass. The copying is part of the measured time.
      work[i] = flds[i];
      edit_state.global_v_fld = &work[i];
      if (Call_vis_func(work[i].vif)) {
        Call_get_func(work[i].gef);
        shown++;
      }
    }
    benchmark::DoNotOptimize(shown);
  }
  const double pass_ns = Bench_cpu_ns() - t0;
  // One read per field per pass: 1,000 passes over 50 fields give 50,000 reads. Both totals cover
  // the same count, so the ratio needs no further division.
  const int64_t reads = state.iterations() * n;
  int32_t sum = 0;
  const double t1 = Bench_cpu_ns();
  for (int64_t i = 0; i < reads; i++) {
    sum += Db_getval(rfcd_num_of_fans, IDX_CTX, edit_state.cur_dim);
    benchmark::DoNotOptimize(sum);
  }
  const double base = Bench_cpu_ns() - t1;
  // global_v_fld points into the local array work, so it must be cleared before this function
  // returns.
  edit_state.current_screen = nullptr;
  edit_state.global_v_fld = nullptr;
  state.counters["fields"] = n;
  state.counters["pass_ns"] = pass_ns / static_cast<double>(state.iterations());
  state.counters["ratio"] = pass_ns / base;
}
BENCHMARK(BM_RackOverviewValues);

}  // namespace
