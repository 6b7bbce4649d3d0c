// Cost of one HVAC algorithm run over the largest store: 45 own-control air
// handlers, each with five zone, five return-air and five supply-air sensors,
// a proven one-speed fan running continuously and a damper schedule.
#include <benchmark/benchmark.h>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "cleared_db.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_timers.h"

namespace {

int next_point = 1;

// A configured board point of the map's point type at [unit][sensor].
void Point(int32_t code_pnum, int32_t map, int u, int s = 1) {
  const int b = next_point++;
  Db_raw_put(code_pnum, 1000 + b, b);
  Db_raw_put(map, b, u, s);
  Db_raw_put(digi_current_value, 1, b);
}

void Configure(int units) {
  Bench_cleared_db();
  next_point = 1;
  Db_putval(units, hvac_num_of_ahu);
  Db_putval(1, syst_hvac_algo_interval);  // every pass runs the algorithm
  for (int u = 1; u <= units; u++) {
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval(1, hvac_cntl_mthd, u);
    Db_putval(4, hvac_status, u);
    Db_putval(0, hvfn_cntl_during_store_hrs, u);
    Db_putval(0, hvfn_cntl_during_off_hrs, u);
    for (int32_t count : {hvac_num_zone_sensors, hvac_num_retn_sensors, hvac_num_supp_sensors})
      Db_putval(5, count, u);
    Db_putval(2, hvac_cool_cntl_method, u);
    for (int s = 1; s <= 5; s++)
      for (int32_t map : {hvac_zone_temp, hvac_return_air_snsr, hvac_supply_air_snsr})
        Point(dbsy_anlg_si_bdpt_num, map, u, s);
    Point(dbsy_digi_ro_bdpt_num, hvfn_outp, u);
    Point(dbsy_digi_oi_bdpt_num, hvfn_inp, u);
    Db_putval(1, hvdm_damper_enabled, u);
    Db_putval(1, hvdm_num_of_scheds, u);
  }
  Hvac_stop_all_timers();
}

void BM_hvac_algorithm_run(benchmark::State& st) {
  Configure(static_cast<int>(st.range(0)));
  for (auto _ : st) Hvac_cycle();
  st.counters["units"] = static_cast<double>(st.range(0));
  // 7: the fans run, so the whole own-control sequence was timed.
  st.counters["fan_status"] = Db_getval(hvac_fan_status, 1);
}
BENCHMARK(BM_hvac_algorithm_run)->Arg(1)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace
