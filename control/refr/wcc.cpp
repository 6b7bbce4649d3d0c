// Water-cooled condensers: the modulating water valve on a PID loop with a
// high-pressure (or high-temperature) override, the cooling tower's fan
// (fixed or on a drive) and spray with their verification, and the water
// pumps of the supply rack with lead/lag, alternation and flow supervision.
#include <cmath>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/base/ctrl_blocks.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

namespace {

// Water-cooled status (rfcd_algo_status of a water-cooled rack).
enum : uint8_t {
  WCC_MAINTAINING = 0,
  WCC_AT_MIN = 1,
  WCC_DECREASING = 2,
  WCC_INCREASING = 3,
  WCC_AT_MAX = 4,
  WCC_VALVE_OVERRIDE = 5,
  // Wcc_condenser_control leaves the codes from this one through WCC_HIGH_TEMP as they are, by a
  // range test, so their order matters.
  WCC_FLOW_CHECK_DELAY = 6,
  WCC_PUMP_NO_FLOW = 7,
  WCC_PUMP_SWITCH_NO_FLOW = 8,
  WCC_HIGH_PRESSURE = 9,
  WCC_HIGH_TEMP = 10,
  WCC_NOT_CONFIGURED = 11,
  WCC_PUMP_OVERRIDE = 12,
};
// Output status with proof (tower fan, spray, pumps).
enum : uint8_t {
  OUT_OFF = 0,
  OUT_OFF_VERIFYING = 1,
  OUT_OFF_NO_RESPONSE = 2,
  OUT_ON = 3,
  OUT_ON_VERIFYING = 4,
  OUT_ON_NO_RESPONSE = 5,
  OUT_MANUAL_OFF = 6,
  OUT_MANUAL_ON = 7,
  OUT_LOCKED_OFF = 10,
  OUT_LOCKED_ON = 11,
};
// Counted in control passes, not in seconds.
constexpr uint8_t VERIFY_PASSES = 20;

// Verification of a commanded output against its proof.
struct verify {
  uint8_t last;   // last command
  uint8_t count;  // passes of verification left
};

// The arrays below are indexed by rack number 1..5; element 0 is not used.
pid_block valve_pid[6];
pid_block tower_pid[6];
uint8_t valve_override[6];
verify tower_fan_verify[6];
verify spray_verify[6];
uint8_t tower_command[6];  // kept for a tower fan on a drive node
uint16_t flow_wait[6];     // passes before flow counts after a pump change
uint8_t lead_wcc_pump[6];  // of the supply rack, 1 or 2
// Number of the pump whose failure alarm was raised on a switch-over, 0 for none; it is kept so
// that the alarm can be cleared for that same pump.
uint8_t alarmed_pump[6];
verify pump_verify[6][3];

// The status of an output after one pass of verification; alm is checked
// once the verification has ended.
int Verify_output(verify* v, int command, bool reads, int proof, alm_type alm, int i1, int i2) {
  // Without a readable proof the command itself is taken as the result, and no verification is
  // left pending.
  if (!reads) {
    v->last = static_cast<uint8_t>(command);
    v->count = 0;
    return command ? OUT_ON : OUT_OFF;
  }
  // A new command opens the verification window. If the proof never follows, this pass and the
  // next 20 report verifying, and the pass after those raises the alarm. A proof that agrees
  // earlier closes the window.
  if (command != v->last) {
    v->last = static_cast<uint8_t>(command);
    v->count = VERIFY_PASSES;
    return command ? OUT_ON_VERIFYING : OUT_OFF_VERIFYING;
  }
  if (v->count > 0) {
    if ((proof != 0) == (command != 0)) {
      v->count = 0;
      return command ? OUT_ON : OUT_OFF;
    }
    v->count--;
    return command ? OUT_ON_VERIFYING : OUT_OFF_VERIFYING;
  }
  if ((proof != 0) != (command != 0)) {
    Check_alarm_onoff(alm, i1, i2, 0, 0);
    return command ? OUT_ON_NO_RESPONSE : OUT_OFF_NO_RESPONSE;
  }
  Check_alarm_onoff(alm, i1, i2, 0, 1);
  return command ? OUT_ON : OUT_OFF;
}

// The board point of the valve when it is an allocated analog output, else 0.
int Valve_point() { return Bp(rfcd_wcc_temp_valve); }

// Writes just the raw value; Wcc_valve_output copies it to the current value at the end of the
// pass.
void Set_valve(int b, float v) { Gl_putfval(v, anlg_raw_value, IDX_BPINDEX, b); }

// Index i picks the set of tuning values: 1 for the water valve, 2 for the tower fan.
void Set_pid_settings(pid_block* p, int r, int i) {
  p->p_gain = Db_getfval(rfcd_wcc_p_gain, r, i);
  p->integral_time = static_cast<float>(Db_getval(rfcd_wcc_i_period, r, i));
  p->d_gain = Db_getfval(rfcd_wcc_d_gain, r, i);
  p->derivative_decay = Db_getfval(rfcd_wcc_d_persist_adj, r, i);
}

// The first rack that supplies the water, 0 when none.
int Water_supply_rack() {
  // Empty slots are skipped without being counted, so with two racks in slots 1 and 4 the search
  // still reaches slot 4 and then stops.
  int want = Db_getval(refr_num_of_racks), seen = 0;
  for (int r = 1; r <= 5 && seen < want; r++) {
    if (Db_getval(refr_rack_exists, r) == 0) continue;
    seen++;
    if (Db_getval(rfcd_wcc_ctrl_water_supply, r)) return r;
  }
  return 0;
}

void Put_status_when_changed(int r, int s) {
  if (Db_getval(rfcd_algo_status, r) != s) Gl_putval(s, rfcd_algo_status, r);
}

void Wcc_pump_output(int w, int k, int command, bool forced, bool* changed) {
  int status;
  if (forced) {
    // A forced pump is not verified and does not count as a change, so it does not restart the
    // flow wait.
    Put_digi_current_value(static_cast<uint8_t>(command), rfcd_wcc_pump_ctrl, w, k);
    status = command ? OUT_MANUAL_ON : OUT_MANUAL_OFF;
  } else {
    uint8_t out = 0;
    Db_cgetb(&out, digi_current_value, rfcd_wcc_pump_ctrl, w, k);
    // Compared before the new command is written. The flag is set but never cleared here, so it
    // covers both pumps of the caller's loop.
    if ((out != 0) != (command != 0)) *changed = true;
    Put_digi_current_value(static_cast<uint8_t>(command), rfcd_wcc_pump_ctrl, w, k);
    uint8_t proof = 0;
    bool reads = Db_cgetb(&proof, digi_current_value, rfcd_wcc_pump_ctrl_proof, w, k) != 0;
    status =
        Verify_output(&pump_verify[w][k], command, reads, proof, alm_type::WATER_PUMP_FAIL, w, k);
    int sw = Db_getval(rfcd_wcc_pump_switch_state, w);
    // The locked status replaces the verification result, but Verify_output has still run and kept
    // the failure alarm up to date.
    if (sw == 2 || sw == 3) status = command ? OUT_LOCKED_ON : OUT_LOCKED_OFF;
  }
  Gl_putval(status, rfcd_wcc_pump_status, w, k);
}

}  // namespace

