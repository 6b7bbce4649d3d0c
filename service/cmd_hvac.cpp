// Console commands that start and stop the HVAC task.
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_task.h"
#include "service/commands.h"
#include "slib/tasks.h"

bool Cmd_STARTH(tok_reader*) {
  Send_start_messages(HVAC_TASK_ID, Start_messages(hvac_state.HVAC_init_message_count));
  return true;
}

bool Cmd_STOPH(tok_reader*) {
  Send_start_messages(HVAC_TASK_ID, Stop_messages(hvac_state.HVAC_init_message_count));
  return true;
}
