// Node messages to the field controllers. The field-device network, which
// sits above the kernel, builds and sends them; it installs its calls here
// when its task is entered, so the clock task can send the time and the
// building hours. A call left null sends nothing.
#pragma once
#include <cstdint>

// Node types of the field network that the senders name.
enum : int { NODE_TYPE_ZMX = 4, NODE_TYPE_RT = 5 };

// Longest body of a write to the field controllers.
constexpr int NODE_WRITE_MAX_BODY = 22;

struct node_links {
  // Appends one point entry to a node message body; returns the new length.
  int (*append_octl_raw)(uint8_t* body, int offset, int node_type, int point, const void* value);
  // Global writes to every case controller (function code 0xFF) or with a
  // function code of its own; false when nothing was sent.
  bool (*send_zmx_global_write)(uint16_t receiver, const uint8_t* body, int length,
                                uint16_t sender);
  bool (*send_octl_global_write)(uint16_t receiver, const uint8_t* body, int length,
                                 uint16_t sender, uint16_t fc);
};
extern node_links node_link;