void Wcc_valve_pid_reset(int r) { Pid_init(&valve_pid[r], 0.0f); }

void Wcc_tower_fan_init(int r) {
  tower_command[r] = 0;
  tower_fan_verify[r] = verify{};
  spray_verify[r] = verify{};
  // Control 0 is a fan on a digital output, 1 a drive with an analog speed output, and other
  // values a drive without that output. The loop of a drive starts from the minimum speed.
  if (Db_getval(rfcd_wcc_tower_fan_control, r) == 0) {
    if (Db_checkbp(rfcd_wcc_tower_fan, r)) Put_digi_current_value(0, rfcd_wcc_tower_fan, r);
    return;
  }
  Pid_init(&tower_pid[r], Db_getfval(rfcd_min_speed, r));
  Gl_putval(0, rfcd_inv_status, r);
  Gl_putfval(0.0f, rfcd_inv_pct, r);
  if (Db_getval(rfcd_wcc_tower_fan_control, r) == 1) Put_anlg_current_value(0.0f, rfcd_inv, r);
}

void Reset_wcc_pumps(int r) {
  // Loads the flow wait, so missing flow is not judged while the first pump starts.
  flow_wait[r] = static_cast<uint16_t>(Db_getval(rfcd_wcc_pump_flow_chk_dly, r));
  Gl_putval(0, rfcd_wcc_pump_switch_state, r);
  for (int k = 1; k <= 2; k++) {
    if (Db_checkbp(rfcd_wcc_pump_ctrl, r, k)) Put_digi_current_value(0, rfcd_wcc_pump_ctrl, r, k);
    Gl_putval(0, rfcd_wcc_pump_status, r, k);
    pump_verify[r][k] = verify{};
  }
  lead_wcc_pump[r] = 1;
  alarmed_pump[r] = 0;
}

