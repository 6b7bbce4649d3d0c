// The alarm task ALRM (209): alarm events into the log, remote relay
// commands and acknowledgements, and the alarm timers.
#pragma once

struct msg_buf;

void Alarm_task(msg_buf* msg);
void Alrm_timer_cb(int timer_id);
// Puts the task into the task table and fills the alarm entries of hook_link.
void Alarm_install_task();

// Tests: back to the state after a restart (timers forgotten, not deleted).
void Alarm_task_reset();
