// Control-task commands of the console: starting and stopping the tasks that
// are built (each start message runs the task's start-up step to completion)
// and FASTALGO.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/calc/bool_task.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "platform/log.h"
#include "service/commands.h"
#include "slib/smon.h"
#include "slib/tasks.h"

int Start_messages(uint8_t state) { return state == 0 ? 2 : (state == 1 || state == 3) ? 1 : 0; }
int Stop_messages(uint8_t state) { return state == 1 ? 2 : state == 2 ? 1 : 0; }

void Send_start_messages(task_id task, int count) {
  for (int i = 0; i < count; i++) Send_init(task);
}

bool Cmd_STARTR(tok_reader*) {
  Send_start_messages(REFR_TASK_ID, Start_messages(refr_state.init_message_count));
  return true;
}

bool Cmd_STOPR(tok_reader*) {
  Send_start_messages(REFR_TASK_ID, Stop_messages(refr_state.init_message_count));
  return true;
}

// The boolean-logic task steps 0 -> 2 (running) -> 3 (stopped) -> 2: one start
// message starts it from 0 or 3, one stops it from 2.
bool Cmd_STARTB(tok_reader*) {
  if (bool_state.init_message_count == 0 || bool_state.init_message_count == 3)
    Send_init(BOOL_TASK_ID);
  return true;
}

bool Cmd_STOPB(tok_reader*) {
  if (bool_state.init_message_count == 2) Send_init(BOOL_TASK_ID);
  return true;
}

bool Cmd_FASTALGO(tok_reader*) {
  static const int32_t intervals[] = {
      syst_lite_algo_interval, syst_bool_algo_interval, syst_hvac_algo_interval,
      syst_circ_algo_interval, syst_refr_algo_interval, syst_cond_algo_interval,
  };
  for (int32_t pnum : intervals) Gl_putval(1, pnum);
  Pc_printf("All control algos set to one second operation!\n");
  return true;
}
