// The full store of full_store_config.h. BM_full_store_pass reports the
// average pass (default sub-cycle intervals) and the pass running every
// sub-cycle, each as a ratio to the same store with the equipment routines
// left out (walks and sub-cycles only), all measured in the same run.
// BM_full_store_day runs a simulated day through the host loop and reports
// the unit time per wall second and per CPU second, a digest of the day's
// results, and the day's CPU time as a ratio to a plain pass over the same
// arrays once a unit minute (x_reference), so the figure travels between
// machines and loads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "full_store_config.h"
#include "refr_bench_host.h"

namespace {

using namespace full_store;

counts Configure_full_store(int algo, int circ, int cond) {
  Refr_bench_fresh_database();
  const counts n = Configure_full_store_equipment(algo, circ, cond);
  Refr_bench_start();
  return n;
}

// Seconds per pass over n passes.
double Pass_time(int n, bool empty) {
  refr_equipment_empty = empty;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) Refr_cycle();
  const auto t1 = std::chrono::steady_clock::now();
  refr_equipment_empty = false;
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_full_store_pass(benchmark::State& st) {
  constexpr int PASSES = 3000;
  double average = 0, every = 0, empty_average = 0, empty_every = 0;
  counts n;
  for (auto _ : st) {
    n = Configure_full_store(5, 15, 1);
    average = Pass_time(PASSES, false);
    empty_average = Pass_time(PASSES, true);
    Configure_full_store(1, 1, 1);
    every = Pass_time(PASSES, false);
    empty_every = Pass_time(PASSES, true);
  }
  st.counters["analog_points"] = n.analog;
  st.counters["digital_points"] = n.digital;
  st.counters["node_points"] = n.node;
  st.counters["average_pass_us"] = average * 1e6;
  st.counters["every_subcycle_pass_us"] = every * 1e6;
  st.counters["average_ratio"] = average / empty_average;
  st.counters["every_subcycle_ratio"] = every / empty_every;
}
BENCHMARK(BM_full_store_pass)->Unit(benchmark::kMillisecond)->Iterations(1);

// FNV-1a of bytes, continuing from h.
uint32_t Fnv(uint32_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
  return h;
}

double Cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The region's bytes without the program's build time (syst_software_time),
// so two builds of one tree give the same digest whenever they were built.
uint32_t Fnv_region(uint32_t h) {
  const size_t region = static_cast<size_t>(db_image - db_region) + db_image_size;
  const parm_def* d = Db_parm_def(syst_software_time);
  const size_t at = d ? static_cast<size_t>(db_image - db_region) + d->storage : region;
  const size_t end = d && at + d->esize <= region ? at + d->esize : region;
  h = Fnv(h, db_region, at < region ? at : region);
  return Fnv(h, db_region + end, region - end);
}

// The reference: a plain pass over a copy of the database region, each word
// read, added up and written back, as often as the day has unit minutes.
// Its CPU seconds.
double Reference_cpu_s(int days) {
  const size_t region = static_cast<size_t>(db_image - db_region) + db_image_size;
  std::vector<uint32_t> words(region / 4);
  std::memcpy(words.data(), db_region, words.size() * 4);
  uint32_t sum = 0;
  const double c0 = Cpu_seconds();
  for (int m = 0; m < 1440 * days; m++) {
    for (uint32_t& w : words) {
      sum += w;
      w = sum;
    }
    benchmark::ClobberMemory();
  }
  const double c1 = Cpu_seconds();
  benchmark::DoNotOptimize(sum);
  return c1 - c0;
}

// The day's results: the whole database region (values, alarms, counters)
// and the log written during the day, as one digest that a change of the
// passes must leave as it was.
void BM_full_store_day(benchmark::State& st) {
  Configure_full_store(5, 15, 1);
  double unit_s = 0, wall_s = 0, cpu_s = 0;
  uint32_t digest = 2166136261u;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Cpu_seconds();
    Run_message_loop_for(86400u * 1000u);
    const double c1 = Cpu_seconds();
    const auto t1 = std::chrono::steady_clock::now();
    unit_s += 86400;
    wall_s += std::chrono::duration<double>(t1 - t0).count();
    cpu_s += c1 - c0;
    const std::string log = Log_capture_take();
    digest = Fnv(digest, reinterpret_cast<const uint8_t*>(log.data()), log.size());
    digest = Fnv_region(digest);
  }
  // Every repetition starts the same day from the same state: a digest that
  // differs from the first repetition's means state leaked between them,
  // and the median of the repetitions would mix different days.
  static double first_digest = -1;
  if (first_digest < 0) first_digest = digest;
  if (digest != first_digest) st.SkipWithError("a repeated day gave another digest");
  const double reference_s = Reference_cpu_s(static_cast<int>(st.iterations()));
  st.counters["x_reference"] = reference_s > 0 ? cpu_s / reference_s : 0;
  st.counters["unit_per_wall"] = wall_s > 0 ? unit_s / wall_s : 0;
  st.counters["unit_per_cpu"] = cpu_s > 0 ? unit_s / cpu_s : 0;
  // Exact as a counter (below 2^53); compare it across changes of the passes.
  st.counters["day_digest"] = static_cast<double>(digest);
}
BENCHMARK(BM_full_store_day)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
