// Cost of the generic point alarms and of the alarm task's second tick.
// BM_point_alarms: one pass of Check_point_alarms over 255 analog points
// (each an input and an output), 255 digital points (each a relay output and
// an on/off input) and 120 case-controller nodes (both lists), three rows
// per point: 3,780 checks, all false on idle rows. Its counter
// ratio_to_reads is the pass's time over that of as many plain Db_getval
// reads (BM_plain_reads). BM_second_tick: the tick over the 500
// configuration rows, with every trip delay idle and with every delay
// counting down.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_task.h"
#include "alarms/point_alarms.h"
#include "links/glput.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel.h"
#include "slib/monitor.h"

namespace {

constexpr int POINTS = 255;
constexpr int CHECKS = (2 * POINTS + 2 * POINTS + 2 * DIM_OCTL) * 3;

// Rows 0..179 analog (type 73), 180..359 digital (79), 360..429 node case
// temperature (77), 430..499 node defrost temperature (189); each list entry
// takes the next row of its block.
struct block {
  int first, size, type;
};
constexpr block ANALOG{0, 180, 73}, DIGITAL{180, 180, 79}, CASE{360, 70, 77}, DEFROST{430, 70, 189};

int Row_of(const block& b, int k) { return b.first + k % b.size; }

void Start_database() {
  static bool host_ready = false;
  if (!host_ready) {
    Clock_use_virtual(true, 1238335507);
    Loop_reset();
    Log_capture(true);
    host_ready = true;
  }
  Tasking_reset();
  iPcMon = 0;
  unit_type = QX;
  this_unit_addr = this_QX_addr = 1;
  Db_startup_reset();
  Db_startup();
  Glput_install_links();
  Alarm_task_reset();
  Point_alarms_reset();
}

void Configure_row(int r, int type, int compare) {
  const int row = r + 1;
  Db_putval(2, acfg_enable, row);
  Db_putval(type, acfg_lookup, row);
  Db_putval(compare, acfg_level, row);
  Db_putfval(40.0f, acfg_setpoint, row);
  Db_putval(TRIP_IDLE, acfg_trip_timer, row);
}

void Configure_points() {
  Start_database();
  for (const block& b : {ANALOG, DIGITAL, CASE, DEFROST})
    for (int k = 0; k < b.size; ++k) Configure_row(b.first + k, b.type, b.type == 79 ? 6 : 2);
  for (int p = 1; p <= POINTS; ++p) {
    for (int32_t map : {dbsy_anlg_si_bdpt_num, dbsy_anlg_vo_bdpt_num, dbsy_digi_ro_bdpt_num,
                        dbsy_digi_oi_bdpt_num})
      Db_raw_put(map, 301, p);
    Db_raw_put(dbsy_nclass_ntype, 2, 1, p);  // the point types the values are read by
    Db_raw_put(dbsy_nclass_ntype, 1, 2, p);
    Db_putval(3, anlg_alarm_count, IDX_BPINDEX, p);
    Db_putval(3, digi_alarm_count, IDX_BPINDEX, p);
    for (int e = 1; e <= 3; ++e) {
      Db_putval(Row_of(ANALOG, p * 3 + e), almm_anlg_alarm_index, p, e);
      Db_putval(Row_of(DIGITAL, p * 3 + e), almm_digi_alarm_index, p, e);
    }
  }
  for (int n = 1; n <= DIM_OCTL; ++n) {
    Db_raw_put(dbsy_octl_zmx_bdpt_num, 1, n);
    Db_raw_put(dbsy_nclass_ntype, 4, 3, n);
    Db_putval(3, octl_alarm_count, IDX_BPINDEX, n);
    Db_putval(3, octl_alarm_count2, IDX_BPINDEX, n);
    for (int e = 1; e <= 3; ++e) {
      Db_putval(Row_of(CASE, n * 3 + e), almm_octl_alarm_index, n, e);
      Db_putval(Row_of(DEFROST, n * 3 + e), almm_octl_alarm_index2, n, e);
    }
  }
  Log_capture_take();
}

// CHECKS plain reads, as the checks read rows: cycling over the 500 rows.
int64_t Plain_reads() {
  int64_t sum = 0;
  for (int k = 0; k < CHECKS; ++k) sum += Db_getval(acfg_level, k % 500 + 1);
  return sum;
}

double Seconds_of(void (*f)(), int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < times; ++k) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Whether the checks run at all: every analog value above the limit starts
// the delay of every analog row (one minute, so no event); then all is put
// back.
bool Checks_run() {
  auto analog = [](float v) {
    for (int p = 1; p <= POINTS; ++p) Db_putfval(v, anlg_current_value, IDX_BPINDEX, p);
  };
  for (int k = 0; k < ANALOG.size; ++k) Db_putval(1, acfg_time_count, ANALOG.first + k + 1);
  analog(45.0f);
  Check_point_alarms();
  int started = 0;
  for (int k = 0; k < ANALOG.size; ++k) {
    const int row = ANALOG.first + k + 1;
    started += Db_getval(acfg_trip_timer, row) == 60;
    Db_putval(TRIP_IDLE, acfg_trip_timer, row);
  }
  analog(0.0f);
  return started == ANALOG.size;
}

void BM_point_alarms(benchmark::State& st) {
  Configure_points();
  if (!Checks_run()) st.SkipWithError("the point checks did not run");
  for (auto _ : st) Check_point_alarms();
  // Nothing may have been raised or started: every check was false on an
  // idle row.
  for (int row = 1; row <= 500; ++row)
    if (Db_getval(acfg_trip_timer, row) != TRIP_IDLE) st.SkipWithError("a check was true");
  const double checks = Seconds_of(Check_point_alarms, 200);
  const double reads = Seconds_of([] { benchmark::DoNotOptimize(Plain_reads()); }, 200);
  st.counters["checks"] = CHECKS;
  st.counters["ratio_to_reads"] = checks / reads;
}
BENCHMARK(BM_point_alarms);

void BM_plain_reads(benchmark::State& st) {
  Configure_points();
  for (auto _ : st) benchmark::DoNotOptimize(Plain_reads());
  st.counters["reads"] = CHECKS;
}
BENCHMARK(BM_plain_reads);

void BM_second_tick(benchmark::State& st) {
  Start_database();
  const bool counting = st.range(0) != 0;
  for (int row = 1; row <= 500; ++row) {
    Db_putval(2, acfg_enable, row);
    Db_putval(counting ? TRIP_IDLE - 1 : TRIP_IDLE, acfg_trip_timer, row);
  }
  for (auto _ : st) Alarm_second_tick();
}
BENCHMARK(BM_second_tick)->Arg(0)->Arg(1);

}  // namespace
