// The refrigeration task (REFR, id 205): a one-shot kernel timer of one
// second drives the control pass over racks, suction groups, compressors,
// circuits and condensers; start messages step its start-up.
#pragma once
#include <cstdint>
#include "slib/task_ids.h"

struct msg_buf;

constexpr int REFR_PERIOD_TICKS = 10;  // 1 s

void Refr_task(msg_buf* msg);
void Refr_timer_callback(int timer_id);
// Enters Refr_task in the task table (the program's start-up calls it).
void Refr_install_task();

void Refr_cycle();
// The leak detectors' relays, once in every pass whatever the racks.
void Refr_leak_pass();
void Refr_reset_outputs();
void Refr_init_control();

// Pass steps with state of their own.
void Refr_store_dewpoint();
void Refr_dewpoint_broadcast();
void Send_suction_dewpoints();

// Diagnostics: when set, called with the name of each equipment routine just
// before the pass calls it (the current equipment is set), with the argument
// it gets (the first-call flag, the DCU flags, the schedule) or -1.
extern void (*refr_trace)(const char* routine, int arg);
// Benchmarks: the pass with its equipment routines left out (the walks and
// the sub-cycle countdowns still run), the store's own cost of the pass.
extern bool refr_equipment_empty;
