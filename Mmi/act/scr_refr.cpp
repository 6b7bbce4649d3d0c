// Actions of the refrigeration menus and status screens authored so far:
// the context setters of their entries and rows, paging, and the fan and
// pump of the condenser's status pages.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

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

// The compressor picked on a row; on the compressor status page Enter leads
// on to the compressor module only when it proves the compressor.
void Set_compressor(int) {
  edit_state.cur_dim[DK_CP] = Row();
  Raise_refresh(4);
  if (Screen_number(edit_state.current_screen) == 10103 && edit_state.global_v_fld &&
      Db_getval(rfcp_proof_type, IDX_CTX, edit_state.cur_dim) != 3)
    edit_state.global_v_fld->enter = 0;
}
// The fan of a row: on the air handler's condenser pages its condenser fan.
void Set_condenser_fan(int) {
  const int32_t s = Screen_number(edit_state.current_screen);
  edit_state.cur_dim[s == 20703 || s == 20704 ? DK_SCCF : DK_FN] = Row();
}
void Set_wcc_pump(int) {
  edit_state.cur_dim[DK_PP] = Row();
  Raise_refresh(4);
}

namespace {

// How many pages of screen NN-NNNN lead straight to the one being built: PgDn
// pushes each page of a chain, so the fan and pump pages count themselves
// on the stack, whichever page the chain started from, and a page shown again
// by PgUp counts the same.
int32_t Same_pages_before(int32_t number) {
  const int moi = Screen_moi(number);
  int32_t n = 0;
  for (int i = screen_state.scr_depth - 1; i >= 0 && screen_state.scr_stack[i].screen == moi; i--)
    n++;
  return n;
}

}  // namespace

// Enter functions of the evaporative condenser's fan and pump pages: the
// fan (pump) a page shows is its place among the fan (pump) pages.
void Init_evap_cond_fan_stat(int) {
  const int32_t fan = 1 + Same_pages_before(10314);
  edit_state.cur_dim[DK_FN] = fan;
  edit_state.cur_dim[DK_2] = fan;
}
void Init_evap_cond_water_pump_stat(int) {
  edit_state.cur_dim[DK_PP] = 1 + Same_pages_before(10315);
}

// The evaporator list's rows: the row chosen becomes the context, and Enter
// opens the status screen of its kind of controller.
void Set_evaporator_number(int) {
  const int32_t k = Get_page_index() * 10 + Row();
  screen_state.lists.current_evaporator = k;
  if (k < 1 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return;
  const evap_row& r = screen_state.lists.evap_list[k];
  edit_state.cur_dim[DK_SG] = r.group;
  edit_state.cur_dim[DK_CT] = r.circuit;
  if (r.type == 1)
    edit_state.cur_dim[DK_SC] = Db_getval(rfct_subc_index, IDX_CTX, edit_state.cur_dim);
  else edit_state.cur_dim[DK_CA] = r.section;
}

namespace {

// Enter opens the status screen of the controller of evaporator row k.
void Status_screen_of_row(int32_t k) {
  v_fld* f = edit_state.global_v_fld;
  if (!f || k < 0 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return;
  const evap_row& r = screen_state.lists.evap_list[k];
  edit_state.cur_dim[DK_SG] = r.group;
  edit_state.cur_dim[DK_CT] = r.circuit;
  edit_state.cur_dim[DK_CA] = r.section;
  int32_t screen = -1;
  switch (r.type) {
    case 0: screen = 10209; break;
    case 1: screen = 10215; break;
    case 2: screen = Db_getval(rfzmx_type, r.group, r.circuit) == 2 ? 11100 : 10202; break;
    case 3: screen = 0; break;
    case 4: screen = 10210; break;
    case 5: screen = 10228; break;
    case 6: {
      // A device with a description opens its detail screen.
      const int bp = Db_checkbp(rfgn_addr, r.group, r.circuit, r.section);
      screen = bp && Db_getval(octl_generic_file_idx, bp) ? 11078 : 0;
      break;
    }
    default: return;
  }
  f->enter = static_cast<uint16_t>(screen ? Find_screen_moi(screen) : 0);
}

}  // namespace

void Change_status_screen(int) {
  if (screen_state.lists.current_evaporator >= 1)
    Status_screen_of_row(screen_state.lists.current_evaporator);
}

// The circuit status screen's entry to its first controller: row 0 holds
// the context's circuit, as a single chosen evaporator.
void Change_circuit_status_screen(int) {
  const int32_t g = edit_state.cur_dim[DK_SG], c = edit_state.cur_dim[DK_CT];
  screen_state.lists.evap_list[0] = {static_cast<uint8_t>(Db_getval(rfct_type, g, c)),
                                     static_cast<uint8_t>(g), static_cast<uint8_t>(c), 1, 0};
  screen_state.lists.current_evaporator = 0;
  Status_screen_of_row(0);
}
