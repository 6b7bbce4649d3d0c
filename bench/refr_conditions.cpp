// The conditions of the condenser status page 01-0301 and the compressor page
// 01-0103, one pass over every field for each of 5 fully configured racks, as
// a ratio to as many Db_getval reads (one per field) in the same run.
#include <benchmark/benchmark.h>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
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

struct page {
  const screen_rec* rec;
  v_fld flds[MAX_V_FLDS];
};
page pages[2];

// Five racks of one suction group each: an evaporative condenser by average
// with 12 paired fans, a drive, 2 pumps, louvers and split valves; 9
// compressors with drives, unloaders, oil monitoring and discharge safeties.
void Five_racks() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  Reset_screen_state();
  Db_raw_put(refr_num_of_racks, DIM_RK);
  for (int r = 1; r <= DIM_RK; r++) {
    Db_raw_put(refr_rack_exists, 1, r);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, r);
    Db_raw_put(refr_sctn_grp_index, r, r, 1);
    Db_raw_put(rfcd_cond_style, 2, r);
    Db_raw_put(rfcd_cntl_sensor_type, 3, r);
    Db_raw_put(rfcd_cntl_mthd, 2, r);
    Db_raw_put(rfcd_num_of_fans, 12, r);
    Db_raw_put(rfcd_air_paired_fans, 1, r);
    Db_raw_put(rfcd_inv_cntl_type, 2, r);
    Db_raw_put(rfcd_evap_num_of_pumps, 2, r);
    Db_raw_put(rfcd_evap_louver_cntl_enabl, 1, r);
    Db_raw_put(rfcd_air_split_valve_enabl, 1, r);
    Db_raw_put(rfcp_dsch_psi_sfty_enabl, 1, r);
    Db_raw_put(rfcp_num_of_comp, 9, r);
    Db_raw_put(rfcp_oil_mntr_enabl, 1, r);
    Db_raw_put(rfcp_mntr_indv_dsch_temp, 1, r);
    for (int c = 1; c <= 9; c++) {
      Db_raw_put(rfcp_inv_cntl_type, c == 1 ? 2 : 0, r, c);
      Db_raw_put(rfcp_num_of_unld, 2, r, c);
    }
  }
  for (int i = 0; i < 2; i++) {
    pages[i].rec = Get_screen_rec(Screen_moi(i == 0 ? 10301 : 10103));
    if (pages[i].rec) Unpack_v_flds(pages[i].flds, pages[i].rec);
  }
  Reset_cur_dim();
}

int Fields() {
  int n = 0;
  for (const page& p : pages) n += p.rec ? p.rec->v_count : 0;
  return n * DIM_RK;
}

void BM_RefrConditionsFiveRacks(benchmark::State& state) {
  Five_racks();
  int shown = 0;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    for (int r = 1; r <= DIM_RK; r++) {
      edit_state.cur_dim[DK_RK] = edit_state.cur_dim[DK_SG] = r;
      edit_state.cur_dim[DK_CP] = 1;
      for (page& p : pages) {
        if (!p.rec) continue;
        edit_state.current_screen = p.rec;
        for (int i = 0; i < p.rec->v_count; i++) {
          edit_state.global_v_fld = &p.flds[i];
          shown += Call_vis_func(p.flds[i].vif);
        }
      }
    }
    benchmark::DoNotOptimize(shown);
  }
  const double pass_ns = Bench_cpu_ns() - t0;
  const int64_t reads = state.iterations() * Fields();
  int32_t sum = 0;
  const double t1 = Bench_cpu_ns();
  for (int64_t i = 0; i < reads; i++) {
    sum += Db_getval(rfcd_num_of_fans, IDX_CTX, edit_state.cur_dim);
    benchmark::DoNotOptimize(sum);
  }
  const double base = Bench_cpu_ns() - t1;
  edit_state.current_screen = nullptr;
  edit_state.global_v_fld = nullptr;
  state.counters["fields"] = Fields();
  state.counters["pass_ns"] = pass_ns / static_cast<double>(state.iterations());
  state.counters["ratio"] = pass_ns / base;
}
BENCHMARK(BM_RefrConditionsFiveRacks);

}  // namespace
