// Cost of one refrigeration control pass for a fully configured rack: one
// rack with five suction groups of nine compressors and forty circuits each.
// BM_refr_pass_defaults uses the default sub-cycle intervals (groups every
// 5 s, circuits every 15 s, condensers every pass), so its time is the
// average pass; BM_refr_pass_all_subcycles runs every sub-cycle on every
// pass. BM_refr_hour runs an hour of unit time on the virtual clock through
// the host loop and reports the unit-time-to-wall-time ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "refr_bench_host.h"

namespace {

void Configure_full_rack(int algo, int circ, int cond) {
  Refr_bench_fresh_database();
  Db_putval(1, refr_num_of_racks);
  Db_putval(1, refr_rack_exists, 1);
  Db_putval(5, refr_num_of_sctn_grps_per_rack, 1);
  for (int g = 1; g <= 5; g++) {
    Db_putval(g, refr_sctn_grp_index, 1, g);
    Db_putval(9, rfcp_num_of_comp, g);
    Db_putval(40, rfct_num_of_circuits, g);
    for (int c = 1; c <= 40; c++) {
      Db_putval(0, rfct_type, g, c);
      Db_putval(1, rfct_antisweat_enable, g, c);
    }
    Db_putval(10, rfct_antisweat_cycle, g);
  }
  Db_putval(1, rfcd_cond_style, 1);
  Db_putval(12, rfcd_num_of_fans, 1);
  Db_putval(1, rfcp_cope_oil_enabled);
  Db_putval(algo, syst_refr_algo_interval);
  Db_putval(circ, syst_circ_algo_interval);
  Db_putval(cond, syst_cond_algo_interval);
  Db_putval(0, refr_rebuild_patterns);
  Refr_bench_start();
}

void BM_refr_pass_defaults(benchmark::State& st) {
  Configure_full_rack(5, 15, 1);
  for (auto _ : st) Refr_cycle();
}
BENCHMARK(BM_refr_pass_defaults)->Unit(benchmark::kMicrosecond);

void BM_refr_pass_all_subcycles(benchmark::State& st) {
  Configure_full_rack(1, 1, 1);
  for (auto _ : st) Refr_cycle();
}
BENCHMARK(BM_refr_pass_all_subcycles)->Unit(benchmark::kMicrosecond);

void BM_refr_hour(benchmark::State& st) {
  Configure_full_rack(5, 15, 1);
  double unit_s = 0, wall_s = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    Run_message_loop_for(3600 * 1000);
    auto t1 = std::chrono::steady_clock::now();
    unit_s += 3600;
    wall_s += std::chrono::duration<double>(t1 - t0).count();
  }
  st.counters["unit_per_wall"] = wall_s > 0 ? unit_s / wall_s : 0;
}
BENCHMARK(BM_refr_hour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
