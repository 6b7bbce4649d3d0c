// Actions of the HVAC screens authored so far: the air handler a unit line
// or a status entry stands for.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

namespace {

int32_t Row() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

}  // namespace

// The unit of a list line: row o of page page_num.
void Set_ahu(int) {
  const int32_t a = Row() + (screen_state.page_num - 1) * screen_state.flds_per_page;
  edit_state.cur_dim[DK_AH] = a;
  Db_putval(a & 0xFF, list_dim1);
}

// The unit of a line of a ten-line list; its description slot goes with it.
void Set_HVAC_unit(int) {
  const int32_t a = (Row() + (screen_state.page_num - 1) * 10) & 0xFF;
  edit_state.cur_dim[DK_AH] = a;
  edit_state.cur_dim[DK_RK] = a;
  bp_addr n;
  int32_t slot = 0;
  if (Db_getbpaddr(&n, hvgn_addr, a) == DB_AOK && n.bpidx != 0)
    slot = Db_getval(octl_generic_file_idx, n.bpidx);
  edit_state.cur_dim[DK_DFILE] = slot;
}
