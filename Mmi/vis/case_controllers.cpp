// Conditions of case-controller circuits: the settings a model (MirexA,
// MirexD, MirexE) and its valve (solenoid, Duvik, QRV) have, the defrost and
// fan settings, discharge sensors, digital inputs and sensor names, the
// controllers' pressure inputs and the case-light override.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

// Reads a setting for the circuit selected in edit_state.cur_dim, so an answer changes as soon as
// the selection does and must not be kept across a change of circuit.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
// Conditions reach each other by VIF_ id through Call_vis_func, which lets one use another defined
// further down or, like the anti-sweat test, in circuits.cpp.
bool Is(int id) { return Call_vis_func(id); }
int32_t Method() { return Ctx(rfzmx_temp_cntl_mthd); }
// Termination codes as the defrost conditions below use them: 0 time, 1 case temperature, 2
// defrost temperature.
int32_t Term() { return Ctx(rfzmx_defr_terminate_type); }
bool Mxd() { return Is(VIF_Case_controller_MXD); }
bool Qrv() { return Is(VIF_Is_QRV); }
bool No_case_temp() { return Is(VIF_Defrost_ctrl_with_NO_case_temp); }
// The sensor-mode work parameters of rows 0..3 follow 6238
// (wkzmx_s1_in_manual).
int32_t Sensor_mode() { return Db_getval(wkzmx_s1_in_manual + Fld_o()); }

}  // namespace

// ---- model and valve ---------------------------------------------------------
// The circuit's cases have controllers of their own (the case-controller
// settings of another kind of circuit are left at their defaults).
uint8_t Case_controller_circuit(int) { return Ctx(rfct_type) == 2; }
// Only the model code is compared, not rfct_type. Where another kind of circuit can be selected, a
// caller has to combine this with Case_controller_circuit.
uint8_t Case_controller_MXA(int) { return Ctx(rfzmx_type) == 0; }
uint8_t Case_controller_not_MXA(int) { return Ctx(rfzmx_type) != 0; }
uint8_t Case_controller_MXD(int) { return Ctx(rfzmx_type) == 1; }
// Valve codes are 0 solenoid, 1 Duvik and 2 QRV; a circuit holds one code, so at most one of these
// three conditions is true.
uint8_t Is_Duvik(int) { return Ctx(rfzmx_valve_type) == 1; }
uint8_t Is_Solenoid(int) { return Ctx(rfzmx_valve_type) == 0; }
uint8_t Is_QRV(int) { return Ctx(rfzmx_valve_type) == 2; }
uint8_t Is_NOT_QRV(int) { return !Qrv(); }
uint8_t NOT_MXD_with_QRV(int) { return !(Mxd() && Qrv()); }
uint8_t MirexD_with_QRV(int) { return Mxd() && Qrv(); }
uint8_t MirexD_with_Duvik_or_Sole(int) {
  return Mxd() && (Is(VIF_Is_Duvik) || Is(VIF_Is_Solenoid));
}
uint8_t Valve_Duvik_or_Solenoid(int) {
  return Is(VIF_Case_controller_circuit) && (Is(VIF_Is_Duvik) || Is(VIF_Is_Solenoid));
}

// ---- temperature control -----------------------------------------------------
uint8_t Temp_control_method_target(int) { return Method() == 2 && Is(VIF_Is_Duvik); }
// A QRV passes whatever its stored method is. Other valves need method 2, and unlike
// Temp_control_method_target this does not ask for a Duvik.
uint8_t Temp_control_method_target_or_QRV(int) {
  return Is(VIF_Case_controller_circuit) && (Qrv() || Method() == 2);
}
// A solenoid counts as this method whatever is stored, so valve 0 with method 0 still answers 1,
// while a QRV with method 1 answers 0.
uint8_t Temp_control_method_cico(int) { return !Qrv() && (Method() == 1 || Is(VIF_Is_Solenoid)); }
// Methods 0 and 1 are read here without looking at the valve, in contrast to the conditions above
// that give method 1 another meaning.
uint8_t Temp_control_method_MXE_delta(int) { return Method() == 0; }
uint8_t Temp_control_method_MXE_out_temp(int) { return Method() == 1; }
// Comes down to a case-controller circuit with either a solenoid, or a Duvik on method 1. A Duvik
// on method 2 answers 0.
uint8_t Use_Mirex_cico(int) {
  return Is(VIF_Case_controller_circuit) &&
         ((Is(VIF_Temp_control_method_cico) && Is(VIF_Is_Duvik)) || Is(VIF_Is_Solenoid));
}
uint8_t Mop_control(int) { return Ctx(rfzmx_mop_cntl) != 0; }
uint8_t Show_reaction(int) { return Method() == 2; }
// An MXD never shows the range, even on method 1; for the other models a solenoid shows it without
// regard to the method.
uint8_t Show_range_pm(int) { return !Mxd() && (Method() == 1 || Is(VIF_Is_Solenoid)); }
// The valve matters only off the MXD: a solenoid with method 0 shows the target on an MXA but
// hides it on an MXD.
uint8_t Show_target(int) {
  if (!Is(VIF_Case_controller_circuit)) return 0;
  if (Mxd()) return Method() != 0;
  return Method() > 0 || Is(VIF_Is_Solenoid);
}
uint8_t Show_targets_partner(int) { return Is(VIF_Show_reaction) || Is(VIF_Show_range_pm); }

