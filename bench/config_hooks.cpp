// Configuring air handlers and lighting zones by their counts: 45 air
// handlers and 30 zones from none, with the hooks that set every new unit or
// zone up (method, sensors, names, relays), beside as many plain puts as the
// cascade makes. Counters: "puts" the element puts of the cascade,
// "x_plain_puts" the ratio of the two times, "points" the board points the
// configuration allocates.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/hook_registry.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "bench/hook_bench.h"

namespace {

void Air_handlers() { Db_putval(45, hvac_num_of_ahu); }
void Zones() { Db_putval(30, lite_num_of_zones); }

// The plain puts write the configuring setting itself, its hook taken out.
template <void (*Configure)(), int32_t Setting>
void BM_configured_by_count(benchmark::State& st) {
  Cascade_against_plain_puts(st, Configure, Setting);
}
BENCHMARK(BM_configured_by_count<Air_handlers, hvac_num_of_ahu>)
    ->Name("BM_45_air_handlers")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_configured_by_count<Zones, lite_num_of_zones>)
    ->Name("BM_30_lighting_zones")
    ->Unit(benchmark::kMillisecond);

}  // namespace
