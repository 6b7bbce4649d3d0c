// Evaporative condensers and two-speed fans: spray-water pumps with lead/lag,
// daily rotation and proof retry, louvers, the sump with dump and fill
// valves, freeze protection, water-flow supervision, and the fan as one fan,
// a two-speed fan (one or two motors) or a multi-fan bank staged by the
// air-cooled pass.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "slib/util.h"

namespace {

// Pump status (rfcd_evap_pump_status).
enum : uint8_t {
  // Evap_pump_control tests for the off states with one comparison, pstatus <=
  // PUMP_OFF_NO_RESPONSE, so values 0 to 2 must remain the off states.
  PUMP_OFF = 0,
  PUMP_TURNING_OFF = 1,
  PUMP_OFF_NO_RESPONSE = 2,
  PUMP_ON = 3,
  PUMP_TURNING_ON = 4,
  PUMP_ON_NO_RESPONSE = 5,
  PUMP_FORCED_HIGH_PRESS = 6,
  PUMP_OFF_FREEZE = 7,
  PUMP_OFF_DUMPING = 8,
  PUMP_ON_NO_FLOW = 9,
  PUMP_OFF_SUMP = 10,
  PUMP_MANUAL_ON = 11,
  PUMP_MANUAL_OFF = 12,
};
constexpr uint16_t PUMP_PROOF_SECONDS = 300;

// Capped at two because lead_pump only toggles between 0 and 1.
int Pumps() {
  int n = Cv(rfcd_evap_num_of_pumps);
  return n > 2 ? 2 : n;
}

// Selects the pump that the pump points address from here on; code that must not disturb its
// caller saves dims[DK_PP] and puts it back.
void Set_pump(int p) { dims[DK_PP] = p; }

// Pumps are numbered from 1, the countdown array from 0.
uint16_t* Pump_proof_cd(int p) { return &refr_cd.rack[rack].pump[p - 1]; }
uint16_t* Rack_cd(int slot) { return &refr_cd.rack[rack].t[slot]; }

void Set_fan(int f) {
  condenser_state.fan_stage = static_cast<uint8_t>(f);
  dims[DK_FN] = f;
}

// Goes through At_dim rather than Set_fan, so the recorded fan_stage is not changed by a mere look
// at another fan.
int Fan_output(int f) {
  return At_dim(DK_FN, f, [] { return Digital_state(rfcd_fan_outp); });
}

bool Sump_level(float* l) { return Analog_in(l, rfcd_anlg_evap_sump_lvl); }

bool Dump_open() { return Cv(rfcd_evap_dump_vlv_enabl) && Digital_state(rfcd_evap_dump_vlv); }

// The level is compared only when it could be read; without a reading, or without a fill valve,
// the sump does not count as empty.
bool Sump_empty() {
  float l = 0.0f;
  return Cv(rfcd_evap_fill_vlv_enabl) && Sump_level(&l) && l < Cf(rfcd_evap_sump_lvl_empty_sp);
}

// The two-speed delays between low and high speed (method 1, fan style 2).
void Two_speed_delays(uint8_t s) {
  const int r = rack;
  // The output still shows what the last pass commanded while fan_on2 is the new demand, so the
  // two together give the direction of a speed change.
  const bool fan2_out = Fan_output(2) != 0;
  uint16_t* hi = Rack_cd(CD_RK_TO_HIGH_SPEED);
  uint16_t* lo = Rack_cd(CD_RK_TO_LOW_SPEED);
  const int to_hi = Cv(rfcd_evap_fan_to_hi_delay), to_lo = Cv(rfcd_evap_fan_to_lo_delay);
  // On the way to high speed both demands are cleared until the delay has run. The cut-in test of
  // a later pass must raise fan_on2 again for the timer to be looked at.
  if (to_hi != 0 && !fan2_out && refr_state.fan_on2[r]) {
    if (!Timer16_expired(hi, static_cast<uint16_t>(to_hi))) {
      refr_state.fan_on1[r] = refr_state.fan_on2[r] = 0;
      // s is the status from before the fan decisions; restoring it keeps a held-back change from
      // being reported as increasing or decreasing.
      condenser_state.pending_cond_status = s;
    } else {
      Stop_timer16(hi);
    }
  }
  // Leaving high speed takes several passes: the first clears both demands so that the fan coasts,
  // later ones hold fan 1 off while the timer runs, and a count of 0 ends the wait and starts low
  // speed. A delay setting of 0 skips all of it.
  if (to_lo != 0) {
    if (fan2_out && !refr_state.fan_on2[r]) {
      if (!Timer16_expired(lo, static_cast<uint16_t>(to_lo))) {
        refr_state.fan_on1[r] = refr_state.fan_on2[r] = 0;
        condenser_state.pending_cond_status = s;
      } else {
        Stop_timer16(lo);
      }
    } else if (!fan2_out && Timer16_running(lo)) {
      condenser_state.pending_cond_status = s;
      refr_state.fan_on1[r] = 0;
    } else if (!fan2_out && *lo == 0) {
      Stop_timer16(lo);
      refr_state.fan_on1[r] = 1;
    }
  }
}

// Forcing on high pressure: true when the rack's countdown has run out above
// the set point.
bool Evap_high_pressure() {
  // Without a control pressure nothing is forced.
  float p = 0.0f;
  return Condenser_control_pressure(&p) && Condenser_high_pressure_elapsed(p);
}

// v is the proof: 0 reports the fan as failed, 1 as running.
void Fan_alarm(int f, int v) { Check_alarm_onoff(alm_type::FAN_FAIL, rack, f, 0, v); }

}  // namespace

