// The block stream against a plain copy of the image: a mode-2 save and a
// mode-2 load of a fully configured database (every element of every
// parameter away from its default) in blocks of 1,000 bytes, beside a memcpy
// of the stored image (battery memory, 1 MB). Each stream benchmark reports its ratio to the memcpy
// ("x_memcpy") and the stream's size ("stream_bytes", "image_bytes").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "bench/configured_db.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

namespace {

constexpr int32_t kBlock = 1000;

std::vector<uint8_t>& Stream() {
  static std::vector<uint8_t> out;
  return out;
}

void Save_whole(std::vector<uint8_t>* out) {
  static db_stream s;
  out->clear();
  Db_prepare_to_save(&s, kBlock, SAVE_ALL, nullptr);
  for (;;) {
    const int r = Db_save(&s);
    const uint8_t* b = Db_stream_block(&s);
    if (r == STREAM_BLOCK) {
      out->insert(out->end(), b, b + kBlock);
      continue;
    }
    out->insert(out->end(), b, b + s.end_position);
    return;
  }
}

int Load_whole(const std::vector<uint8_t>& in) {
  static db_stream s;
  Db_prepare_to_load(&s, kBlock, LOAD_ALL, nullptr);
  size_t off = 0;
  for (;;) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, in.size() - off));
    std::memcpy(Db_stream_block(&s), in.data() + off, static_cast<size_t>(n));
    off += static_cast<size_t>(n);
    const int r = Db_load(&s, n);
    if (r != STREAM_BLOCK) return r;
  }
}

// Nanoseconds per memcpy of the image, measured right after each stream
// benchmark so both see the same machine.
double Memcpy_ns() {
  std::vector<uint8_t> copy(DB_IMAGE_SIZE);
  constexpr int kN = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kN; ++i) {
    std::memcpy(copy.data(), db_region, DB_IMAGE_SIZE);
    benchmark::ClobberMemory();
  }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kN;
}

void Report(benchmark::State& st) {
  const double memcpy_ns = Memcpy_ns();
  st.counters["stream_bytes"] = static_cast<double>(Stream().size());
  st.counters["image_bytes"] = static_cast<double>(DB_IMAGE_SIZE);
  st.counters["x_memcpy"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * memcpy_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Setup() {
  unit_type = QX;
  iPcMon = 0;
  Configure_every_element();
  if (Stream().empty()) Save_whole(&Stream());
}

void BM_memcpy_image(benchmark::State& st) {
  Setup();
  std::vector<uint8_t> copy(DB_IMAGE_SIZE);
  for (auto _ : st) {
    std::memcpy(copy.data(), db_region, DB_IMAGE_SIZE);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * DB_IMAGE_SIZE);
}
BENCHMARK(BM_memcpy_image)->Unit(benchmark::kMillisecond);

void BM_save_mode2(benchmark::State& st) {
  Setup();
  std::vector<uint8_t> out;
  out.reserve(Stream().size());
  for (auto _ : st) {
    Save_whole(&out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(st);
}
BENCHMARK(BM_save_mode2)->Unit(benchmark::kMillisecond);

void BM_load_mode2(benchmark::State& st) {
  Setup();
  for (auto _ : st) {
    const int r = Load_whole(Stream());
    if (r != STREAM_END) st.SkipWithError("the load failed");
  }
  Report(st);
}
BENCHMARK(BM_load_mode2)->Unit(benchmark::kMillisecond);

void BM_check_mode2(benchmark::State& st) {
  Setup();
  static db_stream s;
  for (auto _ : st) {
    Db_prepare_to_check(&s, kBlock);
    size_t off = 0;
    int r;
    do {
      const int32_t n = static_cast<int32_t>(std::min<size_t>(kBlock, Stream().size() - off));
      std::memcpy(Db_stream_block(&s), Stream().data() + off, static_cast<size_t>(n));
      off += static_cast<size_t>(n);
      r = Db_load(&s, n);
    } while (r == STREAM_BLOCK);
    if (r != STREAM_END) st.SkipWithError("the check failed");
  }
  Report(st);
}
BENCHMARK(BM_check_mode2)->Unit(benchmark::kMillisecond);

}  // namespace
