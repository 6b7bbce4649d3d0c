// Cost of the parameter hooks against the plain work they add to:
// - a NAME read of a circuit without a stored name (the name is built from
//   the case fixture, rack letter and indices) against a read of a stored
//   name (counter "x_stored");
// - 255 board-point allocations through a map whose hook gives each point
//   its value type (each runs the address-code hook: table rebuild, point
//   record reset) against 255 plain puts of a setting (counter "x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "bench/cleared_db.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"

namespace {

constexpr int POINTS = 255;

void configure() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_cleared_db();
  hook_link.phrase_in_lang = Get_phrase_in_lang;
  hook_link.list_text = Get_list_phrase_in_lang;
  hook_link.list_phrase_id = Get_list_phrase_id;
  Db_putval(1, refr_sctn_grp_index, 1, 1);  // rack 1 holds group 1
  Db_puts("Produce", rfct_name, 1, 2);
}

// Element k (0..254) of a node x channel table: node k / 16 + 1, channel k % 16 + 1.
int32_t Node(int k) { return k / 16 + 1; }
int32_t Channel(int k) { return k % 16 + 1; }

template <class F>
double ns_per_call(F f, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f(i);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

void Read_name(int32_t ct) {
  char name[32];
  Db_gets(name, rfct_name, 1, ct);
  benchmark::DoNotOptimize(name);
}

// 255 puts of a hook-less setting, each a real change.
void Plain_puts(int round) {
  for (int k = 0; k < POINTS; ++k)
    Db_putval(round % 2 + 1, octl_generic_alarm_list, Node(k), Channel(k));
}

void Allocate_all() {
  for (int k = 0; k < POINTS; ++k) Db_putval(BP_ALLOC, octl_generic_si_bdpt, Node(k), Channel(k));
}

void Free_all() {
  for (int k = 0; k < POINTS; ++k) Db_putval(BP_FREE, octl_generic_si_bdpt, Node(k), Channel(k));
}

void BM_name_read_stored(benchmark::State& st) {
  configure();
  for (auto _ : st) Read_name(2);
}
BENCHMARK(BM_name_read_stored);

void BM_name_read_built(benchmark::State& st) {
  configure();
  char name[32];
  Db_gets(name, rfct_name, 1, 1);
  st.SetLabel(name);
  for (auto _ : st) Read_name(1);
  // Both measured here, under the same conditions.
  const double built = ns_per_call([](int) { Read_name(1); }, 50000);
  const double stored = ns_per_call([](int) { Read_name(2); }, 50000);
  st.counters["x_stored"] = built / stored;
}
BENCHMARK(BM_name_read_built);

void BM_plain_puts_255(benchmark::State& st) {
  configure();
  int round = 0;
  for (auto _ : st) Plain_puts(round++);
}
BENCHMARK(BM_plain_puts_255);

void BM_allocations_255_with_value_types(benchmark::State& st) {
  configure();
  for (auto _ : st) {
    Allocate_all();
    st.PauseTiming();
    benchmark::DoNotOptimize(Db_raw_get(anlg_value_type, POINTS));
    Free_all();
    st.ResumeTiming();
  }
  Allocate_all();
  st.counters["value_type_255"] = Db_raw_get(anlg_value_type, POINTS);
  Free_all();
  // Allocations timed alone (the frees that undo them are not counted).
  double allocs = 0;
  constexpr int rounds = 10;
  for (int i = 0; i < rounds; ++i) {
    allocs += ns_per_call([](int) { Allocate_all(); }, 1);
    Free_all();
  }
  allocs /= rounds;
  st.counters["x_plain"] = allocs / ns_per_call(Plain_puts, 200);
}
BENCHMARK(BM_allocations_255_with_value_types)->Unit(benchmark::kMillisecond);

}  // namespace
