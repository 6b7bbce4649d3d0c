// Console commands that start and stop the lighting task.
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"
#include "service/commands.h"
#include "slib/tasks.h"

bool Cmd_STARTL(tok_reader*) {
  Send_start_messages(LITE_TASK_ID, Start_messages(lite_ctx.light_init_message_count));
  return true;
}

bool Cmd_STOPL(tok_reader*) {
  Send_start_messages(LITE_TASK_ID, Stop_messages(lite_ctx.light_init_message_count));
  return true;
}
