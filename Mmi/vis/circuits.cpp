// Conditions of refrigeration circuits: temperature control, anti-sweat,
// defrost type, termination and auto-scheduling, box circuits and doors,
// floating suction, alarm suspension, leak monitoring and the circuit list.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// The current dimensions supply the suction group and circuit, so callers pass only the parameter.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Term_type() { return Ctx(rfct_defr_term_type); }
// Codes relied on below: 0 no defrost, 1 hot gas, 2 time off, 4 electric.
int32_t Defr_type() { return Ctx(rfct_defr_type); }
bool Sensors_multi() { return Ctx(rfct_num_of_sensors_per_circ) > 1; }
// This switch is stored per suction group, so it is read with the DK_SG index alone and gives one
// answer for all circuits of the group.
bool Auto_sched_sg() {
  return Db_getval(rfct_defr_auto_sched_enable, edit_state.cur_dim[DK_SG]) != 0;
}

}  // namespace

// ---- temperature control and anti-sweat --------------------------------------
uint8_t Antisweat_control_enabled(int) {
  // The inner read picks the parameter and the outer one reads it: type 0 uses the circuit's own
  // setting, any other type the case controller's. The result is the setting's low byte rather
  // than a strict 0 or 1, so test it for nonzero only.
  return Low_byte(Ctx(Ctx(rfct_type) != 0 ? rfzmx_antisw_cntl : rfct_antisweat_enable));
}
uint8_t Antisweat_analog_control_enabled(int) {
  return Is(VIF_Antisweat_control_enabled) && Ctx(rfct_antisweat_digi_anlg) != 0;
}
uint8_t Antisweat_digital_control_enabled(int) {
  return Is(VIF_Antisweat_control_enabled) && Ctx(rfct_antisweat_digi_anlg) == 0;
}
// The setting has more than two states: 2 is EEPR control, while Temperature_control accepts any
// nonzero value, 2 included.
uint8_t ChkIfEeprCtrl(int) { return Ctx(rfct_temp_cntl_enabl) == 2; }
uint8_t ChkIfNotEeprCtrl(int) { return !Is(VIF_ChkIfEeprCtrl); }
uint8_t ChkIfEeprCtrlAndDefr(int) { return Is(VIF_ChkIfEeprCtrl) && Is(VIF_Defrost_type); }
uint8_t EeprCtrlAndBackDoor(int) { return Is(VIF_ChkIfEeprCtrl) && Is(VIF_Is_back_door_open); }
// EEPR control has no range, so 2 is excluded even though it counts as a control method.
uint8_t Need_temp_control_range(int) {
  return Is(VIF_Temp_control_method_not_none) && Ctx(rfct_temp_cntl_enabl) != 2;
}
uint8_t Dual_temp_ctrl(int) { return Ctx(rfct_dual_temp_enable) != 0; }
uint8_t Temperature_control(int) { return Ctx(rfct_temp_cntl_enabl) != 0; }
uint8_t Temperature_control_multi_sensor(int) {
  return Ctx(rfct_temp_cntl_enabl) != 0 && Sensors_multi();
}
// Circuits of type 0 answer from their own setting; the rest answer from the case-controller
// conditions. A Duvik on method 0 has no method, and a QRV counts only on an MXD, since the target
// test needs a Duvik and the cico test rejects a QRV.
uint8_t Temp_control_method_not_none(int) {
  if (Ctx(rfct_type) == 0) return Ctx(rfct_temp_cntl_enabl) != 0;
  return (Is(VIF_Case_controller_MXD) && Is(VIF_Is_QRV)) || Is(VIF_Temp_control_method_target) ||
         Is(VIF_Temp_control_method_cico);
}
uint8_t Temp_control_method_not_EEPR(int) {
  return Is(VIF_Temp_control_method_not_none) && !Is(VIF_ChkIfEeprCtrl);
}
uint8_t Temp_control_method_EEPR(int) {
  return Is(VIF_Temp_control_method_not_none) && Is(VIF_ChkIfEeprCtrl);
}
uint8_t Injection_and_float(int) {
  return Ctx(rfzmx_temp_cntl_mthd) == 0 && Ctx(rfct_mlc_include_circuit) == 1;
}
// Here the circuit's own control must be off; Injection_and_float asks the case controller's
// method instead.
uint8_t No_temp_cntl_and_float(int) {
  return Ctx(rfct_temp_cntl_enabl) == 0 && Ctx(rfct_mlc_include_circuit) == 1;
}
uint8_t No_temp_cntl_and_float_multi_sensor(int) {
  return Is(VIF_No_temp_cntl_and_float) && Sensors_multi();
}
uint8_t Use_calc_dewpt_in_refrigeration(int) { return Ctx(rfct_dewpoint_method) == 1; }
uint8_t Use_dewpt_sensr_in_refrigeration(int) { return Ctx(rfct_dewpoint_method) == 2; }
uint8_t Have_case_sensors(int) { return Ctx(rfct_num_of_sensors_per_circ) > 0; }