void Wcc_init(int r) {
  valve_override[r] = 0;
  Wcc_tower_fan_init(r);
  Reset_wcc_pumps(r);
  Wcc_valve_pid_reset(r);
}

void Wcc_target_pid(int r) {
  pid_block& p = valve_pid[r];
  float a = 0.0f, limit, dead_band;
  int override_status;
  // Type 0 controls on discharge pressure, other types on condenser temperature. A reading that
  // fails ends the pass here, with the valve and the loop unchanged.
  if (Db_getval(rfcd_wcc_ctrl_snsr_type, r) == 0) {
    if (!Analog_in(&a, rfcd_dsch_psi)) return;
    p.b = Db_getfval(rfcd_target_dsch_psi_sp, r);
    // Rounds the pressure to tenths, so 187.46 is handled as 187.5.
    p.a = static_cast<float>(std::round(static_cast<double>(a) * 10.0) / 10.0);
    limit = Db_getfval(rfcd_high_pressure_sp, r);
    dead_band = Db_getfval(rfcd_high_pressure_deadb, r);
    override_status = WCC_HIGH_PRESSURE;
  } else {
    if (!Analog_in(&a, rfcd_cond_temp)) return;
    p.b = Db_getfval(rfcd_target_temp, r);
    p.a = a;
    limit = Db_getfval(rfcd_wcc_ovrd_temp, r);
    dead_band = Db_getfval(rfcd_wcc_ovrd_temp_deadb, r);
    override_status = WCC_HIGH_TEMP;
  }
  Set_pid_settings(&p, r, 1);
  p.output_min = 0.0f;
  p.output_max = 100.0f;
  Pid_step(&p, 0);
  p.time_stamp = Db_getval(syst_current_on_sec);

  // Between the two thresholds the override keeps its state: with limit 250 and dead band 10 it
  // sets at 250 and clears at 240.
  if (p.a >= limit) valve_override[r] = 1;
  else if (p.a <= limit - dead_band) valve_override[r] = 0;
  const int b = Valve_point();
  const int status = Db_getval(rfcd_algo_status, r);
  if (valve_override[r]) {
    // The status doubles as the mark that the valve has been opened fully, so it is driven to 100
    // just when the status does not show the override yet.
    if (status != override_status) {
      Set_valve(b, 100.0f);
      Gl_putval(override_status, rfcd_algo_status, r);
    }
  } else if (status == override_status) {
    Gl_putval(WCC_MAINTAINING, rfcd_algo_status, r);  // the valve stays this pass
  } else {
    Set_valve(b, p.output);
  }
}

void Wcc_valve_output(int r) {
  const int b = Valve_point();
  if (!b) return;
  // An override value replaces whatever the loop wrote to the raw value on this pass, which is why
  // this step comes last.
  if (Db_getval(anlg_override_status, IDX_BPINDEX, b) == 2) {
    Set_valve(b, Db_getfval(anlg_override_value, IDX_BPINDEX, b));
    Gl_putval(WCC_VALVE_OVERRIDE, rfcd_algo_status, r);
  }
  Gl_putfval(Db_getfval(anlg_raw_value, IDX_BPINDEX, b), anlg_current_value, IDX_BPINDEX, b);
}

