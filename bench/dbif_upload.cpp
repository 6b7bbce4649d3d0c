// The PC link's database work beside the plain database calls it is built on:
// - upload: a PC connects and acknowledges every block of a whole upload
//   (release level 0) of a cleared database, beside Db_save of the same
//   stream into one buffer (ratio "x_save", blocks per upload);
// - global puts: 1,000 changes queued as global-put entries, flushed and
//   applied on the receiving side, beside 1,000 plain puts (ratio "x_puts").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int kPuts = 1000;
std::vector<msg_buf> flushed;  // the global-put messages of one round

void Take(msg_buf* m) { Free_buffer(m, Current_task_id()); }
void Keep_flush(msg_buf* m) {
  if (m->kind == MSG_DATA && m->fc == FC_GLPUT_FLUSH) flushed.push_back(*m);
  Free_buffer(m, DBIF_TASK_ID);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_type = QX;
  Tasking_reset();
  Bench_cleared_db();
  this_unit_addr = this_QX_addr = 0;
  for (int row = 1; row <= 38; ++row) Set_task_procedure(row, Take);
  Glput_install_links();
  Dbif_install_task();
  msg_buf* start = Take_buffer_waiting(1);
  std::memset(start, 0, sizeof *start);
  start->kind = MSG_INIT;
  Dbif_task(start);
}

void To_unit(func_code fc, const std::vector<uint8_t>& body) {
  msg_buf* m = Take_buffer_waiting(1);
  Msg_data_header(m, fc, Task_addr(101, DBIF_TASK_ID), Task_addr(0, DBIF_TASK_ID), 0,
                  Msg_flags(1, 1));
  m->len = static_cast<uint16_t>(body.size());
  std::memcpy(m->body, body.data(), body.size());
  Route_message(m);
  while (Run_pending_task()) {
  }
}

// One whole upload; the number of blocks.
int Upload() {
  uint32_t version = static_cast<uint32_t>(Sram_version());
  std::vector<uint8_t> v(4);
  std::memcpy(v.data(), &version, 4);
  To_unit(FC_CONNECT, v);
  To_unit(DB_LOAD_TO_JX, {1, 0, 0});
  const int blocks = dbif_state.dbif_final_block;
  while (Dbif_busy()) To_unit(DB_LOAD_TO_JX, {static_cast<uint8_t>(dbif_state.dbif_expect_block)});
  Db_putval(255, syst_uconn_info, 2);
  return blocks;
}

int Save_changes(std::vector<uint8_t>* out) {
  static db_stream s;
  uint16_t r = 0;
  out->clear();
  Db_prepare_to_save(&s, 528, SAVE_CHANGES, &r);
  int blocks = 1;
  for (;; ++blocks) {
    const int res = Db_save(&s);
    const uint8_t* b = Db_stream_block(&s);
    out->insert(out->end(), b, b + (res == 0 ? 528 : s.end_position));
    if (res != 0) return blocks;
  }
}

double save_ns = 0, puts_ns = 0;

template <class F>
double Time_ns(int n, F f) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

void Plain_puts() {
  for (int i = 0; i < kPuts; ++i)
    Db_putval(i % 2 ? 300 : 200, refr_rack_alarm_time_remaining, 1 + i % 5);
}

void BM_db_save(benchmark::State& st) {
  Setup();
  std::vector<uint8_t> out;
  for (auto _ : st) benchmark::DoNotOptimize(Save_changes(&out));
  st.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_db_save)->Unit(benchmark::kMillisecond);

void BM_upload(benchmark::State& st) {
  Setup();
  std::vector<uint8_t> out;
  if (save_ns == 0) save_ns = Time_ns(20, [&] { Save_changes(&out); });
  int blocks = 0;
  for (auto _ : st) blocks = Upload();
  st.counters["blocks"] = blocks;
  st.counters["x_save"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * save_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_upload)->Unit(benchmark::kMillisecond);

void BM_plain_puts(benchmark::State& st) {
  Setup();
  for (auto _ : st) Plain_puts();
}
BENCHMARK(BM_plain_puts)->Unit(benchmark::kMicrosecond);

// Queued on the unit (two units connected), flushed, applied on a receiver.
void BM_glputs_queued_and_applied(benchmark::State& st) {
  Setup();
  if (puts_ns == 0) puts_ns = Time_ns(50, Plain_puts);
  Db_putval(21, syst_uconn_info, 2);
  Set_task_procedure(ROW_DBIF, Keep_flush);
  for (auto _ : st) {
    flushed.clear();
    for (int i = 0; i < kPuts; ++i)
      Gl_putval(i % 2 ? 300 : 200, refr_rack_alarm_time_remaining, 1 + i % 5);
    Send_glput();
    while (Run_pending_task()) {
    }
    unit_type = JX;
    for (const msg_buf& m : flushed) Apply_glput(&m);
    unit_type = QX;
  }
  Dbif_install_task();
  Db_putval(255, syst_uconn_info, 2);
  st.counters["messages"] = static_cast<double>(flushed.size());
  st.counters["x_puts"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * puts_ns * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_glputs_queued_and_applied)->Unit(benchmark::kMicrosecond);

}  // namespace
