// Initialising field nodes: one message per step, each sent when the node has
// answered the previous one (the screen task calls back on every answer).
// The sequence over a type's point lists (rooftop controllers, energy
// meters), the case-controller circuit, the node's failure on an error answer
// or a time-out, and the statuses written at the end.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

struct msg_buf;

// Arguments of Init_octl_node beside a node number.
enum : int { INIT_NEXT_NODE = 252, INIT_ALL_NODES = 253, INIT_REPEAT = 254 };
// node_init_flag: a sequence over all nodes runs, or one node.
enum : int { INIT_FLAG_ONE = 251, INIT_FLAG_ALL = 253 };

// What a sequence needs of the screen engine above it, installed by the
// screen task; null entries do nothing.
struct node_init_link_t {
  void (*msg_line)(const char* text);
  void (*msg_box)(const char* text);
  // An audit entry: the phrase text of what was done, and its detail line.
  void (*audit)(const char* what, const char* line);
  // Shows the page of the list holding node n (Page-Down when it lies beyond).
  void (*page_to)(int n);
  // The screen context's index of a dimension kind (0 when none).
  int (*context)(int dim_kind);
  // Loads the screens' re-read countdown.
  void (*reread)(int seconds);
  // Step `step` (from 0) of a sequence of node type `type` failed: no answer
  // came (timeout) or the node refused it; the line names the step.
  void (*step_failed)(point_type type, int step, bool timeout);
  // Phrases of the request record and the message line.
  uint16_t ph_failed, ph_success, ph_timeout, ph_denied, ph_mirex_timeout, ph_mirex_denied;
  uint16_t ph_wait_writing, ph_wait_reading;
};
extern node_init_link_t node_init_link;

// The running initialisation sequence; Node_init_state_reset puts it back.
struct node_init_rec {
  int node_init_flag = INIT_FLAG_ONE;  // INIT_FLAG_*
  int node_init_node = 0;              // unit, meter or node number of the running sequence
  int node_init_step = 0;
  int node_init_progress = 0;  // steps sent of a circuit sequence
  // Board point of the node whose step was sent last (marked failed on an
  // error answer or a time-out).
  int node_init_bpidx = 0;
  // Node address and board point of the node a fixed-layout message is
  // built for: the traces name the address, the alarm limits of a DM node
  // are read at its point.
  int init_msg_addr = 0, init_msg_bpidx = 0;
};
extern node_init_rec node_init_state;
void Node_init_state_reset();

// One step of an initialisation of node type t: n is INIT_ALL_NODES,
// INIT_NEXT_NODE, INIT_REPEAT or the node (unit, meter) number.
void Init_octl_node(point_type t, int n);
// The first rooftop unit from n on whose node is online; octl_init_stop + 1
// when none is.
int Next_rt_node(int n);
// Node status (1 online) of device n of a type by its address map; a node not
// online is stamped failed.
int Check_node_online(int number_pnum, int addr_pnum, point_type type, int n);
// An error answer or a time-out of step of the sequence of type t: the node is
// marked failed and, over all rooftop units, the next one starts.
void Init_node_failed(point_type t);

// Sequences of the other types (reached through Init_octl_node).
void Init_zmx_node();
// The case-controller sequence's failure: every controller of the circuit is
// marked failed and the failed step named (node_init_link.step_failed).
void Zmx_init_failed();
void Init_sv_node();
void Init_dm_node();
void Init_dc_node();
// One step of a CT unit controller's sequence for the HVAC unit of the screen
// context: mode 5 starts an initialisation, 0 continues it, 1 starts or
// continues an upload (the same messages as read requests).
void Init_ct_node(int mode);
// The node's answer to a step of a CT upload: its settings are stored and the
// next message is asked for; an answer that is not the message asked for
// ends the upload as failed.
void Ct_upload_answer(const msg_buf* reply);

// The node's end of a sequence, at its board-point index: the time now and
// status 1 (success) or 0.
void Mark_node_init(int bpidx, int status);
