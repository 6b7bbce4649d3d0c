// The screen task's refresh on the rack status screen (three suction groups):
// a full build (level 5) and the one-second value pass (level 1, U flag),
// each as a ratio to one Db_getval per variable field in the same run; and a
// day of one-second passes on that screen, in wall seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "bench_display.h"

namespace {

void Rack_status_screen() {
  static bool done = false;
  if (!done) {
    done = true;
    lcd_state.bZovStyle = 1;
    Bench_display();
    Db_raw_put(syst_mmiunits_pres, 2);  // bar and C: every value converted
    Db_raw_put(syst_mmiunits_temp, 4);
    Bench_rack_config();
  }
  Bench_show_screen(10002);
  lcd_state.refresh_mode = 5;
  Refresh_screen();
}

// Time of one Db_getval per variable field of the screen.
double Getval_per_field_ns(int64_t passes) {
  const int n = Num_v_flds();
  int32_t sum = 0;
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < passes; i++)
    for (int f = 0; f < n; f++) {
      sum += Db_getval(rfsg_current_capacity, IDX_CTX, edit_state.cur_dim);
      benchmark::DoNotOptimize(sum);
    }
  return (Bench_cpu_ns() - t0) / static_cast<double>(passes);
}

void Report(benchmark::State& state, double pass_ns) {
  const double base = Getval_per_field_ns(state.iterations());
  state.counters["pass_ns"] = pass_ns;
  state.counters["getvals_ns"] = base;
  state.counters["ratio"] = pass_ns / base;
  state.counters["fields"] = Num_v_flds();
}

void BM_RackStatusBuild(benchmark::State& state) {
  Rack_status_screen();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    lcd_state.refresh_mode = 5;
    Refresh_screen();
  }
  Report(state, (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RackStatusBuild);

void BM_RackStatusValuePass(benchmark::State& state) {
  Rack_status_screen();
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    lcd_state.refresh_mode = 1;
    Refresh_screen();
  }
  Report(state, (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RackStatusValuePass);

// 86,400 one-second passes and the frame-buffer refresh each would be shown with.
void BM_DayOnStatusScreen(benchmark::State& state) {
  Rack_status_screen();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < 86400; s++) {
      lcd_state.refresh_mode = 1;
      Refresh_screen();
      Refresh_frame_buffer();
    }
    state.counters["day_wall_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}
BENCHMARK(BM_DayOnStatusScreen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
