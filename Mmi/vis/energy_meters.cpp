// Conditions of energy meters, demand limiting, circuit fans in defrost, the
// multi-sensor and lockout options of air handlers, and the drives and
// subcooler stages of a rack.
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "devices/device_slot.h"

namespace {

// Answers yes-or-no questions about the current field, one function per condition, from database
// values read mostly at the context in edit_state.cur_dim. A condition compares a value with a
// fixed code or with the field's position from Fld_o. Conditions build on one another, by direct
// call or through Call_vis_func with a VIF id, so a change to a basic one such as the meter kind
// or the circuit fan test reaches those layered on it. The code keeps no state of its own, so an
// answer holds for the context at the time of the call.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }

// Meter kinds.
enum : int32_t { WATTNODE = 0, EMON = 1, PULSE = 2, WNPLUS = 3, BXI_KW = 4, GENERIC = 5 };
// The parameter's name reads like a flag, but it holds one of the kind codes above. Compare it
// with a kind and do not test it for truth, since WATTNODE is 0.
int32_t Kind() { return Ctx(emon_is_an_emon); }
bool Kind_is(int32_t k) { return Kind() == k; }
bool Kind_in(std::initializer_list<int32_t> ks) {
  // The kind is read once, so the whole list is compared with the same value; an empty list gives
  // false.
  const int32_t k = Kind();
  for (int32_t x : ks)
    if (x == k) return true;
  return false;
}

// The stored address code of the board point that a map parameter names in
// the context; 0 for none.
constexpr int32_t REL_ADDRESS_CODE = 0;  // relative parameter: the stored address code
int32_t Point_address_code(int32_t map) {
  // A map of 0 is answered without a lookup. Otherwise map and the context select the point whose
  // code is read.
  return map ? Db_getval(REL_ADDRESS_CODE, map, IDX_CTX, edit_state.cur_dim) : 0;
}

// The DFILE entry counts from 1 and device_slots from 0, so entry 3 reads device_slots[2]. Entries
// below 1 or above DEV_SLOTS give false before the array is touched. At most 8 characters are
// compared, so a longer stored id matches on its first eight.
bool Device_id_is(const char* id) {
  const int32_t slot = edit_state.cur_dim[DK_DFILE];
  if (slot < 1 || slot > DEV_SLOTS) return false;
  return std::strncmp(device_slots[slot - 1].device_id, id, 8) == 0;
}

// A drive's warning, read at the drive that the board-point map names.
bool Drive_warning(int32_t map) {
  return Db_getval(octl_halvo_warning_in, map, IDX_CTX, edit_state.cur_dim) != 0;
}

}  // namespace

