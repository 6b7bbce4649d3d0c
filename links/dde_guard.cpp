// Frames of PC nodes the unit does not serve (see dde_guard.h).
#include "links/dde_guard.h"

#include "platform/clock.h"
#include "platform/ipc.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

constexpr int PC_NODE_FIRST = 100, PC_NODE_LAST = 129, PC_NODE_STRIDE = 20;
constexpr int SILENT_CLOSE_MAX_S = 3600;

// One record serves all nodes and function codes, so a line names only the frame that began the
// flood; frames from other nodes meanwhile are just counted.
flood_line unserved = {};

}  // namespace

bool flood_line::Say(uint32_t now, uint32_t* before) {
  // Unsigned subtraction stays right when the tick wraps. The gap runs from the latest event, not
  // from the line, so a steady flood gets no second line.
  const bool quiet = !open || now - last_ms >= QUIET_MS;
  last_ms = now;
  if (before) *before = unsaid;
  if (quiet) {
    open = true;
    unsaid = 0;
    return true;
  }
  ++unsaid;
  return false;
}

bool Dde_pc_node_served(int node) {
  // With own address 5, nodes 105 and 125 pass; with 12 only 112 does, since 132 is out of range.
  return node >= PC_NODE_FIRST && node <= PC_NODE_LAST && node % PC_NODE_STRIDE == this_QX_addr;
}

bool Dde_drop_unserved(func_code fc, int cmdret, int node, int receiver_node) {
  if (node < PC_NODE_FIRST || Dde_pc_node_served(node)) return false;
  // Leaves before Say, so probes neither start nor prolong a flood.
  if (fc == FC_UNIT_LIST && cmdret == CMD_READ && receiver_node == ALL_UNITS_NODE) return true;
  uint32_t before = 0;
  if (!unserved.Say(Tick_count_ms(), &before)) return true;
  if (before)
    Log_printf(
        "Bad frames dropped: fc=%d from node %d, a PC node this unit does not serve (and "
        "more without a line until they stop for %u s; %u in the flood before)\n",
        Fc_wire(fc), node, flood_line::QUIET_MS / 1000, before);
  else
    Log_printf(
        "Bad frames dropped: fc=%d from node %d, a PC node this unit does not serve (and "
        "more without a line until they stop for %u s)\n",
        Fc_wire(fc), node, flood_line::QUIET_MS / 1000);
  return true;
}

void Dde_set_silent_close(int seconds) {
  const bool ok = seconds >= 1 && seconds <= SILENT_CLOSE_MAX_S;
  // The range check comes before the cast, so a negative setting becomes 0 and the product stays
  // within 3600000.
  Ipc_set_silent_close_ms(ok ? static_cast<uint32_t>(seconds) * 1000u : 0);
}

void Dde_guard_reset() { unserved = {}; }