// ---- defrost -------------------------------------------------------------------
uint8_t Defrost_ctrl_but_NO_temp_ctrl(int) {
  return Defr_type() != 0 && Ctx(rfct_temp_cntl_enabl) == 0;
}
// Leaves out 0 (no defrost) and 2 (time off): types 1, 3 and 4 pass.
uint8_t Defrost_air_elec_gas_or_time_off(int) { return Defr_type() == 1 || Defr_type() > 2; }
uint8_t Defrost_type(int) { return Defr_type() != 0; }
uint8_t Defrost_type_or_Box_door(int) {
  return Is(VIF_Defrost_type) || Is(VIF_Box_door_alarm_allowed);
}
uint8_t Hot_gas_defrost(int) { return Defr_type() == 1; }
// Uses the case controller's defrost switch, not rfct_defr_type, which the neighbouring conditions
// read.
uint8_t Multiple_evaps_and_defrost(int) {
  return Ctx(rfzmx_num_of_mirexas_in_circ) > 1 && Is(VIF_Defrost_ctrl);
}
uint8_t Type_of_defrost_not_time_off(int) { return Is(VIF_Defrost_type) && Defr_type() != 2; }
// Most termination conditions first require a defrost type, because the termination code alone can
// match on a circuit without defrost.
uint8_t Termination_type_not_on_off_input(int) {
  return Is(VIF_Defrost_type) && Term_type() != 2 && Term_type() != 3;
}
uint8_t Defrost_not_SI_term(int) { return Is(VIF_Defrost_type) && Term_type() == 0; }
uint8_t Defrost_not_OI_term(int) { return Is(VIF_Defrost_type) && Term_type() == 2; }
uint8_t Defrost_not_SI_or_OI_term(int) {
  return Defr_type() != 2 && (Term_type() == 0 || Term_type() == 2);
}
uint8_t Defrost_not_SI_or_gas_term(int) {
  return Is(VIF_Defrost_type) && (Term_type() == 0 || Term_type() == 4);
}
uint8_t Term_on_defrost_sensor_or_OI(int) {
  const int32_t t = Term_type();
  return Is(VIF_Defrost_type) && (t == 0 || t == 2 || t == 4);
}
uint8_t Term_on_defrost_or_OI_multi(int) {
  return Is(VIF_Defrost_type) && (Term_type() == 0 || Term_type() == 2) && Sensors_multi();
}
uint8_t Term_on_hot_gas_return(int) { return Is(VIF_Defrost_type) && Term_type() == 4; }
// Termination codes 3 and 4 are ruled out, and the circuit must have at least two sensors.
uint8_t Term_any_but_hot_gas(int) {
  return Is(VIF_Defrost_type) && Term_type() != 3 && Term_type() != 4 && Sensors_multi();
}
// Narrows the condition above: with three sensors and code 0, that one holds, but this one needs
// rfct_term_input_each_case as well. Code 1 passes without it.
uint8_t Term_any_but_hot_gas_need_multi(int) {
  return Is(VIF_Term_any_but_hot_gas) && (Term_type() == 1 || Ctx(rfct_term_input_each_case) != 0);
}
uint8_t Term_defrost_on_QXcase(int) { return Is(VIF_Defrost_type) && Term_type() != 3; }
// Terminated unless the circuit, with a termination output per case, is
// defrosting and the case's termination input reads 0.
uint8_t Defrost_Terminated(int) {
  // Without a termination output per case there is nothing to wait for, so the case counts as
  // terminated.
  if (Ctx(rfct_term_output_each_case) == 0) return 1;
  const int32_t status = Ctx(rfct_algo_status);
  // Only statuses 3 and 4 count as defrosting; in every other status the input is not consulted.
  if (status != 3 && status != 4) return 1;
  // Starting from 0 means a read that leaves the variable untouched is reported as not terminated.
  uint8_t input = 0;
  Db_getb(&input, digi_current_value, rfct_defr_term, IDX_CTX, edit_state.cur_dim);
  return input != 0;
}
uint8_t Defrost_Terminated_Not(int) { return !Is(VIF_Defrost_Terminated); }
uint8_t Number_of_defrosts(int) {
  return Defr_type() != 0 && Row_within(Ctx(rfct_defr_num_per_day));
}
// The count comes from the controller work values, not from the selected circuit's settings.
uint8_t Number_of_MXA_defrosts(int) { return Row_within(Db_getval(wkzmx_def_sched)); }
uint8_t Use_min_defrost_time(int) {
  return Ctx(rfct_min_defr_enable) != 0 && Is(VIF_Type_of_defrost_not_time_off);
}
uint8_t VELKOR_defrost_skip(int) { return Ctx(rfct_defr_skip_enable) != 0; }
uint8_t VELKOR_defrost_skip_override(int) { return Ctx(rfct_defr_skip_override) != 0; }
// The three auto-scheduling conditions share the group switch but look for defrost in different
// places: the circuit's type here, then the case controller's switch, then the rfdm defrost count.
uint8_t Auto_scheduling(int) { return Auto_sched_sg() && Defr_type() != 0; }
uint8_t Auto_scheduling_Mirex(int) { return Auto_sched_sg() && Ctx(rfzmx_defr_cntl) != 0; }
uint8_t Auto_scheduling_DCU(int) { return Auto_sched_sg() && Ctx(rfdm_num_of_defr) != 0; }
uint8_t Auto_scheduling_sg(int) { return Auto_sched_sg(); }
uint8_t Electric_defrost(int) { return Defr_type() == 4; }
// Three levels must agree: electric defrost, scheduling enabled for the group, and this circuit
// taking part.
uint8_t Electric_defrost_and_auto_sched(int) {
  return Is(VIF_Electric_defrost) && Is(VIF_Auto_scheduling) &&
         Ctx(rfct_defr_auto_sched_on_circ) != 0;
}