// ---- defrost -------------------------------------------------------------------
uint8_t Defrost_ctrl(int) { return Ctx(rfzmx_defr_cntl) != 0; }
// Same answer as Defrost_ctrl_with_NO_time: the termination type is something other than 0.
uint8_t Stop_def_on_time_no(int) { return Is(VIF_Defrost_ctrl_with_NO_time); }
uint8_t Intelligent_def_ctrl(int) {
  return Ctx(rfzmx_defr_intel_cntl) != 0 && Is(VIF_Defrost_ctrl);
}
uint8_t Defrost_ctrl_on_MirexA(int) {
  return Ctx(rfzmx_defr_cntl) != 0 && Is(VIF_Case_controller_MXA);
}
uint8_t Defrost_ctrl_with_case_temp(int) { return Term() == 1; }
// Not the same as terminating on time: with type 2 both this and Defrost_ctrl_with_NO_time hold.
uint8_t Defrost_ctrl_with_NO_case_temp(int) { return !Is(VIF_Defrost_ctrl_with_case_temp); }
uint8_t Defrost_ctrl_with_time(int) { return Term() == 0; }
uint8_t Defrost_ctrl_with_NO_time(int) { return Term() != 0; }
// True on an MXD when defrost control is off, or when it is on but ends by something other than
// type 2.
uint8_t Defrost_none_or_not_term_defr_MXD(int) {
  return Mxd() && (!Is(VIF_Defrost_ctrl) || Term() != 2);
}
uint8_t Coordinated_def_and_def_ctrl(int) {
  return Ctx(rfzmx_defr_coord_defr_sp) != 0 && Is(VIF_Defrost_ctrl);
}
// The daily count limits the rows, so changing rfzmx_defr_num_per_day_sp changes how many
// start-time rows appear.
uint8_t Number_of_defrosts_and_def_ctrl(int) {
  return Is(VIF_Defrost_ctrl) && Row_within(Ctx(rfzmx_defr_num_per_day_sp));
}
uint8_t Dont_stop_def_on_time_and_def_ctrl(int) {
  return Is(VIF_Defrost_ctrl) && Ctx(rfzmx_defr_stop_on_temp_cntl) == 0;
}
// The fan and drip-down conditions share two gates: defrost control is on and termination is not
// on case temperature. With type 1 they are all hidden, whatever their own settings hold.
uint8_t Fans_off_during_def_and_def_ctrl(int) {
  return No_case_temp() && Is(VIF_Defrost_ctrl) && Ctx(rfzmx_defr_fans_on_during) == 0;
}
uint8_t Fan_delay_control(int) {
  return No_case_temp() && Is(VIF_Defrost_ctrl) && Ctx(rfzmx_defr_fan_delay_cntl) != 0;
}
// The termination test is already part of the fans-off condition, so the two give the same answer.
uint8_t Drip_down_control(int) {
  return No_case_temp() && Is(VIF_Fans_off_during_def_and_def_ctrl);
}
uint8_t Drip_down_delay(int) {
  return No_case_temp() && Is(VIF_Defrost_ctrl) && Ctx(rfzmx_defr_dripdown_cntl) != 0;
}
uint8_t Start_fan_on_time(int) {
  return Is(VIF_Fan_delay_control) && Ctx(rfzmx_defr_strt_fan_ontime) != 0;
}
// Counterpart of Start_fan_on_time, but it also needs the fans off during defrost. With
// termination 0, defrost and fan delay on and fans off, rfzmx_defr_strt_fan_ontime 0 gives 1 here;
// setting it to 1 moves the answer to Start_fan_on_time.
uint8_t Start_fan_on_temp(int) {
  return No_case_temp() && Is(VIF_Fans_off_during_def_and_def_ctrl) && Is(VIF_Fan_delay_control) &&
         !Is(VIF_Start_fan_on_time);
}
uint8_t Use_defrost_termination1(int) { return Is(VIF_MirexD_with_Duvik_or_Sole); }
// Cannot hold together with Use_defrost_termination1: an MXD falls here only with a QRV and there
// only with the other two valves. An MXA with a QRV gets neither.
uint8_t Use_defrost_termination2(int) {
  return (Mxd() && Qrv()) ||
         (Is(VIF_Case_controller_MXA) && (Is(VIF_Is_Duvik) || Is(VIF_Is_Solenoid)));
}
uint8_t Terminate_on_case_temp(int) {
  return Is(VIF_Defrost_ctrl) && Is(VIF_Stop_def_on_time_no) &&
         Ctx(rfzmx_defr_stop_on_case_temp) != 0;
}
// The sensor test also requires an MXD, so other models answer 0 here even with the
// case-temperature stop set.
uint8_t Termination_options_MXD(int) {
  return Is(VIF_Terminate_on_case_temp) && Is(VIF_At_least_two_disch_sensors);
}
uint8_t QRV_and_hot_gas(int) { return Qrv() && Ctx(rfzmx_defr_hot_gas) != 0; }
uint8_t Defrost_and_QRV(int) { return Is(VIF_Defrost_ctrl) && Qrv(); }
uint8_t Term_sensor_is_defrost(int) { return Ctx(rfzmx_defr_term_sensor) == 3; }
uint8_t Term_sensor_is_NOT_defrost(int) { return Ctx(rfzmx_defr_term_sensor) != 3; }
// The row offset is compared with the termination code itself, so type 2 marks the row whose
// offset is 2. Reordering the rows on the screen would break the match.
uint8_t Is_Term_sensor(int) { return Mxd() && !Qrv() && Term() == Fld_o(); }
uint8_t Need_intelligent_def(int) { return Term() != 0 && Is(VIF_Is_Duvik); }
uint8_t Defrost_ctrl_with_defrost_temp(int) {
  return Term() == 2 || Ctx(rfzmx_show_product_temp) != 0;
}
uint8_t Termination_based(int) {
  return Is(VIF_Defrost_ctrl_with_case_temp) && Is(VIF_At_least_two_disch_sensors);
}
// The row at offset 3 is shown on each of the permitted pages whatever the count; the other rows
// need an item number within the number of schedules.
uint8_t Num_MXA_lite_scheds(int) {
  if (!Pages_within(4)) return 0;
  return Fld_o() == 3 || Item_within(Ctx(rfzmx_lite_num_of_scheds));
}

