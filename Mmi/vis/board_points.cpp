// Conditions of the board-point list screens.
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"

// A row of the board-point row table on this page.
uint8_t Have_a_bdpt(int) { return Page_row_within(screen_state.lists.bdpt_list_len); }

namespace {

// The analog point of the list row is overridden to manual.
bool Analog_manual() {
  if (!Have_a_bdpt(0)) return false;
  const int32_t item = Fld_item();
  if (Screen_number(edit_state.current_screen) == SCR_11_0313)
    return Db_getval(anlg_override_status, IDX_BPINDEX, Db_getval(list_bpindex, item + 1)) == 2;
  if (item < 1 || item > screen_state.lists.bdpt_list_len) return false;
  const bdpt_row& b = screen_state.lists.bdpt_list[item - 1];
  const int32_t map = static_cast<int32_t>(b.pnum);
  if (b.row_kind) return Db_getval(anlg_override_status, map, IDX_CTX, screen_state.local_dim) == 2;
  return Db_getval(anlg_override_status, map, b.idx1, b.idx2, b.idx3) == 2;
}

}  // namespace

uint8_t Anal_man(int) { return Analog_manual(); }
uint8_t Anal_man_not(int) { return Have_a_bdpt(0) && !Analog_manual(); }
uint8_t Mis_vo_digi_override(int) {
  return Db_getval(mis_vo_digi_override_point, IDX_CTX, edit_state.cur_dim) != 0;
}