// ---- the circuit list and shutdown -----------------------------------------------
uint8_t Circuits_in_suction_group(int) { return Row_within(Ctx(rfct_num_of_circuits)); }
// Off 01-1200 the link is cleared once the last circuit is on this page.
uint8_t Number_of_circuits(int) {
  const int32_t n = Ctx(rfct_num_of_circuits);
  // With 20 circuits and 10 fields a page, page_num 2 gives 19 < 20 and the link goes. Comparing n
  // itself would keep a link to an empty page. An n of 0 clears it as well.
  if (Screen_number(edit_state.current_screen) != SCR_01_1200 &&
      n - 1 < screen_state.page_num * screen_state.flds_per_page)
    Clear_next_page();
  // The link is handled before the row test, so it is cleared even when the row that asked is past
  // the end.
  return Page_row_within(n);
}
uint8_t Number_of_shutdown_scheds(int) { return Item_within(Ctx(rfct_shut_num_of_scheds)); }
uint8_t Have_circuit_shutdown_OI(int) {
  uint8_t v = 0;
  // The answer is the return value of Db_cgetb; the input's state, read into v, plays no part.
  return Db_cgetb(&v, digi_current_value, rfct_shutdown_circ, IDX_CTX, edit_state.cur_dim) != 0;
}
uint8_t Have_evaps(int) { return Ctx(rfct_num_of_circuits) > 0; }
uint8_t Have_evaps_on_rack(int) {
  const int32_t r = edit_state.cur_dim[DK_RK], n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  int32_t sum = 0;
  for (int32_t i = 1; i <= n; i++)
    sum += Db_getval(rfct_num_of_circuits, Db_getval(refr_sctn_grp_index, r, i));
  return sum != 0;
}

