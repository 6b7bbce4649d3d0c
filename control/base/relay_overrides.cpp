/*
 * Looks up the relay outputs matching the tag, fetches their override kinds in one read, then
 * writes point by point as the kind demands.
 */
#include "control/base/relay_overrides.h"

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/point_types.h"

namespace {}

void Release_relay_overrides(const char* tag) {
  uint8_t list[256] = {};
  Db_getbp(list, PT_RO, "%s", tag);
  const int n = list[0];
  if (n == 0) return;
  uint8_t status[256] = {};
  Db_getb(status, digi_override_status, IDX_BPLIST, list);
  // The lookup puts the count in list[0] and the points from list[1], while status starts at 0,
  // hence the offset. A byte count keeps both within 256.
  for (int i = 0; i < n; i++) {
    const int b = list[1 + i];
    // Only points with an address on a board take a value.
    bp_addr a;
    Db_bp_from_bpidx(&a, PT_RO, b);
    if (a.point == 0) continue;
    switch (status[i]) {
      case 0: Gl_putval(0, digi_current_value, IDX_BPINDEX, b); break;
      case 1:
      case 3:
      case 5:
        Gl_putval(0, digi_current_value, IDX_BPINDEX, b);
        Gl_putval(0, digi_override_status, IDX_BPINDEX, b);
        break;
      default: break;
    }
  }
}
