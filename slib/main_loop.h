// The program's message loop: get and dispatch one host message, then run the
// pending tasks until the queue is empty.
#pragma once
#include <cstdint>

enum : int {
  LOOP_QUIT = 0,      // the quit request arrived
  LOOP_DEADLINE = 1,  // the given unit time was reached
  LOOP_IDLE = 2,      // nothing pending and nothing can ever arrive
};

// Dispatches one message (when one arrives before the deadline) and runs the
// pending tasks; the result says why it stopped, or -1 when it did one step.
int Message_loop_step(bool has_deadline, uint32_t deadline_ms);
// Runs until quit (LOOP_QUIT) or until nothing can ever happen (LOOP_IDLE).
int Run_message_loop();
// Runs until the tick-count time deadline_ms, quit or idle. On the virtual
// clock an idle loop jumps to the deadline.
int Run_message_loop_until(uint32_t deadline_ms);
// The same for a span of unit time from now.
int Run_message_loop_for(uint32_t ms);
// Runs the pending tasks as the loop does after each message; nothing while a
// box or dialog is open (modal depth above 0).
void Run_pending_tasks();
