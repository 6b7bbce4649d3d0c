// What the console needs of the session window: the last key its edit boxes
// saw (the Esc poll) and the command history that CMDBUF prints.
#pragma once

constexpr int CMD_HISTORY_SIZE = 10;
constexpr int CMD_HISTORY_TEXT = 151;
constexpr int SESSION_KEY_ESC = 27;

extern int session_key;
extern char cmd_history[CMD_HISTORY_SIZE][CMD_HISTORY_TEXT];
extern int cmd_history_next;
extern int cmd_history_pos;

// Back to the entries of a new session window.
void Reset_cmd_history();
// Remembers a command that ran successfully (not when an entry already holds
// it, compared without regard to case).
void Remember_command(const char* text);
// CMDBUF.
void Show_cmd_history();