// ---- meters --------------------------------------------------------------------
uint8_t Have_OCTL_addr(int) {
  const v_fld* f = edit_state.global_v_fld;
  // The field's own parameter serves as the map, so the condition fits any field whose parameter
  // is an address. Without a current field the answer is no.
  return f && Point_address_code(f->pnum) != 0;
}
uint8_t Number_of_emons(int) { return Page_row_within(Db_getval(emon_num_of_meters)); }
// With 3 users, positions up to 3 pass and position 4 fails.
uint8_t Number_of_users(int) { return Ctx(emon_num_of_users) >= Fld_o(); }
// Holds for a user count of 0, not for a positive one.
uint8_t Users_is_enabled(int) { return Ctx(emon_num_of_users) == 0; }
uint8_t Have_EMON_addr(int) {
  // The kind is tested first, so emon_addr is looked up only for a kind that uses it; a generic
  // meter is looked up through emgn_addr below.
  return Is(VIF_This_emon_not_pulse_or_bxi_kw_or_gn) && Point_address_code(emon_addr) != 0;
}
uint8_t Have_EMON_GN_addr(int) {
  return Is(VIF_This_emon_is_generic) && Point_address_code(emgn_addr) != 0;
}
// The setting holds the number of the chosen meter, and 0 means that none is chosen.
uint8_t No_emon_for_demand_limiting(int) { return Db_getval(dlim_use_emon) == 0; }
uint8_t This_emon_for_demand_limiting(int) {
  return Db_getval(dlim_use_emon) == edit_state.cur_dim[DK_EM];
}
// With meter 2 chosen, meter 2 passes and meter 1 fails; with none chosen, both pass.
uint8_t No_emon_or_this_emon(int) {
  return No_emon_for_demand_limiting(0) || This_emon_for_demand_limiting(0);
}
uint8_t This_emon_is_an_emon(int) { return Kind_is(EMON); }
uint8_t This_emon_is_a_wnplus(int) { return Kind_is(WNPLUS); }
uint8_t This_emon_is_bxi_kw(int) { return Kind_is(BXI_KW); }
uint8_t This_emon_is_generic(int) { return Kind_is(GENERIC); }
// A generic meter needs a valid device file here, while the other kinds pass without that check.
uint8_t This_emon_is_gn_or_not(int) { return !Kind_is(GENERIC) || Is(VIF_Valid_generic_file); }
uint8_t This_emon_is_gn_and_cfg(int) {
  // On screen 12_0506 the generic kind is enough; on other screens the device file must be valid
  // too.
  return Kind_is(GENERIC) &&
         (Screen_number(edit_state.current_screen) == SCR_12_0506 || Is(VIF_Valid_generic_file));
}
uint8_t This_emon_is_gn_and_Users(int) {
  const int32_t users = Ctx(emon_num_of_users);
  if (users == 0) return Kind_is(GENERIC);
  const v_fld* f = edit_state.global_v_fld;
  // The limit is the field's bnum, not Fld_o as in Number_of_users: with 2 users a field with bnum
  // 2 passes and one with bnum 3 fails. A count of 0 was answered above and sets no limit.
  return Kind_is(GENERIC) && users >= (f ? f->bnum : 0);
}
uint8_t This_emon_is_generic_meter_CT_VT(int) {
  return Kind_is(GENERIC) && (Device_id_is("EM24-AV5") || Device_id_is("EM24-AV6"));
}
// Kind 5 is a meter described by a device file (a generic device).
uint8_t This_emon_is_not_generic(int) { return !Kind_is(GENERIC); }
// A WNPLUS meter passes on its kind alone, but a generic one must also meet the screen or file
// test of This_emon_is_gn_and_cfg.
uint8_t This_emon_is_a_wnplus_or_generic(int) {
  return This_emon_is_a_wnplus(0) || This_emon_is_gn_and_cfg(0);
}
uint8_t WNP_or_demand_limiting(int) {
  return This_emon_for_demand_limiting(0) || This_emon_is_a_wnplus(0);
}
// Takes the bare generic kind, so no valid device file is asked for.
uint8_t WNP_or_generic_or_demand_limiting(int) {
  return This_emon_for_demand_limiting(0) || This_emon_is_a_wnplus(0) || This_emon_is_generic(0);
}
uint8_t This_emon_is_a_watt_node(int) { return Kind_in({WATTNODE, WNPLUS}); }
uint8_t This_emon_is_pulse_type(int) { return Kind_is(PULSE); }
uint8_t This_emon_is_pulse_or_bxi_kw(int) { return Kind_in({PULSE, BXI_KW}); }
// A generic meter passes here; the variant ending in _or_gn turns it away.
uint8_t This_emon_not_pulse_or_bxi_kw(int) { return !This_emon_is_pulse_or_bxi_kw(0); }
uint8_t This_emon_is_pulse_or_bxi_kw_or_gn(int) { return Kind_in({PULSE, BXI_KW, GENERIC}); }
uint8_t This_emon_not_pulse_or_bxi_kw_or_gn(int) { return !This_emon_is_pulse_or_bxi_kw_or_gn(0); }
uint8_t Coupling_switch_enabled(int) {
  // The switch setting is read without the context, so the meter test is what ties it to the one
  // chosen meter.
  return This_emon_for_demand_limiting(0) && Db_getval(dlim_coupling_switch_enable) != 0;
}
// Only the low byte of the status counts: 0x0100 gives no and 0x0101 gives yes.
uint8_t Any_emon_days(int) { return (Get_emon_hist_stat(0) & 0xFF) != 0; }
uint8_t No_emon_days(int) { return !Any_emon_days(0); }
// The field's own parameter, read at the meter's node.
uint8_t Has_a_value_more_than_zero(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  // The meter's kind decides which map leads to its node, so the kind must be settled before the
  // field's parameter is read.
  const int32_t map = This_emon_is_not_generic(0) ? emon_addr : emgn_addr;
  return Db_getval(f->pnum, map, IDX_CTX, edit_state.cur_dim) > 0;
}

