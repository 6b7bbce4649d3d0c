// The screen task (MMIT, task id 201): start-up, its timers, the key path up
// to the key dispatcher, hidden key sequences, replies to its node requests.
#pragma once
#include <cstdint>

#include "Mmi/core/task_link.h"
#include "Mmi/edit/edit_state.h"  // the key being handled
#include "devices/node_reply.h"   // the node request record and field mask
#include "slib/task_ids.h"

void Mmi_task(msg_buf* msg);
void Start_mmi();
void Create_mmi_timers();
void Restart_mmi_timers();
void Stop_idle_timers();
int Filter_shift_key(int key);
void Request_hardware_reset(int arg);
void Request_clear_database();
void Reset_to_main_screen();
void Start_remote_poll_timer();
void Stop_remote_poll_timer();
void Set_node_request_timeout();
void Send_idle_notice();
// A remote window logs out at its unit too: the logged-out level (7) put
// into syst_auth_level at the window's own connection entry, which the unit
// takes as a logout request.
void Send_logout_request();
void Node_pin_result(int found, int node_type, int length, const uint8_t* body);
// Enters the screen task in the task table and installs the engine's links
// of the lower layers (the debug pause's box).
void Mmi_install_task();
