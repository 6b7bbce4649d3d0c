// Conditions of racks, suction groups and compressors: rows of configured
// racks, groups, compressors and unloaders, inverter, oil, two-stage,
// floating-suction and neutral-zone fields, and the compressor pattern pages.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/tasks.h"

namespace {

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }

int32_t Rack() { return edit_state.cur_dim[DK_RK]; }
int32_t Group() { return edit_state.cur_dim[DK_SG]; }
int32_t Compressors() { return Ctx(rfcp_num_of_comp); }

// The rack walk: the first suction group of the context's rack whose
// setting p (read with the group as its only index) equals v.
bool Any_group_of_rack(int32_t p, int32_t v) {
  const int32_t n = Db_getval(refr_num_of_sctn_grps_per_rack, Rack());
  for (int32_t i = 1; i <= n; i++) {
    const int32_t g = Db_getval(refr_sctn_grp_index, Rack(), i);
    if (Db_getval(p, g) == v) return true;
  }
  return false;
}

// The compressor walk over the context's suction group: the first
// compressor whose setting p is nonzero.
bool Any_compressor(int32_t p) {
  const int32_t n = Compressors();
  for (int32_t c = 1; c <= n; c++)
    if (Db_getval(p, Group(), c) != 0) return true;
  return false;
}

int32_t Unloaders_of_group() {
  int32_t sum = 0;
  const int32_t n = Compressors();
  for (int32_t c = 1; c <= n; c++) sum += Db_getval(rfcp_num_of_unld, Group(), c);
  return sum;
}

// Whether the drive of kind k (0 compressor, 1 condenser, 2 HVAC fan) is a
// network node.
bool Drive_located_on_node(int kind) {
  static constexpr struct {
    int32_t type_p, drive_type, map_p;
  } kinds[] = {{rfcp_inv_cntl_type, 2, rfcp_halvo_comp},
               {rfcd_inv_cntl_type, 2, rfcd_halvo_cond},
               {hvfn_fan_type, 3, hvfn_inv_halvo}};
  if (kind < 0 || kind > 2 || Ctx(kinds[kind].type_p) != kinds[kind].drive_type) return false;
  bp_addr a{};
  Db_getbpaddr(&a, kinds[kind].map_p, IDX_CTX, edit_state.cur_dim);
  return a.node != 0;
}

// The patterns of the context's group: automatic or manual.
int32_t Max_pattern_of_sg() {
  return Db_getval(Is(VIF_Show_auto_patterns) ? rfcp_max_pattern : rfcp_max_pattern2, Group());
}

// The first step of the page, less one: the step pages follow the n
// compressor pages, 7 steps a page.
int32_t Step_page_base() {
  return (screen_state.page_num - (Db_getval(rfcp_num_of_comp, Group()) + 3)) * 7;
}
// The step of the field on screen line l: one step every two lines.
int32_t Step_of_field() {
  const int32_t line = edit_state.global_v_fld ? edit_state.global_v_fld->row : 0;
  return Step_page_base() + (line + 1) / 2 - 3;
}

}  // namespace

