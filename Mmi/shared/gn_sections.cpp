// Evaporator sections of a generic-device circuit.
#include "Mmi/shared/gn_sections.h"

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"

int Num_evap_sections(int g, int c, int* multi) {
  if (multi) *multi = 0;
  // The device's node index is the board point its map holds, as the device
  // tables count, whether or not it has an address yet.
  bp_addr a{};
  const int node = Db_getbpaddr(&a, rfgn_addr, g + 1, c + 1, 1) == DB_AOK ? a.bpidx : 0;
  if (node == 0) return 0;
  const int slot = Db_getval(octl_generic_file_idx, node);
  if (slot < 1 || slot > DEV_SLOTS) return 0;
  if (Db_getval(octl_generic_category, slot, 1) & 2) return 0;
  if (Db_getval(octl_generic_category, slot, 2) & 1) {
    if (multi) *multi = 1;
    const int p = Sections_parm(device_slots[slot - 1].designations);
    const int32_t n = p >= 1 && p <= DEV_PARMS ? Db_getval(octl_generic_value, node, p) : 0;
    return n > 0 ? n : 1;
  }
  return Db_getval(rfgn_num_of_gn_in_circ, g + 1, c + 1);
}