// Turns the present lead off, drops its proof timing and makes the other pump lead. The new lead
// is not started here; Evap_pump_control does that when it next runs. Returns the number of the
// pump turned off: with lead_pump 0, pump 1 stops, lead_pump becomes 1 and the result is 1. With
// fewer than two pumps nothing changes.
int Evap_switch_lead_pump() {
  const int r = rack;
  if (Pumps() < 2) return 1;
  int p = refr_state.lead_pump[r] + 1;
  int saved = dims[DK_PP];
  Set_pump(p);
  Digital_out(0, rfcd_evap_pump_outp);
  Cput(PUMP_OFF, rfcd_evap_pump_status);
  Stop_timer16(Pump_proof_cd(p));
  dims[DK_PP] = saved;
  refr_state.lead_pump[r] = refr_state.lead_pump[r] ? 0 : 1;
  return p;
}

void Evap_set_all_pumps(int output, int status) {
  int saved = dims[DK_PP];
  for (int p = 1; p <= Pumps(); p++) {
    Set_pump(p);
    Digital_out(output, rfcd_evap_pump_outp);
    Cput(status, rfcd_evap_pump_status);
  }
  dims[DK_PP] = saved;
}

// Only sets demand flags and the pending status; the outputs follow later in the pass. Call it
// once per pass, since the retry counter below advances with each call.
void Evap_louver_pump_demand() {
  const int r = rack;
  const int type = Cv(rfcd_cntl_sensor_type);
  float x = 0.0f;
  bool have_x;
  float louver_ci, louver_co, pump_ci, pump_co;
  // Types 4 and 1 compare a pressure input with one group of set points; the other types use the
  // control value held in condenser_state with the dleg group. Value and set points must come from
  // the same group.
  if (type == 4 || type == 1) {
    have_x = Analog_in(&x, type == 4 ? rfcd_dleg_psi : rfcd_dsch_psi);
    louver_ci = Cf(rfcd_evap_louver_ci_sp);
    louver_co = Cf(rfcd_evap_louver_co_sp);
    pump_ci = Cf(rfcd_evap_pump_ci_sp);
    pump_co = Cf(rfcd_evap_pump_co_sp);
  } else {
    have_x = condenser_state.cond_ctrl_valid;
    x = condenser_state.cond_ctrl_value;
    louver_ci = Cf(rfcd_evap_dleg_louver_ci_sp);
    louver_co = Cf(rfcd_evap_dleg_louver_co_sp);
    pump_ci = Cf(rfcd_evap_dleg_pump_ci_sp);
    pump_co = Cf(rfcd_evap_dleg_pump_co_sp);
  }

  // The lead changes in the first ten seconds of the day. The flag stops further passes in that
  // window from switching back, and is rearmed after second 86350, from 23:59:11 on.
  if (Cv(rfcd_evap_daily_rotation_enabl)) {
    int32_t sec = Db_getval(syst_current_day_sec);
    if (!refr_state.rotated_pumps[r] && sec < 10) {
      refr_state.rotated_pumps[r] = 1;
      Evap_switch_lead_pump();
    } else if (refr_state.rotated_pumps[r] && sec > 86350) {
      refr_state.rotated_pumps[r] = 0;
    }
  }
  // Set when a lead pump failed to prove and cleared once a lead pump proves, so the lead is
  // handed back only if none proved meanwhile. With an interval setting of 6 that happens on the
  // 601st call.
  if (refr_state.pump_switched_on_no_proof[r] &&
      ++refr_state.time_to_retry[r] >
          100u * static_cast<uint32_t>(Db_getval(syst_cond_algo_interval))) {
    refr_state.time_to_retry[r] = 0;
    Evap_switch_lead_pump();
    refr_state.pump_switched_on_no_proof[r] = 0;
  }
  // Between the two set points the demand holds. With cut-in 200 and cut-out 180, 201 sets it, 190
  // keeps it and 179 clears it. Without a value it stays as it was.
  if (have_x && Cv(rfcd_evap_louver_cntl_enabl)) {
    if (x > louver_ci && !refr_state.louver_on[r]) {
      refr_state.louver_on[r] = 1;
      condenser_state.pending_cond_status = COND_INCREASING;
    } else if (x < louver_co && refr_state.louver_on[r]) {
      refr_state.louver_on[r] = 0;
      condenser_state.pending_cond_status = COND_DECREASING;
    }
  }
  // Runs after the louvers, so when both change in one pass the pump's direction is the status
  // that remains.
  if (have_x && Pumps() > 0) {
    if (x > pump_ci && !refr_state.pump_on[r]) {
      refr_state.pump_on[r] = 1;
      condenser_state.pending_cond_status = COND_INCREASING;
    } else if (x < pump_co && refr_state.pump_on[r]) {
      refr_state.pump_on[r] = 0;
      condenser_state.pending_cond_status = COND_DECREASING;
    }
  }
  float t = 0.0f;
  // A latch with a dead band: with cut-in 35 and cut-out 40, 34 sets it, 38 keeps it and 41
  // releases it. The set test comes last, so it wins if the set points overlap.
  if (Cv(rfcd_evap_freeze_protect) && Condenser_outside_temp(&t)) {
    if (refr_state.freeze_protection[r] && t > Cf(rfcd_evap_frzprot_co_sp))
      refr_state.freeze_protection[r] = 0;
    if (t < Cf(rfcd_evap_frzprot_ci_sp)) refr_state.freeze_protection[r] = 1;
  }
}

