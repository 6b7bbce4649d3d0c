// Cost of the stored image's second copies: a put of an element that lives in
// a heap record (written in place) and a put of a static element, each beside
// a plain array write of one byte (counter "x_plain"); and a compaction of
// every record the dictionary can have (854: one per heap parameter and 120
// rows of the each-row parameter), with holes between them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

namespace {

void Fresh_database() {
  unit_type = QX;
  iPcMon = 0;
  ok_to_access_db = 0;
  Db_clear(true, nullptr);
  ok_to_access_db = 1;
}

double plain_ns = 0;

void Measure_plain() {
  if (plain_ns > 0) return;
  volatile uint8_t* p = db_image + parm_defs[Db_pidx(rfct_shut_days)].storage;
  constexpr int kN = 20000000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kN; ++i) p[(i & 3) * 8 + 5] = static_cast<uint8_t>(1 + (i & 7));
  const auto t1 = std::chrono::steady_clock::now();
  plain_ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / kN;
}

void Report(benchmark::State& st) {
  Measure_plain();
  st.counters["ns_plain"] = plain_ns;
  st.counters["x_plain"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * plain_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_plain_write(benchmark::State& st) {
  Fresh_database();
  volatile uint8_t* p = db_image + parm_defs[Db_pidx(rfct_shut_days)].storage;
  int i = 0;
  for (auto _ : st) {
    p[(i & 3) * 8 + 5] = static_cast<uint8_t>(1 + (i & 7));
    ++i;
  }
}
BENCHMARK(BM_plain_write);

// rfct_shut_days (u8 [5][40][8]) is kept in the heap: after the first put the
// record holds every element, so each later put writes into it in place.
void BM_heap_put_in_place(benchmark::State& st) {
  Fresh_database();
  Db_putval(1, rfct_shut_days, 1, 1, 1);
  int i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(Db_putval(1 + (i & 7), rfct_shut_days, 1, 1 + (i & 3), 6));
    ++i;
  }
  Report(st);
}
BENCHMARK(BM_heap_put_in_place);

// refr_large_pattern_step: a static setting with a change stamp.
void BM_static_put(benchmark::State& st) {
  Fresh_database();
  int i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(Db_putval(1 + (i & 7), refr_large_pattern_step));
    ++i;
  }
  Report(st);
}
BENCHMARK(BM_static_put);

// One record per heap parameter, every other one of those with two elements
// or more moved once so a hole lies before it, and 120 rows of the each-row
// parameter.
void BM_compact_all_records(benchmark::State& st) {
  Fresh_database();
  int records = 0;
  for (int r = 0, k = 0; r < parm_count; ++r) {
    const parm_def& d = parm_defs[r];
    if (!(d.flags_b & FB_HEAP) || (d.flags_b & FB_EACHROW) || (d.flags_a & FA_R)) continue;
    uint8_t* home = db_image + d.storage;
    home[0] = static_cast<uint8_t>((d.dflt & 0xFF) ^ 0x21);
    Db_heap_post(r);
    if (Db_parm_elems(d) >= 2 && (k++ % 2)) {
      home[d.esize] = static_cast<uint8_t>((d.dflt & 0xFF) ^ 0x21);  // a larger box: a new record
      Db_heap_post(r);
    }
    records += !(Dbm_is(r) & IS_EMPTY);
  }
  for (int r = 1; r <= 120; ++r) Db_putval(r, octl_generic_value, r, 1);
  records += 120;
  const std::vector<uint8_t> battery(db_region, db_region + DB_IMAGE_SIZE);
  const db_memory_map map = dbparm;
  for (auto _ : st) {
    st.PauseTiming();
    std::memcpy(db_region, battery.data(), battery.size());
    dbparm = map;
    st.ResumeTiming();
    Db_heap_compact();
  }
  st.counters["records"] = records;
}
BENCHMARK(BM_compact_all_records)->Unit(benchmark::kMicrosecond);

}  // namespace
