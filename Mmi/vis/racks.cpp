// Conditions of racks, suction groups and compressors.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"

uint8_t Number_of_racks(int) { return Fixed_rows_within(5, Db_getval(refr_num_of_racks)); }
uint8_t Number_of_suction_groups_in_rack(int) {
  return Row_within(Db_getval(refr_num_of_sctn_grps_per_rack, IDX_CTX, edit_state.cur_dim));
}
