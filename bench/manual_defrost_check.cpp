// The concurrency check of a manual defrost on a full rack: five groups of
// 40 circuits, each with four electric defrosts a day. Against it, a plain
// pass that reads as many start times (counter "x_plain").
#include <benchmark/benchmark.h>

#include <chrono>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/manual_defrost.h"
#include "bench/cleared_db.h"

namespace {

constexpr int32_t DEFROSTS = 4;

void Rack() {
  Bench_cleared_db();
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, DIM_SG, 1);
  for (int32_t g = 1; g <= DIM_SG; ++g) {
    // Slot g of rack 1 holds group g, so the circuits stored under g below belong to this rack.
    Db_raw_put(refr_sctn_grp_index, g, 1, g);
    Db_raw_put(rfct_num_of_circuits, DIM_CT, g);
    Db_raw_put(rfct_defr_auto_sched_enable, 1, g);
    Db_raw_put(rfct_defr_auto_sched_max, 250, g);
    for (int32_t c = 1; c <= DIM_CT; ++c) {
      Db_raw_put(rfct_type, 0, g, c);
      Db_raw_put(rfct_defr_type, 4, g, c);
      Db_raw_put(rfct_defr_num_per_day, DEFROSTS, g, c);
      Db_raw_put(rfct_defr_interval, 30, g, c);
      // The start times leave out g, so circuit 3 starts at 3, 603 and so on in every group, 1
      // after circuit 2.
      for (int32_t k = 1; k <= DEFROSTS; ++k)
        Db_raw_put(rfct_defr_start_time, (k - 1) * 600 + c, g, c, k);
    }
  }
  Db_raw_put(rfct_manual_defr_interval, 60, 1, 1);
}

// The reads the check makes, without the counting.
int64_t Plain_reads() {
  int64_t sum = 0;
  for (int32_t g = 1; g <= DIM_SG; ++g)
    for (int32_t c = 1; c <= DIM_CT; ++c) {
      // Four settings and four start times make 8 reads a circuit, 1600 for 5 groups of 40.
      sum += Db_getval(rfct_type, g, c) + Db_getval(rfct_defr_type, g, c) +
             Db_getval(rfct_defr_num_per_day, g, c) + Db_getval(rfct_defr_interval, g, c);
      for (int32_t k = 1; k <= DEFROSTS; ++k) sum += Db_getval(rfct_defr_start_time, g, c, k);
    }
  return sum;
}

// The clock is read only before and after all the rounds, which spreads its cost over them; rounds
// must be above zero.
double Ns_of(void (*f)(), int rounds) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
         rounds;
}

// One slot per minute of the day, at file scope because Check can take no arguments if it is to
// fit Ns_of.
uint16_t counts[MINUTES_PER_DAY];
void Check() { benchmark::DoNotOptimize(Defrost_limit_exceeded(1, 1, 1, counts)); }
void Plain() { benchmark::DoNotOptimize(Plain_reads()); }

void BM_manual_defrost_check_full_rack(benchmark::State& st) {
  Rack();
  for (auto _ : st) Check();
  // Both sides get their own 20 rounds, so the ratio does not depend on the iteration count the
  // library chose.
  const double check_ns = Ns_of(Check, 20);
  st.counters["x_plain"] = check_ns / Ns_of(Plain, 20);
}
BENCHMARK(BM_manual_defrost_check_full_rack)->Unit(benchmark::kMicrosecond);

}  // namespace