// ---- names, fixtures, doors --------------------------------------------------------
uint8_t Fixture_name_is_user_defined(int) {
  // The phrase behind the list entry is compared, not the entry number, so the test does not
  // depend on where the user-defined name stands in the list.
  return Get_list_phrase_id(LIS_CASE_FIXTURE_NAME, Ctx(rfct_fixture_name_num)) == FPH_User_Def;
}
uint8_t List_count_day_type(int) { return Ctx(rfct_mlc_time_length) == 2; }
uint8_t List_count_30day_type(int) { return Ctx(rfct_mlc_time_length) == 3; }
// Covers everything that is not 2 or 3, so an unexpected length is shown as hours.
uint8_t List_count_hour_type(int) {
  return !Is(VIF_List_count_day_type) && !Is(VIF_List_count_30day_type);
}
uint8_t Box_circuit(int) { return Ctx(rfct_fixture_type_num) == 0; }
// The enable must be exactly 1, and only fixture type 0 is a box.
uint8_t Box_door_alarm_allowed(int) {
  return Ctx(rfct_fixture_type_num) == 0 && Ctx(rfct_box_door_enable) == 1;
}
uint8_t Monitor_door_position(int) { return Ctx(rfct_monitor_door_position) != 0; }
// Without door monitoring the next-page link is cleared as well, so asking this condition changes
// the screen's paging.
uint8_t More_ZMX_alarms(int) {
  if (Is(VIF_Monitor_door_position)) return 1;
  Clear_next_page();
  return 0;
}

// ---- alarm suspension: the rack's on its pages, else the circuit's ---------------
uint8_t Have_alarm_suspension(int) {
  const int32_t s = Screen_number(edit_state.current_screen);
  // The dialog is tested besides the screens, so while it is open the rack's override is used even
  // over a circuit screen.
  const bool rack_page = Dialog_number() == SCR_99_0101 || s == SCR_01_0102 || s == SCR_01_0801 ||
                         s == SCR_01_0802 || s == SCR_01_0803 || s == SCR_01_0901;
  // Any positive state counts as suspended, including 2, which Circuit_alarm_override below does
  // not accept.
  return rack_page ? Ctx(refr_rack_alarm_override) > 0 : Ctx(rfct_soft_alarm_override) > 0;
}
uint8_t Have_no_alarm_suspension(int) { return !Is(VIF_Have_alarm_suspension); }

// ---- leak monitoring of a circuit ------------------------------------------------
uint8_t Circuit_leak_monitor(int) {
  if (Ctx(rfct_leak_monitor) == 0) return 0;
  // One kind of leak system also needs the circuit's zone monitor switched on; for the others the
  // circuit's monitor setting is enough.
  return !Is(VIF_Leak_is_Yokogawa) || Ctx(rfct_leak_zone_monitor) != 0;
}
// Shutdown, horn and strobe all depend on the monitor condition, so their stored settings have no
// effect here while the circuit is not monitored.
uint8_t Circuit_leak_shutdown(int) {
  return Is(VIF_Circuit_leak_monitor) && Ctx(rfct_leak_shutdown) != 0;
}
uint8_t Circuit_leak_horn(int) {
  return Is(VIF_Circuit_leak_monitor) && Ctx(rfct_leak_horn_enable) != 0;
}
uint8_t Circuit_leak_strobe(int) {
  return Is(VIF_Circuit_leak_monitor) && Ctx(rfct_leak_strobe_enable) != 0;
}
// The alarm override is on (1) or starting (3).
uint8_t Circuit_alarm_override(int) {
  const int32_t v = Ctx(rfct_soft_alarm_override);
  return v == 1 || v == 3;
}
