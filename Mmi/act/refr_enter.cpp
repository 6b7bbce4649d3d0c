// Enter functions of refrigeration and HVAC screens that serve several
// configurations: the setpoints of the condenser's control sensor, the page
// of each compressor and circuit, the floating-suction source and the fan
// types a rooftop unit can run.
#include <algorithm>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/evap_lists.h"
#include "Mmi/act/page_links.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// Cells of the refrigeration menu: 1..15 the top row, 16..31 the bottom.
constexpr int MENU_TOP_CELLS = 15;
constexpr int MENU_CELLS = 31;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Shown() { return Screen_number(edit_state.current_screen); }
int32_t Rk(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_RK]); }
bool Is(int id) { return Condition_holds(id); }

// Next page of the screen shown (NN * 10000 + NNNN), 0 for none.
void Next_page(int32_t number) {
  const int id = number > 0 ? Find_screen_moi(number) : 0;
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(id > 0 ? id : 0);
}

void Rebind_pnum(int32_t from, int32_t to) {
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].pnum == from) edit_state.v_flds[i].pnum = static_cast<uint16_t>(to);
}

// Coming down from a rack overview keeps the equipment picked there.
bool From_rack_overview() {
  const int32_t n = Screen_number(screen_state.previous_screen);
  return n >= SCR_01_0801 && n <= SCR_01_0803;
}

// Pages of ten rows: PgDn stops on the page that holds the last row.
void Ten_rows_a_page(int32_t rows) {
  screen_state.flds_per_page = 10;
  screen_state.page_offset = 0;
  screen_state.total_pages = rows > 0 ? (rows + 9) / 10 : 1;
  if (rows - 1 < screen_state.page_num * 10) edit_state.scr_hdr.next_page = 0;
}

}  // namespace

// Without a pressure sensor the condenser is run on temperature setpoints.
void Update_sensor_type(int) {
  const int32_t t = Rk(rfcd_cntl_sensor_type);
  if (t == 1 || t == 4) return;
  Rebind_pnum(rfcd_target_dsch_psi_sp, rfcd_target_temp);
  Rebind_pnum(rfcd_fan_co_sp, rfcd_fan_co_sp_dleg);
  Rebind_pnum(rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg);
}
void Update_sensor_and_pg_dn(int i) {
  Update_sensor_type(i);
  if (Is(VIF_Condenser_evaporative)) Next_page(SCR_01_1037);
  else if (Rk(rfcd_fan_style) == 1 && Is(VIF_Ctrl_method_cutin_cutout)) Next_page(SCR_01_1036);
  else Next_page(SCR_01_1034);
}
// The fields of the pump icons on the maintenance page of an evaporative
// condenser: the screen marks them with this pnum (it names no parameter).
constexpr uint16_t PUMP_ICON_MARK = 777;

void Set_condenser_and_fan(int i) {
  const int32_t n = Shown();
  if (n == SCR_02_0703 || n == SCR_02_0704) {
    edit_state.cur_dim[DK_SCCF] = 1;
    return;
  }
  if (!From_rack_overview()) edit_state.cur_dim[DK_FN] = 1;
  // Fewer than 11 fans leave the lower fan row empty: the pumps move up.
  if (n == SCR_01_0312 && Is(VIF_Condenser_evaporative) && Rk(rfcd_num_of_fans) < 11)
    for (int k = 0; k < Num_v_flds(); k++) {
      v_fld& f = edit_state.v_flds[k];
      if (f.pnum == PUMP_ICON_MARK && f.row >= 2) f.row = static_cast<uint8_t>(f.row - 2);
    }
  Init_condenser_stat_screen(i);
  Update_sensor_type(i);
  if (!Is(VIF_Halvo_fan_control)) Next_page(0);
}
void Set_WCC_next_cfg_pg(int) { Next_page(Rk(rfcd_wcc_ctrl_cooling_tower) ? SCR_01_1056 : 0); }

void Init_compressor_stat_screen(int i) {
  if (!From_rack_overview()) edit_state.cur_dim[DK_CP] = 1;
  Set_pgdn_to_neutral_zone_cfg(i);
}

// The compressor's second status page leads to its compressor-module page,
// else to its drive's page; neither: PgDn stops here.
void Set_pg_dn_comp_status(int) {
  Next_page(0);
  if (Is(VIF_Allow_if_bitzer)) Next_page(SCR_01_0118);
  else if (Is(VIF_Allow_if_halvo_located_comp)) Next_page(SCR_01_0116);
}
void Stop_pg_dn_no_halvo(int) {
  if (!Is(VIF_Allow_if_halvo_located_comp)) Next_page(0);
}

// One page a compressor; the page after the last is the group's next one.
// The compressor is counted by this screen's own pages on the stack below
// it, not by the page number: reached by PgDn through the group's settings
// pages, those pages are no compressors (and a sub-screen opened from a
// compressor and left again brings back the same one). A page beyond the
// group's count shows its last compressor.
void Config_compressors(int) {
  const int32_t n = Db_getval(rfcp_num_of_comp, edit_state.cur_dim[DK_SG]);
  if (n == 0) {
    Next_page(0);
    return;
  }
  int32_t own = 1;
  for (int i = screen_state.scr_depth - 1;
       i >= 0 && screen_state.scr_stack[i].screen == screen_state.current_screen_moi; i--)
    own++;
  const int32_t cp = std::min(own, n);
  edit_state.cur_dim[DK_CP] = cp;
  if (cp >= n) Next_page(SCR_01_1023);
}

