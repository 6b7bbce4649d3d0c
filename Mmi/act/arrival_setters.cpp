// Arrival functions that set the screen context from the field the cursor
// arrives on: the unit, circuit, zone, point or account a row stands for.
// Rows are counted three ways: k (page index from page_offset), k1 (page
// number times the page's fields) and k10 (ten rows a page).
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/rivo_view.h"

namespace {

int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t K() { return O() + Get_page_index() * screen_state.flds_per_page; }
int32_t K1() { return O() + (screen_state.page_num - 1) * screen_state.flds_per_page; }
int32_t& Dim(int kind) { return edit_state.cur_dim[kind]; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
uint16_t Phrase() { return edit_state.global_v_fld ? edit_state.global_v_fld->phrase : 0; }

// The node (board-point index) of an address parameter read with the context.
int32_t Node_of(int32_t map) {
  bp_addr a;
  return Db_getbpaddr(&a, map, IDX_CTX, edit_state.cur_dim) == DB_AOK ? a.bpidx : 0;
}
// The description slot of a node, 0 for none.
int32_t Dfile_of(int32_t node) { return node ? Db_getval(octl_generic_file_idx, node) : 0; }

// A row of a list scratch parameter (1-based), 0 outside the list.
int32_t List_row(int32_t pnum, int32_t row) {
  return row >= 1 && row <= 600 ? Db_getval(pnum, row) : 0;
}

// "Locate" lines send a wink whose audit goes with the forced values.
void Audit_locate() {
  if (Phrase() == FPH_Locate) edit_state.audit_mode = 2;
}

void Reset_grids() {
  for (grid_rec& g : edit_state.mmi_grids) Reset_grid_scroll(&g);
}

}  // namespace

void Set_dim2(int) { Dim(DK_2) = O(); }
void Set_dim4(int) { Dim(DK_4) = O(); }
void Set_dim2_and_dimFN(int) {
  Dim(DK_FN) = O();
  Dim(DK_2) = Dim(DK_FN);
}
void Unset_compressor(int) { Dim(DK_CP) = 0; }

// The circuit pick of the selection dialog goes with the screen, so a list
// field of this screen opens it.
void Set_circuit_only(int) {
  Dim(DK_CT) = K1();
  Set_stack_callback(Select_circuit_item);
}
void Set_circuit_for_GTE(int) {
  Dim(DK_CT) = List_row(list_circ, K1());
  Dim(DK_CA) = List_row(list_case, K1());
}
void Set_zone(int) { Dim(DK_LZ) = K1(); }
void Set_light_zone(int) {
  Dim(DK_LZ) = O() + (((screen_state.page_num - 1) * screen_state.flds_per_page) & 0xFF);
}
void Set_misc_conversion(int) { Dim(DK_SICNV) = O() + (screen_state.page_num - 1) * 10; }
void Set_misc_RO(int) { Dim(DK_MISRO) = K1(); }
void Set_misc_VO(int) { Dim(DK_MISVO) = K1(); }
void Set_manager_override(int) { Dim(DK_MOVR) = O(); }
void Set_condenser_fan_and_force(int) {
  Dim(DK_FN) = O();
  Raise_refresh(4);
}
// Account lines are numbered class * 10 + account.
void Set_authc_and_account(int) {
  Dim(DK_AUTHC) = O() / 10;
  Dim(DK_ACCTC) = O() % 10;
}
void Set_authc(int) { Dim(DK_AUTHC) = O(); }
void Set_leak_unit(int) { Dim(DK_LEAK) = O(); }
void Set_alrm_action_dims(int) {
  if (!edit_state.global_v_fld) return;
  Dim(DK_AACMP) = edit_state.global_v_fld->bnum;
  Dim(DK_AACT) = O();
}
void Set_GSP(int) { Dim(DK_GSP) = K(); }
// A node without its own start/stop setpoint sends Enter to the setpoint list.
void Set_man_op_GSP(int) {
  const int32_t g = Db_getval(octl_gsp_start_stop, Dim(DK_OCTL));
  if (g) Dim(DK_GSP) = g;
  else if (edit_state.global_v_fld) {
    const int id = Find_screen_moi(SCR_14_0101);
    edit_state.global_v_fld->enter = static_cast<uint16_t>(id > 0 ? id : 0);
  }
}
void PI_gateway_selection(int) { Dim(DK_GW) = O(); }
void Reset_grid(int) { Reset_grids(); }
// A new section or the common functions start the detail grids from their top.
void Set_multi_evap_section(int id) {
  Dim(DK_SECT) = O();
  screen_state.multi_evap_func = 0;
  update_rivo_now = 1;
  Reset_grid(id);
}
void Set_multi_evap_common_funcs(int id) {
  screen_state.multi_evap_func = static_cast<uint8_t>(O());
  update_rivo_now = 1;
  Reset_grid(id);
}

// The calculated point of a list row; past the list the first one.
void Set_calpt(int) {
  const int32_t k = K();
  Dim(DK_CALPT) = k > screen_state.lists.bdpt_list_len ? 1 : List_row(list_mmi_bp, k + 1);
}
void Set_octl(int) {
  Dim(DK_OCTL) = 0;
  if (O() <= 0) return;
  int32_t i = O();
  if (screen_state.flds_per_page) i += Get_page_index() * screen_state.flds_per_page;
  if (i <= Db_getval(list_count)) Dim(DK_OCTL) = List_row(list_arg1, i);
}
void Rivo_Details_Select(int) { Db_putval(List_row(list_arg1, K1() + 1), list_dim1); }

// Lighting panels (node type 7) and the channels of the other panel kinds.
void Set_LP_unit(int) {
  const int32_t t = List_row(list_nodetype, O() + 1);
  Dim(t == 7 ? DK_LP : DK_CH) = List_row(list_arg1, O() + 1);
  Db_putval(t, list_arg2, 1);
  Db_putval(t, list_dim1);
  Audit_locate();
}
void Set_EMON_unit(int) {
  Dim(DK_EM) = K() & 0xFF;
  Audit_locate();
  if (Ctx(emon_is_an_emon) != 5) return;
  Db_putval(Dim(DK_EM), list_dim1);
  Dim(DK_DFILE) = Dfile_of(Node_of(emgn_addr));
}
void Set_Bitzer_unit(int) {
  const int32_t k = K1();
  Dim(DK_OCTL) = List_row(list_mmi_bp, k + 1);
  if (k >= 0 && k < screen_state.lists.evap_num && k <= EVAP_LIST_MAX) {
    const evap_row& r = screen_state.lists.evap_list[k];
    Dim(DK_SG) = r.group;
    Dim(DK_CP) = r.section;
  }
  Audit_locate();
}
void Set_pack_dfile(int) {
  for (grid_rec& g : edit_state.mmi_grids) g.cur_row = g.top_row = 0;
  Dim(DK_OCTL) = Node_of(rfgn_pack);
  Dim(DK_DFILE) = Dfile_of(Dim(DK_OCTL));
}

// A generic device on a case, air handler or meter: its node and slot.
void Set_generic_case(int) {
  if (Db_getval(syst_use_ovex_screens) && edit_state.global_v_fld) {
    const int id = Find_screen_moi(SCR_01_1203);
    edit_state.global_v_fld->enter = static_cast<uint16_t>(id > 0 ? id : 0);
  }
  Dim(DK_CA) = K();
  const int32_t node = Node_of(rfgn_addr);
  Dim(DK_DFILE) = Dfile_of(node);
  Dim(DK_OCTL) = node;
  Dim(DK_SECT) = 1;
}
void Set_generic_hvac_device(int) {
  const int32_t node = Node_of(hvgn_addr);
  Dim(DK_DFILE) = Dfile_of(node);
  Dim(DK_OCTL) = node;
}
void Set_generic_meter_device(int) {
  const int32_t node = Node_of(emgn_addr);
  Dim(DK_DFILE) = Dfile_of(node);
  Dim(DK_OCTL) = node;
}

void Special_screen_push(int) { screen_state.special_push_stack = 1; }

// Arrival functions kept for their fields: nothing to prepare.
void Set_alarm_class_circuit(int) { return; }
void Check_4_no_leak(int) { return; }
void Set_alarm_cfg_scn(int) { return; }
void Set_config_screen(int) { return; }
void Set_other_points_screen(int) { return; }
