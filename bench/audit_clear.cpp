// CLEARAUDITTRAIL on a full audit ring: 3000 blocks of wrapped entries and 15
// login sessions, cleared by the text command (exact-text check, access by
// origin, the families re-initialised, language flags kept, the login entry
// written). Counter "x_ring_init": its time over re-initialising the two
// families alone; "next_block" and "first_byte" show the state it leaves
// (2 and 255: the login entry is block 1).
#include <benchmark/benchmark.h>

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "bench/bench_display.h"
#include "bench/cleared_db.h"

namespace {

constexpr int32_t RING_BLOCKS = 3000, ENTRY_BLOCKS = 3, SESSIONS = 15;

// Every block holds an entry's header or one of its two value lines; the
// write position sits in the middle of a wrapped ring.
void Fill_ring() {
  const parm_def* ring = Db_parm_def(audt_blocks);
  for (int32_t b = 1; b <= RING_BLOCKS; ++b) {
    uint8_t* blk = Db_elem_ptr(ring, b - 1);
    const int32_t n = (b - 1) / ENTRY_BLOCKS + 1;
    if ((b - 1) % ENTRY_BLOCKS == 0) {
      const uint8_t header[11] = {
          0xFF, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n), 26, 12, 15, 2, 30, 1, 4, 1};
      std::memcpy(blk, header, 11);
    } else {
      std::memcpy(blk, "Setpoint 1", 11);
    }
  }
  Db_raw_put(audt_next_bnum, RING_BLOCKS / 2 + 1);
  Db_raw_put(audt_is_wrapped, 1);
  for (int32_t k = 1; k <= 5; ++k) Db_raw_put(audt_lang_enabl, k % 2, k);
  for (int32_t row = 1; row <= SESSIONS; ++row) {
    Db_raw_put(audu_first_anum, 1000 - 60 * row, row);
    Db_raw_put(audu_final_anum, 1000 - 60 * row + 59, row);
    Db_raw_put(audu_level, 3 * 256 + row, row);
    Db_raw_put(audu_origin, 1 + row % 4, row);
  }
}

void BM_ClearAuditTrailFullRing(benchmark::State& st) {
  Bench_cleared_db();
  double clear_ns = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Fill_ring();
    st.ResumeTiming();
    const double t0 = Bench_cpu_ns();
    const int r = Db_puts("CLEARAUDITTRAIL", dbsy_simple_global_command);
    clear_ns += Bench_cpu_ns() - t0;
    if (r != DB_AOK) {
      st.SkipWithError("CLEARAUDITTRAIL refused");
      return;
    }
  }
  clear_ns /= static_cast<double>(st.iterations());
  uint8_t first[11] = {};
  Db_geta(first, audt_blocks, 1);
  st.counters["next_block"] = Db_getval(audt_next_bnum);
  st.counters["first_byte"] = first[0];

  double init_ns = 0;
  const int rounds = 50;
  for (int i = 0; i < rounds; ++i) {
    Fill_ring();
    const double t0 = Bench_cpu_ns();
    Db_init_prefix("audu_");
    Db_init_prefix("audt_");
    init_ns += Bench_cpu_ns() - t0;
  }
  st.counters["x_ring_init"] = clear_ns / (init_ns / rounds);
}
BENCHMARK(BM_ClearAuditTrailFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace
