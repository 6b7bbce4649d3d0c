// Node messages to the field controllers. The field-device network, which
// sits above the kernel, builds and sends them; it installs its calls here
// when its task is entered, so the clock task can send the time and the
// building hours. A call left null sends nothing.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"

// The node types of the field network (board/point types 0..16).
enum octl_node_type : int {
  NODE_TYPE_OI = 0,  // digital input board
  NODE_TYPE_RO,      // relay output board
  NODE_TYPE_SI,      // analog sensor input board
  NODE_TYPE_VO,      // analog output board
  NODE_TYPE_ZMX,     // case controller
  NODE_TYPE_RT,      // rooftop unit controller
  NODE_TYPE_EM,      // energy meter
  NODE_TYPE_LP,      // lighting panel
  NODE_TYPE_HV,      // variable-speed drive
  NODE_TYPE_CM,      // compressor module
  NODE_TYPE_SV,      // electronic case controller
  NODE_TYPE_DM,      // case controller of the second family
  NODE_TYPE_CT,      // HVAC unit controller
  NODE_TYPE_DC,      // defrost control unit
  NODE_TYPE_CH,      // lighting contactor panel
  NODE_TYPE_CR,      // rooftop unit on a vendor network
  NODE_TYPE_GN,      // generic device with a device description
  NUM_NODE_TYPES
};

// Longest body of a write to the field controllers.
constexpr int NODE_WRITE_MAX_BODY = 22;

struct node_links {
  // Appends one point entry to a node message body; returns the new length.
  int (*append_octl_raw)(uint8_t* body, int offset, int node_type, int point, const void* value);
  // Global writes to every case controller (function code 0xFF) or with a
  // function code of its own; 0 when nothing was sent.
  int (*send_zmx_global_write)(uint16_t receiver, const uint8_t* body, int length, uint16_t sender);
  int (*send_octl_global_write)(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                                func_code fc);
};
extern node_links node_link;
