// Cost of the get and put engines against plain array access to the same
// bytes, on a cleared database image (heap records in use): Db_getval /
// Db_putval of a scalar and of an element of a 3-index parameter kept in the
// heap with a change stamp, and Db_putval of a 3-index board-point map
// element (its value-type hook runs). Each engine benchmark reports its ratio
// to the plain access (counter "x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "slib/monitor.h"

namespace {

constexpr int32_t kScalar = refr_large_pattern_step;  // u8, no hook
constexpr int32_t k3d = rfct_soft_alarm_override;     // u8 [5][40][15] 0..3, heap, stamped
constexpr int32_t kMap = rfcp_unld;                   // u8 [5][9][4] map, value-type hook

// Element (x, 5, 3) of each, x = 0..3; each put changes the element.
int at_3d(int x) { return (x * 40 + 4) * 15 + 2; }
int at_map(int x) { return (x * 9 + 4) * 4 + 2; }

void open_db() {
  static bool open = false;
  if (!open) Bench_cleared_db();
  open = true;
}

template <class F>
double ns_per_op(F f) {
  constexpr int kN = 20000000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kN; ++i) f(i);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kN;
}

uint8_t* elem(int32_t pnum) { return db_image + parm_defs[Db_pidx(pnum)].storage; }

// Nanoseconds per operation of plain access which (scalar get, scalar put, 3d
// get, 3d put, map put), measured right after the engine's loop so both see
// the same machine (a shared machine's speed moves between benchmarks).
double plain_ns(int which) {
  open_db();
  volatile uint8_t* s = elem(kScalar);
  volatile uint8_t* a = elem(k3d);
  volatile uint8_t* m = elem(kMap);
  switch (which) {
    case 0:
      return ns_per_op([&](int) {
        uint8_t v = *s;
        benchmark::DoNotOptimize(v);
      });
    case 1: return ns_per_op([&](int i) { *s = static_cast<uint8_t>(1 + (i & 3)); });
    case 2:
      return ns_per_op([&](int i) {
        const int x = i & 3;
        uint8_t v = a[at_3d(x)];
        benchmark::DoNotOptimize(v);
      });
    case 3:
      return ns_per_op([&](int i) {
        const int x = i & 3;
        a[at_3d(x)] = static_cast<uint8_t>((i >> 2) & 3);
      });
    default:
      return ns_per_op([&](int i) {
        const int x = i & 3;
        m[at_map(x)] = static_cast<uint8_t>(i);
      });
  }
}

void report(benchmark::State& st, int which) {
  const double plain = plain_ns(which);
  st.counters["ns_plain"] = plain;
  st.counters["x_plain"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * plain * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_plain_get_scalar(benchmark::State& st) {
  volatile uint8_t* s = elem(kScalar);
  for (auto _ : st) {
    uint8_t v = *s;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_plain_get_scalar);

void BM_Db_getval_scalar(benchmark::State& st) {
  open_db();
  iPcMon = 0;
  for (auto _ : st) {
    int32_t v = Db_getval(kScalar);
    benchmark::DoNotOptimize(v);
  }
  report(st, 0);
}
BENCHMARK(BM_Db_getval_scalar);

void BM_plain_put_scalar(benchmark::State& st) {
  volatile uint8_t* s = elem(kScalar);
  int i = 0;
  for (auto _ : st) *s = static_cast<uint8_t>(1 + (++i & 3));
}
BENCHMARK(BM_plain_put_scalar);

void BM_Db_putval_scalar(benchmark::State& st) {
  iPcMon = 0;
  int i = 0;
  for (auto _ : st) benchmark::DoNotOptimize(Db_putval(1 + (++i & 3), kScalar));
  report(st, 1);
}
BENCHMARK(BM_Db_putval_scalar);

void BM_plain_get_3d(benchmark::State& st) {
  volatile uint8_t* a = elem(k3d);
  int i = 0;
  for (auto _ : st) {
    const int x = ++i & 3;
    uint8_t v = a[at_3d(x)];
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_plain_get_3d);

void BM_Db_getval_3d(benchmark::State& st) {
  iPcMon = 0;
  int i = 0;
  for (auto _ : st) {
    int32_t v = Db_getval(k3d, 1 + (++i & 3), 5, 3);
    benchmark::DoNotOptimize(v);
  }
  report(st, 2);
}
BENCHMARK(BM_Db_getval_3d);

void BM_plain_put_3d(benchmark::State& st) {
  volatile uint8_t* a = elem(k3d);
  int i = 0;
  for (auto _ : st) {
    const int x = ++i & 3;
    a[at_3d(x)] = static_cast<uint8_t>((i >> 2) & 3);
  }
}
BENCHMARK(BM_plain_put_3d);

void BM_Db_putval_3d(benchmark::State& st) {
  iPcMon = 0;
  int i = 0;
  for (auto _ : st) {
    ++i;
    benchmark::DoNotOptimize(Db_putval((i >> 2) & 3, k3d, 1 + (i & 3), 5, 3));
  }
  report(st, 3);
}
BENCHMARK(BM_Db_putval_3d);

void BM_Db_putval_3d_map(benchmark::State& st) {
  iPcMon = 0;
  int i = 0;
  for (auto _ : st) {
    ++i;
    benchmark::DoNotOptimize(Db_putval(i & 0x7F, kMap, 1 + (i & 3), 5, 3));
  }
  report(st, 4);
}
BENCHMARK(BM_Db_putval_3d_map);

// The general engine (no fast path): a global put that queues nothing.
void BM_Gl_putval_3d_unchanged(benchmark::State& st) {
  iPcMon = 0;
  Db_putval(9, k3d, 2, 5, 3);
  for (auto _ : st) benchmark::DoNotOptimize(Gl_putval(9, k3d, 2, 5, 3));
  report(st, 3);
}
BENCHMARK(BM_Gl_putval_3d_unchanged);

}  // namespace
