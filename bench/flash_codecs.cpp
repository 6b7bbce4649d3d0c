// Page codecs next to copying the same pages: Rle_encode and Ecc_main over
// 512-byte pages, each beside a memcpy of the pages, reported as the codec's
// time per page, the copy's, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "flash/ecc.h"
#include "flash/rle.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PAGE = 512;
constexpr int PAGES = 256;

// Pages like a bitmap's: runs of a few colours with some noise.
std::vector<uint8_t> Pages() {
  std::vector<uint8_t> data(PAGE * PAGES);
  std::mt19937 rng(1);
  for (size_t i = 0; i < data.size();) {
    const uint8_t colour = static_cast<uint8_t>(rng() % 8);
    for (size_t run = 1 + rng() % 40; run > 0 && i < data.size(); run--) data[i++] = colour;
    if (rng() % 4 == 0 && i < data.size()) data[i++] = static_cast<uint8_t>(rng());
  }
  return data;
}

double Ns_per_page(Clock::time_point t0, Clock::time_point t1, int64_t pages) {
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(pages);
}

template <typename Codec>
void Run(benchmark::State& state, Codec codec) {
  const std::vector<uint8_t> in = Pages();
  std::vector<uint8_t> out(PAGE);
  int p = 0;
  auto t0 = Clock::now();
  for (auto _ : state) {
    codec(out.data(), in.data() + p * PAGE);
    benchmark::DoNotOptimize(out.data());
    p = (p + 1) % PAGES;
  }
  auto t1 = Clock::now();
  const int64_t n = state.iterations();
  auto c0 = Clock::now();
  for (int64_t i = 0; i < n; i++) {
    memcpy(out.data(), in.data() + p * PAGE, PAGE);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    p = (p + 1) % PAGES;
  }
  auto c1 = Clock::now();
  const double codec_ns = Ns_per_page(t0, t1, n), copy_ns = Ns_per_page(c0, c1, n);
  state.counters["codec_ns"] = codec_ns;
  state.counters["memcpy_ns"] = copy_ns;
  state.counters["ratio"] = copy_ns > 0 ? codec_ns / copy_ns : 0;
  state.SetBytesProcessed(n * PAGE);
}

void BM_Rle_encode_page(benchmark::State& state) {
  Run(state, [](uint8_t* out, const uint8_t* page) {
    benchmark::DoNotOptimize(Rle_encode(out, page, PAGE));
  });
}
BENCHMARK(BM_Rle_encode_page);

void BM_Ecc_main_page(benchmark::State& state) {
  Run(state, [](uint8_t* out, const uint8_t* page) { Ecc_main(page, out); });
}
BENCHMARK(BM_Ecc_main_page);

}  // namespace
