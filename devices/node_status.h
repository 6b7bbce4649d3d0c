// Communication supervision of the field network: when every configured
// module, node and network point was last heard, its online status, and the
// time-out check that takes a silent one offline. Everything runs in the I/O
// network task. Times are seconds of syst_current_on_sec; a time-out of 0
// never runs out, and a last time runs out only when now - last > time-out.
#pragma once

#include "slib/point_types.h"

// Module-list type of an RCO module (its entry's sub is the module 1..9).
constexpr int MODULE_TYPE_RCO = Pt_row(PT_RCO);
// Broadcast mode of a point whose value comes from another unit.
constexpr int BCAST_RECEIVED = 2;
// Fixed alarm types of the network's communication errors.

// Takes offline (global puts of 0) every module, node and received or
// calculated point whose time-out has run out, and keeps alarm 184 of the
// calculated points in step. Only while syst_io_network_status is 255.
void Check_comm_timeouts();

// Mark modules and points as heard now: the last time is stamped and the
// status set to 1 by a global put where it is not 1 already.
void Ioid_touch_input_nodes();   // RCO modules, OI and SI boards, GN sub-devices
void Ioid_touch_output_nodes();  // RCO modules, RO and VO boards, GN sub-devices
void Ioid_touch_node_nodes();    // field nodes (types 4..16)
void Ioid_touch_points();        // points received from other units

// Clears the last times, stamps every listed module and point with now (status
// 1 where its time-out is 0) and queues every calculated point for
// recalculation.
void Ioid_reset_status_tables();

// Sends "CLEARNODESTATUSES" to every unit (the text command's hook resets the
// status tables) and clears every row of the four communication alarms.
void Ioid_clear_node_statuses();
