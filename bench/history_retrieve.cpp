// Reading history back: the 901 statistics of five points over 24 hours at
// 5 s (17,280 slots each, reaching through the archive) and a 60-sample
// resampled 900 reply, each beside a plain loop that decodes the same pages
// slot by slot. Counter `ratio` = request time / plain loop time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "bench/hist_bench_db.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_bytes.h"
#include "history/hist_install.h"
#include "history/hist_journal.h"
#include "history/hist_ldp.h"
#include "history/hist_retrieve.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"

namespace {

// Fills a scratch history database once with a repeatable random walk, then times requests served
// from it. Both benchmarks share that database, and whichever runs first builds it through Setup.
// A request is assembled in a message buffer, answered in place by the history code, and its mean
// time divided by that of Plain_decode over the same time span. Setup must run before anything
// reads the pages.
constexpr int POINTS = 5;
constexpr int32_t T0 = 1700000000;
constexpr int32_t DAY = 86400;
// The extra hour makes the 24-hour window begin at END - DAY = T0 + 3600, well after the first
// sample, and finish on the last one.
constexpr int32_t END = T0 + DAY + 3600;

bool ready = false;

// The benchmark library may call a benchmark function several times, so the flag keeps later calls
// from filling the database again.
void Setup() {
  if (ready) return;
  ready = true;
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  static char dir[] = "/tmp/qx_bench_hret_XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  Log_capture(true);
  Hist_bench_db(dir, POINTS, T0 - 100);
  int32_t walk[POINTS] = {};
  uint32_t seed = 12345;
  for (int32_t t = T0; t <= END; t += 5) {
    for (int i = 0; i < POINTS; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The shift binds before the mask, giving 0 to 63 and so steps of -31 to +32. The fixed seed
      // repeats the same walk in every run.
      walk[i] += static_cast<int32_t>(seed >> 16 & 63) - 31;
      Hist_encode_sample(i, t, walk[i], 1, HDT_S32, 0);
    }
    // Pages queued while encoding are handed on here before the next sample time, and the count is
    // then zeroed so that none is handled twice.
    for (int k = 0; k < hist_new_page_count; ++k) {
      const hist_new_page_entry& q = hist_new_page_queue[k];
      Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
    }
    hist_new_page_count = 0;
  }
}

msg_buf Request(int32_t start, int32_t end, int point, int rate) {
  msg_buf m{};
  m.cmdret = CMD_READ;
  m.len = HIST_PAGE_REQ_LEN;
  Le_put32(m.body, end);
  Le_put32(m.body + 4, start);
  Le_put32(m.body + 8, end);
  Le_put16(m.body + 12, static_cast<uint16_t>(point));
  m.body[14] = static_cast<uint8_t>(rate);
  m.body[15] = 2;
  Le_put32(m.body + 16, Db_getval(hist_ldp_create_time, point));
  return m;
}

// Decodes every slot of [start, end] of point p from its stored pages, newest
// page first along the older links: the least work any reader does.
int64_t Plain_decode(int p, int32_t start, int32_t end) {
  // A private copy, because Arcpage_get later overwrites this buffer with older pages.
  uint8_t page[HIST_PAGE_SIZE];
  std::memcpy(page, hist_dram_page[p - 1], HIST_PAGE_SIZE);
  int64_t sum = 0;
  for (int n = 0; n < ARC_HEADS_MAX; ++n) {
    hist_page_head h;
    Hist_head_load(&h, page);
    hist_decoder d{};
    Hist_decode_start(&d, page, 1, HDT_S32);
    const int32_t lo = h.first_time > start ? h.first_time : start;
    const int32_t hi = h.last_time < end ? h.last_time : end;
    // Decoding starts at the page's first slot even if the window starts later; slots before lo
    // are decoded but not summed.
    for (int32_t t = h.first_time; t <= hi; t += 5) {
      const int32_t v = Hist_decode_until(static_cast<uint32_t>(t), &d);
      if (t >= lo) sum += v;
    }
    // Stops once the page reaches back to start, has no older link, or the older page cannot be
    // read in full.
    if (h.first_time <= start || h.older == 0 || Arcpage_get(page, h.older) != HIST_PAGE_SIZE)
      break;
  }
  return sum;
}

// Returns the mean seconds for one pass over all POINTS points, not for one point.
double Plain_seconds(int32_t start, int32_t end, int reps) {
  const auto t0 = std::chrono::steady_clock::now();
  int64_t s = 0;
  for (int r = 0; r < reps; ++r)
    for (int p = 1; p <= POINTS; ++p) s += Plain_decode(p, start, end);
  benchmark::DoNotOptimize(s);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void BM_Stats_24h(benchmark::State& state) {
  Setup();
  const int32_t start = END - DAY;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int p = 1; p <= POINTS; ++p) {
      msg_buf m = Request(start, start + DAY, p, 0);
      Hist_serve_stats_request(&m);
      benchmark::DoNotOptimize(m.body[20]);
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double mine = total / static_cast<double>(state.iterations());
  state.counters["ratio"] = mine / Plain_seconds(start, start + DAY, 5);
  state.counters["pages"] = static_cast<double>(Db_getval(hist_sram_next_pgnum) - ARC_PAGE_FIRST);
}
BENCHMARK(BM_Stats_24h)->Unit(benchmark::kMillisecond);

void BM_Resampled_900(benchmark::State& state) {
  Setup();
  // 60 samples at 30 s ending a few minutes into the current page of point 1.
  hist_page_head cur;
  Hist_head_load(&cur, hist_dram_page[0]);
  const int32_t end = cur.first_time + 120;
  // Sixty samples have 59 gaps: 59 * 30 = 1770 s, so the window starts 1650 s before the current
  // page and needs older ones.
  const int32_t start = end - 59 * 30;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    msg_buf m = Request(start, end, 1, 2);
    Hist_serve_page_request(&m, HIST_MAX_SAMPLES);
    benchmark::DoNotOptimize(m.body[0]);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (m.body[HIST_PAGE_DATA + 15] != 4) state.SkipWithError("not resampled");
  }
  const double mine = total / static_cast<double>(state.iterations());
  // The request covers one point, so the five-point plain time is divided by POINTS.
  state.counters["ratio"] = mine / (Plain_seconds(start, end, 200) / POINTS);
}
BENCHMARK(BM_Resampled_900)->Unit(benchmark::kMicrosecond);

}  // namespace
