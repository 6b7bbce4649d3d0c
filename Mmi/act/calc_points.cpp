// The enter function of the calculated-point list: the points in use, in
// ascending order, fourteen a page, the cursor kept on its point; read-only
// when reached from the status menu.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

constexpr int32_t POINTS = 96, PER_PAGE = 14;
constexpr uint16_t VIEW_ONLY = 4;  // the blank phrase: no field can be edited

bool On_stack(int32_t number) {
  const int moi = Screen_moi(number);
  for (int i = 0; i < screen_state.scr_depth && i <= SCR_STACK_MAX; i++)
    if (moi && screen_state.scr_stack[i].screen == moi) return true;
  return false;
}

}  // namespace

void Init_calpt_main(int) {
  screen_state.flds_per_page = PER_PAGE;
  const bool status_mode = On_stack(SCR_11_0201) && !On_stack(SCR_11_0101);
  edit_state.edit_denied_phrase = status_mode ? VIEW_ONLY : 0;
  int32_t n = 0;
  for (int32_t p = 1; p <= POINTS; p++)
    if (Db_getval(cal_formula_units, p) != 0) Db_putval(p, list_mmi_bp, ++n + 1);
  Db_putval(n, list_mmi_bp, 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(n);
  List_ends_on_page(n);
  Restore_bdpt_list_cursor();
}