// ---- discharge sensors ----------------------------------------------------------
uint8_t At_least_two_disch_sensors(int) { return Mxd() && Ctx(rfzmx_disch_sensors) > 1; }
uint8_t Number_of_disch_sensors(int) { return Qrv() && Row_within(Ctx(rfzmx_disch_sensors)); }
uint8_t Monitor_discharge_B(int) { return Ctx(rfzmx_monitor_disc_b_enable) != 0; }
uint8_t Monitor_discharge_C(int) { return Ctx(rfzmx_monitor_disc_c_enable) != 0; }
// Only a QRV hides sensor data. With one sensor the second set appears if monitoring of B is on;
// with two or more it appears regardless.
uint8_t Display_second_sensor_data(int) {
  if (!Qrv()) return 1;
  return Ctx(rfzmx_disch_sensors) >= 2 || Is(VIF_Monitor_discharge_B);
}
// The count must be exactly 3 here, while the second set accepts 2 or more.
uint8_t Display_third_sensor_data(int) {
  if (!Qrv()) return 1;
  return Ctx(rfzmx_disch_sensors) == 3 || Is(VIF_Monitor_discharge_C);
}

// ---- the values last read from a controller -----------------------------------------
uint8_t Digital_input_1_box_door(int) { return Db_getval(wkzmx_input_pin_1_mode) == 2; }
uint8_t Digital_input_2_box_door(int) { return Db_getval(wkzmx_input_pin_2_mode) == 2; }
uint8_t Digital_input_1_dual_temp(int) { return Db_getval(wkzmx_input_pin_1_mode) == 1; }
uint8_t Digital_input_2_dual_temp(int) { return Db_getval(wkzmx_input_pin_2_mode) == 1; }
// The row picks the sensor through Fld_o. A mode other than 0 or 1 answers no to both auto and
// manual.
uint8_t Is_sensor_in_auto(int) { return Sensor_mode() == 1; }
uint8_t Is_sensor_in_manual(int) { return Sensor_mode() == 0; }
uint8_t Is_defrost_sensor_in_auto(int) {
  return Is(VIF_Term_sensor_is_defrost) && Sensor_mode() == 1;
}
uint8_t Is_defrost_sensor_in_manual(int) {
  return Is(VIF_Term_sensor_is_defrost) && Sensor_mode() == 0;
}
uint8_t MIREX_Mainswitch_Shutdown(int) { return Db_getval(wkzmx_mainswitch_shutdown) != 0; }
uint8_t MIREX_Mainswitch_NOT_Shutdown(int) { return !Is(VIF_MIREX_Mainswitch_Shutdown); }

