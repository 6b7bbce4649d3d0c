// The refrigeration task (REFR, id 205): a one-shot kernel timer of one
// second drives the control pass over racks, suction groups, compressors,
// circuits and condensers; start messages step its start-up.
#pragma once
#include <cstdint>
#include "slib/task_ids.h"

struct msg_buf;

constexpr int REFR_PERIOD_TICKS = 10;  // 1 s

extern int refrigeration_timer;
extern msg_buf* refrig_timer_pointer;
extern uint8_t init_message_count;  // start-up state 0..3

void Refr_task(msg_buf* msg);
void Refr_timer_callback(int timer_id);
// Enters Refr_task in the task table (the program's start-up calls it).
void Refr_install_task();

void Refr_cycle();
void Refr_reset_outputs();
void Refr_init_control();

// Pass steps with state of their own.
void Refr_store_dewpoint();
void Refr_dewpoint_broadcast();
void Send_suction_dewpoints();
// The store dewpoint of this pass (F, 0 when none).
extern float refr_store_dewpoint;
// Seconds since the last broadcast of the suction dewpoints, and the minute of
// the day of the last 20-minute mark.
extern int32_t refr_bdcast_seconds;
extern uint16_t refr_last_20min_mark;

// Diagnostics: when set, called with the name of each equipment routine just
// before the pass calls it (the current equipment is set), with the argument
// it gets (the first-call flag, the DCU flags, the schedule) or -1.
extern void (*refr_trace)(const char* routine, int arg);
// Benchmarks: the pass with its equipment routines left out (the walks and
// the sub-cycle countdowns still run), the store's own cost of the pass.
extern bool refr_equipment_empty;