void Wcc_tower_fan(int r) {
  if (!Db_getval(rfcd_wcc_ctrl_cooling_tower, r)) return;
  float t = 0.0f;
  if (!Analog_in(&t, rfcd_wcc_tower_sump_temp)) return;
  const int control = Db_getval(rfcd_wcc_tower_fan_control, r);
  int command = 0;
  // The present command is needed because a temperature between cut-out and cut-in changes
  // nothing: with 78 and 85, a reading of 80 keeps the fan as it is. Controls other than 0 and 1
  // have no output read back here, so tower_command remembers it.
  if (control == 0) {
    if (!Digital_in(&command, rfcd_wcc_tower_fan)) return;
  } else if (control == 1) {
    if (!Digital_in(&command, rfcd_inv_run)) return;
  } else {
    command = tower_command[r];
  }
  if (t > Db_getfval(rfcd_wcc_tower_fan_ci_sp, r)) command = 1;
  else if (t < Db_getfval(rfcd_wcc_tower_fan_co_sp, r)) command = 0;
  tower_command[r] = static_cast<uint8_t>(command);

  if (control == 0) {
    if (Digital_override(rfcd_wcc_tower_fan) == 2) {
      Gl_putval(command ? OUT_MANUAL_ON : OUT_MANUAL_OFF, rfcd_wcc_tower_fan_status, r);
      return;
    }
    Digital_out(command, rfcd_wcc_tower_fan);
    int proof = 0;
    bool reads = Digital_in(&proof, rfcd_wcc_tower_fan_proof);
    Gl_putval(
        Verify_output(&tower_fan_verify[r], command, reads, proof, alm_type::WCC_CT_FAN_FAIL, r, 0),
        rfcd_wcc_tower_fan_status, r);
    return;
  }
  Digital_out(command, rfcd_inv_run);
  Cput(command, rfcd_inv_run_stat);  // the drive runs on the tower's command
  Condenser_inverter_control();
  pid_block& q = tower_pid[r];
  if (command) {
    q.a = t;
    // The cut-in temperature is also the set point of the speed loop.
    q.b = Db_getfval(rfcd_wcc_tower_fan_ci_sp, r);
    Set_pid_settings(&q, r, 2);
    q.output_min = Db_getfval(rfcd_min_speed, r);
    q.output_max = Db_getfval(rfcd_max_speed, r);
    Pid_step(&q, 0);
  } else {
    // The loop is not stepped while the fan is off. The time stamp below is renewed all the same,
    // so on restart the loop is dated from the last pass and not from when the fan stopped.
    q.output = 0.0f;
    q.derivative_term = 0.0f;
  }
  q.time_stamp = Db_getval(syst_current_on_sec);
  const int st = Db_getval(rfcd_inv_status, r);
  if (st == CINV_RESETTING && command) {
    // the drive keeps its speed while it resets
  } else if (st == CINV_RESETTING || (st >= CINV_BYPASS_FAULT && st <= CINV_BYPASS_PRESSURE)) {
    // A drive in bypass, or resetting without a command, gets no speed, and its status is left as
    // it stands.
    Gl_putfval(0.0f, rfcd_inv_pct, r);
    if (control == 1) Put_anlg_current_value(0.0f, rfcd_inv, r);
  } else {
    Gl_putval(command ? CINV_OK : CINV_OFF, rfcd_inv_status, r);
    Gl_putfval(q.output, rfcd_inv_pct, r);
    if (control == 1) Put_anlg_current_value(q.output, rfcd_inv, r);
  }
  Gl_putval(command ? OUT_ON : OUT_OFF, rfcd_wcc_tower_fan_status, r);
}

void Wcc_tower_spray(int r) {
  if (!Db_getval(rfcd_wcc_ctrl_tower_spray, r)) return;
  float t = 0.0f;
  int command = 0;
  // Both points have to be readable, otherwise the spray output keeps its state. The present
  // output serves as the command between cut-out and cut-in.
  if (!Analog_in(&t, glob_outside_air_temp) || !Digital_in(&command, rfcd_wcc_tower_spray)) return;
  if (Digital_override(rfcd_wcc_tower_spray) == 2) {
    Gl_putval(command ? OUT_MANUAL_ON : OUT_MANUAL_OFF, rfcd_wcc_tower_spray_status, r);
    return;
  }
  if (t > Db_getfval(rfcd_wcc_tower_spray_ci_sp, r)) command = 1;
  else if (t < Db_getfval(rfcd_wcc_tower_spray_co_sp, r)) command = 0;
  Digital_out(command, rfcd_wcc_tower_spray);
  int proof = 0;
  bool reads = Digital_in(&proof, rfcd_wcc_tower_spray_proof);
  Gl_putval(
      Verify_output(&spray_verify[r], command, reads, proof, alm_type::WCC_CT_SPRAY_FAIL, r, 0),
      rfcd_wcc_tower_spray_status, r);
}

