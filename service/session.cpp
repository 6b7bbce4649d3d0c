// The session window's command history and key state (see session.h). The
// window itself comes with the interactive display; the history is kept here
// so CMDBUF answers the same with or without it.
#include "service/session.h"

#include <strings.h>
#include <cstring>

#include "platform/log.h"

int session_key = 0;
char cmd_history[CMD_HISTORY_SIZE][CMD_HISTORY_TEXT];
int cmd_history_next = 0;
int cmd_history_pos = 0;
const char* const initial_cmd_history[CMD_HISTORY_SIZE] = {
    "", "CLS", "VARS", "TEST", "BROWSEPARAM", "DBMEM", "CMDBUF", "GETTIME", "GETSECONDS", "HELP",
};

namespace {

struct history_init {
  history_init() { Reset_cmd_history(); }
} history_init_once;

}  // namespace

void Reset_cmd_history() {
  for (int i = 0; i < CMD_HISTORY_SIZE; i++) {
    strncpy(cmd_history[i], initial_cmd_history[i], CMD_HISTORY_TEXT - 1);
    cmd_history[i][CMD_HISTORY_TEXT - 1] = '\0';
  }
  cmd_history_next = 0;
  cmd_history_pos = 0;
}

void Remember_command(const char* text) {
  if (!text) return;
  for (int i = 0; i < CMD_HISTORY_SIZE; i++)
    if (strcasecmp(cmd_history[i], text) == 0) return;
  strncpy(cmd_history[cmd_history_next], text, CMD_HISTORY_TEXT - 1);
  cmd_history[cmd_history_next][CMD_HISTORY_TEXT - 1] = '\0';
  cmd_history_next = (cmd_history_next + 1) % CMD_HISTORY_SIZE;
}

const char* Cmd_history_up() {
  cmd_history_pos = (cmd_history_pos + CMD_HISTORY_SIZE - 1) % CMD_HISTORY_SIZE;
  return cmd_history[cmd_history_pos];
}

const char* Cmd_history_down() {
  cmd_history_pos = (cmd_history_pos + 1) % CMD_HISTORY_SIZE;
  return cmd_history[cmd_history_pos];
}

void Cmd_history_from_newest() { cmd_history_pos = cmd_history_next; }

void Show_cmd_history() {
  Pc_printf("Command Buffer\n\n");
  for (int i = 0; i < CMD_HISTORY_SIZE; i++) {
    if (i == cmd_history_next) Pc_printf(" >%02d:%s\n", i + 1, cmd_history[i]);
    else Pc_printf("  %02d:%s\n", i + 1, cmd_history[i]);
  }
}
