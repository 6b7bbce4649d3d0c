// The record sort of the list builders on 100,000 four-byte records of each
// shape (random, sorted, reversed, all equal, organ pipe: rising to the middle
// and falling again), as a ratio to std::sort of the same input in the same
// run. A sort that is O(n log n) on every shape keeps every ratio near the
// random one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Mmi/act/list_builders.h"
#include "bench_display.h"

namespace {

constexpr int N = 100000;

enum shape { RANDOM, SORTED, REVERSED, EQUAL, ORGAN };

std::vector<int32_t> Input(int s) {
  std::vector<int32_t> v(N);
  std::mt19937 rng(11);
  for (int i = 0; i < N; i++) {
    switch (s) {
      case SORTED: v[i] = i; break;
      case REVERSED: v[i] = N - i; break;
      case EQUAL: v[i] = 5; break;
      case ORGAN: v[i] = i < N / 2 ? i : N - i; break;
      default: v[i] = static_cast<int32_t>(rng() % 1000000); break;
    }
  }
  return v;
}

void BM_rsort(benchmark::State& state) {
  const std::vector<int32_t> input = Input(static_cast<int>(state.range(0)));
  std::vector<int32_t> v;
  double sort_ns = 0, std_ns = 0;
  for (auto _ : state) {
    v = input;
    const double t0 = Bench_cpu_ns();
    RSORT(v.data(), N, sizeof v[0], Compare_ints);
    sort_ns += Bench_cpu_ns() - t0;
    benchmark::DoNotOptimize(v.data());
    v = input;
    const double t1 = Bench_cpu_ns();
    std::sort(v.begin(), v.end());
    std_ns += Bench_cpu_ns() - t1;
    benchmark::DoNotOptimize(v.data());
  }
  static const char* const names[] = {"random", "sorted", "reversed", "equal", "organ pipe"};
  state.SetLabel(names[state.range(0)]);
  const double n = static_cast<double>(state.iterations());
  state.counters["rsort_ms"] = sort_ns / n / 1e6;
  state.counters["x_std_sort"] = std_ns > 0 ? sort_ns / std_ns : 0;
}
BENCHMARK(BM_rsort)
    ->ArgName("shape")
    ->Arg(RANDOM)
    ->Arg(SORTED)
    ->Arg(REVERSED)
    ->Arg(EQUAL)
    ->Arg(ORGAN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
