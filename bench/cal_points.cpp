// Cost of the calculated points: one evaluation of a 13-line formula (inputs,
// arithmetic, logic, min/max/avg and result lines) beside the same
// computation as a plain expression with the same rounding (counter
// "x_plain"), and one scheduler run with all 96 points and 112 outputs
// pending.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "control/calc/cal_eval.h"
#include "slib/tasks.h"

namespace {

// Unpacked form of one formula line; Pack turns it into the byte layout the evaluator reads.
// Inputs are in tenths, so 253 stands for 25.3, and a negative operand names a calculated point,
// as -96 does for point 96.
struct line {
  uint8_t code, type;
  int16_t operand;
  uint8_t b4, b5, b6, b7;
};

// 25.3 and 4.1, calculated point 96, their product, (product + point) /
// first, min, max, average, a comparison, a separator and three result lines.
const line kFormula[CAL_LINE_COUNT] = {
    {101, 101, 253, 0, 0, 0, 0},
    {101, 101, 41, 0, 0, 0, 0},
    {77, 7, -96, 0, 0, 0, 0},
    {131, 131, 181, 247, 202, 0, 0},
    {131, 131, 184, 245, 203, 248, 201},
    {124, 0, 181, 202, 203, 204, 0},
    {125, 0, 181, 202, 203, 205, 0},
    {126, 0, 184, 205, 206, 207, 0},
    {133, 133, 188, 238, 206, 0, 0},
    {140, 0, 0, 0, 0, 0, 0},
    {158, 0, 189, 0, 0, 0, 0},
    {154, 0, 195, 0, 0, 0, 0},
    {144, 144, 195, 0, 0, 0, 0},
};

// Writes each line field by field at a stride of CAL_LINE_SIZE, so padding in the struct cannot
// shift the layout. The caller provides n * CAL_LINE_SIZE bytes.
void Pack(uint8_t* out, const line* lines, int n) {
  for (int i = 0; i < n; ++i) {
    uint8_t* p = out + i * CAL_LINE_SIZE;
    p[0] = lines[i].code;
    p[1] = lines[i].type;
    // The operand is copied in the machine's own byte order, and memcpy needs no alignment of the
    // byte buffer.
    std::memcpy(p + 2, &lines[i].operand, 2);
    p[4] = lines[i].b4;
    p[5] = lines[i].b5;
    p[6] = lines[i].b6;
    p[7] = lines[i].b7;
  }
}

// Clears the database on the first call only, so configuration written by one benchmark is still
// there for the next. The value 123 put in point 96 is the c that Plain is given; the two results
// are comparable only while the point holds it.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench_cleared_db();
  unit_type = QX;
  Db_raw_put(cal_formula_units, 7, 96);
  Db_raw_put(cal_point_value, 123, 96);
  Db_raw_put(dbsy_point_status_cal, 1, 96);
}

// Drops one decimal digit, rounding halves away from zero: 15 gives 2 and -15 gives -2.
int64_t Div10(int64_t t) { return (t >= 0 ? t + 5 : t - 5) / 10; }

// The same computation written out.
int64_t Plain(int64_t a, int64_t b, int64_t c) {
  // The product of two values in tenths is in hundredths: 253 * 41 = 10373 becomes 1037, that is
  // 103.7.
  const int64_t l4 = Div10(a * b);
  // Scaling by 100 leaves one spare digit for the rounding: (1037 + 123) * 100 / 253 = 458, then
  // 46. A zero divisor passes the sum through undivided.
  const int64_t l5 = a != 0 ? Div10((l4 + c) * 100 / a) : l4 + c;
  const int64_t l6 = std::min(std::min(a, b), std::min(c, l4));
  const int64_t l7 = std::max(std::max(a, b), std::max(c, l5));
  // With 1037, 46, 41 and 253 the sum is 1377, and 13770 / 4 = 3442 rounds to 344.
  const int64_t l8 = Div10((l4 + l5 + l6 + l7) * 10 / 4);
  return l8 > l6 ? l8 : l4;
}

