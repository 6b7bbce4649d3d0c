// What the console needs of the session window: the last key its edit boxes
// saw (the Esc poll) and the command history that CMDBUF prints.
#pragma once

constexpr int CMD_HISTORY_SIZE = 10;
constexpr int CMD_HISTORY_TEXT = 151;
constexpr int SESSION_KEY_ESC = 27;

// The session window's record: the last key, the command history ring and
// the entry Up/Down reached. Session_state_reset puts back a new window's.
struct session_rec {
  int session_key = 0;
  char cmd_history[CMD_HISTORY_SIZE][CMD_HISTORY_TEXT] = {};
  int cmd_history_next = 0;
  int cmd_history_pos = 0;
};
extern session_rec session_state;

// The entries of a new session window (some name commands this build does
// not have yet).
extern const char* const initial_cmd_history[CMD_HISTORY_SIZE];
// Back to a new session window's: no key, the initial entries.
void Session_state_reset();
// Remembers a command that ran successfully (not when an entry already holds
// it, compared without regard to case).
void Remember_command(const char* text);
// Up and Down in the input line: the entry before / after the one shown
// last, round the ten entries.
const char* Cmd_history_up();
const char* Cmd_history_down();
// After a line was entered, Up shows the newest entry first.
void Cmd_history_from_newest();
// CMDBUF.
void Show_cmd_history();
