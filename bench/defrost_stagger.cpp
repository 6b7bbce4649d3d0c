// Staggering the defrosts of a full rack: five groups of 40 auto-scheduled
// electric circuits, one 30-minute defrost a day each, four allowed at once
// beside the first. Against it, a plain pass that writes the same start
// times without hooks (counter "x_plain"). The second benchmark blocks the
// whole day with one fixed circuit, so every other circuit uses up its 132
// attempts before it gives up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"

namespace {

void Rack(int32_t limit) {
  Bench_cleared_db();
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, DIM_SG, 1);
  for (int32_t g = 1; g <= DIM_SG; ++g) {
    Db_raw_put(refr_sctn_grp_index, g, 1, g);
    Db_raw_put(rfct_num_of_circuits, DIM_CT, g);
    Db_raw_put(rfct_defr_auto_sched_enable, 1, g);
    Db_raw_put(rfct_defr_auto_sched_max, limit, g);
    for (int32_t c = 1; c <= DIM_CT; ++c) {
      Db_raw_put(rfct_type, 0, g, c);
      Db_raw_put(rfct_defr_type, 4, g, c);
      Db_raw_put(rfct_defr_num_per_day, 1, g, c);
      Db_raw_put(rfct_defr_interval, 30, g, c);
      Db_raw_put(rfct_defr_auto_sched_on_circ, 1, g, c);
    }
  }
}

// Circuit 1 of group 1 defrosts all day long (12 times two hours), fixed.
void Block_the_day() {
  Db_raw_put(rfct_defr_auto_sched_on_circ, 0, 1, 1);
  Db_raw_put(rfct_defr_num_per_day, 12, 1, 1);
  Db_raw_put(rfct_defr_interval, 120, 1, 1);
  for (int32_t k = 1; k <= 12; ++k) Db_raw_put(rfct_defr_start_time, (k - 1) * 200, 1, 1, k);
}

void Stagger() {
  int32_t dims[NUM_DIM_KINDS] = {};
  dims[DK_SG] = 1;
  put_ctx c{};
  c.dim_ctx = dims;
  Stagger_defrosts(&c);
}

double Ns_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

// The start times staggering wrote, written again by a plain pass.
double Plain_pass_ns(int rounds) {
  std::vector<int32_t> starts;
  for (int32_t g = 1; g <= DIM_SG; ++g)
    for (int32_t c = 1; c <= DIM_CT; ++c)
      starts.push_back(Db_getval(rfct_defr_start_time, g, c, 1));
  Hook_set_put(rfct_defr_start_time, nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    size_t i = 0;
    for (int32_t g = 1; g <= DIM_SG; ++g)
      for (int32_t c = 1; c <= DIM_CT; ++c) Db_putval(starts[i++], rfct_defr_start_time, g, c, 1);
  }
  const double ns = Ns_since(t0) / rounds;
  Hook_reset_all();
  return ns;
}

void Run(benchmark::State& st, bool blocked) {
  Hook_reset_all();
  Rack(blocked ? 0 : 4);
  if (blocked) Block_the_day();
  for (auto _ : st) Stagger();
  const auto t0 = std::chrono::steady_clock::now();
  Stagger();
  const double stagger_ns = Ns_since(t0);
  st.counters["result"] = Db_getval(rfct_defr_auto_error, 1);
  st.counters["x_plain"] = stagger_ns / Plain_pass_ns(20);
}

void BM_stagger_rack(benchmark::State& st) { Run(st, false); }
BENCHMARK(BM_stagger_rack)->Unit(benchmark::kMillisecond);

void BM_stagger_rack_132_attempts(benchmark::State& st) { Run(st, true); }
BENCHMARK(BM_stagger_rack_132_attempts)->Unit(benchmark::kMillisecond);

}  // namespace
