// The boolean-logic task (BOOL, id 215), reduced to the one-second scheduler
// of the generic point alarms: its start-up steps and its tick. The console
// starts and stops it (STARTB, STOPB).
#pragma once
#include <cstdint>

struct msg_buf;

constexpr int BOOL_TASK_ID = 215;

extern uint8_t bool_init_message_count;  // start-up step 0, 2 or 3
extern int bool_timer_id;

void Bool_task(msg_buf* msg);
void Bool_timer_callback(int timer_id);
void Bool_install_task();
// Tests: back to the state after a restart.
void Bool_task_reset();