// The oil pages: pump on page 1, fan on page 2, heater after.
void Set_oil_focus(int) {
  const int32_t p = screen_state.page_num;
  const int32_t to = p == 1 ? rfcp_oil_pump : p == 2 ? rfcp_oil_fan : rfcp_oil_htr;
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.row > 11 && f.bnum > 1800) f.bnum = static_cast<uint16_t>(to);
  }
}

// The floating-suction source is a case controller's address, a sensor
// point or one of the unit's own points; a stored value of another kind is
// cleared.
void Prepare_floating_suction(int) {
  const int32_t sg = edit_state.cur_dim[DK_SG];
  const int32_t type = Db_getval(rfsg_float_on_type, sg);
  const int32_t v = Db_getval(rfsg_float_on_bdpt, sg);
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.pnum != rfsg_float_on_bdpt) continue;
    if (type == 2) {
      f.width = 2;
      f.token = TKN_INT;
      if (v < 1 || v > 199) Gl_putval(0, rfsg_float_on_bdpt, sg);
    } else if (type == 1 || type == 3) {
      if (type == 3 && v >= 1 && v <= 199) Gl_putval(0, rfsg_float_on_bdpt, sg);
      if (type == 1 && v >= 65001 && v <= 65096) Gl_putval(0, rfsg_float_on_bdpt, sg);
      f.width = 6;
      f.token = TKN_BDPT;
    }
  }
  if (Is(VIF_Two_stage_control_disabled)) Next_page(SCR_01_1017);
}

void Init_single_comp_config(int) {
  int32_t* d = edit_state.cur_dim;
  d[DK_RK] = d[DK_SG] = d[DK_CT] = d[DK_CP] = 1;
  screen_state.flds_per_page = 10;
}

// The circuits of the group, ten a page.
void Config_circuits(int) {
  const int32_t n = Db_getval(rfct_num_of_circuits, edit_state.cur_dim[DK_SG]);
  Ten_rows_a_page(n);
  if (screen_state.page_num < 2) return;
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].pnum == rfct_type && edit_state.v_flds[i].o == 1) {
      edit_state.scr_hdr.initial = static_cast<uint8_t>(i);
      break;
    }
}
// The circuits of a pack group, ten a page, and the generic devices a pack
// may be: those of the pack category the device list shows.
void Config_pack_circuits(int) {
  for (grid_rec& g : edit_state.mmi_grids) g.cur_row = g.top_row = 0;
  screen_state.lists.group_selection = 0;
  Ten_rows_a_page(Db_getval(rfct_num_of_circuits, edit_state.cur_dim[DK_SG]));
  const int32_t n = Db_getval(octl_generic_devlist_num);
  int32_t i = 0;
  for (int32_t d = 1; d <= n && i < DIM_OCTL; d++) {
    if (!(Db_getval(octl_generic_devlist_category, d, 1) & 1)) continue;
    if (!Db_getval(octl_generic_devlist_show, d)) continue;
    i++;
    Gl_putval(d - 1, octl_generic_list_idx, i);
  }
  // The list's count and kind are kept in the first element.
  Gl_putval(i, octl_generic_list_num, 1);
  Gl_putval(1, octl_generic_list_type, 1);
}
void Config_MXA_circuits(int) {
  if (Ctx(rfzmx_defr_cntl) == 0) Next_page(SCR_01_1031);
  else if (Ctx(rfzmx_type) == 0) Next_page(SCR_01_1043);
}
void Set_subcooler_dim(int) { edit_state.cur_dim[DK_SC] = Ctx(rfct_subc_index); }

// The refrigeration menu's cells: each rack in pattern order on the top
// row, its suction groups under it on the bottom row (from cell 16), one
// empty cell between racks.
void Prepare_refrig_menu_cells(int) {
  int32_t* c = screen_state.mmi_cells;
  for (int k = 1; k <= MENU_CELLS; k++) c[k] = 0;
  int32_t ctx[NUM_DIM_KINDS] = {};
  int32_t i = 1;
  for (int32_t k = 1; i <= MENU_TOP_CELLS; k++) {
    const int32_t rk = Db_nth_rack(ctx, k);
    if (rk == 0) break;
    c[i] = rk;
    ctx[DK_RK] = rk;
    const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int32_t g = 1; g <= groups; g++)
      if (MENU_TOP_CELLS + i + g - 1 <= MENU_CELLS)
        c[MENU_TOP_CELLS + i + g - 1] = Db_nth_sg_of_rack(ctx, g);
    i += groups + 1;
  }
}

// A rooftop unit runs one- and two-speed fans only.
void Prepare_AH_fan_cnfg(int) {
  const int32_t ah = edit_state.cur_dim[DK_AH];
  if (Db_getval(hvac_cntl_mthd, ah) != 1) return;
  if (Db_getval(hvfn_fan_type, ah) > 1) Gl_putval(0, hvfn_fan_type, ah);
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].phrase == 7197) {
      edit_state.v_flds[i].phrase = 7199;
      break;
    }
}
