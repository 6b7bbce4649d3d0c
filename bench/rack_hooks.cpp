// Configuring a large rack by puts: five suction groups of nine compressors
// with two unloaders each and an air-cooled condenser of twelve fans. With
// the hooks, the puts lay out the groups and allocate their points; the same
// puts with every put hook taken out through the registry only store values.
// Counters: "x_no_hooks" the ratio of the two, "points" the board points the
// hooked configuration allocates (the scale of its work).
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "bench/hook_bench.h"

namespace {

constexpr int32_t UNLOADERS = 2;

void Configure() {
  Db_putval(DIM_SG, refr_num_of_sctn_grps_per_rack, 1);
  for (int32_t g = 1; g <= DIM_SG; ++g) {
    Db_putval(DIM_CP, rfcp_num_of_comp, g);
    for (int32_t k = 1; k <= DIM_CP; ++k) Db_putval(UNLOADERS, rfcp_num_of_unld, g, k);
  }
  Db_putval(1, rfcd_cond_style, 1);
  Db_putval(DIM_FN, rfcd_num_of_fans, 1);
}

void BM_rack_configured_by_puts(benchmark::State& st) { Hooked_configurations(st, Configure); }
BENCHMARK(BM_rack_configured_by_puts)->Unit(benchmark::kMillisecond);

void BM_rack_puts_without_hooks(benchmark::State& st) {
  Take_hooks_out();
  Timed_configurations(st, Configure);
  Hook_reset_all();
}
BENCHMARK(BM_rack_puts_without_hooks)->Unit(benchmark::kMillisecond);

}  // namespace
