// The history screens over a full table of 600 logged points: the set-up of
// a circuit's history icon (two scans that find nothing of the circuit, so
// both walk all rows) and the display list of one node type (every row is of
// that type), each as a ratio to 600 plain reads in the same run.
#include <benchmark/benchmark.h>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "bench_display.h"

namespace {

constexpr int ROWS = 600;

// 600 sensor inputs logged, each a case temperature of circuit 2-1.
void Full_history() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  for (int r = 1; r <= ROWS; r++) {
    Db_raw_put(hist_ldp_create_time, 1700000000 + r, r);
    Db_raw_put(hist_ldp_node_type, 2, r);
    Db_raw_put(hist_ldp_param_num, anlg_current_value, r);
    const uint8_t a[3] = {static_cast<uint8_t>(r % 250 + 1), 0, 0};
    Db_puta(a, hist_ldp_param_args, r);
  }
  for (int b = 1; b <= 255; b++) {
    Db_raw_put(boot_anlg_pnum, rfct_case_temp, b);
    Db_raw_put(boot_anlg_dim1, 2, b);
    Db_raw_put(boot_anlg_dim2, 1, b);
    Db_raw_put(boot_anlg_dim3, 1, b);
  }
  Db_raw_put(hist_num_of_ldps, ROWS);
  Reset_screen_state();
}

// 600 plain reads, per call.
double Plain_reads_ns(int64_t passes) {
  int32_t sum = 0;
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < passes; i++)
    for (int r = 1; r <= ROWS; r++) {
      sum += Db_getval(hist_ldp_create_time, r);
      benchmark::DoNotOptimize(sum);
    }
  return (Bench_cpu_ns() - t0) / static_cast<double>(passes);
}

void BM_SetupCaseHistory(benchmark::State& state) {
  Full_history();
  v_fld f{};
  f.o = 1;
  edit_state.global_v_fld = &f;
  edit_state.cur_dim[DK_SG] = 1;  // the other circuit: nothing matches
  edit_state.cur_dim[DK_CT] = 1;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Call_arrival_func(ARF_Setup_case_history);
  const double setup_ns = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  const double base = Plain_reads_ns(state.iterations());
  edit_state.global_v_fld = nullptr;
  state.counters["setup_ns"] = setup_ns;
  state.counters["ratio"] = setup_ns / base;
}
BENCHMARK(BM_SetupCaseHistory);

void BM_InitHistDisplayList(benchmark::State& state) {
  Full_history();
  edit_state.current_screen = Get_screen_rec(Screen_moi(90461));
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) Call_enter_func(ENF_Init_hist_display_list);
  const double list_ns = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  const double base = Plain_reads_ns(state.iterations());
  edit_state.current_screen = nullptr;
  state.counters["list_ns"] = list_ns;
  state.counters["ratio"] = list_ns / base;
}
BENCHMARK(BM_InitHistDisplayList);

}  // namespace
