// The session window's command history and key state (see session.h). The
// window itself comes with the interactive display; the history is kept here
// so CMDBUF answers the same with or without it.
#include "service/session.h"

#include <strings.h>
#include <cstring>

#include "platform/log.h"

// Keeps the session window's last key and a ring of remembered commands. Remember_command writes
// at cmd_history_next and moves it on, while the Up and Down functions move cmd_history_pos
// separately, so browsing does not change where the next command goes.
session_rec session_state;
const char* const initial_cmd_history[CMD_HISTORY_SIZE] = {
    "", "CLS", "VARS", "TEST", "BROWSEPARAM", "DBMEM", "CMDBUF", "GETTIME", "GETSECONDS", "HELP",
};

namespace {

// Fills the history during static initialisation; it must stay below session_state, which has to
// be constructed first.
struct history_init {
  history_init() { Session_state_reset(); }
} history_init_once;

}  // namespace

void Session_state_reset() {
  session_state = session_rec{};
  for (int i = 0; i < CMD_HISTORY_SIZE; i++) {
    strncpy(session_state.cmd_history[i], initial_cmd_history[i], CMD_HISTORY_TEXT - 1);
    session_state.cmd_history[i][CMD_HISTORY_TEXT - 1] = '\0';
  }
}

void Remember_command(const char* text) {
  if (!text) return;
  for (int i = 0; i < CMD_HISTORY_SIZE; i++)
    if (strcasecmp(session_state.cmd_history[i], text) == 0) return;
  // The slot at cmd_history_next holds the oldest entry, which is overwritten.
  strncpy(session_state.cmd_history[session_state.cmd_history_next], text, CMD_HISTORY_TEXT - 1);
  session_state.cmd_history[session_state.cmd_history_next][CMD_HISTORY_TEXT - 1] = '\0';
  session_state.cmd_history_next = (session_state.cmd_history_next + 1) % CMD_HISTORY_SIZE;
}

const char* Cmd_history_up() {
  // Adding the size before subtracting 1 avoids a negative remainder: from 0 the step gives 9.
  session_state.cmd_history_pos =
      (session_state.cmd_history_pos + CMD_HISTORY_SIZE - 1) % CMD_HISTORY_SIZE;
  return session_state.cmd_history[session_state.cmd_history_pos];
}

const char* Cmd_history_down() {
  session_state.cmd_history_pos = (session_state.cmd_history_pos + 1) % CMD_HISTORY_SIZE;
  return session_state.cmd_history[session_state.cmd_history_pos];
}

// This position is one past the newest entry, so the next Up lands on it.
void Cmd_history_from_newest() { session_state.cmd_history_pos = session_state.cmd_history_next; }

void Show_cmd_history() {
  Pc_printf("Command Buffer\n\n");
  for (int i = 0; i < CMD_HISTORY_SIZE; i++) {
    // ">" marks the slot that the next remembered command will replace.
    if (i == session_state.cmd_history_next)
      Pc_printf(" >%02d:%s\n", i + 1, session_state.cmd_history[i]);
    else Pc_printf("  %02d:%s\n", i + 1, session_state.cmd_history[i]);
  }
}