bool Wcc_pump_control(int r) {
  // Answers whether rack r can count on water. The pumps belong to supply rack w, and just the
  // call with r == w writes their status and runs them.
  const int w = Water_supply_rack();
  if (w == 0) return false;
  bool exists[3] = {}, forced[3] = {};
  int value[3] = {};
  for (int k = 1; k <= 2; k++) {
    if (k == 2 && !Db_getval(rfcd_wcc_use_alt_pumps, w)) continue;
    if (!Db_checkbp(rfcd_wcc_pump_ctrl, w, k)) continue;
    exists[k] = true;
    uint8_t b = 0;
    Db_cgetb(&b, digi_current_value, rfcd_wcc_pump_ctrl, w, k);
    value[k] = b;
    uint8_t ovr = 0;
    Db_cgetb(&ovr, digi_override_status, rfcd_wcc_pump_ctrl, w, k);
    forced[k] = ovr != 0;
  }
  if (r == w)
    for (int k = 1; k <= 2; k++) {
      if (!exists[k]) Gl_putval(OUT_OFF, rfcd_wcc_pump_status, w, k);
      else if (forced[k])
        Gl_putval(value[k] ? OUT_MANUAL_ON : OUT_MANUAL_OFF, rfcd_wcc_pump_status, w, k);
    }
  const int count = exists[1] + exists[2];
  if (count == 0) {
    if (r == w) Put_status_when_changed(w, WCC_NOT_CONFIGURED);
    return false;
  }
  // True when each pump that exists is overridden and off; one pump in automatic, or forced on, is
  // enough for water.
  bool all_forced_off = true;
  for (int k = 1; k <= 2; k++)
    if (exists[k] && (!forced[k] || value[k])) all_forced_off = false;
  if (all_forced_off) {
    if (r == w) Put_status_when_changed(w, WCC_PUMP_OVERRIDE);
    return false;
  }
  // The other racks stop here, so the flow wait counts down and the pumps switch once per pass of
  // the supply rack, not once per rack.
  if (r != w) return true;

  int sw = Db_getval(rfcd_wcc_pump_switch_state, w);
  // A single pump has nothing to switch to, so it becomes the lead, and a switch state left from
  // two pumps is cleared together with its alarm.
  if (count == 1) {
    lead_wcc_pump[w] = static_cast<uint8_t>(exists[1] ? 1 : 2);
    if (sw != 0) {
      sw = 0;
      if (alarmed_pump[w]) Check_alarm_onoff(alm_type::WATER_PUMP_FAIL, w, alarmed_pump[w], 0, 1);
      alarmed_pump[w] = 0;
    }
  }
  int status = Db_getval(rfcd_algo_status, w);
  // Without a readable flow input the flow is taken as present and the wait is dropped, so no
  // switch-over can start.
  int flow = 1;
  uint8_t b = 0;
  if (Db_checkbp(rfcd_wcc_water_flow, w) &&
      Db_cgetb(&b, digi_current_value, rfcd_wcc_water_flow, w)) {
    flow = b;
  } else {
    flow_wait[w] = 0;
  }
  // Taken before the countdown, so the pass that brings flow_wait from 1 to 0 still counts as
  // waiting.
  const bool waiting = flow_wait[w] != 0;
  if (waiting) {
    flow_wait[w]--;
    status = WCC_FLOW_CHECK_DELAY;
  } else if (flow) {
    Check_alarm_onoff(alm_type::NO_WATER_FLOW, w, 0, 0, 1);
    status = WCC_MAINTAINING;
  } else {
    Check_alarm_onoff(alm_type::NO_WATER_FLOW, w, 0, 0, 0);
    status = sw == 3 ? WCC_PUMP_SWITCH_NO_FLOW : WCC_PUMP_NO_FLOW;
  }
  bool alternated = false;
  const int32_t interval = Db_getval(rfcd_wcc_alt_pump_interval, w);
  // Holds in a pass that falls on the full hour, when the total hours are a multiple of the
  // interval: with 24, hour 48 swaps the lead and hour 49 does not.
  if (count == 2 && sw == 0 && Db_getval(syst_current_day_sec) % 3600 == 0 && interval > 0 &&
      (Db_getval(syst_current_tot_sec) / 3600) % interval == 0) {
    lead_wcc_pump[w] = static_cast<uint8_t>(lead_wcc_pump[w] == 1 ? 2 : 1);
    alternated = true;
  }
  // Switch states: 0 runs the lead; no flow moves to 1, which tries the other pump; flow there
  // gives 2, which keeps that pump and alarms the lead; no flow there gives 3, which stops both. A
  // pass that just swapped the lead is left out, because its flow reading belongs to the former
  // pump.
  if (count == 2 && !forced[1] && !forced[2] && !alternated && !waiting) {
    if (!flow) {
      if (sw == 0) sw = 1;
      else if (sw == 1) sw = 3;
    } else if (sw == 1) {
      sw = 2;
      alarmed_pump[w] = lead_wcc_pump[w];
      Check_alarm_onoff(alm_type::WATER_PUMP_FAIL, w, lead_wcc_pump[w], 0, 0);
    }
  }
  Gl_putval(sw, rfcd_wcc_pump_switch_state, w);
  // 3 minus the lead gives the other pump, 2 for lead 1 and 1 for lead 2; 0 matches neither pump.
  int commanded = sw == 3 ? 0 : sw == 0 ? lead_wcc_pump[w] : 3 - lead_wcc_pump[w];
  bool changed = false;
  for (int k = 1; k <= 2; k++)
    if (exists[k])
      Wcc_pump_output(w, k, forced[k] ? value[k] : (k == commanded ? 1 : 0), forced[k], &changed);
  // A pump that has just changed gets the full flow delay before it is judged. In state 3 no pump
  // is commanded, so there is no flow to wait for.
  if (changed && sw != 3)
    flow_wait[w] = static_cast<uint16_t>(Db_getval(rfcd_wcc_pump_flow_chk_dly, w));
  Put_status_when_changed(w, status);
  return true;
}

