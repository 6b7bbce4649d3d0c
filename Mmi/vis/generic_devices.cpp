// Conditions of the water-cooled condensers, the generic devices (their
// parameter rows, cases, alarms, sections and what a model supports), the
// generic suction packs, the file and rescan screens and the packs.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/shared/gn_grid_pages.h"
#include "Mmi/shared/gn_sections.h"
#include "slib/tasks.h"

namespace {

// The maker's part-number prefix of its own field devices.
constexpr const char* rivo_device = "Q71R";

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Rk(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_RK]); }
int32_t Gsp(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_GSP]); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
// The link counts connections from 0 and the database index from 1; without a link function
// connection 1 is assumed.
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

// The slot (0-based) the context's DFILE entry names, -1 none.
int Dfile_slot() {
  // Entry 1 gives slot 0, and entry DEV_SLOTS gives the last slot.
  const int f = edit_state.cur_dim[DK_DFILE];
  return f >= 1 && f <= DEV_SLOTS ? f - 1 : -1;
}
// The slot of the context's generic node (OCTL entry), -1 none.
int Octl_slot() { return Gn_slot_of_node(edit_state.cur_dim[DK_OCTL]); }
// Null when the node has no description, so callers must test the result. The pointer leads into
// the description slot itself and is not a copy.
const device_designations* Octl_desig() {
  const device_desc_slot* d = Gn_desc(Octl_slot());
  return d ? &d->designations : nullptr;
}

int32_t Param_count() { return Db_getval(octl_generic_num_param_list, 1); }
// The parameter (0-based) of the row in the screen's parameter list, -1 none.
int Row_param() {
  const int32_t k = Fld_row();
  // The row must lie within both the array and the list's current length before it is used as an
  // index.
  if (k < 1 || k > DIM_OCTL || k > Param_count()) return -1;
  const int32_t p = Db_getval(octl_generic_param_list, k);
  // The list holds numbers from 1, so entry 12 gives parameter 11; 0 or a number above DEV_PARMS
  // gives -1.
  return p >= 1 && p <= DEV_PARMS ? p - 1 : -1;
}
bool Row_listed() { return Gn_list_number(Dfile_slot(), Row_param()) != 0; }

// The node and slot of the context's case device (rfgn_addr), 0 / -1 none.
int Case_node() { return Gn_node_ctx(rfgn_addr); }

// Passes a row test through and ends paging when it fails. With 10 items, row 11 clears the next
// page and returns 0, while row 10 leaves the page link alone.
uint8_t Count_or_stop(bool shown) {
  if (!shown) Clear_next_page();
  return shown;
}

}  // namespace

// ---- water-cooled condensers --------------------------------------------------
uint8_t WCC_ctrl_snsr_is_pres(int) { return Rk(rfcd_wcc_ctrl_snsr_type) == 0; }
// Defined as the negation of the pressure test, so any sensor type other than 0 counts as
// temperature.
uint8_t WCC_ctrl_snsr_is_temp(int) { return !Is(VIF_WCC_ctrl_snsr_is_pres); }
uint8_t WCC_this_rk_ctrls_wtr(int) { return Rk(rfcd_wcc_ctrl_water_supply) != 0; }
uint8_t WCC_this_rk_ctrls_wtr_or_none(int) {
  // A rack that controls the water passes at once. The scan below runs only when this rack does
  // not, so a hit there is another rack and the answer is no. If no rack controls the water, the
  // condition holds.
  if (Is(VIF_WCC_this_rk_ctrls_wtr)) return 1;
  for (int rk = 1; rk <= DIM_RK; rk++)
    if (Db_getval(rfcd_wcc_ctrl_water_supply, rk) != 0) return 0;
  return 1;
}
uint8_t WCC_ctrl_cooling_tower(int) { return Rk(rfcd_wcc_ctrl_cooling_tower) != 0; }
uint8_t WCC_ctrl_tower_spray(int) { return Rk(rfcd_wcc_ctrl_tower_spray) != 0; }
uint8_t WCC_tower_fan_spd_fixed(int) { return Rk(rfcd_wcc_tower_fan_control) == 0; }
uint8_t WCC_ctrl_tower_and_fan_fixed(int) {
  return Is(VIF_WCC_ctrl_cooling_tower) && Is(VIF_WCC_tower_fan_spd_fixed);
}
uint8_t WCC_tower_fan_spd_var(int) { return !Is(VIF_WCC_tower_fan_spd_fixed); }
uint8_t WCC_ctrl_tower_and_fan_var(int) {
  return Is(VIF_WCC_ctrl_cooling_tower) && Is(VIF_WCC_tower_fan_spd_var);
}
uint8_t WCC_uses_alt_pumps(int) { return Rk(rfcd_wcc_use_alt_pumps) != 0; }
uint8_t WCC_pump_switch(int) {
  const int32_t s = Rk(rfcd_wcc_pump_switch_state);
  return s == 2 || s == 3;
}
uint8_t WCC_mntr_cond_disch_temp(int) { return Rk(rfcd_wcc_mntr_dsch_temp) != 0; }
uint8_t WCC_mntr_water_flow(int) { return Rk(rfcd_wcc_mntr_water_flow) != 0; }
uint8_t WCC_mntr_water_flow_not(int) { return Rk(rfcd_wcc_mntr_water_flow) == 0; }
uint8_t WCC_mntr_water_in_temp(int) { return Rk(rfcd_wcc_mntr_water_in_temp) != 0; }
uint8_t WCC_mntr_water_out_temp(int) { return Rk(rfcd_wcc_mntr_water_out_temp) != 0; }

