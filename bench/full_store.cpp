// A full store: racks 1..5 with one suction group each of nine compressors
// and forty circuits of every type, every condenser style, subcoolers, heat
// reclaim and leak detectors, board points allocated up to the unit's limits
// (255 analog, 255 digital, 120 node points). BM_full_store_pass reports the
// average pass (default sub-cycle intervals) and the pass running every
// sub-cycle, each as a ratio to the same store with the equipment routines
// left out (walks and sub-cycles only), all measured in the same run.
// BM_full_store_day runs a simulated day through the host loop and reports
// the unit time per wall second and per CPU second, and a digest of the
// day's results.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "refr_bench_host.h"

namespace {

constexpr int RACKS = 5, COMPRESSORS = 9, CIRCUITS = 40, CIRCUIT_TYPES = 7;

// Address codes, point 1..8 of board n.
int Addr(int n) { return 200 + 100 * ((n - 1) % 8 + 1) + (n - 1) / 8 + 1; }

struct counts {
  int analog = 0, digital = 0, node = 0;
};

// Allocated board points of point types first..last.
int Allocated(int first, int last) {
  int total = 0;
  for (int t = first; t <= last; t++) {
    uint8_t list[256] = {};
    Db_getbp(list, t, "");
    total += list[0];
  }
  return total;
}
counts Allocated() {
  counts c;
  c.digital = Allocated(0, 1);
  c.analog = Allocated(2, 3);
  c.node = Allocated(4, 16);
  return c;
}

// Allocates the board point of a map element and gives it an address; a
// full board-point table refuses further points.
template <class... I>
void Point(int32_t addr_pnum, int* n, int limit, int32_t map, I... ix) {
  if (*n >= limit) return;
  if (Db_putval(BP_ALLOC, map, ix...) != DB_AOK) return;
  Db_putval(Addr(*n + 1), addr_pnum, map, ix...);
  ++*n;
}

// A node point: its address is the node address.
template <class... I>
void Node_point(int32_t addr_pnum, int* n, int32_t map, I... ix) {
  if (*n >= 120 || Db_putval(BP_ALLOC, map, ix...) != DB_AOK) return;
  Db_putval(1 + *n, addr_pnum, map, ix...);
  ++*n;
}

counts Configure_full_store(int algo, int circ, int cond) {
  Refr_bench_fresh_database();
  counts n;
  for (int r = 1; r <= RACKS; r++) {
    const int g = r;
    Db_putval(1, refr_rack_exists, r);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, r);
    Db_putval(g, refr_sctn_grp_index, r, 1);
    Db_putval(COMPRESSORS, rfcp_num_of_comp, g);
    Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfsg_sctn_psi, g);
    for (int k = 1; k <= COMPRESSORS; k++)
      Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfcp_outp, g, k);
    Db_putval(CIRCUITS, rfct_num_of_circuits, g);
    for (int c = 1; c <= CIRCUITS; c++) Db_putval((c - 1) % CIRCUIT_TYPES, rfct_type, g, c);
    // Condenser styles 1 air, 2 evaporative, 3 water-cooled, then air again.
    Db_putval(r <= 3 ? r : 1, rfcd_cond_style, r);
    Db_putval(8, rfcd_num_of_fans, r);
    Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfcd_dsch_psi, r);
    for (int f = 1; f <= 8; f++) Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfcd_fan_outp, r, f);
    Db_putval(2, rfhr_num_of_stages, r);
    for (int s = 1; s <= 2; s++) Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfhr_outp, r, s);
  }
  Db_putval(5, rfsc_num_of_subc);
  for (int s = 1; s <= 5; s++) {
    Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfsc_temp, s);
    Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfsc_outp, s, 1);
  }
  Db_putval(8, glob_leak_number_of_detectors);
  for (int d = 1; d <= 8; d++) {
    Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, glob_leak_detect, d);
    Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, glob_leak_alarm_relay, d);
  }
  // Circuits: the own circuits' case temperatures, solenoids and defrost
  // relays, and one controller per controller circuit, up to the limits.
  for (int g = 1; g <= RACKS; g++) {
    for (int c = 1; c <= CIRCUITS; c++) {
      switch ((c - 1) % CIRCUIT_TYPES) {
        case 0:
          Db_putval(1, rfct_num_of_sensors_per_circ, g, c);
          Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfct_case_temp, g, c, 1);
          Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfct_temp_cntl, g, c);
          Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfct_defr, g, c);
          break;
        case 2: Node_point(dbsy_octl_zmx_bdpt_num, &n.node, rfzmx_addr, g, c, 1); break;
        case 4: Node_point(dbsy_octl_dm_bdpt_num, &n.node, rfdm_addr, g, c, 1); break;
        case 5: Node_point(dbsy_octl_dc_bdpt_num, &n.node, rfdc_addr, g, c, 1); break;
        case 6: Node_point(dbsy_octl_gn_bdpt_num, &n.node, rfgn_addr, g, c, 1); break;
        default: break;
      }
    }
  }
  // The rest of the tables: more case sensors and the compressors' proofs
  // and defrost-termination inputs.
  for (int k = 2; k <= 15; k++)
    for (int g = 1; g <= RACKS; g++)
      for (int c = 1; c <= CIRCUITS; c += CIRCUIT_TYPES) {
        const int before = n.analog;
        Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfct_case_temp, g, c, k);
        if (n.analog > before) Db_putval(k, rfct_num_of_sensors_per_circ, g, c);
      }
  for (int g = 1; g <= RACKS; g++)
    for (int k = 1; k <= COMPRESSORS; k++)
      Point(dbsy_digi_oi_bdpt_num, &n.digital, 255, rfcp_inp, g, k);
  for (int k = 1; k <= 15; k++)
    for (int g = 1; g <= RACKS; g++)
      for (int c = 1; c <= CIRCUITS; c += CIRCUIT_TYPES)
        Point(dbsy_digi_oi_bdpt_num, &n.digital, 255, rfct_digi_defr_term, g, c, k);
  Db_putval(1, rfcp_cope_oil_enabled);
  Db_putval(algo, syst_refr_algo_interval);
  Db_putval(circ, syst_circ_algo_interval);
  Db_putval(cond, syst_cond_algo_interval);
  Db_putval(100, refr_rebuild_patterns);
  Db_putval(RACKS, refr_num_of_racks);
  Refr_bench_start();
  return Allocated();
}