uint8_t Suction_inverter_ctrl(int) { return Is(VIF_Inverter_control); }
uint8_t Suction_inverter_ctrl_fault(int) {
  return Ctx(rfcp_inv_cntl_type) != 0 && Ctx(rfcp_inv_bypass_stat) == 1;
}
uint8_t Suction_inverter_ctrl_this_SG(int) { return Any_compressor(rfcp_inv_cntl_type); }
uint8_t Suction_inverter_ctrl_not_this_SG(int) { return !Is(VIF_Suction_inverter_ctrl_this_SG); }
uint8_t Suction_analog_oil_mon(int) {
  return Ctx(rfcp_oil_mntr_enabl) != 0 && Ctx(rfcp_oil_mntr_digi_inp_enabl) == 0;
}
uint8_t Suction_digital_oil_mon(int) {
  return Ctx(rfcp_oil_mntr_enabl) != 0 && Ctx(rfcp_oil_mntr_digi_inp_enabl) == 1;
}
uint8_t Suction_oil_mon(int) { return Is(VIF_Oil_control); }
uint8_t Monitor_discharge_temp(int) { return Ctx(rfcp_mntr_indv_dsch_temp) != 0; }
uint8_t Monitor_suction_temp(int) { return Ctx(rfsg_mntr_sctn_temp_enabl) != 0; }
uint8_t Night_setback(int) { return Ctx(rfsg_night_setbk_enabl) != 0; }
uint8_t Number_of_NSB_schedules(int) {
  return Is(VIF_Night_setback) && Pages_within(4) && Item_within(Ctx(rfsg_num_of_setbk_scheds));
}
uint8_t Setback_schedules_in_next_page(int) { return Is(VIF_Number_of_NSB_schedules); }
uint8_t Reciprocating_compressor(int) { return Ctx(rfcp_type) == 0; }
uint8_t Screw_compressor(int) { return Ctx(rfcp_type) == 1; }
uint8_t Screw_compressor_on_rack(int) {
  if (Any_group_of_rack(rfcp_type, 1)) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Screw_oil_control(int) {
  return Db_getval(rfcp_oil_pump_cntl_enabl, Rack()) != 0 ||
         Db_getval(rfcp_oil_fan_cntl_enabl, Rack()) != 0 ||
         Db_getval(rfcp_oil_htr_cntl_enabl, Rack()) != 0;
}
uint8_t Inverter_control(int) { return Ctx(rfcp_inv_cntl_type) != 0; }
uint8_t Oil_control(int) { return Ctx(rfcp_oil_mntr_enabl) != 0; }
uint8_t Oil_Copeland(int) {
  return Ctx(rfcp_oil_mntr_enabl) != 0 && Ctx(rfcp_oil_mntr_digi_inp_enabl) == 2;
}
uint8_t Oil_but_not_Copeland(int) {
  return Ctx(rfcp_oil_mntr_enabl) != 0 && Ctx(rfcp_oil_mntr_digi_inp_enabl) != 2;
}
uint8_t Oil_fan_control(int) { return Ctx(rfcp_oil_fan_cntl_enabl) != 0; }
uint8_t Oil_pump_control(int) { return Ctx(rfcp_oil_pump_cntl_enabl) != 0; }
uint8_t Oil_separator_heater_ctrl(int) { return Ctx(rfcp_oil_htr_cntl_enabl) != 0; }
// Parameter 1107 is kept undefined in the dictionary: the read gives 0.
uint8_t Adaptive_suction_control(int) { return Low_byte(Ctx(1107)); }
uint8_t Discharge_pressure_safety(int) { return Ctx(rfcp_dsch_psi_sfty_enabl) != 0; }
uint8_t Disch_press_safety_not_low_stage(int) {
  return Ctx(rfcp_dsch_psi_sfty_enabl) != 0 && Is(VIF_Low_stage);
}
uint8_t Number_of_unloaders(int) { return Row_within(Ctx(rfcp_num_of_unld)); }
uint8_t Have_compressors(int) { return Compressors() != 0; }
uint8_t Number_of_compressors(int) { return Row_within(Compressors()); }
// Five racks a page whatever the screen's rows per page. No rack follows
// the last one: its row clears the next-page link as the rows after it do,
// so five racks (a full page) page on to no empty page.
uint8_t Number_of_racks(int) {
  const int32_t racks = Db_getval(refr_num_of_racks);
  if (!Fixed_rows_within(5, racks - 1)) Clear_next_page();
  return Fixed_rows_within(5, racks);
}
// A menu line that needs a rack; unlike the list rows it leaves the page's
// next-page link alone.
uint8_t Have_racks(int) { return Db_getval(refr_num_of_racks) > 0; }
uint8_t Less_than_max_racks(int) { return Db_getval(refr_num_of_racks) < 5; }
// A group of the context's rack still in Start Up (8): a rack added on a
// running unit is controlled only once the network rescan has started the
// refrigeration task again, and after a restart until its start delay ends.
uint8_t Rack_waits_for_rescan(int) {
  return Rack() > 0 && Any_group_of_rack(rfsg_algo_sctn_status, 8);
}
uint8_t Number_of_suction_groups_in_rack(int) {
  return Row_within(Ctx(refr_num_of_sctn_grps_per_rack));
}
uint8_t Number_of_scn_grps_in_rack_n_cases(int) {
  return Is(VIF_Number_of_suction_groups_in_rack) && Is(VIF_Number_of_circuits);
}
uint8_t Lockout_comp_on_oil_fail(int) { return Ctx(rfcp_lockout_on_oil_fail_enabl) != 0; }
// Twelve compressor modules a page, against the modules configured on the
// network (node type 9).
uint8_t Number_of_bitzers(int) {
  return Fixed_page_rows_within(12, Db_getval(dbsy_board_count, 10));
}
uint8_t Number_of_single_comps(int) {
  if (Page_row_within(Db_getval(refr_num_of_racks))) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Monitor_phase_loss(int) { return Ctx(refr_mntr_phloss_enabl) != 0; }
uint8_t Inverter_ctrl_and_page_1(int) {
  return Is(VIF_Suction_inverter_ctrl) && screen_state.page_num == 1;
}
uint8_t Lockout_comp_on_oil_and_oil_ctrl(int) {
  return Is(VIF_Lockout_comp_on_oil_fail) && Is(VIF_Oil_control);
}
uint8_t Disch_pres_safety_and_monitor(int) {
  return Ctx(rfcp_dsch_psi_sfty_enabl) != 0 && Is(VIF_Discharge_pressure_safety) &&
         Is(VIF_Low_stage);
}
uint8_t Monitor_and_stop_discharge_temp(int) {
  return Ctx(rfcp_stop_on_hi_dsch_tmp_enabl) != 0 && Is(VIF_Monitor_discharge_temp);
}
uint8_t Monitor_and_stop_discharge_temp_low(int) {
  return Ctx(rfcp_stop_on_lo_dsch) != 0 && Is(VIF_Monitor_discharge_temp);
}
// The oil pages: pump, then fan, then separator heater.
uint8_t Anymore_oil_pages(int) {
  bool more = false;
  if (screen_state.page_num == 1)
    more = Is(VIF_Oil_fan_control) || Is(VIF_Oil_separator_heater_ctrl);
  else if (screen_state.page_num == 2) more = Is(VIF_Oil_separator_heater_ctrl);
  if (!more) Clear_next_page();
  return more;
}
uint8_t Digi_Night_setback(int) {
  return Is(VIF_Night_setback) && Ctx(rfsg_night_setbk_digi_enabl) != 0;
}
uint8_t Float_suction_on_QX(int) {
  const int32_t t = Ctx(rfsg_float_on_type);
  return t == 1 || t == 3;
}
uint8_t Float_suction_on_ZMX(int) { return Ctx(rfsg_float_on_type) == 2; }
uint8_t Floating_suction(int) { return Ctx(rfsg_float_on_type) != 0; }
uint8_t OVEX_floating_suction(int) { return Ctx(rfsg_ovex_use_suct_float) != 0; }
uint8_t Floating_suction_and_not_OVEX(int) { return Is(VIF_Floating_suction); }
uint8_t Floating_suction_on_all_cases(int) { return Ctx(rfsg_float_on_type) == 4; }
uint8_t Floating_suction_on_all_cases_any(int) { return Any_group_of_rack(rfsg_float_on_type, 4); }
uint8_t Floating_suction_but_not_all_cases(int) {
  const int32_t t = Ctx(rfsg_float_on_type);
  return t != 0 && t != 4;
}
uint8_t Floating_suction_with_case(int) {
  const int32_t t = Ctx(rfsg_float_on_type);
  return t == 1 || t == 2 || t == 4;
}
uint8_t Lock_comp_on_oil_and_oil_ctrl_sens(int) {
  return Is(VIF_Lockout_comp_on_oil_fail) && Is(VIF_Oil_control) &&
         Ctx(rfcp_oil_mntr_digi_inp_enabl) == 0;
}
uint8_t Lock_comp_on_oil_or_Copeland(int) {
  return Is(VIF_Lock_comp_on_oil_and_oil_ctrl_sens) || Is(VIF_Oil_Copeland);
}
uint8_t Any_unloaders_in_SG(int) {
  return Is(VIF_Disch_pres_safety_and_monitor) && Unloaders_of_group() != 0;
}
uint8_t Two_stage_control_disabled(int) { return Ctx(refr_two_stage_cntl_enabl) == 0; }
uint8_t Two_stage_control(int) { return Ctx(refr_two_stage_cntl_enabl) != 0; }
// Every group but the low side of a two-stage rack: the first group when it
// is marked low side, else the second.
uint8_t Low_stage(int) {
  const int32_t r = Rack();
  if (Db_getval(refr_two_stage_cntl_enabl, r) == 0) return 1;
  const int32_t g1 = Db_getval(refr_sctn_grp_index, r, 1);
  const int32_t low = Db_getval(rfsg_low_side, g1) != 0 ? g1 : Db_getval(refr_sctn_grp_index, r, 2);
  return Group() != low;
}
uint8_t Monitor_desuperheat_temp(int) { return Ctx(rfsg_monitor_despht_temp) != 0; }
uint8_t Desuperheat_control(int) { return Ctx(rfsg_control_despht) != 0; }
uint8_t Desuperheat_control_disabled(int) { return Ctx(rfsg_control_despht) == 0; }
uint8_t Desuperheat_control_or_monitor(int) {
  return Ctx(rfsg_control_despht) != 0 || Ctx(rfsg_monitor_despht_temp) != 0;
}
uint8_t Is_this_low_side(int) { return Ctx(rfsg_low_side) != 0; }
uint8_t Is_this_low_side_and_suct_temp(int) {
  return Ctx(rfsg_low_side) != 0 && Ctx(rfsg_mntr_sctn_temp_enabl) != 0;
}
// All compressors alike (capacity and unloaders) and none on an inverter.
uint8_t Even_rack(int) {
  const int32_t n = Compressors(), g = Group();
  if (n < 2 || Any_compressor(rfcp_inv_cntl_type)) return 0;
  float btus1 = 0;
  Db_getf(&btus1, rfcp_btus, g, 1);
  const int32_t unld1 = Db_getval(rfcp_num_of_unld, g, 1);
  for (int32_t c = 2; c <= n; c++) {
    float btus = 0;
    Db_getf(&btus, rfcp_btus, g, c);
    if (btus != btus1 || Db_getval(rfcp_num_of_unld, g, c) != unld1) return 0;
  }
  return 1;
}
uint8_t Shutdown_2stage_high_suct_psi(int) {
  return Ctx(rfcp_shut_lo_on_sctn_psi_enabl) != 0 && Is(VIF_Is_this_low_side);
}
uint8_t Shutdown_2stage_high_suct_temp(int) {
  return Ctx(rfcp_shut_lo_on_sctn_tmp_enabl) != 0 && Is(VIF_Is_this_low_side);
}
uint8_t At_least_one_unloader(int) { return Any_compressor(rfcp_num_of_unld); }
uint8_t Allow_if_bitzer_on_rack(int) { return Any_group_of_rack(rfcp_proof_type, 3); }
uint8_t Allow_if_bitzer_conf(int) { return Is(VIF_First_page) && Ctx(rfcp_proof_type) == 3; }
uint8_t Allow_if_bitzer(int) {
  bp_addr a{};
  Db_getbpaddr(&a, rfcp_bitz, IDX_CTX, edit_state.cur_dim);
  return a.node != 0 && Ctx(rfcp_proof_type) == 3;
}
uint8_t Allow_if_no_bitzer(int) { return !Is(VIF_Allow_if_bitzer); }
uint8_t Allow_if_halvo(int) {
  switch (Fld_o()) {
    case 0: return Ctx(rfcp_inv_cntl_type) == 2;
    case 1: return Ctx(rfcd_inv_cntl_type) == 2;
    case 2: return Ctx(hvfn_fan_type) == 3;
    default: return 0;
  }
}
uint8_t Allow_if_halvo_located_comp(int) { return Drive_located_on_node(0); }
uint8_t Allow_if_halvo_located_cond(int) { return Drive_located_on_node(1); }
uint8_t Allow_if_halvo_located_hvac(int) { return Drive_located_on_node(2); }
uint8_t Allow_if_no_halvo_located_comp(int) { return !Drive_located_on_node(0); }
uint8_t Allow_if_no_halvo_located_cond(int) { return !Drive_located_on_node(1); }
uint8_t Allow_if_no_halvo_located_hvac(int) { return !Drive_located_on_node(2); }

// ---- neutral zone, shutdown and capacity display of a suction group ---------
uint8_t Is_Neutral_Zone_Enabled(int) { return Ctx(rfsg_use_neutral_zone) != 0; }
uint8_t Is_Neutral_Zone_not_Enabled(int) {
  return Is(VIF_Suction_inverter_ctrl) || !Is(VIF_Is_Neutral_Zone_Enabled);
}
uint8_t Is_not_Neutral_Zone_and_unloaders(int) {
  return Is(VIF_At_least_one_unloader) &&
         (Is(VIF_Suction_inverter_ctrl) || !Is(VIF_Is_Neutral_Zone_Enabled));
}
uint8_t Is_not_Neutral_Zone_and_inverter(int) { return Is(VIF_Suction_inverter_ctrl); }
uint8_t Is_Back_Door_and_Neutral_Zone(int) {
  return Is(VIF_Is_back_door_open) && Is(VIF_Is_Neutral_Zone_Enabled) &&
         !Is(VIF_Suction_inverter_ctrl_this_SG);
}
uint8_t Is_Back_Door_not_Neutral_Zone(int) {
  return Is(VIF_Is_back_door_open) && !Is(VIF_Is_Neutral_Zone_Enabled);
}
uint8_t Close_EEV_valves(int) { return Ctx(rfsg_close_evaps_on_shutdown) != 0; }
uint8_t Show_capacity_as_percentage(int) { return Ctx(rfsg_capacity_as_percentage) != 0; }
uint8_t Show_capacity_as_percentage_not(int) { return Ctx(rfsg_capacity_as_percentage) == 0; }
uint8_t Display_superheat(int) { return Db_getval(rfsg_superheat_display, Group()) != 0; }
uint8_t Suction_group_count(int) { return Fld_o() < Db_getval(refr_num_of_sctn_groups); }

// ---- compressors: oil failure and single-compressor builds ------------------
uint8_t Comp_oil_failure(int) {
  if (Ctx(rfcp_status) != 12) return 0;
  return !(Is(VIF_Oil_Copeland) && unit_type != QX);
}
uint8_t Is_Single_Comp(int) { return 0; }
uint8_t Isnt_Single_Comp(int) { return 1; }

// ---- compressor patterns -----------------------------------------------------
uint8_t Manual_patterns(int) { return Db_getval(refr_manual_patterns, Group()) != 0; }
uint8_t Show_auto_patterns(int) { return !Is(VIF_Manual_patterns); }
// A step's number and its capacity line below it: both belong to the step
// of their pair of lines, shown while it is one of the group's patterns.
uint8_t Number_of_steps(int) {
  const int32_t line = edit_state.global_v_fld ? edit_state.global_v_fld->row : 0;
  return Step_page_base() + line / 2 - 3 < Max_pattern_of_sg();
}
uint8_t Number_of_compressors_and_steps(int) {
  return Is(VIF_Number_of_compressors) && Step_of_field() < Max_pattern_of_sg();
}
uint8_t Number_of_compressors_and_steps2(int) {
  return Is(VIF_Number_of_compressors) && Step_of_field() - 1 < Max_pattern_of_sg();
}
uint8_t More_steps(int) {
  if (Step_page_base() + 8 <= Max_pattern_of_sg()) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Allow_manual_patterns(int) {
  if (Is(VIF_Is_Single_Comp)) Clear_next_page();
  return Is(VIF_Isnt_Single_Comp);
}
