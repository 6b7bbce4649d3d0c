// Outputs of an own circuit for its state, with its display countdowns, case
// and door alarms, fans after defrost and the stepper-valve defrost delay.
#include <cmath>
#include <initializer_list>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/dim_sizes.h"
#include "control/base/alarm_link.h"
#include "control/refr/circuit.h"
#include "control/refr/defrost.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "slib/point_types.h"
#include "slib/util.h"

namespace {

// Turns the state held in rfct_algo_status into relays, valve position, fans and alarms.
// Circuit_outputs first retires countdowns that have run out, then handles the alarms, then
// branches on the state, and last settles the fans. The take_care_of_fans flag hands the fans to
// Fan_delay after a defrost. For a stepper valve the defrost output is held back until the valves
// closing on the same board have had time to close, using close times that the circuits share in
// circuit_state.
uint16_t Clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65534 ? 65534 : v); }

// The cap keeps case numbers within arrays such as term_relay, however large the setting is.
int Cases() {
  const int n = Cv(rfct_num_of_sensors_per_circ);
  return n > DIM_CA ? DIM_CA : n;
}

// Rounds up, so the display shows 1 until the countdown is at 0: 61 s gives 2, 60 s and 1 s give
// 1.
uint16_t Minutes_left(uint16_t t) { return static_cast<uint16_t>((t + 59) / 60); }

// A countdown found at 0 has just run out: its end action is done here and the slot stopped, so
// that the action does not repeat on the next pass.
void Housekeeping() {
  uint16_t* alarm = Ct_timer(CD_CT_ALARM_DELAY);
  if (*alarm == 0) Stop_timer16(alarm);
  uint16_t* over = Ct_timer(CD_CT_OVERRIDE);
  if (*over == 0) {
    Stop_timer16(over);
    Cput(0, rfct_mmi_disp_timer);
    // The value 4 marks a state that lasts as long as the override countdown; in clean_oi_active
    // it is set when the delay after cleaning begins.
    if (Cv(rfct_clean_oi_active) == 4) Cput(0, rfct_clean_oi_active);
    else if (Cv(rfct_mon_pt_alrm_inhibit) == 4) Cput(0, rfct_mon_pt_alrm_inhibit);
  } else if (Timer16_running(over)) {
    Cput(Minutes_left(*over), rfct_mmi_disp_timer);
  }
  for (int which : {CD_CT_POST_DEFROST, CD_CT_DEFROST_DELAY})
    if (*Ct_timer(which) == 0) Stop_timer16(Ct_timer(which));
  uint16_t* inhibit = Ct_timer(CD_CT_INHIBIT);
  if (*inhibit == 0) {
    Cput(0, rfct_mon_pt_alrm_inhibit);
    Stop_timer16(inhibit);
  }
  // Handled after the override because both write the same display field: while both run, the
  // cleaning time is the one shown.
  uint16_t* clean = Ct_timer(CD_CT_CLEAN);
  if (*clean == 0) {
    Stop_timer16(clean);
    Cput(0, rfct_mmi_disp_timer);
  } else if (Timer16_running(clean)) {
    Cput(Minutes_left(*clean), rfct_mmi_disp_timer);
  }
}

void Case_alarms(int state) {
  // Temperatures are expected to be off during and shortly after a defrost, so these states and
  // countdowns hold the alarms for all cases of the circuit.
  const bool hold = Timer16_running(Ct_timer(CD_CT_ALARM_DELAY)) ||
                    Timer16_running(Ct_timer(CD_CT_OVERRIDE)) || state == CS_DRIP ||
                    state == CS_DEFROST || state == CS_MANUAL_DEFROST || state == CS_SHUTDOWN;
  for (int k = 1; k <= Cases(); k++) {
    Set_current_case(k);
    if (hold) Case_temp_alarms(true);
    else if (!Case_overridden(k)) Case_temp_alarms(false);
  }
}