// Seconds per pass over n passes.
double Pass_time(int n, bool empty) {
  refr_equipment_empty = empty;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) Refr_cycle();
  const auto t1 = std::chrono::steady_clock::now();
  refr_equipment_empty = false;
  return std::chrono::duration<double>(t1 - t0).count() / n;
}

void BM_full_store_pass(benchmark::State& st) {
  constexpr int PASSES = 3000;
  double average = 0, every = 0, empty_average = 0, empty_every = 0;
  counts n;
  for (auto _ : st) {
    n = Configure_full_store(5, 15, 1);
    average = Pass_time(PASSES, false);
    empty_average = Pass_time(PASSES, true);
    Configure_full_store(1, 1, 1);
    every = Pass_time(PASSES, false);
    empty_every = Pass_time(PASSES, true);
  }
  st.counters["analog_points"] = n.analog;
  st.counters["digital_points"] = n.digital;
  st.counters["node_points"] = n.node;
  st.counters["average_pass_us"] = average * 1e6;
  st.counters["every_subcycle_pass_us"] = every * 1e6;
  st.counters["average_ratio"] = average / empty_average;
  st.counters["every_subcycle_ratio"] = every / empty_every;
}
BENCHMARK(BM_full_store_pass)->Unit(benchmark::kMillisecond)->Iterations(1);

// FNV-1a of bytes, continuing from h.
uint32_t Fnv(uint32_t h, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
  return h;
}

double Cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The region's bytes without the program's build time (syst_software_time),
// so two builds of one tree give the same digest whenever they were built.
uint32_t Fnv_region(uint32_t h) {
  const size_t region = static_cast<size_t>(db_image - db_region) + db_image_size;
  const parm_def* d = Db_parm_def(syst_software_time);
  const size_t at = d ? static_cast<size_t>(db_image - db_region) + d->storage : region;
  const size_t end = d && at + d->esize <= region ? at + d->esize : region;
  h = Fnv(h, db_region, at < region ? at : region);
  return Fnv(h, db_region + end, region - end);
}

// The day's results: the whole database region (values, alarms, counters)
// and the log written during the day, as one digest that a change of the
// passes must leave as it was.
void BM_full_store_day(benchmark::State& st) {
  Configure_full_store(5, 15, 1);
  double unit_s = 0, wall_s = 0, cpu_s = 0;
  uint32_t digest = 2166136261u;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Cpu_seconds();
    Run_message_loop_for(86400u * 1000u);
    const double c1 = Cpu_seconds();
    const auto t1 = std::chrono::steady_clock::now();
    unit_s += 86400;
    wall_s += std::chrono::duration<double>(t1 - t0).count();
    cpu_s += c1 - c0;
    const std::string log = Log_capture_take();
    digest = Fnv(digest, reinterpret_cast<const uint8_t*>(log.data()), log.size());
    digest = Fnv_region(digest);
  }
  st.counters["unit_per_wall"] = wall_s > 0 ? unit_s / wall_s : 0;
  st.counters["unit_per_cpu"] = cpu_s > 0 ? unit_s / cpu_s : 0;
  // Exact as a counter (below 2^53); compare it across changes of the passes.
  st.counters["day_digest"] = static_cast<double>(digest);
}
BENCHMARK(BM_full_store_day)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
