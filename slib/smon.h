// The start-up supervisor (SMON, 208): brings the unit up in a fixed order,
// starts the control tasks when the I/O network is up, switches daylight
// saving by rule and restarts the serial link tasks on request.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/datetime.h"
#include "slib/node_msgs.h"
#include "slib/pc_link_msgs.h"
#include "slib/task_ids.h"

struct msg_buf;

extern uint8_t system_bootup;
extern uint8_t sysmon_stroking_wdog;
extern uint32_t flash_semaphore;
// The database semaphore "DB"; 0 until the supervisor creates it.
extern uint32_t db_semaphore;

void Smon_task(msg_buf* msg);
// Start message to the task task_id. 0 when no buffer is free, else the
// result of the send.
int Send_init(task_id task);
void Smon_start_unit();
void Smon_start_remote();
void Smon_timer_arm();
void Smon_timer_rearm();
void Smon_timer_callback(int id);
void Smon_request_serial_restart();
uint8_t Smon_started();
// -1 when daylight saving is disabled, else 0.
int Dst_switch();
// Sets the clock from a network time source.
void Ntp_adjust(const date_time* time);

// Neighbours the supervisor uses, wired in at start-up; each one left null
// does nothing.
struct smon_links {
  // The database start-up (the database sits above the supervisor).
  int (*db_startup)();
  // The progress line of the display (row 22): the text, or blank with "".
  void (*show_progress)(const char* text);
  // The diagnostic view (append a line).
  void (*view_print)(const char* text);
  // Remote-window role: the connect request to the unit (fc, sender, receiver).
  void (*send_to_connected_unit)(func_code fc, const uint8_t* data, task_id sndr_task,
                                 task_id rcvr_task);
};
extern smon_links smon_link;

// The progress text of a phrase used as a format with one text argument. The
// phrase is product data: only its first "%s" takes the argument and "%%" is
// a percent sign; any other conversion is copied as it stands, so an edited
// phrase can never read arguments that are not there.
void Smon_progress_text(char* out, size_t size, const char* format, const char* arg);

// Diagnostics and tests.
struct smon_state {
  uint8_t started;
  uint8_t serial_restart;
  uint8_t control_started;
  uint8_t ticks;
  uint8_t first_mmi_start;
  int timer_id;
};
const smon_state& Smon_state();
void Smon_reset();

// Enters the procedures of SMON and RTIM in the task table (before
// Init_tasking, which sends SMON its start message).
void Smon_install_tasks();
