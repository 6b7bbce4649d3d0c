// Actions of the refrigeration menus and status screens authored so far:
// the context setters of their entries and paging.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Row() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

}  // namespace

// Arrival functions: the entry sets the context its screen shows.
void Set_rack(int) {
  edit_state.cur_dim[DK_RK] = Db_nth_rack(edit_state.cur_dim, Row() + Get_page_index() * 5);
  Db_putval(edit_state.cur_dim[DK_RK], list_dim1);
}
void Set_suction_group(int) {
  edit_state.cur_dim[DK_SG] = Db_nth_sg_of_rack(edit_state.cur_dim, Row());
}
void Set_circuit_and_reset_case(int) {
  edit_state.cur_dim[DK_CT] = Row();
  edit_state.cur_dim[DK_CA] = 1;
  Raise_refresh(4);
}

// The entries of the main menu push it, so Esc from a subject's menu returns.
void Push_menu_on_enter(int) { screen_state.special_push_stack = 1; }

// The main menu is the root of every path: the context starts over.
void Init_main_menu(int) { Reset_cur_dim(); }

void Check_4_no_refrig(int) {
  if (Db_getval(refr_num_of_racks) > 0 || !edit_state.global_v_fld) return;
  edit_state.global_v_fld->enter = 0;
  Show_phrase_msg(FPH_Not_configured);
}

void Set_per_page_to_5(int) { screen_state.flds_per_page = 5; }
void Set_per_page_to_10(int) { screen_state.flds_per_page = 10; }
void Clear_page_offset(int) { screen_state.page_offset = 0; }
