// The action digit beside each listed file: it always reads 0 ("no action"),
// so any digit typed is a fresh choice. 1 Info and 2 Delete everywhere; 3
// (copy between window and unit) only in the remote window.
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "slib/tasks.h"

void Get_file_action(int) {
  Set_fld_int(0, true);
  edit_state.fld_val_buf.max = unit_type == JX ? 3 : 2;
}
