// The host of the refrigeration benchmarks: the virtual clock and a main
// window that owns the kernel timers, a fresh database with the
// refrigeration task in the task table, and the task's two start messages.
#pragma once
#include "Database/engine/db.h"
#include "Database/image/db_startup.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/monitor.h"

inline intptr_t Refr_bench_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

// Every configuration starts from the same host state (clock, timers, log),
// so a repeated run of a benchmark passes the same time as its first run.
inline void Refr_bench_fresh_database() {
  Clock_use_virtual(true, 1238335507);
  Loop_reset();
  Log_capture(false);
  Log_capture(true);
  Window_create(Refr_bench_window);
  Tasking_reset();
  iPcMon = 0;
  Db_startup_reset();
  Db_startup();
  Refr_state_reset();
  Set_task_procedure(ROW_REFR, Refr_task);
}

inline void Refr_bench_start() {
  refr_state.init_message_count = 0;
  for (int i = 0; i < 2; i++) {
    msg_buf* m = nullptr;
    Get_buffer(POOL_TASK, &m);
    m->kind = MSG_INIT;
    ajsend(REFR_TASK_ID, 3, &m);
    Run_pending_tasks();
  }
  Log_capture_take();
}
