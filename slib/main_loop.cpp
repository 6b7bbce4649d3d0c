#include "slib/main_loop.h"

#include "platform/clock.h"
#include "platform/loop.h"
#include "slib/tasks.h"

void Run_pending_tasks() {
  // While a box or dialog is open its nested loop keeps dispatching window
  // messages, but queued tasks wait until the outermost loop has it back.
  if (Modal_depth() > 0) return;
  // A failed run leaves the queue as it was: stop rather than spin.
  while (tasking.task_queue_len > 0)
    if (Run_pending_task() == 0) break;
}

int Message_loop_step(bool has_deadline, uint32_t deadline_ms) {
  host_msg m;
  int r = has_deadline ? Get_message_until(&m, deadline_ms) : Get_message(&m);
  switch (r) {
    case GM_QUIT: return LOOP_QUIT;
    case GM_DEADLINE: return LOOP_DEADLINE;
    case GM_IDLE: return LOOP_IDLE;
    default: break;
  }
  Translate_message(&m);
  Dispatch_message(&m);
  Run_pending_tasks();
  return -1;
}

int Run_message_loop() {
  for (;;) {
    int r = Message_loop_step(false, 0);
    if (r >= 0) return r;
  }
}

int Run_message_loop_until(uint32_t deadline_ms) {
  for (;;) {
    int r = Message_loop_step(true, deadline_ms);
    if (r >= 0) return r;
  }
}

int Run_message_loop_for(uint32_t ms) { return Run_message_loop_until(Tick_count_ms() + ms); }