// ---- the parameter rows of a generic device ---------------------------------
uint8_t Need_silence(int) { return 0; }
// Makes the same comparison as Number_of_generic_parameters but without its effect on paging,
// which lets the type conditions below use it freely.
uint8_t Number_of_params(int) { return Param_count() >= Fld_item(); }
uint8_t Number_of_generic_parameters(int) { return Count_or_stop(Param_count() >= Fld_item()); }
uint8_t Not_Number_of_generic_parameters(int) {
  // Holds only past the end of the list, and not on page index 0. The inner condition clears the
  // next page in just that case.
  return !Is(VIF_Number_of_generic_parameters) && Get_page_index() != 0;
}
uint8_t Is_this_generic_bparam(int) {
  // A listed parameter is taken out first, whatever its type letter, so a row never passes both
  // this condition and the listed one.
  return Is(VIF_Number_of_params) && !Is(VIF_Is_this_generic_lparam) &&
         Gn_type_letter(Dfile_slot(), Row_param()) == 'B';
}
uint8_t Is_this_generic_fparam(int) {
  return Is(VIF_Number_of_params) && !Is(VIF_Is_this_generic_lparam) &&
         Gn_type_letter(Dfile_slot(), Row_param()) == 'F';
}
uint8_t Is_this_generic_iparam(int) {
  // Takes what the other three conditions leave, so a letter other than B or F on an unlisted row
  // ends up here.
  return Is(VIF_Number_of_params) && !Is(VIF_Is_this_generic_fparam) &&
         !Is(VIF_Is_this_generic_lparam) && !Is(VIF_Is_this_generic_bparam);
}
uint8_t Is_this_generic_lparam(int) {
  // The sign test comes first because Row_param gives -1 for a row without a parameter.
  return Is(VIF_Number_of_params) && Row_param() >= 0 && Row_listed();
}
uint8_t Is_not_generic_lparam(int) {
  // Only the listed part is negated: a row past the parameter count fails this condition and
  // Is_this_generic_lparam alike.
  return Is(VIF_Number_of_params) && !(Row_param() >= 0 && Row_listed());
}

// ---- cases, alarms and sections ----------------------------------------------
uint8_t Number_of_generic_cases(int) { return Ctx(rfgn_num_of_gn_in_circ) >= Fld_item(); }

uint8_t Valid_generic_file(int) {
  // A map left at 0 means that the screen has no single device address, and the case lookup
  // further down is used.
  int32_t map = 0;
  switch (Screen()) {
    case SCR_01_1200: map = rfgn_pack; break;
    case SCR_02_1060: map = hvgn_addr; break;
    case SCR_12_0502: map = emgn_addr; break;
    default: break;
  }
  if (map) return Gn_slot_of_node(Gn_node_ctx(map)) >= 0;
  const int32_t k = Fld_item();
  // Item numbers 1 to 15 are looked up; others are refused before they become an index.
  if (k < 1 || k >= 16) return 0;
  const int n = Db_checkbp(rfgn_addr, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT], k);
  if (Gn_slot_of_node(n) < 0) return 0;
  // A described device is not enough, as the item must also lie within the circuit's case count:
  // with 3 cases, item 4 fails even if its address leads to a known device.
  return Is(VIF_Number_of_generic_cases);
}