// Later steps override earlier ones: normal demand, then high pressure, then phase loss. The
// status starts as maintaining because the steps write it only when something changes.
void Evap_condenser_state() {
  const int r = rack;
  const int style = Cv(rfcd_fan_style);
  // Separate motors must not run together, so fan 1 is off whenever fan 2 is on. With a single
  // motor both demands may stand at high speed.
  const bool two_motors = style == 2 && Cv(rfcd_evap_fan_motor_cnt) == 2;
  condenser_state.pending_cond_status = COND_MAINTAINING;
  Condenser_fan_demand();
  Evap_louver_pump_demand();

  // This branch bypasses the cut-in tests and the speed delays, so the fan goes to high speed at
  // once.
  if (Evap_high_pressure()) {
    condenser_state.pending_cond_status = COND_HIGH_PRESSURE;
    if (Cv(rfcd_evap_louver_cntl_enabl)) refr_state.louver_on[r] = 1;
    if (Pumps() > 0) refr_state.pump_on[r] = 1;
    refr_state.fan_on1[r] = two_motors ? 0 : 1;
    refr_state.fan_on2[r] = 1;
  } else if (Cv(rfcd_cntl_mthd) == 2) {
    // With method 2 the stager decides; fan 1 is wanted as soon as one stage is on.
    refr_state.fan_on1[r] = refr_state.cond_fan_stager[r].stages_on > 0 ? 1 : 0;
  } else if (condenser_state.cond_ctrl_valid && !condenser_state.cond_cutinout_refused) {
    const float v = condenser_state.cond_ctrl_value;
    // Taken after the louver and pump decisions but before those of the fans, for Two_speed_delays
    // to fall back on.
    const uint8_t s = condenser_state.pending_cond_status;
    if (v > condenser_state.cond_fan_cutin[1] && !refr_state.fan_on1[r]) {
      if (!(two_motors && refr_state.fan_on2[r])) {
        refr_state.fan_on1[r] = 1;
        condenser_state.pending_cond_status = COND_INCREASING;
      }
    } else if (v <= condenser_state.cond_fan_cutout[1] && refr_state.fan_on1[r]) {
      refr_state.fan_on1[r] = 0;
      condenser_state.pending_cond_status = COND_DECREASING;
    }
    if (style == 2) {
      if (v > condenser_state.cond_fan_cutin[2] && !refr_state.fan_on2[r]) {
        refr_state.fan_on2[r] = 1;
        condenser_state.pending_cond_status = COND_INCREASING;
      } else if (v <= condenser_state.cond_fan_cutout[2] && refr_state.fan_on2[r]) {
        refr_state.fan_on2[r] = 0;
        condenser_state.pending_cond_status = COND_DECREASING;
      }
      // Must follow both cut-in tests, whose demands it may hold back, and precede the two-motor
      // interlock, because it can itself switch fan 1 on.
      Two_speed_delays(s);
      if (two_motors && refr_state.fan_on2[r]) refr_state.fan_on1[r] = 0;
      // Below the first cut-out no speed is wanted, so both waits are dropped and a later speed
      // change times its delay afresh.
      if (v < condenser_state.cond_fan_cutout[1]) {
        Stop_timer16(Rack_cd(CD_RK_TO_LOW_SPEED));
        Stop_timer16(Rack_cd(CD_RK_TO_HIGH_SPEED));
      }
    }
  }
  // Comes last so that a lost phase stops everything, even what high pressure has just forced on.
  if (Condenser_phase_loss()) {
    condenser_state.pending_cond_status = COND_SHUT_PHASE;
    refr_state.fan_on1[r] = refr_state.fan_on2[r] = refr_state.louver_on[r] =
        refr_state.pump_on[r] = 0;
  }
  // During a speed wait both fans are off although there is demand, so a running timer rules out
  // the satisfied status.
  if (condenser_state.pending_cond_status == COND_MAINTAINING && !refr_state.fan_on1[r] &&
      !refr_state.fan_on2[r] && !refr_state.louver_on[r] && !refr_state.pump_on[r] &&
      !Timer16_running(Rack_cd(CD_RK_TO_LOW_SPEED)) &&
      !Timer16_running(Rack_cd(CD_RK_TO_HIGH_SPEED)))
    condenser_state.pending_cond_status = COND_SATISFIED;
  // Evap_condenser_sump and Evap_pump_control read this point, so it must be written before they
  // run.
  Cput(condenser_state.pending_cond_status, rfcd_algo_status);
}