// ---- air handlers ----------------------------------------------------------------
uint8_t HVAC_cool_nsetbk_and_override(int) {
  // The override flag counts only while the setback condition holds, so a flag left set has no
  // effect without it.
  return Is(VIF_Night_setback_4_Cooling) && Ctx(hvcl_nsetbk_override_enable) != 0;
}
uint8_t HVAC_cool_stages_and_ambient_lock(int) {
  return Is(VIF_Number_of_cooling_stages) && Is(VIF_Ambient_lockout_4_cooling);
}
uint8_t HVAC_heat_nsetbk_and_override(int) {
  return Is(VIF_Night_setback_4_Heating) && Ctx(hvht_nsetbk_override_enable) != 0;
}
uint8_t HVAC_heat_stages_and_ambient_lock(int) {
  return Is(VIF_Number_of_aux_heat_stages) && Is(VIF_Ambient_lockout_4_heating);
}
uint8_t Use_damper_NOT(int) { return !Is(VIF_Use_damper); }
// A count of 1 fails and 2 passes; the three conditions below use the same threshold.
uint8_t HVAC_multi_sensor_zone(int) { return Ctx(hvac_num_zone_sensors) > 1; }
uint8_t HVAC_multi_sensor_retn(int) { return Ctx(hvac_num_retn_sensors) > 1; }
uint8_t HVAC_multi_sensor_supp(int) { return Ctx(hvac_num_supp_sensors) > 1; }
uint8_t HVAC_multi_sensor_humi(int) { return Ctx(hvac_num_humi_sensors) > 1; }

// ---- circuit fans in defrost: fans on or off, a stop on high temperature,
// then a delay by time or by temperature --------------------------------------------
uint8_t Circuit_fan_control(int) {
  // Root of the chain below: the later fan conditions all reach this test, so none of them holds
  // when it fails.
  return Ctx(rfct_fan_control_enable) != 0 && Is(VIF_Defrost_type);
}
uint8_t Circuit_fans_on_during_defrost(int) {
  return Circuit_fan_control(0) && Ctx(rfct_defr_fans_on_during_def) != 0;
}
// Not the complement of the condition above, because both fail when Circuit_fan_control fails.
uint8_t Circuit_fans_off_during_defrost(int) {
  return Circuit_fan_control(0) && Ctx(rfct_defr_fans_on_during_def) == 0;
}
uint8_t Circuit_stop_fan_on_hi_temp(int) {
  return Circuit_fans_on_during_defrost(0) && Ctx(rfct_defr_stop_fan_ontemp) != 0;
}
// A delay matters only when the fans have to start again: they were off during defrost, or they
// ran and may be stopped by high temperature.
uint8_t Circuit_fan_ask_delay_control(int) {
  return Circuit_fans_off_during_defrost(0) ||
         (Circuit_fans_on_during_defrost(0) && Circuit_stop_fan_on_hi_temp(0));
}
uint8_t Circuit_fan_delay_control(int) {
  return Circuit_fan_ask_delay_control(0) && Ctx(rfct_defr_fan_delay_cntl) != 0;
}
uint8_t Circuit_start_fan_on_time(int) {
  return Circuit_fan_delay_control(0) && Ctx(rfct_defr_strt_fan_ontime) != 0;
}
// Time and temperature split one flag, so exactly one of the two holds while delay control holds,
// and neither does otherwise.
uint8_t Circuit_start_fan_on_temp(int) {
  return Circuit_fan_delay_control(0) && Ctx(rfct_defr_strt_fan_ontime) == 0;
}

// ---- racks: liquid level, subcooler, drives ------------------------------------------
uint8_t Have_a_liquid_level_sensor(int) { return Ctx(rfsu_mntr_liq_lvl_type) != 2; }
uint8_t Halvo_suction_control(int) { return Ctx(rfcp_inv_cntl_type) == 2; }
uint8_t Number_of_subcooler_stages(int) {
  // Several stages can pass only with a valve count of 2: with 3 stages, positions up to 3 pass.
  // With any other valve count only position 1 passes.
  if (Ctx(rfsc_num_of_valves) == 2) return Ctx(rfsc_num_of_stages) >= Fld_o();
  return Fld_o() == 1;
}
uint8_t Use_ct_as_compressor_proof(int) { return Ctx(rfcp_proof_type) == 2; }
// The compressor's drive reports its warning like the condenser's and the
// air handler's.
uint8_t Any_Halvo_warnings_comp(int) {
  // A warning alone is not enough; the located condition for the same drive must hold as well. The
  // two functions below differ only in the map and that condition.
  return Drive_warning(rfcp_halvo_comp) && Is(VIF_Allow_if_halvo_located_comp);
}
uint8_t Any_Halvo_warnings_cond(int) {
  return Drive_warning(rfcd_halvo_cond) && Is(VIF_Allow_if_halvo_located_cond);
}
uint8_t Any_Halvo_warnings_hvac(int) {
  return Drive_warning(hvfn_inv_halvo) && Is(VIF_Allow_if_halvo_located_hvac);
}
uint8_t Monitor_inlet_temp(int) { return Ctx(rfcd_monitor_inlet_temp_enable) != 0; }
