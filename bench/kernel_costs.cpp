// Kernel costs next to a plain function call doing the same work:
// - a send round trip: Get_buffer, ajsend (the task runs at once), Free_buffer;
// - a timer expiry: window timer -> expiry handler -> callback -> tick message
//   -> task pass that re-arms, on the virtual clock;
// - a day of one-second task timers on the virtual clock (wall time per day).
// Each reports its own time, the plain call's time and their ratio as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/clock.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t work_sum = 0;

// The work a task does with a message: look at its header and body.
__attribute__((noinline)) void Handle(const msg_buf* msg) {
  work_sum += Fc_wire(msg->fc) + msg->len + msg->body[0];
}

void Bench_task(msg_buf* msg) {
  Handle(msg);
  Free_buffer(msg, ALARM_TASK_ID);
}

double Ns_per(Clock::time_point t0, Clock::time_point t1, int64_t n) {
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
}

void Report(benchmark::State& state, double kernel_ns, double plain_ns) {
  state.counters["kernel_ns"] = kernel_ns;
  state.counters["plain_ns"] = plain_ns;
  state.counters["ratio"] = plain_ns > 0 ? kernel_ns / plain_ns : 0;
}

void Fresh_kernel() {
  Clock_use_virtual(true, 1238335507);
  Loop_reset();
  ok_to_access_db = 0;
  Tasking_reset();
  Init_buffer_stats();
}

void BM_ajsend_round_trip(benchmark::State& state) {
  Fresh_kernel();
  task_proc saved = task_table[ROW_ALRM].proc;
  Set_task_procedure(ROW_ALRM, Bench_task);
  auto t0 = Clock::now();
  for (auto _ : state) {
    msg_buf* m = nullptr;
    Get_buffer(POOL_TASK, &m);
    m->kind = MSG_DATA;
    m->fc = FC_GLPUT_FLUSH;
    m->len = 1;
    m->body[0] = 7;
    ajsend(ALARM_TASK_ID, 0, &m);
  }
  auto t1 = Clock::now();
  int64_t n = state.iterations();
  msg_buf plain{};
  plain.fc = FC_GLPUT_FLUSH;
  plain.len = 1;
  plain.body[0] = 7;
  auto p0 = Clock::now();
  for (int64_t i = 0; i < n; ++i) {
    benchmark::DoNotOptimize(&plain);
    Handle(&plain);
  }
  auto p1 = Clock::now();
  Report(state, Ns_per(t0, t1, n), Ns_per(p0, p1, n));
  Set_task_procedure(ROW_ALRM, saved);
}
BENCHMARK(BM_ajsend_round_trip);

// The task timer pattern, as every periodic task has it.
int bench_timer = 0;
uint64_t passes = 0;

intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

void Timer_callback(int id) { Send_timer_message(id, REFR_TASK_ID, 1); }

void Timer_task(msg_buf* msg) {
  Note_task_run(REFR_TASK_ID);
  if (msg->kind == MSG_TIMER) {
    ++passes;
    Handle(msg);
    Timer_start(bench_timer, 10);
  }
  Free_buffer(msg, REFR_TASK_ID);
}

// What the same pass costs without the kernel: the handler and the re-arm
// bookkeeping as direct calls on one buffer.
__attribute__((noinline)) void Plain_pass(msg_buf* msg) {
  ++passes;
  Handle(msg);
}

void BM_timer_expiry(benchmark::State& state) {
  Fresh_kernel();
  task_proc saved = task_table[ROW_REFR].proc;
  Set_task_procedure(ROW_REFR, Timer_task);
  Window_create(Main_window);
  Timer_create(&bench_timer, 0, Timer_callback);
  Timer_start(bench_timer, 10);
  auto t0 = Clock::now();
  for (auto _ : state) Message_loop_step(false, 0);
  auto t1 = Clock::now();
  int64_t n = state.iterations();
  msg_buf plain{};
  plain.kind = MSG_TIMER;
  plain.timer = static_cast<uint16_t>(bench_timer);
  auto p0 = Clock::now();
  for (int64_t i = 0; i < n; ++i) {
    benchmark::DoNotOptimize(&plain);
    Plain_pass(&plain);
  }
  auto p1 = Clock::now();
  Report(state, Ns_per(t0, t1, n), Ns_per(p0, p1, n));
  state.counters["expiries_per_s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  Timer_delete(bench_timer);
  Loop_reset();
  Set_task_procedure(ROW_REFR, saved);
}
BENCHMARK(BM_timer_expiry);

void BM_virtual_day_of_second_timers(benchmark::State& state) {
  task_proc saved = task_table[ROW_REFR].proc;
  for (auto _ : state) {
    Fresh_kernel();
    Set_task_procedure(ROW_REFR, Timer_task);
    Window_create(Main_window);
    Timer_create(&bench_timer, 0, Timer_callback);
    Timer_start(bench_timer, 10);
    passes = 0;
    Run_message_loop_for(86400u * 1000u);
    benchmark::DoNotOptimize(passes);
    Timer_delete(bench_timer);
  }
  state.counters["passes_per_day"] = static_cast<double>(passes);
  state.counters["days_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Loop_reset();
  Set_task_procedure(ROW_REFR, saved);
}
BENCHMARK(BM_virtual_day_of_second_timers)->Unit(benchmark::kMillisecond);

}  // namespace
