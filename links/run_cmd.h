// Run commands over the PC link: one line of text (826) that a remote window
// sends to a unit, answered by a series of 827 messages: an echo of the
// command (transaction 254), output messages 0, 1, 2, ... and an end marker
// (255) that carries nothing or an error or result text. READHIST copies
// history pages into the window's own history store; TEST runs the flash
// developer tools. A lone unit answers its own RUNQX the same way.
#pragma once
#include <cstdint>

struct msg_buf;

constexpr uint8_t RUN_ECHO = 254, RUN_END = 255;
constexpr int RUN_TEXT_MAX = 528;
constexpr int READHIST_MAX_PAGES = 100;
constexpr int RAM_HIST_PAGES = 600;
constexpr int ARC_FIRST_PAGE = 2001;

// The unit's side: m is the request as received (sender the requester); it
// becomes the end marker, which the dispatcher sends back after the echo
// and the outputs. level is the requester's (0 highest, 7 logged out).
void Run_command(msg_buf* m, int level);
// A run command the unit refuses: the echo goes, and m becomes the end
// marker with the text.
void Run_refused(msg_buf* m, const char* text);

// A new answer in *out: fc 827, reply code 2, the transaction, sender and
// receiver, link in bits 6-7 and priority 1; length 0. Waits for a buffer;
// false only when the program is quitting.
bool Build_hist_reply(msg_buf** out, uint8_t trans, uint16_t sndr, uint16_t rcvr, int link);

// The three integers of a TEST sub-command.
struct run_args {
  int32_t a, b, c;
};
// Where a TEST's answers go: the end marker and the addresses of the reply.
struct run_target {
  msg_buf* end;
  uint16_t sndr, rcvr;
  int link;
};
// TEST: the sub-command word at *cursor and its arguments.
void Run_test_command(char** cursor, run_args* args, const run_target& t);

// The receiving side (both roles): every 827.
void Receive_run_reply(const msg_buf* m);

// The receiving state: the echoed command, its first word (empty: no
// command under way), the transactions accepted and a READHIST's first page.
struct run_cmd_state {
  char text[RUN_TEXT_MAX + 1];
  char* cursor;
  char* word;
  uint8_t expect;
  int32_t first_page;
  uint16_t from;  // the unit that echoed the command
};
extern run_cmd_state run_cmd_buf;
void Run_reply_reset();

// Flash tool builds: the tools that change the flash or directories exist
// only with the CMake option QX_DEVTOOLS.
#ifdef QX_DEVTOOLS
constexpr bool RUN_DEVTOOLS = true;
#else
constexpr bool RUN_DEVTOOLS = false;
#endif
