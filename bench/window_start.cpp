// A remote window's start beside the settings-file save and load of the same
// database: the window receives the whole upload of a unit (release level 0:
// every parameter the upload carries; block 1, then every stream block, each
// loaded and acknowledged, then the completion of the window's start),
// compared with writing that database to a settings file and loading it back
// (mode 2), in the same run (ratio "x_sqx", blocks per upload). A database
// with every element configured needs more blocks than an upload may have,
// so the unit's database is the cleared one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/image/db_files.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "flash/flash_files.h"
#include "links/dbif_receive.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "slib/db_ready.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "win/sqx_files.h"

namespace {

constexpr int WINDOW = 100;
std::vector<std::vector<uint8_t>> stream_blocks;  // blocks 2..n of the upload
double sqx_ns = 0;

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }

void Window_role() {
  unit_type = JX;
  this_unit_addr = WINDOW;
  this_QX_addr = 0;
  this_QX_connport = 1;
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  static char dir[] = "/tmp/qx_bench_window_XXXXXX";
  if (!mkdtemp(dir)) abort();
  std::atexit([] { std::filesystem::remove_all(dir); });
  snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
  unit_type = QX;
  Tasking_reset();
  Bench_cleared_db();
  for (int row = 1; row <= 38; ++row) Set_task_procedure(row, Take);
  // The unit's upload of everything (release level 0), made once.
  static db_stream s;
  uint16_t since = 0;
  Db_prepare_to_save(&s, 528, SAVE_CHANGES, &since);
  for (;;) {
    const int r = Db_save(&s);
    const uint8_t* b = Db_stream_block(&s);
    stream_blocks.emplace_back(b, b + (r == 0 ? 528 : s.end_position));
    if (r != 0) break;
  }
  if (stream_blocks.size() + 1 > 250) abort();
  stream_blocks[0][1] = static_cast<uint8_t>(stream_blocks.size() + 1);
  dde_link = {};
  dde_link.close_application = [] {};
  Window_role();
  Dbif_install_task();
  msg_buf* start = Take_buffer_waiting(1);
  std::memset(start, 0, sizeof *start);
  start->kind = MSG_INIT;
  start->len = 1;
  start->body[0] = WINDOW;
  Dbif_task(start);
}

void To_window(uint8_t trans, const uint8_t* body, size_t len) {
  msg_buf* m = Take_buffer_waiting(1);
  Msg_data_header(m, LOAD_TO_JX, Task_addr(0, DBIF_TASK_ID), Task_addr(WINDOW, DBIF_TASK_ID), trans,
                  Msg_flags(1, 1));
  m->len = static_cast<uint16_t>(len);
  std::memcpy(m->body, body, len);
  Route_message(m);
  while (Run_pending_task()) {
  }
}

// One window start: the whole upload received.
void Window_start() {
  Window_role();
  Dbif_receive_reset();
  uint8_t block1[39] = {};
  std::memcpy(block1 + 16, "ZZJJJJJJ", 8);
  block1[26] = 2;
  To_window(1, block1, sizeof block1);
  for (size_t k = 0; k < stream_blocks.size(); ++k)
    To_window(static_cast<uint8_t>(k + 2), stream_blocks[k].data(), stream_blocks[k].size());
}

void Sqx_save_and_load() {
  char desc[] = "bench";
  Save_sqx_file("BENCH.SQX", desc, false);
  Load_sqx_file("BENCH.SQX", nullptr, nullptr, LOAD_ALL);
}

void BM_sqx_save_and_load(benchmark::State& st) {
  Setup();
  for (auto _ : st) Sqx_save_and_load();
}
BENCHMARK(BM_sqx_save_and_load)->Unit(benchmark::kMillisecond);

void BM_window_start(benchmark::State& st) {
  Setup();
  if (sqx_ns == 0) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) Sqx_save_and_load();
    sqx_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 5;
  }
  for (auto _ : st) Window_start();
  st.counters["blocks"] = static_cast<double>(stream_blocks.size() + 1);
  st.counters["loaded"] = dbif_state.dbif_last_block;
  st.counters["x_sqx"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * sqx_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_window_start)->Unit(benchmark::kMillisecond);

}  // namespace