void Evap_fan_outputs() {
  const int r = rack;
  const int inverter = Cv(rfcd_inv_cntl_type);
  if (inverter == 1 || inverter == 2) {
    Set_fan(1);
    if (Digital_override(rfcd_fan_outp) == 0) Digital_out(refr_state.fan_on1[r], rfcd_fan_outp);
    const int st = Cv(rfcd_inv_status);
    if (refr_state.fan_on1[r]) {
      Digital_out(1, rfcd_inv_run);
      // A bypass status is kept and the speed is set to 0; a resetting status is kept too. Any
      // other status becomes OK.
      if (st >= CINV_BYPASS_FAULT && st <= CINV_BYPASS_PRESSURE) {
        Cputf(0.0f, rfcd_inv_pct);
        if (inverter == 1) Analog_out(0.0f, rfcd_inv);
      } else if (st != CINV_RESETTING) {
        Cput(CINV_OK, rfcd_inv_status);
      }
      Cput(FAN_ON, rfcd_fan_status);
    } else {
      Digital_out(0, rfcd_inv_run);
      // The statuses from resetting to the last bypass one survive a stop; the rest become off.
      if (st < CINV_RESETTING || st > CINV_BYPASS_PRESSURE) Cput(CINV_OFF, rfcd_inv_status);
      Cputf(0.0f, rfcd_inv_pct);
      if (inverter == 1) Analog_out(0.0f, rfcd_inv);
      Cput(FAN_OFF, rfcd_fan_status);
    }
    return;
  }
  const bool quiet = Cond_alarm_override();
  int fans = Cv(rfcd_num_of_fans);
  if (fans > 12) fans = 12;
  for (int f = 1; f <= fans; f++) {
    Set_fan(f);
    const bool on = Digital_state(rfcd_fan_outp) != 0;
    if (Digital_override(rfcd_fan_outp) != 0) {
      Cput(on ? FAN_MANUAL_ON : FAN_MANUAL_OFF, rfcd_fan_status);
      continue;
    }
    // There are only two demands: fan 1 follows the first, all higher fans the second.
    const int command = f == 1 ? refr_state.fan_on1[r] : refr_state.fan_on2[r];
    Digital_out(command, rfcd_fan_outp);
    // This is the status of the last pass. A fan newly commanded on first becomes turning on, and
    // its proof is judged from the next pass, which gives it time to respond.
    const int status = Cv(rfcd_fan_status);
    int proof = 0;
    const bool reads = Digital_in(&proof, rfcd_fan_inp);
    if (command) {
      if (status == FAN_ON || status == FAN_TURNING_ON) {
        // A fan without a proof input counts as running, and its alarm is left alone.
        if (!reads || proof) {
          Cput(FAN_ON, rfcd_fan_status);
          if (reads) Fan_alarm(f, 1);
        } else {
          Cput(FAN_ON_NO_RESPONSE, rfcd_fan_status);
          if (!quiet) Fan_alarm(f, 0);
        }
      } else {
        Cput(FAN_TURNING_ON, rfcd_fan_status);
      }
    } else if (status == FAN_OFF || status == FAN_TURNING_OFF) {
      Cput(reads && proof ? FAN_OFF_NO_RESPONSE : FAN_OFF, rfcd_fan_status);
    } else {
      Cput(FAN_TURNING_OFF, rfcd_fan_status);
    }
  }
}