void Door_alarms() {
  const int g = suction_group, c = circuit;
  for (int k = 1; k <= Cases(); k++) {
    if (Case_overridden(k)) continue;
    if (Cv(rfct_box_door_enable) != 0) {
      // Preset to 0, the value that stands when the read delivers nothing.
      uint8_t on = 0;
      Db_cgetb(&on, digi_current_value, rfct_box_door, g, c, k);
      Check_alarm_onoff(alm_type::BOX_DOOR_OPEN, g, c, k, on);
    }
    if (Cv(rfct_monitor_door_position) != 0) {
      float v = 0;
      Db_cgetf(&v, anlg_current_value, rfct_door_position, g, c, k);
      Check_alarm(alm_type::BOX_DOOR_POSITION, g, c, k, v);
    }
  }
}

void Switch(int32_t map, int v) {
  if (Point_configured(map)) Digital_out(v, map);
}
// The operator's writer: a plain put, for outputs the operator forces.
void Write(int32_t map, int v) { Put_at_point(v, digi_current_value, map); }

bool Fans_free() { return Digital_override(rfct_fan_cntl) == 0; }
void Fans(int v) {
  if (Fans_free()) Write(rfct_fan_cntl, v);
}
bool Fan_stop_reached() {
  // The setpoint is rounded to a whole degree, so 40.4 is reached at 40.0. Without a valid case
  // sensor the control temperature is 444.4, which counts as reached.
  return Cv(rfct_defr_stop_fan_ontemp) != 0 &&
         std::round(Cf(rfct_defr_fan_stop_temp_sp)) <= Circuit_control_temp();
}
// Every call loads the full delay again, so the time counts from the last call.
void Fan_restart_by_time() {
  Set_timer16(Ct_timer(CD_CT_FAN_DELAY), Clamp16(Cv(rfct_defr_fan_delay_time_sp) * 60));
  refr_state.take_care_of_fans[suction_group][circuit] = 1;
}

// Defrost output off, with the per-case relays and the master valve.
void Defrost_off() {
  // Leaving when the output is already off makes the steps below, including the release of the
  // master valve, happen once per defrost.
  if (!Point_configured(rfct_defr) || Digital_state(rfct_defr) == 0) return;
  Digital_out(0, rfct_defr);
  if (Cv(rfct_term_output_each_case) != 0) {
    for (int k = 1; k <= Cases(); k++) {
      refr_state.term_relay[suction_group][circuit][k] = 0;
      if (Db_checkbp(rfct_defr_term, suction_group, circuit, k))
        Put_digi_current_value(0, rfct_defr_term, suction_group, circuit, k);
    }
  }
  Master_hot_gas_release();
}

// Valves on one board close one after another: the defrost outputs wait for
// the longest close time times the number of valves closing.
void Defrost_output_delay(int bp) {
  // Only circuits in defrost with valve control and a valve on this node and board count. Three
  // valves with close times of 20, 30 and 25 s give 30 * 3 = 90 s.
  bp_addr own;
  Db_bp_from_bpidx(&own, PT_VO, bp);
  int count = 1;
  int longest = circuit_state.eepr_close_dly[suction_group][circuit];
  for (int g = 1; g <= DIM_SG; g++) {
    for (int c = 1; c <= DIM_CT; c++) {
      if (g == suction_group && c == circuit) continue;
      const int s = Db_getval(rfct_algo_status, g, c);
      if ((s != CS_DEFROST && s != CS_MANUAL_DEFROST) || Db_getval(rfct_temp_cntl_enabl, g, c) != 2)
        continue;
      const int b = Db_checkbp(rfct_temp_cntl_vo, g, c);
      bp_addr a;
      if (b == 0 || !Db_bp_from_bpidx(&a, PT_VO, b) || a.node != own.node || a.board != own.board)
        continue;
      count++;
      if (circuit_state.eepr_close_dly[g][c] > longest)
        longest = circuit_state.eepr_close_dly[g][c];
    }
  }
  // Held at the longest 16-bit countdown rather than wrapped to a short one.
  if (longest != 0) Set_timer16(Ct_timer(CD_CT_DEFROST_DELAY), Clamp16(int64_t{longest} * count));
  else Stop_timer16(Ct_timer(CD_CT_DEFROST_DELAY));
}

