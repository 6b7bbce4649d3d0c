// What the configuration benchmarks share: the board points held by map
// elements (the scale of the hooks' work), every put hook taken out through
// the registry, the time of one configuration from a cleared database, and
// the timed loop with its counters.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "bench/cleared_db.h"

inline int32_t Map_points() {
  int32_t n = 0;
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    if (d.index_mode != IM_MAP) continue;
    int32_t b[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) b[k] = dim_defs[d.dims[k]].bound;
    for (int32_t i = 1; i <= b[0]; ++i)
      for (int32_t j = 1; j <= b[1]; ++j)
        for (int32_t k = 1; k <= b[2]; ++k) n += Db_raw_get(d.pnum, i, j, k) != 0;
  }
  return n;
}

inline void Take_hooks_out() {
  for (int p = 0; p < parm_count; ++p) Hook_set_put(parm_defs[p].pnum, nullptr);
}

// Nanoseconds of one configuration from a cleared database (clearing not timed).
template <typename F>
double Configure_ns(F configure, int rounds) {
  double ns = 0;
  for (int i = 0; i < rounds; ++i) {
    Bench_cleared_db();
    const auto t0 = std::chrono::steady_clock::now();
    configure();
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  return ns / rounds;
}

// Each iteration configures a cleared database (the clearing not timed).
// Counter "points": the board points the configuration allocates.
template <typename F>
void Timed_configurations(benchmark::State& st, F configure) {
  for (auto _ : st) {
    st.PauseTiming();
    Bench_cleared_db();
    st.ResumeTiming();
    configure();
  }
  st.counters["points"] = Map_points();
}

// The configuration with its hooks, and counter "x_no_hooks": its time over
// that of the same puts with every put hook taken out.
template <typename F>
void Hooked_configurations(benchmark::State& st, F configure) {
  Hook_reset_all();
  Timed_configurations(st, configure);
  const double hooked = Configure_ns(configure, 5);
  Take_hooks_out();
  const double plain = Configure_ns(configure, 50);
  Hook_reset_all();
  st.counters["x_no_hooks"] = hooked / plain;
}

// Element puts one configuration makes, its cascade included: for one run
// every parameter's put hook is wrapped in a counter that then calls the
// parameter's own hook (puts of parameters without a hook are counted too).
inline put_hook_fn* bench_own_hooks;
inline int64_t bench_element_puts;
inline int Count_element_put(put_ctx* c) {
  ++bench_element_puts;
  const put_hook_fn own = bench_own_hooks[c->pidx];
  return own ? own(c) : DB_AOK;
}
template <typename F>
int64_t Element_puts(F configure) {
  Hook_reset_all();
  Bench_cleared_db();
  bench_own_hooks = new put_hook_fn[parm_count];
  for (int p = 0; p < parm_count; ++p)
    Hook_set_put(parm_defs[p].pnum, Count_element_put, &bench_own_hooks[p]);
  bench_element_puts = 0;
  configure();
  Hook_reset_all();
  delete[] bench_own_hooks;
  bench_own_hooks = nullptr;
  return bench_element_puts;
}

// The configuration with its cascade, against as many plain puts as the
// cascade makes, each a changing value of one setting with every put hook
// taken out. Counters: "puts" the element puts of the cascade, "x_plain_puts"
// the ratio of the two times, "points" as above.
template <typename F>
void Cascade_against_plain_puts(benchmark::State& st, F configure, int32_t plain_pnum) {
  const int64_t puts = Element_puts(configure);
  Hook_reset_all();
  Timed_configurations(st, configure);
  const double hooked = Configure_ns(configure, 5);
  Take_hooks_out();
  const double plain = Configure_ns(
      [&] {
        for (int64_t i = 0; i < puts; ++i) Db_putval(static_cast<int32_t>(i & 1), plain_pnum);
      },
      5);
  Hook_reset_all();
  st.counters["puts"] = static_cast<double>(puts);
  st.counters["x_plain_puts"] = hooked / plain;
}