// Works on the lead pump only. The first condition that applies decides and returns: manual, phase
// loss, high pressure, freeze or dumping, empty sump, and finally the demand.
void Evap_pump_control() {
  const int r = rack;
  if (Pumps() == 0) return;
  const int p = refr_state.lead_pump[r] + 1;
  Set_pump(p);
  uint16_t* proof_cd = Pump_proof_cd(p);
  const int status = Cv(rfcd_algo_status);
  if (Digital_override(rfcd_evap_pump_outp) != 0) {
    Cput(Digital_state(rfcd_evap_pump_outp) ? PUMP_MANUAL_ON : PUMP_MANUAL_OFF,
         rfcd_evap_pump_status);
    return;
  }
  if (status == COND_SHUT_PHASE) {
    Digital_out(0, rfcd_evap_pump_outp);
    Cput(PUMP_OFF, rfcd_evap_pump_status);
    Stop_timer16(proof_cd);
    return;
  }
  if (status == COND_HIGH_PRESSURE) {
    // The level is not read on this path, so the status of the last pass tells that the sump was
    // empty; the pumps then stay off despite the high pressure.
    if (Cv(rfcd_evap_pump_status) == PUMP_OFF_SUMP) {
      Evap_set_all_pumps(0, PUMP_OFF_SUMP);
    } else if (Cv(rfcd_evap_ovr_frzprot_hi_enabl) && refr_state.freeze_protection[r]) {
      Digital_out(0, rfcd_evap_pump_outp);
      Cput(PUMP_OFF_FREEZE, rfcd_evap_pump_status);
      Stop_timer16(proof_cd);
    } else {
      Digital_out(1, rfcd_evap_pump_outp);
      Cput(PUMP_FORCED_HIGH_PRESS, rfcd_evap_pump_status);
    }
    return;
  }
  // Evap_condenser_sump sets the dump valve before calling here, so a dump begun in this pass
  // already stops the pump.
  if (refr_state.freeze_protection[r] || Dump_open()) {
    Digital_out(0, rfcd_evap_pump_outp);
    Cput(refr_state.freeze_protection[r] ? PUMP_OFF_FREEZE : PUMP_OFF_DUMPING,
         rfcd_evap_pump_status);
    return;
  }
  if (Sump_empty()) {
    Digital_out(0, rfcd_evap_pump_outp);
    Cput(PUMP_OFF_SUMP, rfcd_evap_pump_status);
    return;
  }
  Digital_out(refr_state.pump_on[r], rfcd_evap_pump_outp);
  // Time without demand must not count towards the proof time.
  if (!refr_state.pump_on[r]) Stop_timer16(proof_cd);
  const bool on = Digital_state(rfcd_evap_pump_outp) != 0;
  const int pstatus = Cv(rfcd_evap_pump_status);
  int proof = 0;
  const bool reads = Digital_in(&proof, rfcd_evap_pump_inp);
  if (!on) {
    // A pump that was on passes through PUMP_TURNING_OFF (1) for one pass; since 1 lies in the off
    // range, the next pass checks whether its proof has dropped.
    if (pstatus <= PUMP_OFF_NO_RESPONSE)
      Cput(reads && proof ? PUMP_OFF_NO_RESPONSE : PUMP_OFF, rfcd_evap_pump_status);
    else Cput(PUMP_TURNING_OFF, rfcd_evap_pump_status);
    return;
  }
  // Coming from any other status, the pump gets one pass as turning on before its proof is looked
  // at.
  if (pstatus != PUMP_ON && pstatus != PUMP_TURNING_ON) {
    Cput(PUMP_TURNING_ON, rfcd_evap_pump_status);
    return;
  }
  const bool quiet = Cond_alarm_override();
  if (!reads || proof) {
    refr_state.pump_switched_on_no_proof[r] = 0;
    // A proven pump measures its next failure from the start.
    Stop_timer16(proof_cd);
    Cput(PUMP_ON, rfcd_evap_pump_status);
    Check_alarm_onoff(alm_type::WATER_PUMP_FAIL, r, p, 0, 1);
  } else if (Timer16_expired(proof_cd, PUMP_PROOF_SECONDS)) {
    // After 300 seconds without proof the other pump takes over, and the switch sets this one's
    // status to off. A single pump keeps the no-response status until the next pass.
    Cput(PUMP_ON_NO_RESPONSE, rfcd_evap_pump_status);
    if (!quiet) Check_alarm_onoff(alm_type::WATER_PUMP_FAIL, r, p, 0, 0);
    Evap_switch_lead_pump();
    refr_state.pump_switched_on_no_proof[r] = 1;
    refr_state.time_to_retry[r] = 0;
    return;
  }
  // Starts as 1 so that an unreadable flow input counts as flow.
  int flow = 1;
  if (Cv(rfcd_evap_water_flow_mntr) && Digital_in(&flow, rfcd_digi_evap_flow) && !flow) {
    Cput(PUMP_ON_NO_FLOW, rfcd_evap_pump_status);
    if (!quiet) Check_alarm_onoff(alm_type::NO_WATER_FLOW, r, 0, 0, 0);
    // The flag allows one change of lead per loss of flow; otherwise the pumps would keep swapping
    // until flow returned.
    if (!condenser_state.no_water_flow_alarm[r]) {
      condenser_state.no_water_flow_alarm[r] = 1;
      Evap_switch_lead_pump();
    }
  } else {
    Check_alarm_onoff(alm_type::NO_WATER_FLOW, r, 0, 0, 1);
    condenser_state.no_water_flow_alarm[r] = 0;
  }
}