uint8_t Number_of_generic_alarms(int) {
  const device_desc_slot* d = Gn_desc(Octl_slot());
  // Without a description the answer is no, and the next page is cleared as well.
  return Count_or_stop(d && d->alarm_count >= Fld_item());
}

uint8_t Alarm_not_cleared(int) {
  // The selected alarm counts from 0 and the log entries from 1, so a selection of 4 reads entry
  // 5. A clearing time of 0 means not cleared yet.
  return Db_getval(alog_secs_cleared, Db_getval(alog_alarm_detail) + 1) == 0;
}
uint8_t Alarm_not_cleared_backdoor_open(int) {
  return Is(VIF_Alarm_not_cleared) && Is(VIF_Is_back_door_open);
}
uint8_t Is_multi_evap_controller(int) { return Ctx(rfgn_is_multi_evap) != 0; }
uint8_t Is_not_multi_evap_controller(int) { return !Is(VIF_Is_multi_evap_controller); }
uint8_t Show_this_multi_evap_section(int) {
  int multi = 0;
  // The context entries count from 1 and the function's arguments from 0, hence the two
  // subtractions. The call also reports through multi, and without that flag no section is shown.
  const int n =
      Num_evap_sections(edit_state.cur_dim[DK_SG] - 1, edit_state.cur_dim[DK_CT] - 1, &multi);
  return multi && Fld_o() <= n;
}
uint8_t Show_pagebar(int) {
  const int32_t a = Db_getval(syst_auth_level, This_uconn());
  // An access level outside 0 to 3 is refused, and a single page of nodes needs no bar.
  return a >= 0 && a <= 3 && Num_node_grid_pages() > 1;
}

// ---- generic suction packs -----------------------------------------------------
uint8_t GSP_is_defrost(int) {
  const int32_t u = Gsp(gsp_usage);
  return u == 4 || u == 5;
}
uint8_t GSP_is_not_defrost(int) { return !Is(VIF_GSP_is_defrost); }
uint8_t GSP_num_of_scheds(int) { return Gsp(gsp_sched_num) >= Fld_o(); }
// Only control value 1 fails here and only 0 fails in the digital condition below, so a value such
// as 2 passes both.
uint8_t GSP_sched_ctrl_time(int) { return Gsp(gsp_sched_ctrl) != 1; }
uint8_t GSP_sched_ctrl_digital(int) { return Gsp(gsp_sched_ctrl) != 0; }
uint8_t GSP_num_of_scheds_and_defrost(int) {
  return Is(VIF_GSP_num_of_scheds) && Is(VIF_GSP_is_defrost) && Is(VIF_GSP_sched_ctrl_time);
}
uint8_t GSP_num_of_scheds_not_defrost(int) {
  return Is(VIF_GSP_num_of_scheds) && Is(VIF_GSP_is_not_defrost) && Is(VIF_GSP_sched_ctrl_time);
}
// Unlike the two conditions above, this does not ask for GSP_sched_ctrl_time.
uint8_t GSP_scheds_defrost_not_stagger(int) {
  return Is(VIF_GSP_num_of_scheds) && Is(VIF_GSP_is_defrost) && Gsp(gsp_def_auto_stagger) == 0;
}
uint8_t GSP_count(int) { return Count_or_stop(Db_getval(gsp_count) >= Fld_item()); }
// A usage of 0 not only fails but also ends paging.
uint8_t GSP_usage_not_misc(int) { return Count_or_stop(Gsp(gsp_usage) != 0); }
uint8_t Multi_suction_groups(int) { return Rk(refr_num_of_sctn_grps_per_rack) > 1; }

