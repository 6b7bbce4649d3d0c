// The I/O network task (IOID, 213): the unit's stand-in for the field network.
// Node messages routed to the field nodes arrive here; point reads and writes
// of ZMX, RT, EM and HV nodes are answered from the node simulation files,
// initialisation messages of DM, CT, DC and some generic-device messages are
// acknowledged, everything else is dropped. Its 700-ms tick runs the node
// status routines and the recalculation of the calculated points on seven
// periods. In the remote-window role every message is freed unread.
#pragma once
#include <cstdint>
#include "slib/node_msgs.h"
#include "slib/task_ids.h"

struct msg_buf;

constexpr int IOID_PERIODS = 7;
constexpr int IOID_TICKS = 7;  // 700 ms between passes

// Task procedure of IOID. Every start message sets syst_io_network_status to
// 255 (up). The first creates the timer; from the second on the status
// tables are cleared and stamped, the periods loaded, the timer started and
// the network reported up to the supervisor (function code 860).
void Ioid_task(msg_buf* msg);
// The timer callback: a timer message to the task, or the timer again for
// one tick when no timer buffer is free.
void Ioid_tick(int timer_id);
void Ioid_create_timer();
void Ioid_start_timer(int ticks);

// Back as at start: the next start message is the first (it creates the
// task's timer again).
void Ioid_state_reset();

// What the task calls above its layer; installed by those subsystems, null
// does nothing.
struct ioid_links {
  void (*cal_recalc_points)();  // period 3: the calculated points' scheduler
};
extern ioid_links ioid_link;

// Enters Ioid_task in the task table (before Init_tasking).
void Ioid_install_task();
