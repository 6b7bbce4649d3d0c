// Counting the rows of a generic device's grid page and building the read
// list of its values page, both over a description of 300 parameters, each
// as a ratio to 300 plain reads of the device's values in the same run.
#include <benchmark/benchmark.h>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gn_grid_pages.h"
#include "bench_display.h"
#include "devices/device_slot.h"

namespace {

constexpr int NODE = 7, PARMS = 300;

// Both benchmarks share this state and it is built once, so anything a benchmark changes stays
// changed for the next. What a run depends on beyond this, such as the group selection or the
// refresh mode, is set in the benchmark itself.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  Reset_screen_state();
  device_desc_slot& d = device_slots[0];
  d = device_desc_slot{};
  d.loaded = 1;
  d.param_count = PARMS;
  for (int p = 0; p < PARMS; p++) {
    d.param_access[p] = p % 3 ? 'R' : 'W';
    // Groups run from 1 to 16 in turn. Group 3, selected below, gets p = 2, 18, ... 290, which is
    // 19 of the 300 parameters.
    d.param_group[p] = static_cast<uint8_t>(p % 16 + 1);
    d.param_hidden[p] = p % 7 == 0;
  }
  Db_raw_put(rfgn_addr, NODE, 1, 1, 1);
  Db_raw_put(dbsy_octl_gn_bdpt_num, NODE, NODE);
  Db_raw_put(octl_generic_file_idx, 1, NODE);
  // The current dimensions name the same chain as the rows above: circuit 1-1, element 1, holds
  // address 7, and node 7 uses file index 1. Change both together.
  edit_state.cur_dim[DK_SG] = edit_state.cur_dim[DK_CT] = edit_state.cur_dim[DK_CA] = 1;
  edit_state.cur_dim[DK_OCTL] = NODE;
  edit_state.cur_dim[DK_DFILE] = 1;
  edit_state.cur_dim[DK_GROUP] = 3;
}

// Returns the time of one pass. The sum is handed to DoNotOptimize so that the compiler cannot
// drop the reads.
double Plain_reads() {
  const double t0 = Bench_cpu_ns();
  int32_t sum = 0;
  for (int p = 1; p <= PARMS; p++) sum += Db_getval(octl_generic_value, NODE, p);
  benchmark::DoNotOptimize(sum);
  return Bench_cpu_ns() - t0;
}

void BM_CountGridRows(benchmark::State& state) {
  Setup();
  screen_state.lists.group_selection = 0;
  double rows_ns = 0, plain_ns = 0;
  for (auto _ : state) {
    const double t0 = Bench_cpu_ns();
    benchmark::DoNotOptimize(Count_grid_rows(rfgn_addr));
    rows_ns += Bench_cpu_ns() - t0;
    // The reference pass runs inside the loop, right after the timed call, so both totals cover
    // the same number of passes and a change in machine speed affects both.
    plain_ns += Plain_reads();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_ns"] = rows_ns / n;
  state.counters["plain_ns"] = plain_ns / n;
  state.counters["ratio"] = rows_ns / plain_ns;
}
BENCHMARK(BM_CountGridRows);

void BM_ReadListBuild(benchmark::State& state) {
  Setup();
  double list_ns = 0, plain_ns = 0;
  for (auto _ : state) {
    // Set again in each iteration, and before the clock is read, so that no iteration depends on
    // the mode left by the previous one.
    lcd_state.refresh_mode = 5;  // a new screen builds the list
    const double t0 = Bench_cpu_ns();
    Call_enter_func(ENF_Init_generic_rd_param_list);
    list_ns += Bench_cpu_ns() - t0;
    plain_ns += Plain_reads();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["list_ns"] = list_ns / n;
  state.counters["plain_ns"] = plain_ns / n;
  state.counters["ratio"] = list_ns / plain_ns;
}
BENCHMARK(BM_ReadListBuild);

}  // namespace
