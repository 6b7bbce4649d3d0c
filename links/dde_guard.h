// What the transport keeps away from the unit before any handler sees it:
// frames from PC nodes this unit never answers, and the one line a flood of
// them gets.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"

// Whether this unit serves PC node (100 and up) over its links: the
// router's rule, nodes 100..129 whose remainder by 20 is the unit's own
// address (the answers to any other node go elsewhere or nowhere).
bool Dde_pc_node_served(int node);

// One log line for each flood of like events: the first event of a flood is
// said; further ones are counted without a line until QUIET_MS pass without
// one, and the next flood's line tells how many the last one had.
struct flood_line {
  static constexpr uint32_t QUIET_MS = 60000;
  uint32_t last_ms;  // tick of the last event
  uint32_t unsaid;   // events since the line, not said
  bool open;         // a flood runs: events go unsaid
  // Counts one event at tick now: true when it is to be said (*before, may
  // be null, then holds how many went unsaid in the flood before).
  bool Say(uint32_t now, uint32_t* before);
};

// The transport's check of a frame's sender node: true (and said once a
// flood) when the frame is to be dropped because this unit does not serve
// that PC node. A front end's probe for its node (a read of the unit list
// for all units, to which only the unit serving the node answers) is
// dropped without a line.
bool Dde_drop_unserved(func_code fc, int cmdret, int node, int receiver_node);
// The setting LinkSilentClose of section [Zud AD]: the seconds a
// conversation opened into this program may stay without sending anything
// before it is closed (1..3600; 0 or anything else the default, 30).
void Dde_set_silent_close(int seconds);
// Forgets the floods (the link's start, tests).
void Dde_guard_reset();
