// The HVAC task (HVAC, id 204): a one-shot kernel timer of one second drives
// the pass over the air handlers; start messages step its start-up.
#pragma once
#include <cstdint>
#include "slib/task_ids.h"

constexpr int HVAC_PERIOD_TICKS = 10;  // 1 s

void Hvac_task(struct msg_buf* msg);
void Hvac_timer_callback(int timer_id);
// Enters Hvac_task in the task table (the program's start-up calls it).
void Hvac_install_task();

// Start-up: the air-handler relays off and their overrides released; every
// unit to its start statuses, the countdowns stopped and the timer started.
void Hvac_clear_overrides();
void Hvac_init_units();
// Whether the task has run air handler u (1..45) since it started: until
// then (the control tasks start with the field network, after a rescan on a
// new unit) nothing controls the unit and its statuses are not its own.
bool Hvac_unit_passed(int u);
