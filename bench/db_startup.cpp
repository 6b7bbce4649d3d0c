// The database start-up of a fully configured database: on a new battery
// (WINQX.RAM restored, the image checked, every value checked for repair,
// the runtime tables rebuilt) beside reading that file into memory, as a
// ratio ("x_read"); and a start on a battery that holds the image.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "Database/engine/sram.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "bench/configured_db.h"
#include "flash/flash_files.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"
#include "win/sqx_files.h"

namespace {

// Doubles as the mark that Setup has run. It stays empty when no scratch directory could be made,
// and Read_ram then returns nothing.
std::string ram_path;
double read_ns = 0;

// Sizes the buffer from the end position of the file, then reads it in one call. A file that
// cannot be opened and a short read both give an empty vector.
std::vector<uint8_t> Read_ram() {
  std::vector<uint8_t> data;
  FILE* f = std::fopen(ram_path.c_str(), "rb");
  if (!f) return data;
  std::fseek(f, 0, SEEK_END);
  data.resize(static_cast<size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
  std::fclose(f);
  return data;
}

void Setup() {
  if (!ram_path.empty()) return;
  unit_type = QX;
  iPcMon = 0;
  char dir[] = "/tmp/qx_bench_startup_XXXXXX";
  if (!mkdtemp(dir)) return;
  // The trailing slash is needed because the file name is appended directly, here and in ram_path.
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
  ram_path = std::string(szDbPath) + RAM_FILE_NAME;
  // Must come before the save, so that the file holds the configured database.
  Configure_every_element();
  ok_to_access_db = 1;
  char desc[] = "Benchmark";
  Save_sqx_file(RAM_FILE_NAME, desc, false);
  // The fastest of several batches: the machine may be busy.
  constexpr int kN = 50;
  for (int batch = 0; batch < 5; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kN; ++i) benchmark::DoNotOptimize(Read_ram().data());
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
        kN;
    // Batch 0 seeds the minimum, because read_ns starts at 0 and no time would be below it.
    if (batch == 0 || ns < read_ns) read_ns = ns;
  }
}

// Puts both flags back to 0, so each pass enters Db_startup from the same state.
void Start() {
  ok_to_access_db = 0;
  db_startup_state.db_is_initialized = 0;
  Db_startup();
}

void BM_read_file(benchmark::State& st) {
  Setup();
  for (auto _ : st) benchmark::DoNotOptimize(Read_ram().data());
  st.counters["file_bytes"] = static_cast<double>(Read_ram().size());
}
BENCHMARK(BM_read_file)->Unit(benchmark::kMillisecond);

void BM_start_new_battery(benchmark::State& st) {
  Setup();
  for (auto _ : st) {
    // The new battery and the restore are inside the timed loop, so x_read covers them as well as
    // the start-up.
    Db_new_battery();
    if (!Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_IMAGE))
      st.SkipWithError("the restore failed");
    Start();
    if (Sram_signature() != DB_SIG_VALID) st.SkipWithError("the start-up did not keep the image");
  }
  // Rate and invert together give run time / (iterations * read time): 100 starts in 0.5 s with a
  // read of 0.2 ms give 0.5 / 0.02 = 25.
  st.counters["x_read"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * read_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_start_new_battery)->Unit(benchmark::kMillisecond);

void BM_start_full_battery(benchmark::State& st) {
  Setup();
  // Nothing is restored here: each pass starts on the memory the pass before left.
  for (auto _ : st) Start();
  st.counters["x_read"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * read_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_start_full_battery)->Unit(benchmark::kMillisecond);

}  // namespace