double plain_ns = 0;

void BM_plain_expression(benchmark::State& st) {
  // Volatile inputs keep the compiler from folding the whole expression into a constant.
  volatile int64_t a = 253, b = 41, c = 123;
  for (auto _ : st) benchmark::DoNotOptimize(Plain(a, b, c));
}
BENCHMARK(BM_plain_expression);

void BM_Cal_eval_formula(benchmark::State& st) {
  Setup();
  uint8_t f[CAL_LINE_COUNT * CAL_LINE_SIZE];
  Pack(f, kFormula, CAL_LINE_COUNT);
  cal_result r;
  for (auto _ : st) {
    Cal_eval_formula(f, &r);
    benchmark::DoNotOptimize(r);
  }
  st.counters["result"] = r.result;
  st.counters["plain_result"] = static_cast<double>(Plain(253, 41, 123));
  // The library may call this function several times with growing iteration counts; the plain time
  // is measured once and kept, zero meaning not yet measured.
  if (plain_ns == 0) {
    constexpr int kN = 1000000;
    volatile int64_t a = 253, b = 41, c = 123;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kN; ++i) benchmark::DoNotOptimize(Plain(a, b, c));
    plain_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        kN;
  }
  // An inverted rate is elapsed seconds over the value, here the time the plain expression would
  // need for as many iterations. With 1000 iterations in 50 us and 5 ns per plain pass it shows
  // 10.
  st.counters["x_plain"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * plain_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Cal_eval_formula);

// 96 points with the formula above (each reading the one before it), 64
// relays and 48 analog outputs configured, everything pending.
void BM_Cal_recalc_points_all_pending(benchmark::State& st) {
  Setup();
  const parm_def* fl = Db_parm_def(cal_formula_line);
  for (int n = 1; n <= CAL_POINTS; ++n) {
    line l[CAL_LINE_COUNT];
    std::memcpy(l, kFormula, sizeof l);
    // Point 1 has no predecessor and reads point 96, which closes the chain into a ring.
    l[2].operand = static_cast<int16_t>(n > 1 ? -(n - 1) : -96);
    Pack(Db_elem_ptr(fl, Db_elem_of(fl, n, 1)), l, CAL_LINE_COUNT);
    Db_raw_put(cal_formula_units, 7, n);
    Db_raw_put(cal_formula_style, 41, n);
  }
  Db_raw_put(mis_ro_count, 64);
  Db_raw_put(mis_vo_count, 48);
  for (int k = 1; k <= 64; ++k) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, 100 + k, k);
    Db_raw_put(mis_ro, k, k);
    Db_raw_put(mis_ro_oi_control_point, -k, k);
  }
  for (int k = 1; k <= 48; ++k) {
    Db_raw_put(dbsy_anlg_vo_bdpt_num, 100 + k, k);
    Db_raw_put(mis_vo, k, k);
    Db_raw_put(mis_vo_si_control_point, -k, k);
    Db_raw_put(mis_vo_si_lo_limit, 0, k);
    Db_raw_put(mis_vo_si_hi_limit, 1000, k);
  }
  // Identity order keeps each point behind the lower-numbered one its formula reads.
  for (int j = 1; j <= CAL_OBJECTS; ++j) Db_raw_put(cal_depend_order, j, j);
  uint8_t* pending = Db_elem_ptr(Db_parm_def(dbsy_calc_pt_pending), 0);
  for (auto _ : st) {
    // Marked again before each run, so no iteration depends on what the last one left pending; the
    // small memset is part of the measured time.
    std::memset(pending, 0xFF, 28);
    Cal_recalc_points();
  }
  st.counters["last_point"] = Db_raw_get(cal_point_value, CAL_POINTS);
}
BENCHMARK(BM_Cal_recalc_points_all_pending);

}  // namespace
