// Node messages to the field controllers: packing point values into a body,
// the senders with their headers and body limits, and the transaction numbers
// of the screen task's requests. Bodies are built in host byte order; the
// transports convert them to the big-endian wire order (Swap_octl_body).
#pragma once
#include <cstdint>

#include "slib/node_link.h"
#include "slib/node_msgs.h"

struct msg_buf;

// Body limits of a point body: 22 bytes, 200 for the SV type.
constexpr int OCTL_BODY_MAX = NODE_WRITE_MAX_BODY;
constexpr int OCTL_SV_BODY_MAX = 200;
// Transaction of writes to every node of a type.
constexpr uint8_t OCTL_GLOBAL_TRANS = 23;
constexpr uint8_t OCTL_ALL_NODES = 255;  // sub-address of every node of the type

// Source types of Append_octl: the database data types.
enum : int {
  SRC_U8 = 0,
  SRC_U16 = 1,
  SRC_FLOAT = 2,
  SRC_S16 = 3,
  SRC_S32 = 4,
  SRC_TEXT = 5,
  SRC_RAW = 6,  // already in the point's own kind, not scaled
};

// Appends one point entry at pos: the id (two bytes for SV, and for RT ids
// from 254 on the escape byte 254 then id - 254), then the value converted to
// the point's kind and scaled. Returns the new length. A point without size,
// an unknown source type, a value that does not fit the body (22 bytes, 200
// for SV) or cannot be converted (a float that is NaN, infinite or outside the
// 32-bit range into an integer kind) appends nothing: one log line
// "Append_octl() ERROR: ..." and pos is returned.
int Append_octl(int src_type, uint8_t* body, int pos, point_type node_type, int id,
                const void* value);
int Append_octl_int(uint8_t* body, int pos, point_type node_type, int id, int32_t value);
int Append_octl_float(uint8_t* body, int pos, point_type node_type, int id, float value);
int Append_octl_string(uint8_t* body, int pos, point_type node_type, int id, const char* text);
int Append_octl_raw(uint8_t* body, int pos, point_type node_type, int id, const void* value);

// Senders: each takes a task-pool buffer, fills the header (sender and
// receiver node * 256 + task, link selector this_QX_connport, priority 2
// unless given) and routes it; 1 when sent, 0 when no buffer was free or the
// body is longer than the sender's limit (the buffer is discarded then).
int Send_octl_read(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                   func_code fc, uint8_t trans);
int Send_octl_msg(uint16_t receiver, const uint8_t* body, int length, uint16_t sender, func_code fc,
                  uint8_t trans, uint8_t request);
int Send_octl_msg_prio(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                       func_code fc, uint8_t trans, uint8_t request, int priority);
// As Send_octl_msg_prio, to a sub-address of the node (255: every node of the
// type).
int Send_octl_msg_sub(uint16_t receiver, uint8_t subaddr, const uint8_t* body, int length,
                      uint16_t sender, func_code fc, uint8_t trans, uint8_t request, int priority);
int Send_octl_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                           func_code fc);
int Send_zmx_read(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                  uint8_t trans);
int Send_zmx_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                   uint8_t trans);
int Send_zmx_group_write(uint16_t receiver, uint8_t group, const uint8_t* body, int length,
                         uint16_t sender, uint8_t trans);
int Send_zmx_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender);
int Send_sv_group_write(uint16_t receiver, uint8_t group, const uint8_t* body, int length,
                        uint16_t sender, uint8_t trans);
// To the database task (200) of another unit, which answers with fc 833.
int Send_db_local_list_request(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                               uint8_t trans);

// One whole-number point written to node `node` (1..199) of this unit from
// the screen task: function code 254, transaction 0, no reply. 1 when sent; 0
// when the point cannot be packed or nothing was sent.
int Send_screen_point_write(int node, point_type node_type, int point, int32_t value);

// Transaction numbers of the screen task's node requests: 1..15 in turn.
uint8_t Next_octl_seq();

// Enters the calls above in node_link (done with the I/O network task).
void Node_msg_install_links();

// Tests: when set, called with every node message just before it is routed.
extern void (*node_msg_capture)(const msg_buf* msg);
