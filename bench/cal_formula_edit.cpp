// A formula-line edit with 96 configured formulas: the write of one line is
// an insert or a delete on the formula of point 60, with the renumbering, the
// check, the tidy walk, the style and the rebuild of the runtime tables it
// brings. Counter "x_rebuild": the edit's time over Db_rebuild_io_tables
// alone on the same database (the edit can cost no less than one rebuild);
// "style", "line2" and "inputs" show the state it leaves (44, Average; code
// 75 back on line 2; the four point operands kept).
#include <benchmark/benchmark.h>

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/cal_formula.h"
#include "Database/pnums.h"
#include "bench/bench_display.h"
#include "bench/cleared_db.h"

namespace {

constexpr int32_t EDITED = 60;

void Line(uint8_t* l, int code, int16_t word = 0, int b4 = 0, int b5 = 0, int b6 = 0) {
  std::memset(l, 0, 8);
  l[0] = static_cast<uint8_t>(code);
  std::memcpy(l + 2, &word, 2);
  l[4] = static_cast<uint8_t>(b4);
  l[5] = static_cast<uint8_t>(b5);
  l[6] = static_cast<uint8_t>(b6);
}

// Digital inputs 1..255 and analog inputs 1..255 on boards; 48 digital and
// 48 analog formulas, each reading four inputs of its kind (one of them a
// lower formula of the same kind, so the dependency walk follows chains),
// combining them above the separator and giving the result below it.
void Configure() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_cleared_db();
  for (int32_t j = 1; j <= 255; ++j) {
    const int32_t node = (j - 1) / 8 % 99 + 1, point = (j - 1) % 8 + 1;
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * point + node, j);
    Db_raw_put(dbsy_anlg_si_bdpt_num, 29000 + 100 * point + node, j);
  }
  Db_rebuild_io_tables();
  const parm_def* fl = Db_parm_def(cal_formula_line);
  for (int32_t p = 1; p <= 96; ++p) {
    const bool digital = p <= 48;
    const int first = digital ? 1 : 49;
    Db_raw_put(cal_formula_units, digital ? 2 : 5, p);
    uint8_t* f = Db_elem_ptr(fl, (p - 1) * 13);
    for (int k = 0; k < 13; ++k) Line(f + 8 * k, 0);
    for (int k = 0; k < 4; ++k) {
      const int16_t ref = k == 3 && p > first ? static_cast<int16_t>(-(p - 1))
                                              : static_cast<int16_t>(1 + (p * 4 + k) % 255);
      Line(f + 8 * k, digital ? 72 : 75, ref);
    }
    if (digital) Line(f + 32, 133, 181, 221, 202);
    else Line(f + 32, 126, 181, 202, 203, 204);
    Line(f + 40, 140);
    Line(f + 48, digital ? 145 : 155, digital ? 185 : 195);
    Cal_check_formula(p);
  }
  Db_rebuild_io_tables();
  // One write through the hook sets the style and status of the edited point.
  uint8_t first_line[8];
  std::memcpy(first_line, Db_elem_ptr(fl, (EDITED - 1) * 13), 8);
  const db_arg ix[2] = {EDITED, 1};
  Db_put_engine(OP_FORCEVAL, FORM_RAW, first_line, cal_formula_line, ix, 2);
}

int Write_line2(int code) {
  uint8_t l[8];
  std::memcpy(l, Db_elem_ptr(Db_parm_def(cal_formula_line), (EDITED - 1) * 13 + 1), 8);
  l[0] = static_cast<uint8_t>(code);
  return Db_puta(l, cal_formula_line, EDITED, 2);
}

void BM_FormulaLineEdit(benchmark::State& st) {
  Configure();
  double edit_ns = 0;
  int64_t edits = 0;
  for (auto _ : st) {
    // An insert before line 2 and the delete of the placeholder it leaves.
    for (int code : {62, 61}) {
      const double t0 = Bench_cpu_ns();
      const int r = Write_line2(code);
      edit_ns += Bench_cpu_ns() - t0;
      ++edits;
      if (r != DB_AOK) {
        st.SkipWithError("formula edit refused");
        return;
      }
    }
  }
  edit_ns /= static_cast<double>(edits);
  st.counters["style"] = Db_getval(cal_formula_style, EDITED);
  const uint8_t* f = Db_elem_ptr(Db_parm_def(cal_formula_line), (EDITED - 1) * 13);
  st.counters["line2"] = f[8];
  int inputs = 0;  // point operands the check kept
  for (int k = 0; k < 4; ++k) inputs += f[8 * k + 2] != 0 || f[8 * k + 3] != 0;
  st.counters["inputs"] = inputs;

  constexpr int rounds = 200;
  const double t0 = Bench_cpu_ns();
  for (int i = 0; i < rounds; ++i) Db_rebuild_io_tables();
  const double rebuild_ns = (Bench_cpu_ns() - t0) / rounds;
  st.counters["edit_ns"] = edit_ns;
  st.counters["rebuild_ns"] = rebuild_ns;
  st.counters["x_rebuild"] = edit_ns / rebuild_ns;
}
BENCHMARK(BM_FormulaLineEdit);

}  // namespace
