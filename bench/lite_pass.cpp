// Cost of the lighting task over the largest store: 30 zones of 6 own relays,
// each on a whole-day schedule with its relay delays. The full set adds a
// dimmer and an inside photocell combined from 8 shared photocells to every
// zone; the plain set has neither, as the baseline of the ratio. A day of unit
// time runs every pass of a day (one every 3 s) with the full set.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "cleared_db.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"

namespace {

constexpr int RELAYS = 6;
int next_point = 1;

int Point(int32_t code_pnum) {
  const int b = next_point++;
  Db_raw_put(code_pnum, 1000 + b, b);
  return b;
}

void Configure(bool full) {
  Bench_cleared_db();
  Lite_task_reset();
  next_point = 1;
  Db_putval(DIM_LZ, lite_num_of_zones);
  Db_raw_put(syst_current_bit_day, 1 << 1);  // Monday: the schedules apply
  if (full) {
    Db_putval(1, lite_share_photocells);
    Db_putval(8, lite_num_photocells);
    for (int k = 1; k <= 8; k++) {
      const int b = Point(dbsy_anlg_si_bdpt_num);
      Db_raw_put(lite_shared_photo, b, k);
      Db_putfval(20.0f + k, anlg_current_value, IDX_BPINDEX, b);
    }
  }
  for (int z = 1; z <= DIM_LZ; z++) {
    Db_putval(RELAYS, lite_num_of_relays, z);
    Db_putval(1, lite_num_of_scheds, z);
    Db_putval(1, lite_photo_predelay_interval, z);
    Db_putval(1, lite_min_on, z);
    for (int r = 1; r <= RELAYS; r++) {
      Db_raw_put(lite_zone_relays, Point(dbsy_digi_ro_bdpt_num), z, r);
      Db_putval(11, lite_demand_limit_level, z, r);
      Db_putval(30 + r, lite_photo_trip_lvl, z, r);
    }
    if (!full) continue;
    Db_putval(1, lite_photo_type, z);
    Db_putval(1, lite_dimmer_enable, z);
    Db_raw_put(lite_dimmer, Point(dbsy_anlg_vo_bdpt_num), z);
    Lite_dimmer_init(z);
  }
  lite_ctx.lite_interval = 3;
}

// One pass; the clock moves on by the pass interval, so delays run.
void Pass() {
  Lite_cycle();
  for (int32_t clock : {syst_current_tot_sec, syst_current_on_sec})
    Db_putval(Db_getval(clock) + 3, clock);
}

void BM_lite_pass(benchmark::State& st) {
  Configure(st.range(0) != 0);
  for (auto _ : st) Pass();
  st.counters["zones"] = DIM_LZ;
  st.counters["state"] = Db_getval(lite_zone_status, 1);
}
BENCHMARK(BM_lite_pass)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_lite_day(benchmark::State& st) {
  Configure(true);
  constexpr int DAY_PASSES = 86400 / 3;
  for (auto _ : st) {
    for (int i = 0; i < DAY_PASSES; i++) {
      Db_putval(i * 3 / 60 % 1440, syst_current_day_min);
      Pass();
    }
  }
  // Seconds of unit time per second of wall time.
  st.counters["unit_per_wall"] =
      benchmark::Counter(86400.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_lite_day)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
