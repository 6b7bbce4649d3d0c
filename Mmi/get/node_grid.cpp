// Format_node_grid_value (see node_grid.h).
#include "Mmi/get/node_grid.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/get/gn_cells.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"

// Builds the text for one parameter of a generic node, trying the fixed answers first, then the
// plain number, then the value list.
char* Format_node_grid_value(char* text, size_t size, int node, int p) {
  if (!text || size == 0) return text;
  const int s = Gn_slot_of_node(node);
  if (s < 0 || p < 0 || p >= DEV_PARMS) {
    snprintf(text, size, "%s", "error");
    return text;
  }
  if (Gn_node_status(node) == 0) {
    snprintf(text, size, "%s", Get_phrase(FPH_Offline));
    return text;
  }
  if (Is_w52t_device(s + 1)) {
    snprintf(text, size, "%s", Get_phrase(FPH_Online));
    return text;
  }
  const int c = Gn_list_number(s, p);
  // List number 0 means the parameter has no list, so the low byte is printed left-aligned in
  // three columns: 0x0105 shows as "5  ".
  if (c == 0) {
    snprintf(text, size, "%-3d", static_cast<int>(Gn_value(node, p + 1) & 0xFF));
    return text;
  }
  // List and node numbers count from 1 here but are passed from 0, so node 3 goes in as 2.
  const int i = Find_device_list_index(s, c - 1, p, node - 1);
  const char* t = i == GN_LIST_ABSENT ? nullptr : Gn_list_text(s, c - 1, i);
  if (!t) snprintf(text, size, " %s", "erx");
  else if (std::strcmp(t, " ") == 0) snprintf(text, size, "%s", " no list");
  else snprintf(text, size, "%s", t);
  return text;
}
