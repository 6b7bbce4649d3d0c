// The display name of a logged point, at most 25 characters: the point's own
// name for analog and digital board points, the node's (or its air handler's)
// name and an item text for points of field nodes, and for plain parameters
// their display name or their dictionary name with the indices.
#pragma once
#include <cstdint>

constexpr int POINT_ADDRESS_MAX = 25;  // the output holds 26 bytes

// Text lists the names take values from; the screen engine installs the reader.
enum : int { POINT_LIST_ALT_DEFROST_NAME = 0, POINT_LIST_RTC_OI3 = 1, POINT_LIST_RTC_OI4 = 2 };

// What the names need of the device descriptions of generic devices
// (slot 0..9); null: no description is loaded.
struct gn_description_links {
  int (*category)(int slot);
  // Name of parameter p (1..300) of the slot: its working name when user is set.
  const char* (*param_name)(int slot, int p, bool user);
};

struct point_address_links {
  // Text of a value in one of the lists above; null: none.
  const char* (*list_text)(int list, int value);
  gn_description_links gn;
};
extern point_address_links point_address_link;

// point_type: 0..22 (octl_node_type, RCO, Ctl, Cal) or 255 for a plain
// parameter. index: for board and node points the board-point index, the
// sub-index (input, phase, channel) and the low byte of a generic device's
// parameter number; for plain parameters the one-based indices. Returns out.
char* Format_point_address(char* out, int point_type, int pnum, const uint8_t index[3]);
