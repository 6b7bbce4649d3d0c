// The simulated field network's costs:
// - a read of 10 points of a node file through the point service, beside a
//   plain read of the same file and the same 10 values;
// - a global write to 120 ZMX nodes (each file read, changed and replaced
//   through a temporary name), beside plain writes of the same 120 files;
// - the wall time of a day of unit time of the I/O network task with 120 ZMX
//   and 45 RT nodes configured (touches every 0.7 s, checks, recalculation
//   periods).
// The service cases report their ratio to the plain work (counter "x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "devices/ioid_points.h"
#include "devices/ioid_task.h"
#include "devices/octl_sim_file.h"
#include "devices/octl_types.h"
#include "flash/flash_files.h"
#include "platform/clock.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/monitor.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int MMI = 201;
const uint8_t kReadIds[10] = {9, 19, 20, 21, 22, 164, 165, 30, 31, 32};

intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

void Drop(msg_buf* m) { Free_buffer(m, Current_task_id()); }

// A started unit with 120 ZMX nodes (addresses 1..120) and 45 RT nodes
// (1..45), node files in a fresh directory.
void Unit() {
  Clock_use_virtual(true, 1238335507);
  Loop_reset();
  Tasking_reset();
  Init_buffer_stats();
  iPcMon = 0;
  unit_type = QX;
  this_unit_addr = this_QX_addr = 1;
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/qx_bench_ioid_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  Db_startup_reset();
  Db_startup();
  for (int k = 1; k <= 120; ++k) Db_raw_put(dbsy_octl_zmx_bdpt_num, k, k);
  for (int k = 1; k <= 45; ++k) Db_raw_put(dbsy_octl_rt_bdpt_num, k, k);
  Db_rebuild_bp_alloc();
  Window_create(Main_window);
  Ioid_install_task();
  Set_task_procedure(ROW_MMIT, Drop);
  Set_task_procedure(ROW_SMON, Drop);
}

msg_buf* Request(int node, uint8_t request, const uint8_t* body, int len, uint8_t subaddr) {
  msg_buf* m = nullptr;
  Get_buffer(POOL_TASK, &m);
  std::memset(m, 0, sizeof *m);
  m->fc = octl_type_rec[Pt_row(PT_ZMX)].fc;
  m->sndr = 0x0100 + MMI;
  m->rcvr = static_cast<uint16_t>(0x0100 + node);
  m->subaddr = subaddr;
  m->cmdret = request;
  std::memcpy(m->body, body, static_cast<size_t>(len));
  m->len = static_cast<uint16_t>(len);
  return m;
}

// One point-service call on a fresh request, its answer delivered and freed.
void Serve(msg_buf* m) {
  if (!Ioid_point_service(m)) Free_buffer(m, IOID_TASK_ID);
  Run_pending_tasks();
}

std::string Node_file(int node) {
  char name[OCTL_SIM_NAME_SIZE];
  Octl_sim_file_name(name, sizeof name, PT_ZMX, node);
  return name;
}

double Ns_since(Clock::time_point t0, int64_t n) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
         static_cast<double>(n);
}

void Report(benchmark::State& st, double ns, double plain_ns) {
  st.counters["ns_plain"] = plain_ns;
  st.counters["x_plain"] = plain_ns > 0 ? ns / plain_ns : 0;
}

void BM_point_read_10(benchmark::State& st) {
  Unit();
  const uint8_t v[3] = {1, 2, 3};
  Serve(Request(5, 0, v, 0, 0));
  uint8_t write[22] = {20, 1, 2, 3, 4};
  Serve(Request(5, 0, write, 5, 0));  // the file exists
  const auto t0 = Clock::now();
  for (auto _ : st) Serve(Request(5, 1, kReadIds, 10, 0));
  const double ns = Ns_since(t0, st.iterations());
  // Plain: open, read the 6120 bytes, close, copy the same ten values.
  const std::string name = Node_file(5);
  const int64_t n = st.iterations();
  uint8_t image[OCTL_SIM_FILE_SIZE], out[512];
  const auto p0 = Clock::now();
  for (int64_t i = 0; i < n; ++i) {
    FILE* f = std::fopen(name.c_str(), "rb");
    const size_t got = f ? std::fread(image, 1, sizeof image, f) : 0;
    if (f) std::fclose(f);
    int pos = 0;
    for (uint8_t id : kReadIds) {
      out[pos++] = id;
      std::memcpy(out + pos, image + id * OCTL_SIM_SLOT_SIZE, 4);
      pos += 4;
    }
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(out);
  }
  Report(st, ns, Ns_since(p0, n));
  Loop_reset();
}
BENCHMARK(BM_point_read_10);

void BM_global_write_120_zmx(benchmark::State& st) {
  Unit();
  uint8_t body[4] = {165, 0xD9, 0x05, 3};
  const auto t0 = Clock::now();
  for (auto _ : st) Serve(Request(0, CMD_WRITE_NOREPLY, body, 4, 255));
  const double ns = Ns_since(t0, st.iterations());
  // Plain: each of the 120 files read and written back in place.
  const int64_t n = st.iterations();
  uint8_t image[OCTL_SIM_FILE_SIZE];
  const auto p0 = Clock::now();
  for (int64_t i = 0; i < n; ++i) {
    for (int node = 1; node <= 120; ++node) {
      const std::string name = Node_file(node);
      FILE* f = std::fopen(name.c_str(), "rb");
      if (f) {
        benchmark::DoNotOptimize(std::fread(image, 1, sizeof image, f));
        std::fclose(f);
      }
      std::memcpy(image + 165 * OCTL_SIM_SLOT_SIZE, body + 1, 3);
      f = std::fopen(name.c_str(), "wb");
      if (f) {
        std::fwrite(image, 1, sizeof image, f);
        std::fclose(f);
      }
    }
  }
  Report(st, ns, Ns_since(p0, n));
  Loop_reset();
}
BENCHMARK(BM_global_write_120_zmx)->Unit(benchmark::kMillisecond);

void BM_day_of_unit_time(benchmark::State& st) {
  int32_t checks = 0;
  for (auto _ : st) {
    Unit();
    for (int k = 0; k < 2; ++k) {
      msg_buf* m = nullptr;
      Get_buffer(POOL_TASK, &m);
      std::memset(m, 0, sizeof *m);
      m->kind = MSG_INIT;
      ajsend(IOID_TASK_ID, 2, &m);
      Run_pending_tasks();
    }
    Run_message_loop_for(86400u * 1000u);
    checks = Db_getval(syst_io_countdown, 6);
    Loop_reset();
  }
  benchmark::DoNotOptimize(checks);
  st.counters["nodes"] = 165;
}
BENCHMARK(BM_day_of_unit_time)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
