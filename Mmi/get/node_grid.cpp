// Format_node_grid_value (see node_grid.h). The states' list texts of the
// description are not applied yet: the value is shown as its number.
#include "Mmi/get/node_grid.h"

#include <cstdio>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"

char* Format_node_grid_value(char* text, size_t size, int node, int p) {
  if (!text || size == 0) return text;
  const int slot = node >= 1 ? Db_getval(octl_generic_file_idx, node) : 0;
  if (slot < 1 || slot > DEV_SLOTS || p < 0 || p >= DEV_PARMS) {
    snprintf(text, size, "%s", "error");
    return text;
  }
  snprintf(text, size, "%-3d", static_cast<int>(Db_getval(octl_generic_value, node, p + 1) & 0xFF));
  return text;
}
