// Conditions that belong to no equipment family: paging, the field's own
// parameter, the scratch cells, the service mode and the build's kind.
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

// The row of these conditions is the field's o, whatever page is shown.
int32_t Row() { return Fld_o(); }
int32_t Own_param() { return Fld_param_ctx(); }
// An index outside the array reads as 0, so such a row passes Cell_is_zero and fails
// Cell_has_data.
int32_t Cell(int32_t i) { return i >= 0 && i < MMI_CELLS ? screen_state.mmi_cells[i] : 0; }

}  // namespace

uint8_t yes_func(int) { return 1; }
uint8_t no_func(int) { return 0; }
uint8_t First_page(int) { return screen_state.page_num == 1; }
uint8_t Not_first_page(int) { return screen_state.page_num != 1; }
uint8_t First_or_second_page(int) { return screen_state.page_num < 3; }
uint8_t More_phone_numbers(int id) { return First_or_second_page(id); }
uint8_t More_ip_networks(int) { return screen_state.page_num < 4; }

uint8_t Single_digit(int) {
  const v_fld* f = edit_state.global_v_fld;
  // Any value below 10 passes, negative ones included; without a current field the answer is no.
  return f && Db_getval(f->pnum, static_cast<int32_t>(f->bnum), Row()) < 10;
}

uint8_t Allow_by_param_num(int) { return Own_param() > 0; }
uint8_t Allow_by_param_num_not(int) { return Own_param() <= 0; }

uint8_t Allow_by_param_num_via_list_bpidx(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  // Entry 1 of the list names the board point, and the field's parameter at that point is the
  // highest row that passes: a value of 4 admits row 4 and refuses row 5.
  const int32_t k = Db_getval(list_bpindex, 1);
  return Db_getval(f->pnum, IDX_BPINDEX, k) >= Row();
}

uint8_t Cell_has_data(int) { return Cell(Row()) != 0; }
uint8_t Cell_is_zero(int) { return Cell(Row()) == 0; }
// Only the low byte of cell 0 counts, so 0x0100 is not ready and 0x0001 is.
uint8_t Ready_for_are_you_sure(int) { return (screen_state.mmi_cells[0] & 0xFF) != 0; }
uint8_t Is_back_door_open(int) { return screen_state.back_door_open != 0; }
uint8_t Is_back_door_closed(int) { return screen_state.back_door_open == 0; }
uint8_t Is_windows(int) { return 1; }
// Is_windows is fixed at 1, so the meter condition alone decides.
uint8_t Is_windows_and_generic(int) { return Call_vis_func(VIF_This_emon_is_gn_and_cfg); }
uint8_t Is_real_QX(int) { return 0; }
uint8_t Is_development_code(int) { return 0; }
uint8_t Is_tradeshow_code(int) { return 0; }