void Evap_louver_output() {
  if (!Cv(rfcd_evap_louver_cntl_enabl)) return;
  if (Digital_override(rfcd_evap_louver) == 0) {
    Digital_out(refr_state.louver_on[rack], rfcd_evap_louver);
    // Status 0 and 1 are off and on under control, 2 and 3 the same under override.
    Cput(Digital_state(rfcd_evap_louver) ? 1 : 0, rfcd_evap_louver_status);
  } else {
    Cput(Digital_state(rfcd_evap_louver) ? 3 : 2, rfcd_evap_louver_status);
  }
}

// The valves come first because the pump control depends on them; fans, pumps and louvers follow.
void Evap_condenser_sump() {
  const int r = rack;
  const bool fill = Cv(rfcd_evap_fill_vlv_enabl) != 0;
  if (Cv(rfcd_evap_dump_vlv_enabl)) {
    bool dump = (refr_state.freeze_protection[r] && Cv(rfcd_evap_dump_frzprot_enabl)) ||
                (Cv(rfcd_evap_dump_vlv_sched_enabl) &&
                 Check_active_schedule(
                     rfcd_evap_dump_vlv_num_scheds, rfcd_evap_dump_vlv_sched_start,
                     rfcd_evap_dump_vlv_sched_stop, rfcd_evap_dump_vlv_sched_days, 0) != 0);
    Digital_out(dump, rfcd_evap_dump_vlv);
    if (dump && fill) Digital_out(0, rfcd_evap_fill_vlv);
    // Dumping skips the level control, which would otherwise open the fill valve again as the sump
    // runs down.
    if (dump) goto forced;
  }
  if (fill) {
    float l = 0.0f;
    if (Sump_level(&l)) {
      bool open = Digital_state(rfcd_evap_fill_vlv) != 0;
      // Opens below the top-off level and stays open up to full: with 40 and 80 it opens at 39, is
      // still open at 60 and closes at 80. Without a level reading the valve is left as it is.
      open = l < Cf(rfcd_evap_sump_lvl_topoff_sp) || (open && l < Cf(rfcd_evap_sump_lvl_full_sp));
      Digital_out(open, rfcd_evap_fill_vlv);
    }
  }
forced:
  // Runs before Evap_fan_outputs, which sets the speed back to 0 if the inverter is in a bypass
  // status.
  if (Cv(rfcd_algo_status) == COND_HIGH_PRESSURE) {
    Cputf(Cf(rfcd_max_speed), rfcd_inv_pct);
    if (Cv(rfcd_inv_cntl_type) == 1) Analog_out(Cf(rfcd_max_speed), rfcd_inv);
    Digital_out(1, rfcd_inv_run);
  }
  // Fans of style 1 are staged by the air-cooled pass and must not be commanded a second time
  // here.
  if (Cv(rfcd_fan_style) != 1) Evap_fan_outputs();
  Evap_pump_control();
  Evap_louver_output();
}

