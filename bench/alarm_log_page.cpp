// The alarm screens on a full log: a full build of the alarm log page (eight
// rows, each row condition walking the 100-row log and each line built by
// the alarm core) as a ratio to one plain pass over the 100 log rows per
// variable field; and the configured-alarm row condition over 500 rows as a
// ratio to one plain loop over the 500 rows.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_output.h"
#include "alarms/alarm_text.h"
#include "bench_display.h"

namespace {

constexpr int CFG_ROWS = 500;

// 100 active test alarms in the log and 500 configured rows.
void Full_log() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_display();
  alarm_view_link = {Alarm_log_line_text, Config_alarm_line_text,  Alarm_dial_time_text,
                     Alarm_ack_text,      Alarm_type_name,         Alarm_point_name,
                     Alarm_point_address, Count_action_selections, Current_dial_index,
                     Alarm_value_label,   Alarm_group_label};
  for (int p = 1; p <= DIM_ALRMS; p++) {
    Db_raw_put(alog_lookup, 72, p);
    Db_raw_put(alog_status, 1, p);
    Db_raw_put(alog_secs_tripped, 1700000000 + p, p);
  }
  Db_raw_put(alog_count, DIM_ALRMS);
  Db_raw_put(alog_cursor, 0);
  for (int r = 1; r <= CFG_ROWS; r++) Db_raw_put(acfg_enable, 2, r);
  Reset_screen_state();
}

// One plain pass over the log rows (two reads each), per call.
double Log_loop_ns(int64_t passes) {
  int32_t sum = 0;
  const double t0 = Bench_cpu_ns();
  for (int64_t i = 0; i < passes; i++)
    for (int p = 1; p <= DIM_ALRMS; p++) {
      sum += Db_getval(alog_status, p) + Db_getval(alog_acknowledge, p);
      benchmark::DoNotOptimize(sum);
    }
  return (Bench_cpu_ns() - t0) / static_cast<double>(passes);
}

void BM_AlarmLogPageBuild(benchmark::State& state) {
  Full_log();
  Bench_show_screen(41000);
  screen_state.flds_per_page = 8;
  screen_state.page_num = 1;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    lcd_state.refresh_mode = 5;
    Refresh_screen();
  }
  const double pass = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  const double base = Log_loop_ns(state.iterations()) * Num_v_flds();
  state.counters["pass_ns"] = pass;
  state.counters["fields"] = Num_v_flds();
  state.counters["ratio"] = pass / base;
}
BENCHMARK(BM_AlarmLogPageBuild);

void BM_ConfigRowCount(benchmark::State& state) {
  Full_log();
  v_fld f{};
  f.o = 6;
  edit_state.global_v_fld = &f;
  screen_state.flds_per_page = 6;
  screen_state.page_num = 1;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) benchmark::DoNotOptimize(Call_vis_func(VIF_Alarm_cfg_count));
  const double count_ns = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  int32_t sum = 0;
  const double t1 = Bench_cpu_ns();
  for (int64_t i = 0; i < state.iterations(); i++)
    for (int r = 1; r <= CFG_ROWS; r++) {
      sum += Db_getval(acfg_enable, r) != 0;
      benchmark::DoNotOptimize(sum);
    }
  const double loop_ns = (Bench_cpu_ns() - t1) / static_cast<double>(state.iterations());
  edit_state.global_v_fld = nullptr;
  state.counters["count_ns"] = count_ns;
  state.counters["ratio"] = count_ns / loop_ns;
}
BENCHMARK(BM_ConfigRowCount);

}  // namespace
