// The alarm task ALRM (209): alarm events into the log, remote relay
// commands and acknowledgements, and the alarm timers.
#pragma once

struct msg_buf;

void Alarm_task(msg_buf* msg);
void Alrm_timer_cb(int timer_id);
// Puts the task into the task table and fills alarm_link.
void Alarm_install_task();
// Called once by the database start-up after the unit-connection parameters
// are set; nothing to do in this design.
void Alarm_startup_hook();

// Tests: back to the state after a restart (timers forgotten, not deleted).
void Alarm_task_reset();