void Wcc_condenser_control() {
  const int r = rack;
  Wcc_tower_fan(r);
  Wcc_tower_spray(r);
  // The pumps come before the valve because the valve loop runs just with water available; without
  // it the loop is reset, so it starts afresh when the water returns.
  const bool water = Wcc_pump_control(r);
  if (!water) {
    Wcc_valve_pid_reset(r);
  } else {
    const int b = Valve_point();
    if (b == 0) {
      Wcc_valve_pid_reset(r);
      Put_status_when_changed(r, WCC_NOT_CONFIGURED);
    } else if (Db_getval(anlg_override_status, IDX_BPINDEX, b) != 0) {
      Wcc_valve_pid_reset(r);
      Put_status_when_changed(r, WCC_VALVE_OVERRIDE);
    } else {
      Wcc_target_pid(r);
      int s = Db_getval(rfcd_algo_status, r);
      if (s < WCC_FLOW_CHECK_DELAY || s > WCC_HIGH_TEMP) {
        float v = Db_getfval(anlg_raw_value, IDX_BPINDEX, b);
        float e = valve_pid[r].error;
        // These codes are left over from conditions that no longer hold, so they are cleared first
        // and the valve position is judged on the next pass.
        if (s == WCC_VALVE_OVERRIDE || s == WCC_NOT_CONFIGURED || s == WCC_PUMP_OVERRIDE) s = 0;
        else if (v <= 0.0f) s = WCC_AT_MIN;
        else if (v >= 100.0f) s = WCC_AT_MAX;
        else if (e > 0.2f) s = WCC_INCREASING;
        else if (e < -0.2f) s = WCC_DECREASING;
        else s = WCC_MAINTAINING;
        Put_status_when_changed(r, s);
      }
    }
  }
  // Runs on each path, so an override reaches the valve output even when there is no water.
  Wcc_valve_output(r);
}
