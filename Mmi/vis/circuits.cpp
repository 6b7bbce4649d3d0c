// Conditions of refrigeration circuits and defrost.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

uint8_t Circuits_in_suction_group(int) {
  return Row_within(Db_getval(rfct_num_of_circuits, IDX_CTX, edit_state.cur_dim));
}
uint8_t Number_of_circuits(int) {
  const int32_t n = Db_getval(rfct_num_of_circuits, IDX_CTX, edit_state.cur_dim);
  if (Screen_number(edit_state.current_screen) != 11200 &&
      n - 1 < screen_state.page_num * screen_state.flds_per_page)
    Clear_next_page();
  return Page_row_within(n);
}
