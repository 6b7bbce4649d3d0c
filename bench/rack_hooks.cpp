// Configuring a large rack by puts: five suction groups of nine compressors
// with two unloaders each and an air-cooled condenser of twelve fans. With
// the hooks, the puts lay out the groups and allocate their points; the same
// puts with every put hook taken out through the registry only store values.
// Counters: "x_no_hooks" the ratio of the two, "points" the board points the
// hooked configuration allocates (the scale of its work).
#include <benchmark/benchmark.h>

#include <chrono>

#include "Database/db.h"
#include "Database/hook_registry.h"
#include "Database/hooks.h"
#include "Database/index_codes.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"

namespace {

constexpr int32_t GROUPS = 5, COMPRESSORS = 9, UNLOADERS = 2, FANS = 12;

void Configure() {
  Db_putval(GROUPS, refr_num_of_sctn_grps_per_rack, 1);
  for (int32_t g = 1; g <= GROUPS; ++g) {
    Db_putval(COMPRESSORS, rfcp_num_of_comp, g);
    for (int32_t k = 1; k <= COMPRESSORS; ++k) Db_putval(UNLOADERS, rfcp_num_of_unld, g, k);
  }
  Db_putval(1, rfcd_cond_style, 1);
  Db_putval(FANS, rfcd_num_of_fans, 1);
}

// Board points held by map elements.
int32_t Map_points() {
  int32_t n = 0;
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    if (d.index_mode != IM_MAP) continue;
    int32_t b[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) b[k] = dim_defs[d.dims[k]].bound;
    for (int32_t i = 1; i <= b[0]; ++i)
      for (int32_t j = 1; j <= b[1]; ++j)
        for (int32_t k = 1; k <= b[2]; ++k) n += Db_raw_get(d.pnum, i, j, k) != 0;
  }
  return n;
}

void Take_hooks_out() {
  for (int p = 0; p < parm_count; ++p) Hook_set_put(parm_defs[p].pnum, nullptr);
}

// Nanoseconds of one configuration from a cleared database (clearing not timed).
double Configure_ns(int rounds) {
  double ns = 0;
  for (int i = 0; i < rounds; ++i) {
    Bench_cleared_db();
    const auto t0 = std::chrono::steady_clock::now();
    Configure();
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  return ns / rounds;
}

// Each iteration configures a cleared database (the clearing not timed).
void Timed_configurations(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    Bench_cleared_db();
    st.ResumeTiming();
    Configure();
  }
  st.counters["points"] = Map_points();
}

void BM_rack_configured_by_puts(benchmark::State& st) {
  Hook_reset_all();
  Timed_configurations(st);
  const double hooked = Configure_ns(5);
  Take_hooks_out();
  const double plain = Configure_ns(50);
  Hook_reset_all();
  st.counters["x_no_hooks"] = hooked / plain;
}
BENCHMARK(BM_rack_configured_by_puts)->Unit(benchmark::kMillisecond);

void BM_rack_puts_without_hooks(benchmark::State& st) {
  Take_hooks_out();
  Timed_configurations(st);
  Hook_reset_all();
}
BENCHMARK(BM_rack_puts_without_hooks)->Unit(benchmark::kMillisecond);

}  // namespace
