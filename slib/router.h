// The message router: a receiver address (node * 256 + task id) decides which
// task of this program takes a buffer: a task of this node, the I/O network
// task for a field node, or a link task for other units and the PC.
#pragma once
#include <cstdint>

#include "slib/pc_link_msgs.h"
#include "slib/task_ids.h"

struct msg_buf;

extern uint8_t this_unit_addr;    // node of this program
extern uint8_t this_QX_addr;      // the unit (served unit in the remote-window role)
extern uint8_t this_QX_connport;  // link selector to the unit in the remote-window role
extern uint8_t rs485_or_eth485;   // nonzero: RS-485 traffic to R485, else ETHL

// The unit links sit above the router; they install the flush of the pending
// global puts at start-up. Null: nothing is pending.
struct router_links {
  void (*send_glput)();
  // Set by the PC link once its database-interface task answers the
  // run-command requests (RUNQX); until then that command says so and fails
  // instead of sending into nothing.
  bool serves_pc_requests;
};
extern router_links router_link;

// Delivers or frees the buffer; the caller no longer owns it.
void Route_message(msg_buf* msg);
void Unit_link_update(msg_buf* msg);
// Both senders wait for a buffer; they give up (result -1, nothing sent) only
// when the program is asked to quit. 0 when sent.
int Send_unit_msg(func_code fc, const uint8_t* data, int node, uint8_t trans, int link,
                  task_id sndr_task, task_id rcvr_task);
int Send_to_sessions(func_code fc, const uint8_t* data, uint16_t connection, task_id sndr_task,
                     task_id rcvr_task);
