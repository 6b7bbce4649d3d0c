// Cost of the air handlers' stage machines: one algorithm run over 45 fully
// configured own-control units (six cooling, four heat-reclaim and five aux
// stages with relays and proofs, a variable-speed fan, five sensors of each
// kind) beside a plain loop doing the same reads and writes on arrays, and a
// day of one-second passes as unit seconds per wall second.
#include <benchmark/benchmark.h>

#include <array>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "cleared_db.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_timers.h"

namespace {

constexpr int UNITS = 45;
// The store has 255 analog and 255 digital points: units with the same zone
// temperature share their sensors, and every seventh unit shares its relays
// and proofs (the cost of a run is the same).
constexpr int ZONE_GROUPS = 12, RELAY_GROUPS = 7;
int next_analog = 1, next_digital = 1;

int New_point(int32_t code_pnum) {
  int& next = code_pnum == dbsy_anlg_si_bdpt_num || code_pnum == dbsy_anlg_vo_bdpt_num
                  ? next_analog
                  : next_digital;
  const int b = next++;
  Db_raw_put(code_pnum, 1000 + b, b);
  return b;
}
void Map(int32_t map, int b, int u, int i = 1) { Db_raw_put(map, b, u, i); }
int Analog(float v) {
  const int b = New_point(dbsy_anlg_si_bdpt_num);
  Db_putfval(v, anlg_current_value, IDX_BPINDEX, b);
  return b;
}
int Input_on() {
  const int b = New_point(dbsy_digi_oi_bdpt_num);
  Db_raw_put(digi_current_value, 1, b);
  return b;
}

// Zone temperatures spread around the targets, so some units cool, some
// heat and some rest.
float Zone(int u) { return 66.0f + static_cast<float>(u % ZONE_GROUPS); }

void Configure(int interval) {
  Bench_cleared_db();
  next_analog = next_digital = 1;
  Db_putval(UNITS, hvac_num_of_ahu);
  Db_putval(interval, syst_hvac_algo_interval);
  for (int s = 1; s <= 5; s++) Map(glob_inside_humidity, Analog(45.0f), s);
  int zone[ZONE_GROUPS][6], ret[6], sup[6];
  for (int g = 0; g < ZONE_GROUPS; g++)
    for (int s = 1; s <= 5; s++) zone[g][s] = Analog(Zone(g));
  for (int s = 1; s <= 5; s++) {
    ret[s] = Analog(72.0f);
    sup[s] = Analog(60.0f);
  }
  const int speed = New_point(dbsy_anlg_vo_bdpt_num);
  struct relays {
    int fan, run, inv_proof, cool[7], cool_in[7], htrm[5], htrm_in[5], aux[6], aux_in[6];
  } r[RELAY_GROUPS];
  for (relays& g : r) {
    g.fan = New_point(dbsy_digi_ro_bdpt_num);
    g.run = New_point(dbsy_digi_ro_bdpt_num);
    g.inv_proof = Input_on();
    for (int s = 1; s <= 6; s++)
      g.cool[s] = New_point(dbsy_digi_ro_bdpt_num), g.cool_in[s] = Input_on();
    for (int s = 1; s <= 4; s++)
      g.htrm[s] = New_point(dbsy_digi_ro_bdpt_num), g.htrm_in[s] = Input_on();
    for (int s = 1; s <= 5; s++)
      g.aux[s] = New_point(dbsy_digi_ro_bdpt_num), g.aux_in[s] = Input_on();
  }
  for (int u = 1; u <= UNITS; u++) {
    const relays& g = r[u % RELAY_GROUPS];
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval(1, hvac_cntl_mthd, u);
    Db_putval(4, hvac_status, u);
    Db_putval(0, hvfn_cntl_during_store_hrs, u);
    Db_putval(0, hvfn_cntl_during_off_hrs, u);
    Db_putval(FAN_VARIABLE_VO, hvfn_fan_type, u);
    Map(hvfn_outp, g.fan, u);
    Map(hvfn_inv_run, g.run, u);
    Map(hvfn_inv_proof, g.inv_proof, u);
    Map(hvfn_inv_speed, speed, u);
    for (int32_t count : {hvac_num_zone_sensors, hvac_num_retn_sensors, hvac_num_supp_sensors,
                          hvac_num_humi_sensors})
      Db_putval(5, count, u);
    Db_putval(2, hvac_cool_cntl_method, u);
    Db_putval(2, hvac_heat_cntl_method, u);
    for (int s = 1; s <= 5; s++) {
      Map(hvac_zone_temp, zone[u % ZONE_GROUPS][s], u, s);
      Map(hvac_return_air_snsr, ret[s], u, s);
      Map(hvac_supply_air_snsr, sup[s], u, s);
    }
    Db_putval(6, hvcl_num_of_cool_stages, u);
    Db_putval(4, hvht_num_of_htrm_stages, u);
    Db_putval(5, hvht_num_of_aux_heat_stages, u);
    Db_putval(1, hvht_aux_type, u);
    Db_putval(1, hvdh_type, u);
    for (int s = 1; s <= 6; s++) {
      Map(hvcl_cool_stages_outp, g.cool[s], u, s);
      Map(hvcl_cool_stages_inp, g.cool_in[s], u, s);
    }
    for (int s = 1; s <= 4; s++) {
      Map(hvht_htrm_stages, g.htrm[s], u, s);
      Map(hvht_htrm_inp, g.htrm_in[s], u, s);
    }
    for (int s = 1; s <= 5; s++) {
      Map(hvht_aux_heat_stages, g.aux[s], u, s);
      Map(hvht_aux_heat_inp, g.aux_in[s], u, s);
    }
  }
  Hvac_stop_all_timers();
  // Let the stages reach their working statuses first.
  for (int i = 0; i < 600; i++) Hvac_cycle();
}

void BM_hvac_stages_run(benchmark::State& st) {
  Configure(1);
  for (auto _ : st) Hvac_cycle();
  // Stages running at the end: the stage machines were busy, not idle.
  int on = 0;
  for (int u = 1; u <= UNITS; u++) {
    for (int s = 1; s <= 6; s++) on += Db_getval(hvac_cool_status, u, s) == 5;
    for (int s = 1; s <= 4; s++) on += Db_getval(hvac_heat_status, u, s) == 7;
    for (int s = 1; s <= 5; s++) on += Db_getval(hvac_aux_heat_status, u, s) == 7;
  }
  st.counters["stages_on"] = on;
}
BENCHMARK(BM_hvac_stages_run)->Unit(benchmark::kMicrosecond);

// The same shape of work on plain arrays: each unit combines its fifteen
// sensors, then each of its fifteen stages reads its status, target, proof
// and countdowns, decides, and writes its status and relay.
struct plain_unit {
  std::array<float, 15> sensors;
  std::array<int32_t, 15> status, relay, proof;
  std::array<float, 15> target;
  std::array<uint32_t, 15> pre, post;
};
std::array<plain_unit, UNITS + 1> plain;

void BM_hvac_stages_plain(benchmark::State& st) {
  for (int u = 1; u <= UNITS; u++) {
    plain_unit& p = plain[u];
    p.sensors.fill(Zone(u));
    p.status.fill(8);
    p.proof.fill(1);
    p.target.fill(72.0f);
    p.pre.fill(60);
    p.post.fill(60);
  }
  for (auto _ : st) {
    for (int u = 1; u <= UNITS; u++) {
      plain_unit& p = plain[u];
      float sum = 0;
      for (float v : p.sensors) sum += v;
      const float t = sum / 15.0f;
      for (size_t s = 0; s < 15; s++) {
        if (p.pre[s] > 0) p.pre[s]--;
        if (p.post[s] > 0) p.post[s]--;
        const bool want = s < 6 ? t >= p.target[s] + 1.0f : t <= p.target[s] - 1.0f;
        int32_t stt = p.status[s];
        if (want && p.pre[s] == 0) stt = p.proof[s] ? 5 : 7;
        else if (!want && p.post[s] == 0) stt = 8;
        p.status[s] = stt;
        p.relay[s] = stt == 5 || stt == 7;
      }
    }
    benchmark::DoNotOptimize(plain);
  }
}
BENCHMARK(BM_hvac_stages_plain)->Unit(benchmark::kMicrosecond);

// A day of one-second passes with the algorithm every 3 s, as a rate of unit
// seconds per wall second.
void BM_hvac_stages_day(benchmark::State& st) {
  Configure(3);
  for (auto _ : st)
    for (int s = 0; s < 86400; s++) Hvac_cycle();
  st.counters["unit_s_per_wall_s"] = benchmark::Counter(
      86400.0 * static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_hvac_stages_day)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
