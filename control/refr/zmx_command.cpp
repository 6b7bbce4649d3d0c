// Writes to the case controllers of this unit's field network.
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_task.h"
#include "devices/node_msg.h"
#include "slib/router.h"

namespace {
constexpr uint8_t ZMX_WRITE_TRANS = 23;
constexpr uint8_t ZMX_GROUP_TRANS = 24;
}  // namespace

int Send_zmx_command(int kind, int node, int subaddr, int length, const uint8_t* body) {
  const uint16_t sender = Task_addr(this_unit_addr, REFR_TASK_ID);
  // The unit number goes in the high byte and the node in the low byte, so unit 3 with node 5
  // gives 3 * 256 + 5 = 773. Masking the node with 0xFF keeps a larger number from spilling into
  // the unit's byte.
  const uint16_t unit = static_cast<uint16_t>(this_unit_addr * 256);
  switch (kind) {
    case ZMX_TO_ONE:
      return Send_zmx_write(static_cast<uint16_t>(unit + (node & 0xFF)), body, length, sender,
                            ZMX_WRITE_TRANS);
    case ZMX_TO_GROUP:
      return Send_zmx_group_write(static_cast<uint16_t>(unit + (node & 0xFF)),
                                  static_cast<uint8_t>(subaddr), body, length, sender,
                                  ZMX_GROUP_TRANS);
    // The caller's node and subaddr play no part here; the address sent is that of node 1.
    case ZMX_TO_ALL:
      return Send_zmx_global_write(static_cast<uint16_t>(unit + 1), body, length, sender);
    // An unknown kind sends nothing.
    default: return 0;
  }
}
