// The history store over a simulated week: 600 points at 5 s (a third
// constant, a third slowly changing, a third noisy), backed up every five
// minutes with the compaction check at every five-second tick. Reports unit
// time over wall time, the bytes written to current.hst, arcdata.hst and
// archead.hst per sample, the most heaps ever in use and the start-up
// restore time with the ring full. The week runs with the writes in order
// but not flushed to disk one by one (the history's own cost); six hours run
// with every step flushed (the disk's cost added).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "bench/hist_bench_db.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_backup.h"
#include "history/hist_install.h"
#include "history/hist_journal.h"
#include "history/hist_ldp.h"
#include "history/hist_sram.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

namespace {

constexpr int POINTS = 600;
constexpr int32_t T0 = 1700000000;
constexpr int32_t WEEK = 7 * 24 * 3600;

int32_t noisy[POINTS];
uint32_t seed = 12345;

int32_t Value(int p, int32_t t) {
  switch (p % 3) {
    case 0: return 400 + p;                    // constant
    case 1: return 300 + (t - T0) / 600 % 40;  // a step every ten minutes
    default:                                   // noisy: random walk
      seed = seed * 1103515245u + 12345u;
      noisy[p] += static_cast<int32_t>(seed >> 16 & 63) - 31;
      return noisy[p];
  }
}

void Setup(const char* dir) { Hist_bench_db(dir, POINTS, T0 - 100); }

void Slot(int32_t t) {
  for (int i = 0; i < POINTS; ++i) Hist_encode_sample(i, t, Value(i + 1, t), 1, HDT_S32, 0);
  for (int k = 0; k < hist_new_page_count; ++k) {
    const hist_new_page_entry& q = hist_new_page_queue[k];
    Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
  }
  hist_new_page_count = 0;
}

// range(0): simulated seconds; range(1): 1 when every write is flushed to disk
// in its order (fsync of each archive step and heap), 0 when only ordered.
void BM_History(benchmark::State& state) {
  const int32_t span = static_cast<int32_t>(state.range(0));
  const bool durable = state.range(1) != 0;
  char dir[] = "/tmp/qx_bench_hist_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no directory");
    return;
  }
  Log_capture(true);
  for (auto _ : state) {
    Setup(dir);
    hist_files_durable = durable;
    for (long& b : hist_files_state.hist_file_bytes) b = 0;
    const auto t0 = std::chrono::steady_clock::now();
    int32_t t = T0;
    for (; t < T0 + span; t += 5) {
      Slot(t);
      if ((t - T0) % 300 == 295) Hist_backup_pass();
      Hist_compact_check();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double samples = double{POINTS} * span / 5;
    state.counters["unit_per_wall"] = span / wall;
    state.counters["cur_B_per_sample"] = hist_files_state.hist_file_bytes[0] / samples;
    state.counters["arcdata_B_per_sample"] = hist_files_state.hist_file_bytes[1] / samples;
    state.counters["archead_B_per_sample"] = hist_files_state.hist_file_bytes[2] / samples;
    state.counters["most_heaps"] = Hist_heap_count(2);
    state.counters["archive_pages"] =
        static_cast<double>(hist_files_state.hist_file_bytes[1] / 512);
    // Fill the ring close to its limit, then restart.
    auto ring_bytes = [] {
      const hist_heap_entry r = Hist_heap_entry(0);
      return (Heap_end(r) - Heap_start(r) + HIST_RING_SIZE) % HIST_RING_SIZE;
    };
    for (int k = 0; k < 2000 && ring_bytes() < HIST_RING_SIZE - HIST_RING_RESERVE - 600; ++k) {
      Slot(t);
      t += 5;
      Hist_backup_pass();
    }
    state.counters["ring_bytes"] = ring_bytes();
    state.counters["heaps_at_restart"] = Hist_heap_count(0);
    Hist_files_close();
    std::memset(hist_dram_page, 0, sizeof hist_dram_page);
    std::memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
    Arc_cache_clear();
    Db_init_prefix("hist_dram_");
    hist_files_durable = false;
    const auto r0 = std::chrono::steady_clock::now();
    Hist_startup();
    state.counters["restore_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count();
    hist_files_durable = true;
    Hist_files_close();
  }
  Log_capture_take();
  Log_capture(false);
  const std::string rm = std::string("rm -rf '") + dir + "'";
  (void)!std::system(rm.c_str());
}
BENCHMARK(BM_History)
    ->Args({WEEK, 0})
    ->Args({6 * 3600, 1})
    ->ArgNames({"secs", "durable"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