// The model of the circuit that a node's boot list entry names.
uint8_t Have_hist_mirexa(int) {
  // The node is translated to a circuit through its two boot list indexes before the model is
  // read. Every model but 1 counts as MirexA here, so the pair of conditions splits all nodes in
  // two.
  const int32_t node = edit_state.cur_dim[DK_OCTL];
  return Db_getval(rfzmx_type, Db_getval(boot_octl_dim1, node), Db_getval(boot_octl_dim2, node)) !=
         1;
}
uint8_t Have_hist_mirexd(int) { return !Is(VIF_Have_hist_mirexa); }

// ---- sensor names, anti-sweat, pressure inputs, product sensor ---------------------
uint8_t Non_std_sensor_names(int) { return Ctx(rfzmx_sensor_name_type) > 0; }
uint8_t Alt_sensor_names(int) { return Ctx(rfzmx_sensor_name_type) == 1; }
uint8_t Antisweat_and_mirexa(int) {
  return Is(VIF_Antisweat_control_enabled) && Is(VIF_Case_controller_MXA);
}
uint8_t Antisweat_and_mirexd(int) {
  return Is(VIF_Antisweat_control_enabled) && Is(VIF_Case_controller_MXD);
}
uint8_t AMXE_suction_bdpt(int) { return Ctx(rfzmx_use_suction_pressure) != 0; }
uint8_t AMXE_discharge_bdpt(int) { return Ctx(rfzmx_use_discharge_pressure) != 0; }
// Evaluating this has a side effect: when the sensor is not shown, the link to the next page is
// cleared too.
uint8_t Show_Mirex_product_sensor(int) {
  if (Ctx(rfzmx_show_product_temp) != 0) return 1;
  Clear_next_page();
  return 0;
}

// ---- case lights -------------------------------------------------------------------
// Whether some existing rack has a MirexA or MirexD case-controller circuit.
// The override setting and its points are left as they are: only the
// fields are hidden while no such circuit exists.
uint8_t Have_ZMX_case_lights(int) {
  const int32_t racks = Db_getval(refr_num_of_racks);
  int32_t seen = 0;
  // Rack numbers may have gaps, so the loop counts existing racks. With racks 1 and 4 and a count
  // of 2, it skips 2 and 3, reaches seen = 2 at rack 4 and stops before 5.
  for (int32_t r = 1; r <= 5 && seen < racks; r++) {
    if (Db_getval(refr_rack_exists, r) == 0) continue;
    seen++;
    const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, r);
    for (int32_t i = 1; i <= groups; i++) {
      // The position within the rack is turned into the suction group's own index, by which the
      // circuit settings are stored.
      const int32_t g = Db_getval(refr_sctn_grp_index, r, i);
      const int32_t circuits = Db_getval(rfct_num_of_circuits, g);
      for (int32_t c = 1; c <= circuits; c++) {
        // The type must be tested before the model: a model of 0 on another kind of circuit would
        // otherwise pass for a MirexA.
        if (Db_getval(rfct_type, g, c) != 2) continue;
        const int32_t model = Db_getval(rfzmx_type, g, c);
        if (model == 0 || model == 1) return 1;
      }
    }
  }
  return 0;
}
uint8_t Override_case_lights(int) { return Db_getval(refr_case_lights_ovr_switch) != 0; }
// The timeout matters only while the override switch itself is on.
uint8_t Override_case_lights_timeout(int) {
  return Db_getval(refr_case_lights_ovr_switch) != 0 && Db_getval(refr_case_lights_timed) != 0;
}