// Works over several passes: the first asks for the re-home and takes the close time, a following
// one withdraws the request, and once it reads 0 the valve gets its defrost position and the
// output delay is started.
void Stepper_in_defrost(int defr_type) {
  const int bp = Bp(rfct_temp_cntl_vo);
  if (bp == 0) return;
  eepr_state& e = circuit_state.eepr[suction_group - 1][circuit - 1];
  uint8_t& added = circuit_state.eepr_dlys_added[suction_group][circuit];
  if (e.step_init_request) {
    Gl_putval(1, anlg_need_step_init, IDX_BPINDEX, bp);
    e.step_init_request = 0;
    added = 0;
    int32_t dly = 0;
    const int32_t raw = Db_raw_get(anlg_current_value, bp);
    const int32_t rate = Db_getval(anlg_step_rate, IDX_BPINDEX, bp);
    // The position is in thousandths of the full travel: 500 with 2500 steps at 50 steps per
    // second gives 25 s. The tests also keep a rate of 0 from being a divisor.
    if (defr_type != 2 && raw > 0 && rate > 0)
      dly = raw * Db_getval(anlg_max_steps, IDX_BPINDEX, bp) / rate / 1000;
    circuit_state.eepr_close_dly[suction_group][circuit] = Clamp16(dly);
  } else if (Db_getval(anlg_need_step_init, IDX_BPINDEX, bp) == 1) {
    Gl_putval(0, anlg_need_step_init, IDX_BPINDEX, bp);
  } else if (Db_getval(anlg_need_step_init, IDX_BPINDEX, bp) == 0) {
    // An overridden valve keeps the position the operator gave it.
    if (Db_getval(anlg_override_status, IDX_BPINDEX, bp) == 0) {
      const int16_t w = Cv(rfct_eepr_in_defrost) != 0 ? 1000 : 0;
      Gl_puta(&w, anlg_current_value, IDX_BPINDEX, bp);
    }
    // Done once per defrost; loading the countdown on every pass would keep it from running out.
    if (defr_type != 2 && added == 0) {
      Defrost_output_delay(bp);
      added = 1;
    }
  }
}

void Defrosting(int enabl) {
  const int type = Cv(rfct_defr_type);
  if (enabl == 2) Stepper_in_defrost(type);
  else Switch(rfct_temp_cntl, 0);
  // Type 2 leaves the defrost output alone. With a valve, the delay must have been worked out and
  // be over; testing the countdown alone would let the output on before it was first loaded.
  if (type != 2 && (enabl != 2 || (circuit_state.eepr_dlys_added[suction_group][circuit] != 0 &&
                                   !Timer16_running(Ct_timer(CD_CT_DEFROST_DELAY))))) {
    Switch(rfct_defr, 1);
    if (type == 1 && Db_checkbp(rfct_defr_mast_hot_gas_vlv, rack))
      Put_digi_current_value(1, rfct_defr_mast_hot_gas_vlv, rack);
  }
  // Copies the per-case flags to the relays on every pass, so a flag changed elsewhere takes
  // effect on the next one.
  if (Cv(rfct_term_output_each_case) != 0) {
    for (int k = 1; k <= Cases(); k++)
      if (Db_checkbp(rfct_defr_term, suction_group, circuit, k))
        Put_digi_current_value(refr_state.term_relay[suction_group][circuit][k] ? 1 : 0,
                               rfct_defr_term, suction_group, circuit, k);
  }
  if (Cv(rfct_fan_control_enable) == 0) return;
  const bool by_time = Cv(rfct_defr_strt_fan_ontime) != 0;
  const bool no_drip = Cv(rfct_defr_dripdown_interval) == 0;
  if (Cv(rfct_defr_fans_on_during_def) != 0) {
    if (Fans_free() && Fan_stop_reached()) Fans(0);
    else if (no_drip && Cv(rfct_defr_stop_fan_ontemp) != 0 && by_time) Fan_restart_by_time();
  } else if (Fans_free()) {
    if (no_drip && by_time) Fan_restart_by_time();
    else Fans(0);
  }
}

