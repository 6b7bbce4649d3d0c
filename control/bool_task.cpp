/*
 * Checks the point alarms at a set interval, driven by kernel messages. An init message advances a
 * small start-up machine that creates the timer and arms it. Each expiry returns through the
 * callback as a timer message, and the tick it causes re-arms the timer, so the chain goes on only
 * while every tick starts the next.
 */
#include "control/bool_task.h"

#include "Database/db.h"
#include "Database/pnums.h"
#include "alarms/point_alarms.h"
#include "slib/kernel.h"

uint8_t bool_init_message_count = 0;
int bool_timer_id = -1;

namespace {

constexpr int32_t TICK = 10;  // 1 s
uint32_t passes = 0;

void Start_step() {
  switch (bool_init_message_count) {
    case 0:
      Timer_create(&bool_timer_id, 0, Bool_timer_callback);
      Timer_start(bool_timer_id, TICK);
      bool_init_message_count = 2;
      break;
    case 2:
      Timer_start(bool_timer_id, 0);
      bool_init_message_count = 3;
      break;
    case 3:
      passes = 0;
      Timer_start(bool_timer_id, TICK);
      bool_init_message_count = 2;
      break;
    default: break;
  }
}

void Tick() {
  ++passes;
  int interval = Db_getval(syst_bool_algo_interval);
  if (interval < 1) interval = 1;
  // With an interval of 5 this runs on passes 5, 10 and 15; the floor of 1 above keeps the modulo
  // from dividing by zero.
  if (passes % static_cast<uint32_t>(interval) == 0) Check_point_alarms();
  Timer_start(bool_timer_id, TICK);
}

}  // namespace

void Bool_timer_callback(int timer_id) { Send_timer_message(timer_id, boolid, BOOL_TASK_ID, 1); }

void Bool_task(msg_buf* msg) {
  Note_task_run(BOOL_TASK_ID);
  if (!msg) return;
  if (msg->kind == MSG_INIT) Start_step();
  else if (msg->kind == MSG_TIMER && static_cast<int>(msg->fc) == bool_timer_id) Tick();
  Free_buffer(msg, BOOL_TASK_ID);
}

void Bool_install_task() { Set_task_procedure(ROW_BOOL, Bool_task); }

void Bool_task_reset() {
  bool_init_message_count = 0;
  bool_timer_id = -1;
  passes = 0;
}
