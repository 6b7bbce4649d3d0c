// The communication status list of the "All" filter on the largest
// configuration: a point on every node type and address, 99 remote I/O
// controllers of 9 modules and 96 calculated points; as a ratio to as many
// Db_getval reads (one per object the walk looks at) in the same run.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/screen_state.h"
#include "bench_display.h"

void Init_comm_offline(int);

namespace {

int objects = 0;

void Everything() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  Reset_screen_state();
  for (int t = 0; t <= 16; ++t)
    for (int a = 1; a <= (t == 16 ? 199 : 99); ++a, ++objects)
      Db_raw_put(dbsy_point_count, 1, 1, t + 1, a);
  for (int a = 1; a <= 99; ++a) {
    Db_raw_put(dbsy_point_count, 1, 1, 21, a);
    for (int m = 1; m <= 9; ++m, ++objects) Db_raw_put(dbsy_point_count_mod, 1, 1, m, a);
  }
  for (int a = 1; a <= 199; ++a, ++objects) Db_raw_put(dbsy_point_count, 1, 1, 22, a);
  for (int p = 1; p <= 96; ++p, ++objects) Db_raw_put(dbsy_cal_node_type, 2, p);
  Db_raw_put(syst_node_stat_display, 0);
}

void BM_InitCommOfflineAll(benchmark::State& state) {
  Everything();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Init_comm_offline(0);
  const double build = Bench_cpu_ns() - t0;
  int32_t sum = 0;
  const double t1 = Bench_cpu_ns();
  for (int64_t i = 0; i < state.iterations() * objects; ++i) {
    sum +=
        Db_getval(dbsy_point_count, 1, 1 + static_cast<int>(i % 17), 1 + static_cast<int>(i % 99));
    benchmark::DoNotOptimize(sum);
  }
  const double base = Bench_cpu_ns() - t1;
  state.counters["objects"] = objects;
  state.counters["rows"] = screen_state.lists.bdpt_list_len;
  state.counters["ratio"] = build / base;
}
BENCHMARK(BM_InitCommOfflineAll);

}  // namespace