void Drip_down() {
  if (Point_configured(rfct_defr) && Digital_state(rfct_defr) != 0) {
    Defrost_off();
    // Loaded on the pass that turns the defrost output off, so later passes in this state do not
    // restart the drip time.
    Set_timer16(Ct_timer(CD_CT_DRIP), static_cast<uint16_t>(Cv(rfct_defr_dripdown_interval)));
  }
  if (Cv(rfct_fan_control_enable) == 0 || !Fans_free()) return;
  if (Cv(rfct_defr_fans_on_during_def) != 0) {
    if (Digital_state(rfct_fan_cntl) != 0 && Fan_stop_reached()) Fans(0);
    if (Digital_state(rfct_fan_cntl) == 0 && Cv(rfct_defr_stop_fan_ontemp) != 0 &&
        Cv(rfct_defr_strt_fan_ontime) != 0)
      Fan_restart_by_time();
  } else {
    // Reloaded on every drip pass, so the fan delay begins when the drip-down ends.
    if (Cv(rfct_defr_strt_fan_ontime) != 0)
      Set_timer16(Ct_timer(CD_CT_FAN_DELAY), Clamp16(Cv(rfct_defr_fan_delay_time_sp) * 60));
    refr_state.take_care_of_fans[suction_group][circuit] = 1;
  }
}

}  // namespace

bool Case_overridden(int k) {
  return refr_cd.rack[rack].alarm_override > 0 ||
         refr_cd.group[suction_group].circ[circuit].case_override[k] > 0;
}

void Circuit_outputs() {
  // Comes first because the alarms and the defrost output below test whether countdowns are
  // running.
  Housekeeping();
  const int state = Cv(rfct_algo_status);
  Case_alarms(state);
  Door_alarms();
  const int enabl = Cv(rfct_temp_cntl_enabl);
  const bool solenoid = enabl != 2 && Point_configured(rfct_temp_cntl);
  switch (state) {
    case CS_CUTIN:
      // Set throughout cut-in, so the next defrost begins with a re-home and a fresh close time.
      if (enabl == 2) circuit_state.eepr[suction_group - 1][circuit - 1].step_init_request = 1;
      else if (solenoid && Digital_state(rfct_temp_cntl) == 0) Digital_out(1, rfct_temp_cntl);
      Switch(rfct_defr, 0);
      break;
    case CS_CUTOUT:
      if (enabl == 1 && solenoid && Digital_state(rfct_temp_cntl) != 0)
        Digital_out(0, rfct_temp_cntl);
      Switch(rfct_defr, 0);
      break;
    case CS_DEFROST:
    case CS_MANUAL_DEFROST: Defrosting(enabl); break;
    case CS_DRIP: Drip_down(); break;
    case CS_MAN_ON:
    case CS_MAN_OFF:
      if (solenoid) Write(rfct_temp_cntl, state == CS_MAN_ON ? 1 : 0);
      Switch(rfct_defr, 0);
      break;
    case CS_SHUTDOWN:
      if (solenoid) Digital_out(0, rfct_temp_cntl);
      Defrost_off();
      Fans(0);
      // Returns before the fan code at the end, which would otherwise turn the fans on again.
      return;
    default: break;
  }
  if (Point_configured(rfct_dual_temp_ro))
    Digital_out(Dual_temp_active() ? 1 : 0, rfct_dual_temp_ro);
  // While the flag is set, Fan_delay decides; the plain switch-on below would cut the delay short.
  if (refr_state.take_care_of_fans[suction_group][circuit] != 0) {
    Fan_delay();
  } else if (Cv(rfct_fan_control_enable) != 0 && Fans_free()) {
    const int now = Cv(rfct_algo_status);
    if (now != CS_DEFROST && now != CS_MANUAL_DEFROST) Write(rfct_fan_cntl, 1);
  }
}
