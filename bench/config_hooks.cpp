// Configuring air handlers and lighting zones by their counts: 45 air
// handlers and 30 zones from none, with the hooks that set every new unit or
// zone up (method, sensors, names, relays), beside the same puts with every
// put hook taken out. Counters: "x_no_hooks" the ratio of the two, "points"
// the board points the hooked configuration allocates.
#include <benchmark/benchmark.h>

#include "Database/db.h"
#include "Database/hook_registry.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "bench/hook_bench.h"

namespace {

void Air_handlers() { Db_putval(45, hvac_num_of_ahu); }
void Zones() { Db_putval(30, lite_num_of_zones); }

template <void (*Configure)()>
void BM_configured_by_count(benchmark::State& st) {
  Hooked_configurations(st, Configure);
}
BENCHMARK(BM_configured_by_count<Air_handlers>)
    ->Name("BM_45_air_handlers")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_configured_by_count<Zones>)
    ->Name("BM_30_lighting_zones")
    ->Unit(benchmark::kMillisecond);

}  // namespace
