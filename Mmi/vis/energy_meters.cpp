// Conditions of lighting panels, energy meters, demand limiting and circuit
// fans.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"

// Kind 5 is a meter described by a device file (a generic device).
uint8_t This_emon_is_not_generic(int) {
  return Db_getval(emon_is_an_emon, IDX_CTX, edit_state.cur_dim) != 5;
}