// ---- sections and cases of a generic evaporator device ---------------------
uint8_t Need_sect_name(int) {
  const int s = Gn_slot_of_node(Case_node());
  if (s < 0) return 0;
  // The answer is no only for section 0 of a device whose category has its lowest bit set; its
  // other sections, and devices without that bit, need a name.
  return !((Gn_category(s, 1) & 1) && edit_state.cur_dim[DK_SECT] == 0);
}
uint8_t Is_rivo_device(int) { return Gn_id_has(Dfile_slot(), rivo_device); }
uint8_t Number_of_directory_entries(int) {
  int32_t s = 1;
  // Result 1 is used unless a JX unit with directory location 0 shows a screen other than 09_0355;
  // then the count comes from the connection's own result.
  if (Screen() != SCR_09_0355 && unit_type == JX && Db_getval(octl_dir_location) == 0)
    s = This_uconn();
  return Count_or_stop(Fld_item() <= Db_getval(octl_dir_result_num, s));
}
uint8_t Number_of_gn_evap_cases(int) {
  // Positions repeat in groups of four: 1, 5 and 9 ask for case 1, and position 8, with remainder
  // 0, asks for case 4.
  int32_t k = Fld_o() % 4;
  if (k == 0) k = 4;
  const int n = Case_node(), s = Gn_slot_of_node(n);
  if (s < 0) return 0;
  int32_t count = Gn_case_count(s);
  // The description gives the upper limit and the device's own value may lower it. With a limit of
  // 4, a value of 2 gives 2 cases and a value of 7 still gives 4. A limit of 1 is taken without
  // reading the device.
  if (count > 1) {
    const int32_t v = Gn_value(n, Gn_case_count_parm(s));
    count = v < count ? v : count;
  }
  return count >= k;
}
uint8_t OVEX_config(int) { return 0; }
uint8_t OVEX_config_not(int) { return 1; }
uint8_t File_error(int) { return Db_getval(syst_file_err, 1) != 0; }
uint8_t Rescan_show_snmp(int) { return Db_getval(rscn_channel_select, 2) == 1; }
uint8_t Rescan_show_snmp_only(int) { return Is(VIF_Rescan_show_snmp); }
uint8_t Rescan_show_Ombra200(int) { return Db_getval(rscn_channel_select, 4) == 1; }
uint8_t Rescan_snmp_rang_ip(int) {
  return Is(VIF_Rescan_show_snmp) && Db_getval(rscn_snmp_rang_type) == 1;
}
uint8_t Rescan_snmp_rang_subnet(int) {
  return Is(VIF_Rescan_show_snmp) && Db_getval(rscn_snmp_rang_type) == 0;
}
uint8_t Rescan_show_io_only(int) { return 0; }
uint8_t Rescan_show_channels(int) { return 1; }

// ---- what the generic node's model supports ----------------------------------
namespace {
// The pointer to member lets one test serve any designation word. A word of 0 means that the model
// names no such parameter, and a node without a description supports nothing here.
uint8_t Designated(uint16_t device_designations::*m) {
  const device_designations* g = Octl_desig();
  return g && g->*m != 0;
}
}  // namespace

// Stop beside Start, on the defrost line.
uint8_t Support_defrost_off(int) {
  return Is(VIF_Support_defrost) && Designated(&device_designations::defrost_off_parm);
}
uint8_t Support_defrost(int) { return Designated(&device_designations::defrost_parm); }
uint8_t Support_cleaning(int) { return Designated(&device_designations::clean_ctrl_parm); }
uint8_t Support_light(int) { return Designated(&device_designations::light_parm); }
uint8_t Support_nightsb(int) { return Designated(&device_designations::nightsb_parm); }
uint8_t Support_schedule(int) {
  // The model name follows the 14 bytes of the device id.
  const device_desc_slot* d = Gn_desc(Octl_slot());
  // Without this test an unknown device would have no name to exclude and could not be judged.
  if (!d) return 0;
  // The buffer is zeroed and one byte longer than the name, so strstr finds an end even when the
  // stored name fills all its bytes.
  char name[DEV_NAME_LEN + 1] = {};
  std::memcpy(name, d->device_name, DEV_NAME_LEN);
  // A described model has a schedule unless its name contains this text, so a new model passes by
  // default.
  return std::strstr(name, "KRT470-918") == nullptr;
}
uint8_t Support_shutdown(int) { return Designated(&device_designations::inject_on_parm); }
uint8_t Support_status_nsb(int) { return Designated(&device_designations::status_nsb_parm); }
uint8_t Support_status_fan(int) { return Designated(&device_designations::status_fan_parm); }
uint8_t Support_status_ash(int) { return Designated(&device_designations::status_ash_parm); }
uint8_t Support_status_light(int) { return Designated(&device_designations::status_light_parm); }
uint8_t Support_status_door(int) { return Designated(&device_designations::status_door_parm); }
uint8_t Support_main_switch(int) {
  const device_desc_slot* d = Gn_desc(Octl_slot());
  // This parameter sits in the description slot and not among the designations, so Designated
  // cannot read it.
  return d && d->main_switch_parm != 0;
}
uint8_t Pack_enabled(int) { return Rk(refr_pack_enable) != 0; }
// Valid_generic_file judges the pack's node only on screen 01_1200; on other screens it looks at
// other addresses.
uint8_t Pack_configged(int) { return Is(VIF_Pack_enabled) && Is(VIF_Valid_generic_file); }