// The air-cooled pass runs first; high pressure and then phase loss overwrite the status, so that
// the pump control sees the stronger condition.
void Evap_condenser_alt() {
  const int r = rack;
  Air_condenser_control();
  Evap_louver_pump_demand();
  if (Evap_high_pressure()) {
    Cput(COND_HIGH_PRESSURE, rfcd_algo_status);
    if (Cv(rfcd_evap_louver_cntl_enabl)) refr_state.louver_on[r] = 1;
    if (Pumps() > 0) refr_state.pump_on[r] = 1;
  }
  if (Condenser_phase_loss()) {
    Cput(COND_SHUT_PHASE, rfcd_algo_status);
    refr_state.louver_on[r] = refr_state.pump_on[r] = 0;
  }
  Evap_condenser_sump();
}

void Evap_condenser_control() {
  if (Cv(rfcd_fan_style) == 1) {
    // An air-cooled rack hands only its two-speed fans over here.
    if (Cv(rfcd_cond_style) == 2) Evap_condenser_alt();
    return;
  }
  // Paired fans count as one stage: 8 fans with the pairing setting at 1 give 8 / 2 = 4 stages.
  int n = Cv(rfcd_num_of_fans) / (Cv(rfcd_air_paired_fans) + 1);
  condenser_state.number_of_fan_stages = static_cast<uint8_t>(n > 12 ? 12 : n);
  condenser_state.normFanStage = 1;
  // Fan and pump points are addressed through the selected dimension, so both selections must be
  // valid before the state is worked out.
  Set_fan(1);
  Set_pump(1);
  Evap_condenser_state();
  Evap_condenser_sump();
}
