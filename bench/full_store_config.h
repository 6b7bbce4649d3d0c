// A full store: racks 1..5 with one suction group each of nine compressors
// and forty circuits of every type, every condenser style, subcoolers, heat
// reclaim and leak detectors, board points allocated up to the unit's limits
// (255 analog, 255 digital, 120 node points): the largest configuration the
// benchmarks run (bench_full_store) and upload (bench_link).
#pragma once
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"

namespace full_store {

constexpr int CIRCUIT_TYPES = 7;

// Address codes, point 1..8 of board n.
inline int Addr(int n) { return 200 + 100 * ((n - 1) % 8 + 1) + (n - 1) / 8 + 1; }

struct counts {
  int analog = 0, digital = 0, node = 0;
};

// Allocated board points of point types first..last.
inline int Allocated(int first, int last) {
  int total = 0;
  for (int t = first; t <= last; t++) {
    uint8_t list[256] = {};
    Db_getbp(list, Pt_of_row(t), "");
    total += list[0];
  }
  return total;
}
inline counts Allocated() {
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

// Configures the store in the database in use; the points allocated.
inline counts Configure_full_store_equipment(int algo, int circ, int cond) {
  counts n;
  for (int r = 1; r <= DIM_RK; r++) {
    const int g = r;
    Db_putval(1, refr_rack_exists, r);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, r);
    Db_putval(g, refr_sctn_grp_index, r, 1);
    Db_putval(DIM_CP, rfcp_num_of_comp, g);
    Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfsg_sctn_psi, g);
    for (int k = 1; k <= DIM_CP; k++)
      Point(dbsy_digi_ro_bdpt_num, &n.digital, 255, rfcp_outp, g, k);
    Db_putval(DIM_CT, rfct_num_of_circuits, g);
    for (int c = 1; c <= DIM_CT; c++) Db_putval((c - 1) % CIRCUIT_TYPES, rfct_type, g, c);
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
  for (int g = 1; g <= DIM_RK; g++) {
    for (int c = 1; c <= DIM_CT; c++) {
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
    for (int g = 1; g <= DIM_RK; g++)
      for (int c = 1; c <= DIM_CT; c += CIRCUIT_TYPES) {
        const int before = n.analog;
        Point(dbsy_anlg_si_bdpt_num, &n.analog, 255, rfct_case_temp, g, c, k);
        if (n.analog > before) Db_putval(k, rfct_num_of_sensors_per_circ, g, c);
      }
  for (int g = 1; g <= DIM_RK; g++)
    for (int k = 1; k <= DIM_CP; k++) Point(dbsy_digi_oi_bdpt_num, &n.digital, 255, rfcp_inp, g, k);
  for (int k = 1; k <= 15; k++)
    for (int g = 1; g <= DIM_RK; g++)
      for (int c = 1; c <= DIM_CT; c += CIRCUIT_TYPES)
        Point(dbsy_digi_oi_bdpt_num, &n.digital, 255, rfct_digi_defr_term, g, c, k);
  Db_putval(1, rfcp_cope_oil_enabled);
  Db_putval(algo, syst_refr_algo_interval);
  Db_putval(circ, syst_circ_algo_interval);
  Db_putval(cond, syst_cond_algo_interval);
  Db_putval(100, refr_rebuild_patterns);
  Db_putval(DIM_RK, refr_num_of_racks);
  return Allocated();
}

}  // namespace full_store
