// The boolean-logic task (BOOL, id 215): the one-second scheduler of the
// energy meters, the generic point alarms, the global schedules and their
// field devices, the generic node points and the manual overrides; it also
// passes the file screens' list and details requests on. The console starts
// and stops it (STARTB, STOPB).
#pragma once
#include <cstdint>
#include "slib/task_ids.h"

struct msg_buf;

// The task's state between messages; Bool_task_reset puts it back as at
// start.
struct bool_task_state {
  uint8_t init_message_count = 0;  // start-up step 0, 2 or 3
  int bool_timer_id = -1;
  uint32_t passes = 0;  // ticks run since the start
};
extern bool_task_state bool_state;

// The file screens' services lie above control; the host installs them.
struct bool_links {
  void (*list_flash_files)(int clear_only);
  void (*read_flash_file_details)(const char* name, int web);
};
extern bool_links bool_link;
// Diagnostics: called with the name of each step of the tick before it runs.
extern void (*bool_trace)(const char* step);

void Bool_task(msg_buf* msg);
void Bool_timer_callback(int timer_id);
void Bool_install_task();
// Tests: back to the state after a restart.
void Bool_task_reset();
