// The general communication status page: a full page of 20 I/O module rows
// of 28 allocated points each, every row scanning its points for their
// broadcast kind and received state, as a ratio to plain reads of the same
// status and broadcast elements.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/network_rows.h"
#include "bench_display.h"
#include "cleared_db.h"

namespace {

constexpr int ROWS = 20, POINTS = 28;

// Modules 1..5 of I/O controllers 1..4, every device point allocated: the
// board points of each type are numbered in module order.
void Full_page() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_cleared_db();
  Reset_screen_state();
  int next[4] = {1, 1, 1, 1};
  screen_state.lists.bdpt_list_len = 0;
  for (int row = 0; row < ROWS; row++) {
    const int u = row / 5 + 1, c = row % 5 + 1;
    for (int p = 1; p <= POINTS; p++) {
      const int t = p <= 8 ? 0 : p <= 16 ? 1 : p <= 24 ? 2 : 3;
      const int bp = next[t]++;
      Db_raw_put(bptype_defs[t].pnum[0], 1000 * p + 100 * c + u, bp);
      Db_raw_put(dbsy_rco_bp_index, bp, u, c, p);
    }
    Db_raw_put(dbsy_node_status_rco, 1, u, c);
    Db_raw_put(dbsy_point_count_mod, POINTS, 2, c, u);
    bdpt_row& r = screen_state.lists.bdpt_list[screen_state.lists.bdpt_list_len++];
    r = bdpt_row{};
    r.idx1 = static_cast<uint8_t>(u);
    r.idx2 = static_cast<uint8_t>(c);
    r.node_type = 20;
  }
}

// The reads a row needs, done plainly: the module's status and each point's
// broadcast kind.
double Plain_reads_ns(int64_t passes) {
  int32_t sum = 0;
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < passes; i++)
    for (int row = 0; row < ROWS; row++) {
      const bdpt_row& r = screen_state.lists.bdpt_list[row];
      sum += Db_getval(dbsy_node_status_rco, r.idx1, r.idx2);
      for (int p = 1; p <= POINTS; p++) {
        const int32_t bp = Db_getval(dbsy_rco_bp_index, r.idx1, r.idx2, p);
        sum += Db_getval(p > 16 ? anlg_bcast : digi_bcast, IDX_BPINDEX, bp);
      }
      benchmark::DoNotOptimize(sum);
    }
  return (Bench_cpu_ns() - t0) / static_cast<double>(passes);
}

void BM_CommStatusPage(benchmark::State& state) {
  Full_page();
  char text[64];
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    for (int o = 1; o <= ROWS; o++) {
      Format_node_comm_status(text, sizeof text, screen_state.lists.bdpt_list,
                              screen_state.lists.bdpt_list_len, true, 40, o, o - 1);
      benchmark::DoNotOptimize(text);
    }
  }
  const double pass = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  const double base = Plain_reads_ns(state.iterations());
  state.counters["page_ns"] = pass;
  state.counters["ratio"] = pass / base;
}
BENCHMARK(BM_CommStatusPage);

}  // namespace
