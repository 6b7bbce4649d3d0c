// Node messages to the field controllers. The field-device network, which
// sits above the kernel, builds and sends them; it installs its calls here
// when its task is entered, so the clock task can send the time and the
// building hours. A call left null sends nothing.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"
#include "slib/point_types.h"

// The node types of the field network are the point types PT_OI .. PT_GN
// (boards, case and unit controllers, meters, panels, drives, the generic
// device); the rows after them are no node of the network.
constexpr int NUM_NODE_TYPES = Pt_row(PT_GN) + 1;

// Longest body of a write to the field controllers.
constexpr int NODE_WRITE_MAX_BODY = 22;

struct node_links {
  // Appends one point entry to a node message body; returns the new length.
  int (*append_octl_raw)(uint8_t* body, int offset, point_type node_type, int point,
                         const void* value);
  // Global writes to every case controller (function code 0xFF) or with a
  // function code of its own; 0 when nothing was sent.
  int (*send_zmx_global_write)(uint16_t receiver, const uint8_t* body, int length, uint16_t sender);
  int (*send_octl_global_write)(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                                func_code fc);
};
extern node_links node_link;
