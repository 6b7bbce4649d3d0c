// Cost of the rebuild of the runtime tables (board-point maps and counts and
// the dependency tables) with every board point configured (255 analog, 255
// digital, 120 node) and 96 formulas, against one plain pass that reads the
// same address codes and formula lines and clears the same tables. The
// rebuild reports its ratio to the plain pass (counter "x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <initializer_list>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"

namespace {

const parm_def* def(int32_t pnum) { return Db_parm_def(pnum); }

// A full configuration: digital points 1..48 and analog points 1..48 are the
// board points of the 96 calculated points; the others sit on controller
// boards and I/O modules; node points 1..120 on nodes of every node type.
// Formula p reads up to eight inputs of its kind, some of them driven by
// lower-numbered formulas, so the walk follows chains.
void configure() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_cleared_db();
  for (int32_t j = 1; j <= 255; ++j) {
    const int32_t node = (j - 1) / 8 % 99 + 1, point = (j - 1) % 8 + 1;
    Db_raw_put(dbsy_digi_oi_bdpt_num, j <= 48 ? 65000 + j : 200 + 100 * point + node, j);
    Db_raw_put(dbsy_anlg_si_bdpt_num, j <= 48 ? 65048 + j : 29000 + 100 * point + node, j);
  }
  for (int32_t j = 1; j <= 120; ++j) Db_raw_put(4705 + (j - 1) % 13, (j - 1) / 13 + 1, j);
  const parm_def* fl = def(cal_formula_line);
  for (int32_t p = 1; p <= 96; ++p) {
    const bool digital = p <= 48;
    Db_raw_put(cal_formula_units, digital ? 2 : 5, p);
    for (int line = 0; line < 8; ++line) {
      uint8_t* l = Db_elem_ptr(fl, (p - 1) * 13 + line);
      std::memset(l, 0, 8);
      l[0] = digital ? 72 : 75;
      const int base = digital ? 0 : 48;
      // Odd lines read a lower formula's board point, even ones a physical input.
      int16_t ref = line % 2 && p - base > 1
                        ? static_cast<int16_t>((p - base - 1 + line) % (p - base - 1) + 1)
                        : static_cast<int16_t>(49 + (p * 8 + line) % 200);
      std::memcpy(l + 2, &ref, 2);
    }
    Db_elem_ptr(fl, (p - 1) * 13 + 8)[0] = 140;
  }
}

// One plain pass: every address code and formula line read, every output
// table cleared.
void plain_pass() {
  uint32_t sum = 0;
  for (int t = 0; t <= 16; ++t) {
    const parm_def* a = def(bptype_defs[t].pnum[0]);
    for (int32_t j = 0; j < Db_elem_count(a); ++j) sum += static_cast<uint32_t>(Db_load_int(a, j));
  }
  const parm_def* fl = def(cal_formula_line);
  const uint8_t* f = Db_elem_ptr(fl, 0);
  for (int32_t i = 0; i < Db_elem_count(fl) * fl->esize; ++i) sum += f[i];
  for (int32_t pnum :
       {dbsy_rco_bp_index,     dbsy_ctl_bp_index,        dbsy_cal_bp_index,
        dbsy_cal_node_type,    dbsy_board_count,         dbsy_module_list,
        dbsy_point_count,      dbsy_point_count_mod,     dbsy_point_list,
        dbsy_point_info,       dbsy_nclass_ntype,        dbsy_nclass_iotyp,
        dbsy_calc_pt_pending,  cal_depend_order,         cal_depend_per_calpt,
        cal_recalc_per_calpt,  cal_depend_per_bpidx,     cal_recalc_per_bpidx,
        cal_recalc_per_minute, cal_recalc_per_status_bd, cal_recalc_per_status_mod}) {
    const parm_def* pd = def(pnum);
    std::memset(Db_elem_ptr(pd, 0), 0, static_cast<size_t>(Db_elem_count(pd)) * pd->esize);
  }
  for (int t = 0; t <= 16; ++t) {
    const parm_def* m = def(bptype_defs[t].pnum[4]);
    std::memset(Db_elem_ptr(m, 0), 0, static_cast<size_t>(Db_elem_count(m)) * m->esize);
  }
  benchmark::DoNotOptimize(sum);
}

double plain_ns = 0;

void measure_plain() {
  if (plain_ns > 0) return;
  constexpr int kN = 2000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kN; ++i) plain_pass();
  const auto t1 = std::chrono::steady_clock::now();
  plain_ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / kN;
}

void BM_plain_pass(benchmark::State& st) {
  configure();
  for (auto _ : st) plain_pass();
}
BENCHMARK(BM_plain_pass);

void BM_Db_rebuild_io_tables(benchmark::State& st) {
  configure();
  for (auto _ : st) Db_rebuild_io_tables();
  st.counters["listed"] = 0;
  static const uint8_t none[8] = {};
  for (int32_t n = 0; n < BP_LIST_MAX; ++n)
    if (std::memcmp(Db_elem_ptr(def(dbsy_point_list), n), none, 8) != 0) st.counters["listed"] += 1;
  st.counters["order_last"] = Db_raw_get(cal_depend_order, 96);
  measure_plain();
  st.counters["ns_plain"] = plain_ns;
  st.counters["x_plain"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * plain_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Db_rebuild_io_tables);

}  // namespace
