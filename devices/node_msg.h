// Node messages to the field controllers of the own I/O network: the point
// entries of a message body and the global writes to every controller of a
// kind. The I/O network task takes the routed messages to the nodes.
#pragma once
#include <cstdint>

#include "slib/node_link.h"

struct msg_buf;

// Appends one point entry to a node message body at offset: the point id (for
// node type RT an id of 254 and above is the escape byte 254, then id - 254),
// then the value's bytes in the point's data kind. value points at the raw
// value. Returns the new length; a point of unknown kind, or one that would
// not fit a write body, appends nothing (one log line) and returns offset.
int Append_octl_raw(uint8_t* body, int offset, int node_type, int point, const void* value);

// Write of function code 0xFF to all case controllers: sub-address 0xFF,
// transaction 23, reply code 2 (no answer). False when no buffer is free or
// the body is longer than NODE_WRITE_MAX_BODY (nothing is sent).
bool Send_zmx_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender);
// The same for a given function code.
bool Send_octl_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                            uint16_t fc);

// Enters the calls above in node_link (done with the I/O network task).
void Node_msg_install_links();

// Tests: when set, called with every node message just before it is routed.
extern void (*node_msg_capture)(const msg_buf* msg);
