// The screen task's node side: its one outstanding node request, the mask of
// the node fields on the screen, and the storing of a read answer into the
// node type's work parameters. Matching answers to the request, time-outs and
// the actions belong to the screen task.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"
#include "slib/point_types.h"

struct msg_buf;

// What a successful answer does.
enum : uint8_t {
  NODE_ACTION_STORE = 1,    // store the values (read answer)
  NODE_ACTION_NEXT = 2,     // next step of an initialisation sequence
  NODE_ACTION_COMMAND = 3,  // the screen's state advances
};
// Whether the request is waiting.
enum : uint8_t { NODE_REQ_NONE = 0, NODE_REQ_WAITING = 1, NODE_REQ_PROCESSING = 2 };

struct node_request {
  uint16_t timeout_phrase;  // shown when no answer comes
  uint16_t error_phrase;    // shown when the answer reports failure
  uint16_t success_phrase;  // shown when the answer reports success
  func_code fc;             // expected function code of the answer
  uint16_t receiver;        // expected receiver: this unit * 256 + 201
  uint16_t sender;          // expected sender: the unit's network * 256 + node
  uint8_t trans;            // expected transaction number
  uint16_t timeout;         // seconds left for the answer
  uint16_t reread;          // loaded into the screens' re-read countdown on success
  uint8_t action;           // NODE_ACTION_*
  uint8_t pending;          // NODE_REQ_*
  point_type operation;     // node type of the request (PT_CR, PT_GN ...)
};

// The screen task's side of the node replies; Node_reply_state_reset puts
// it back.
struct node_reply_rec {
  // The one request of the screen task; a new request overwrites it.
  node_request mmi_node_request = {};
  // Node-field mask of the screens: 0 show values, ' ' a node read is
  // pending, '*' the node was not found. And whether the screen's enter
  // function may run again.
  char mmi_comm_fld_char = 0;
  int mmi_comm_run_enter = 0;
};
extern node_reply_rec node_reply_state;
void Node_reply_state_reset();
// Leaves field editing on the current screen; installed by the screen engine
// (null: nothing to leave).
extern void (*mmi_end_fld_edit)();

// Stores both when either differs from the stored value, leaving field editing
// first (an edit would show the wrong mask).
void Set_mmi_comm_flags(char mask, int run_enter);

// Whether a message answers the pending request: fc, receiver, sender and
// transaction equal the record's.
bool Node_request_answered_by(const msg_buf* msg);

// The node type whose point messages carry the function code (ZMX, RT, SV,
// EM, HV); PT_NONE for any other code.
point_type Octl_type_of_point_fc(func_code fc);

// Stores the values of a read answer of a node type into its work parameters
// (global puts, no index): entries {id, value} in host order, walked up to the
// body length. An id outside the table, a point without size or an entry that
// would run past the length ends the walk; values before it are kept. The
// version text (point 164) of ZMX and RT also goes to octl_mirex_rtc_version of
// the sending node. A complete walk clears solvo_upload_flag. Returns the
// number of values stored.
int Store_octl_reply(point_type node_type, const msg_buf* reply);
