// Air-cooled condensers: the fan demand (control value and target for five
// sensor types, cut-in/cut-out points or one neutral-zone stager step), the
// stage decisions by logical position with lead rotation, fan proofs,
// high-pressure forcing and the inverter stage.
#include <cstring>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/base/psychro.h"
#include "control/base/refrigerant.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/util.h"

// Runs the condenser fans of the current rack. Air_condenser_control walks logical positions from
// 1, maps each to a physical stage through the rotating lead, and calls Condenser_fan_stage and
// then Condenser_fan_inverter for it. Position 1 has to come first: it computes the demand,
// control pressure and phase loss that condenser_state then holds for the other positions. During
// the walk, repeated reads are answered from the cache in seen, and dims[DK_FN] names the stage
// that context reads and writes apply to.
condenser_state_rec condenser_state;

namespace {

uint8_t refused_logged[6];  // per rack: the cut-in/cut-out refusal was logged

// Compared with the stored sensor type, so the order is fixed. SENSOR_DLEG_TEMP has no case of its
// own and is handled by the default branch.
enum : int { SENSOR_DLEG_TEMP, SENSOR_DSCH_PSI, SENSOR_SAT_TEMP, SENSOR_AVG_TEMP, SENSOR_DLEG_PSI };

int Stages() {
  // Pairing halves the stages, rounding down: 8 paired fans give 4, 7 give 3. The limit of 12
  // matches the arrays of 13 whose entry 0 is unused.
  int n = Cv(rfcd_num_of_fans) / (Cv(rfcd_air_paired_fans) + 1);
  return n > 12 ? 12 : n;
}

// What the positions of one rack's pass read again and again, read once in
// the pass (Air_condenser_control): each fan output's state and override as
// read (a state only when it read), and the rack's settings that the pass
// does not write. The fan outputs are written only through Fan_out here,
// which keeps the state up to date; nothing in the pass writes the rest.
struct rack_reads {
  bool active;
  int8_t on[13], override_status[13];                  // by fan stage (as stored); -1 not read
  int32_t method, inverter, paired, monitor, inv_run;  // -1 not read
  bool high_read;
  float high_sp;
};
rack_reads seen = {false, {}, {}, -1, -1, -1, -1, -1, false, 0.0f};

void Rack_reads_begin() {
  seen.active = true;
  // Filling the bytes with -1 makes every int8_t entry read as -1, the mark for not read.
  std::memset(seen.on, -1, sizeof seen.on);
  std::memset(seen.override_status, -1, sizeof seen.override_status);
  seen.method = seen.inverter = seen.paired = seen.monitor = seen.inv_run = -1;
  seen.high_read = false;
}

// The fan stage of the pass context when the pass keeps what it reads, else 0.
int Seen_stage() {
  // Stage 0 does not exist, so 0 can stand for "do not use the cache".
  const int32_t f = dims[DK_FN];
  return seen.active && f >= 1 && f <= 12 ? f : 0;
}

// The first call of a pass reads the setting and later ones reuse it. Outside a pass it is always
// read afresh.
int32_t Rack_setting(int32_t* kept, int32_t pnum) {
  if (!seen.active) return Cv(pnum);
  if (*kept < 0) *kept = Cv(pnum);
  return *kept;
}
int32_t Method() { return Rack_setting(&seen.method, rfcd_cntl_mthd); }
int32_t Inverter() { return Rack_setting(&seen.inverter, rfcd_inv_cntl_type); }
int32_t Paired() { return Rack_setting(&seen.paired, rfcd_air_paired_fans); }
int32_t Monitor() { return Rack_setting(&seen.monitor, rfcd_air_monitor_fans); }
float High_pressure_sp() {
  if (!seen.active) return Cf(rfcd_high_pressure_sp);
  // A separate flag is used because no float value could be reserved as the mark for not read.
  if (!seen.high_read) {
    seen.high_sp = Cf(rfcd_high_pressure_sp);
    seen.high_read = true;
  }
  return seen.high_sp;
}
// Whether the drive's run output is a configured point.
bool Inverter_run_configured() {
  if (!seen.active) return Point_configured(rfcd_inv_run);
  if (seen.inv_run < 0) seen.inv_run = Point_configured(rfcd_inv_run);
  return seen.inv_run != 0;
}

bool Fan_output_on() {
  const int f = Seen_stage();
  if (f && seen.on[f] >= 0) return seen.on[f] != 0;
  int v = 0;
  const bool read = Digital_in(&v, rfcd_fan_outp);
  // Only a successful read is kept, so a failed one is tried again. The limit protects the -1
  // mark: 128 would become negative in int8_t and look unread.
  if (f && read && v <= 127) seen.on[f] = static_cast<int8_t>(v);
  return v != 0;
}

int Fan_override() {
  const int f = Seen_stage();
  if (f && seen.override_status[f] >= 0) return seen.override_status[f];
  const int v = Digital_override(rfcd_fan_outp);
  if (f) seen.override_status[f] = static_cast<int8_t>(v);
  return v;
}

// Most passes write a fan output as it already is (off): the write of the
// same value stores, counts and sends nothing (the point's hook acts on a
// change only), so it is left out unless the database's writes are traced.
void Fan_out(int v) {
  const int f = Seen_stage();
  if (f && seen.on[f] == v && !(iPcMon && MonWrites)) return;
  // Forgotten rather than set to v, so the next Fan_output_on reads back the state the point
  // really has.
  if (f) seen.on[f] = -1;
  Digital_out(v, rfcd_fan_outp);
}

// The proof of fan f (1..12) of the rack: true with its state when it reads.
bool Fan_proof(int f, int* v) {
  return At_dim(DK_FN, f, [v] { return Digital_in(v, rfcd_fan_inp); });
}

// Value 0 reports a missing proof and 1 a good one.
void Fan_alarm(int f, int v) { Check_alarm_onoff(alm_type::FAN_FAIL, rack, f, 0, v); }

// Cut-in and cut-out points of positions 1..n from per-stage settings.
void Stage_points(int n, int32_t ci, int32_t co, float offset) {
  int saved = dims[DK_FN];
  for (int k = 1; k <= n; k++) {
    dims[DK_FN] = k;
    condenser_state.cond_fan_cutin[k] = Cf(ci) + offset;
    condenser_state.cond_fan_cutout[k] = Cf(co) + offset;
  }
  dims[DK_FN] = saved;
}

// Mean of the averaged condenser readings; false when none is used.
bool Average_condensing(float* value) {
  int n = Cv(rfcd_avg_cond_num);
  if (n > 8) n = 8;
  int refrigerant = Db_getval(refr_refrigerant, rack);
  float reading[9] = {};
  bool readable[9] = {};
  float max = -100.0f;
  int saved = dims[DK_CNDAV];
  for (int k = 1; k <= n; k++) {
    dims[DK_CNDAV] = k;
    float v = 0.0f;
    // Type 1 reads temperatures directly; otherwise a pressure is converted to its saturation
    // temperature, so all readings compare on one scale.
    if (Cv(rfcd_avg_cond_type) == 1) readable[k] = Analog_in(&v, rfcd_avg_cond_temp);
    else if (Analog_in(&v, rfcd_avg_cond_pres)) {
      readable[k] = true;
      v = Sat_temp_from_psig(refrigerant, v);
    }
    reading[k] = v;
    if (readable[k] && v > max) max = v;
  }
  float limit = max - Cf(rfcd_avg_cond_exclude_temp);
  float sum = 0.0f;
  int used = 0;
  // Every entry is written, also those past the count.
  for (int k = 1; k <= 8; k++) {
    dims[DK_CNDAV] = k;
    bool use = k <= n && readable[k] && reading[k] >= limit;
    Cput(use ? 0 : 1, rfcd_avg_cond_exclude);
    if (use) {
      sum += reading[k];
      used++;
    }
  }
  dims[DK_CNDAV] = saved;
  if (used == 0) return false;
  *value = sum / static_cast<float>(used);
  return true;
}

void Log_refused() {
  // Logged once per rack until Condenser_state_reset clears the mark, otherwise every pass would
  // add a line.
  if (refused_logged[rack]) return;
  refused_logged[rack] = 1;
  Log_printf("Condenser %d: cut-in/cut-out has no set points for this control sensor\n", rack);
}

void Stage_status_after(int before) {
  int now = refr_state.cond_fan_stager[rack].stages_on;
  condenser_state.pending_cond_status = now < before   ? COND_DECREASING
                                        : now > before ? COND_INCREASING
                                                       : COND_MAINTAINING;
}

}  // namespace

void Set_fan_stage(int s) {
  condenser_state.fan_stage = static_cast<uint8_t>(s);
  dims[DK_FN] = s;
}

bool Cond_alarm_override() { return Alarm_override_running(); }

bool Condenser_control_pressure(float* p) {
  return Analog_in(p, Cv(rfcd_cntl_sensor_type) == SENSOR_DLEG_PSI ? rfcd_dleg_psi : rfcd_dsch_psi);
}

bool Condenser_high_pressure_elapsed(float p) {
  uint16_t* t = &refr_cd.rack[rack].t[CD_RK_HIGH_PRESSURE];
  if (p < High_pressure_sp()) {
    Stop_timer16(t);
    return false;
  }
  // Exactly at the set point the countdown is neither stopped nor tested. With 300, a reading of
  // 299 resets it, 300 leaves it alone and 301 lets it run out.
  if (p == High_pressure_sp()) return false;
  return Timer16_expired(t, static_cast<uint16_t>(Cv(rfcd_high_press_delay)));
}

// Needs both monitoring and shutdown enabled. An input that does not read, or a first group index
// outside 1..5, counts as no phase loss.
bool Condenser_phase_loss() {
  if (!Db_getval(refr_mntr_phloss_enabl, rack) || !Db_getval(refr_shut_on_phloss_enabl, rack))
    return false;
  int v = 0;
  if (Db_getval(refr_phloss_by_suction, rack)) {
    int g = Db_getval(refr_sctn_grp_index, rack, 1);
    uint8_t b = 0;
    if (g < 1 || g > 5 || Db_cgetb(&b, digi_current_value, rfsg_phloss, g) == 0) return false;
    v = b;
  } else if (!Digital_in(&v, rfrk_phloss)) {
    return false;
  }
  return v != 0;
}

bool Condenser_outside_temp(float* t) {
  // A failed reading of the rack's own sensor is not replaced by the common one.
  if (Cv(rfcd_use_unique_outside_temp)) return Analog_in(t, rfcd_unique_outside_temp);
  return Analog_in(t, glob_outside_air_temp);
}

// Hot gas is tested first, and the offsets are never added together. The flag temperature selects
// the variant of the offset that suits the caller's target.
float Condenser_target_offset(bool temperature, float outside) {
  if (Cv(rfcd_enable_hotgas_target) && Digital_state(rfct_defr_mast_hot_gas_vlv))
    return temperature ? Cf(rfcd_hotgas_target_offset_t) : Cf(rfcd_hotgas_target_offset);
  uint8_t b = 0;
  if (Cv(rfcd_enable_htrclm_target) && Db_cgetb(&b, digi_current_value, rfhr_outp, rack, 1) &&
      b != 0) {
    // Reclaim gives no offset once it is warmer outside than the lock: lock 70 and outside 75
    // return 0.
    if (Cf(rfcd_htrclm_offset_amb_lock) < outside) return 0.0f;
    return temperature ? Cf(rfcd_htrclm_target_offset_t) : Cf(rfcd_htrclm_target_offset);
  }
  return 0.0f;
}

// Converts the pressure zone into a temperature width at the target, then divides by 1.8 to get
// Celsius degrees as the stager uses: a rise from 90 to 93.6 gives a band of 2.
float Condenser_band_from_psi(float target) {
  int r = Db_getval(refr_refrigerant, rack);
  return (Sat_temp_from_psig(r, Sat_psig_from_temp(r, target) + Cf(rfcd_neutral_zone_psi)) -
          target) /
         1.8f;
}

// Finds the control value and target for the chosen sensor. Method 1 only fills the cut-in and
// cut-out points and returns; the others load the rack's neutral-zone stager and step it once.
void Condenser_fan_demand() {
  nz_stager& st = refr_state.cond_fan_stager[rack];
  const int n = condenser_state.number_of_fan_stages;
  const int method = Cv(rfcd_cntl_mthd);
  const int refrigerant = Db_getval(refr_refrigerant, rack);
  st.enabled = 1;
  condenser_state.cond_ctrl_valid = true;
  condenser_state.cond_cutinout_refused = false;
  // Points of one rack never serve another.
  std::memset(condenser_state.cond_fan_cutin, 0, sizeof condenser_state.cond_fan_cutin);
  std::memset(condenser_state.cond_fan_cutout, 0, sizeof condenser_state.cond_fan_cutout);

  float outside = 0.0f;
  const bool outside_ok = Condenser_outside_temp(&outside);
  float value = 0.0f, target = 0.0f;
  // Does not end the calculation: the stager is still stepped, but disabled, and cut-in/cut-out
  // positions switch nothing.
  auto failed = [&st]() {
    st.enabled = 0;
    condenser_state.cond_ctrl_valid = false;
  };
  switch (Cv(rfcd_cntl_sensor_type)) {
    case SENSOR_SAT_TEMP:
    case SENSOR_AVG_TEMP: {
      // Without an outside reading the minimum saturation set point stands in for the ambient
      // temperature.
      float t = outside_ok ? outside : Cf(rfcd_min_sat_temp_sp);
      if (Cv(rfcd_avg_cond_compare) == 1) {
        float rh = 0.0f;
        if (!Analog_in(&rh, hvdh_outside_humidity)) failed();
        float wet = Calc_wetbulb(t, rh);
        Cputf(wet, rfcd_wetbulb_temp);
        target = wet + Cf(rfcd_design_temp_diffl_sp);
      } else {
        target = t + Cf(rfcd_design_temp_diffl_sp);
      }
      float offset = Condenser_target_offset(true, t);
      // The offset shifts both limits and not the target itself. With limits 70 to 100 and offset
      // 5, a target of 95 stays, while 72 is raised to 75.
      if (target < Cf(rfcd_min_sat_temp_sp) + offset) target = Cf(rfcd_min_sat_temp_sp) + offset;
      if (target > Cf(rfcd_max_sat_temp_sp) + offset) target = Cf(rfcd_max_sat_temp_sp) + offset;
      if (Cv(rfcd_cntl_sensor_type) == SENSOR_SAT_TEMP) {
        float p = 0.0f;
        if (!Analog_in(&p, rfcd_dleg_psi)) failed();
        value = Sat_temp_from_psig(refrigerant, p);
      } else if (!Average_condensing(&value)) {
        failed();
      }
      Cputf(value, rfcd_sat_cond_temp);
      Cputf(target, rfcd_target_temp);
      if (method == 1) {
        if (Cv(rfcd_fan_style) == 2) {
          // Two stages are derived from the target. With target 90, deadband 4 and difference 10,
          // stage 1 cuts in at 92 and out at 88, stage 2 in at 102 and out at 98.
          float d = Cf(rfcd_stage_deadband), D = Cf(rfcd_staging_diff);
          condenser_state.cond_fan_cutin[1] = target + d / 2;
          condenser_state.cond_fan_cutout[1] = target - d / 2;
          condenser_state.cond_fan_cutin[2] = target + D + d / 2;
          condenser_state.cond_fan_cutout[2] = target + D - d / 2;
        } else {
          condenser_state.cond_cutinout_refused = true;
          Log_refused();
        }
      }
      break;
    }
    case SENSOR_DSCH_PSI: {
      float offset = Condenser_target_offset(false, outside);
      float p = 0.0f;
      bool ok = Analog_in(&p, rfcd_dsch_psi);
      if (!ok) failed();
      // Method 1 compares pressures directly. Otherwise value and target both become saturation
      // temperatures, with the offset added to the pressure before conversion.
      if (method == 1) {
        value = p;
        Stage_points(n, rfcd_fan_ci_sp, rfcd_fan_co_sp, offset);
      } else {
        value = Sat_temp_from_psig(refrigerant, p);
        target = Sat_temp_from_psig(refrigerant, Cf(rfcd_target_dsch_psi_sp) + offset);
      }
      break;
    }
    case SENSOR_DLEG_PSI: {
      float offset = Condenser_target_offset(false, outside);
      if (!Analog_in(&value, rfcd_dleg_psi)) failed();
      target = Cf(rfcd_target_dsch_psi_sp) + offset;
      if (method == 1) Stage_points(n, rfcd_fan_ci_sp, rfcd_fan_co_sp, offset);
      break;
    }
    default: {
      float offset = Condenser_target_offset(true, outside);
      if (!Analog_in(&value, rfcd_dleg_temp)) failed();
      target = Cf(rfcd_target_temp) + offset;
      if (method == 1) Stage_points(n, rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg, offset);
      break;
    }
  }
  condenser_state.cond_ctrl_value = value;
  if (method == 1) return;

  condenser_state.cond_target_value = target;
  condenser_state.target_mode = static_cast<uint8_t>(Cv(rfcd_target_mode));
  if (condenser_state.target_mode == 2 && outside_ok) {
    // Hysteresis around the ramp point: with 40 and a range of 3, mode 3 starts below 37 and ends
    // above 43. The decision needs the previous pass's st.mode, so it must precede the assignment
    // below.
    float b = Cf(rfcd_ramp_stages_below), rng = Cf(rfcd_ramp_stages_below_rng);
    if (outside < b - rng) condenser_state.target_mode = 3;
    else if (st.mode == 3) condenser_state.target_mode = outside > b + rng ? 2 : 3;
  }
  // The stager works in Celsius: a value of 95 becomes 35.
  st.input = (value - 32.0f) * 5.0f / 9.0f;
  st.set_point = (target - 32.0f) * 5.0f / 9.0f;
  st.mode = condenser_state.target_mode;
  st.max_stages = static_cast<uint8_t>(n);
  st.gain = Cf(rfcd_pid_kp);
  st.output_exponent = Cf(rfcd_pid_outexp);
  st.output_min = Cf(rfcd_min_speed);
  st.output_max = Cf(rfcd_max_speed);
  st.step_increment = static_cast<uint8_t>(Db_getval(syst_cond_algo_interval));
  st.band = Condenser_band_from_psi(target);
  st.plus_factor = Cf(rfcd_plus_mult);
  st.minus_factor = Cf(rfcd_minus_mult);
  st.stage_up_delay = static_cast<uint16_t>(Cv(rfcd_plus_zone_secs));
  st.stage_down_delay = static_cast<uint16_t>(Cv(rfcd_minus_zone_secs));
  st.plus_delay_factor = Cf(rfcd_plus_secs_mult);
  st.minus_delay_factor = Cf(rfcd_minus_secs_mult);

  const int inverter = Cv(rfcd_inv_cntl_type);
  if (inverter != 0) {
    Condenser_inverter_control();
    int s = Cv(rfcd_inv_status);
    // Relies on the three bypass states being consecutive in the enumeration. In bypass the speed
    // cannot be varied, so the output is pinned at 100.
    if (s >= CINV_BYPASS_FAULT && s <= CINV_BYPASS_PRESSURE) {
      st.output_min = st.output_max = 100.0f;
      st.mode = 2;
    }
  } else if (Cv(rfcd_target_mode) != 1) {
    st.output_min = st.output_max = 100.0f;
    st.mode = 2;
  }
  // Taken before the step, which may change stages_on; the difference decides the reported status.
  int before = st.stages_on;
  Nz_stager_step(&st);
  Stage_status_after(before);
  float speed = st.stages_on > 0 ? st.output : 0.0f;
  // Type 1 has its speed written to an analog output as well, while type 2 only gets the stored
  // percentage.
  if (inverter == 1) Analog_out(speed, rfcd_inv);
  if (inverter == 1 || inverter == 2) Cputf(speed, rfcd_inv_pct);
}

// Decides one position in rising priority: staging, then high pressure, then phase loss, and
// finally the split, which acts after the fan has been switched. Override status 2 skips staging
// and high pressure but not phase loss.
void Condenser_fan_stage() {
  const int k = condenser_state.normFanStage;
  // Reloaded from the database, so a change reported by an earlier position, or high pressure from
  // the previous pass, carries over. It precedes Condenser_fan_demand because that may set a newer
  // status.
  condenser_state.pending_cond_status = static_cast<uint8_t>(Cv(rfcd_algo_status));
  if (k == 1) {
    Condenser_fan_demand();
    condenser_state.stage_pressure_ok = Condenser_control_pressure(&condenser_state.stage_pressure);
    condenser_state.stage_phase_loss = Condenser_phase_loss();
  }
  enum { NONE, ON, OFF } action = NONE;
  const bool was_on = Fan_output_on();
  const int override_status = Fan_override();

  if (override_status == 2) {
    Cput(was_on ? FAN_MANUAL_ON : FAN_MANUAL_OFF, rfcd_fan_status);
  } else {
    bool forced = false;
    const float p = condenser_state.stage_pressure;
    if (condenser_state.stage_pressure_ok) {
      // Once high pressure is active the countdown is no longer consulted; only a pressure below
      // the set point ends it.
      bool check = condenser_state.pending_cond_status == COND_HIGH_PRESSURE ||
                   Condenser_high_pressure_elapsed(p);
      if (check) {
        if (p < High_pressure_sp()) {
          condenser_state.pending_cond_status = COND_MAINTAINING;
          Stop_timer16(&refr_cd.rack[rack].t[CD_RK_HIGH_PRESSURE]);
        } else {
          // No action is chosen here: Condenser_fan_inverter sees the stored status and turns the
          // fan on.
          forced = true;
          condenser_state.pending_cond_status = COND_HIGH_PRESSURE;
          Cputf(Cf(rfcd_max_speed), rfcd_inv_pct);
          if (Inverter() == 1) Analog_out(Cf(rfcd_max_speed), rfcd_inv);
        }
      }
    }
    if (!forced && Method() == 2) {
      int on = refr_state.cond_fan_stager[rack].stages_on;
      // With two stages demanded, positions 1 and 2 are on and 3 is off.
      action = on > 0 && on >= k ? ON : OFF;
    } else if (!forced) {
      // Only position 1 resets the status, otherwise later positions would erase an increase or
      // decrease reported before them.
      if (k == 1) condenser_state.pending_cond_status = COND_MAINTAINING;
      // Timers and delays belong to the logical position, so the dimension is moved to k for the
      // two reads and then restored to the physical stage.
      uint16_t* pre = &refr_cd.rack[rack].fan[k - 1][0];
      uint16_t* post = &refr_cd.rack[rack].fan[k - 1][1];
      int saved = dims[DK_FN];
      dims[DK_FN] = k;
      uint16_t pre_delay = static_cast<uint16_t>(Cv(rfcd_air_fan_predelay_interval));
      uint16_t post_delay = static_cast<uint16_t>(Cv(rfcd_air_fan_postdelay_intrval));
      dims[DK_FN] = saved;
      // Without a read control value or without set points nothing switches.
      if (condenser_state.cond_ctrl_valid && !condenser_state.cond_cutinout_refused) {
        // With cut-in 92 and cut-out 88, a value of 93 runs the pre-delay and 87 the post-delay.
        // At 90 both are stopped and the fan keeps its state.
        if (condenser_state.cond_ctrl_value > condenser_state.cond_fan_cutin[k]) {
          if (Timer16_expired(pre, pre_delay)) {
            action = ON;
            if (!was_on) condenser_state.pending_cond_status = COND_INCREASING;
          }
        } else {
          Stop_timer16(pre);
          if (condenser_state.cond_ctrl_value < condenser_state.cond_fan_cutout[k]) {
            if (Timer16_expired(post, post_delay)) {
              action = OFF;
              if (was_on) condenser_state.pending_cond_status = COND_DECREASING;
            }
          } else {
            Stop_timer16(post);
          }
        }
      }
    }
  }
  // Checked last so that it overrules every decision above, manual override included.
  if (condenser_state.stage_phase_loss) {
    condenser_state.pending_cond_status = COND_SHUT_PHASE;
    action = OFF;
  }
  // Must be stored before Condenser_fan_inverter and the next position, as both read it back.
  Cput(condenser_state.pending_cond_status, rfcd_algo_status);
  if (action == ON) Condenser_fan_on();
  else if (action == OFF) Condenser_fan_off();

  const int s = condenser_state.fan_stage;
  // Runs after the on/off action so the split has the last word in the same pass, but only on a
  // fan without an override.
  if (Fan_output_on() && override_status == 0 && Split_drops_stage(s) && Split_is_active()) {
    Cput(FAN_OFF_SPLIT, rfcd_fan_status);
    Fan_out(0);
    // A dropped lead hands the role to the next stage, wrapping round: with 4 stages, stage 4
    // passes it to 1.
    if (Cv(rfcd_auto_rotate) && s == refr_state.lead_cond_fan[rack])
      refr_state.lead_cond_fan[rack] =
          static_cast<uint8_t>(s >= condenser_state.number_of_fan_stages ? 1 : s + 1);
  }
}

// The pass that switches the fan on does not look at its proof; checking starts with the next pass
// that finds the output on.
void Condenser_fan_on() {
  const int s = condenser_state.fan_stage;
  if (!Fan_output_on()) {
    Cput(FAN_ON, rfcd_fan_status);
    Fan_out(1);
    return;
  }
  Fan_out(1);
  const bool split = Split_is_active();
  const bool quiet = Cond_alarm_override();
  // At 25 percent or less the drive may turn the fan too slowly to prove, so proofs are
  // disregarded.
  const bool inverter_low = Inverter() != 0 && Cf(rfcd_inv_pct) <= 25.0f;
  // A proof reading counts when it reads and the drive runs fast enough.
  auto counted = [inverter_low](int f, int* v) { return Fan_proof(f, v) && !inverter_low; };
  const bool paired = Paired() != 0;
  const int monitor = Monitor();
  if (!paired || monitor == 1) {
    int v = 0;
    if (!counted(s, &v)) {
      Cput(split ? FAN_ON_SPLIT : FAN_ON, rfcd_fan_status);
    } else if (v == 0) {
      // Under a split a missing proof raises no alarm and leaves the status unchanged.
      if (split) return;
      Cput(FAN_ON_NO_RESPONSE, rfcd_fan_status);
      if (!quiet) Fan_alarm(s, 0);
    } else {
      Cput(split ? FAN_ON_SPLIT : FAN_ON, rfcd_fan_status);
      Fan_alarm(s, 1);
    }
    return;
  }
  // Paired fans with any other monitor setting are not supervised, and their status is left alone.
  if (monitor != 0) return;
  const int f[2] = {2 * s - 1, 2 * s};
  int v[2] = {1, 1};
  for (int i = 0; i < 2; i++)
    if (!counted(f[i], &v[i])) v[i] = 1;
  // Both fans must lack proof before the stage shows no response. When just one does, the stage
  // still counts as on and only that fan is alarmed.
  if (v[0] == 0 && v[1] == 0) {
    if (split) return;
    Cput(FAN_ON_NO_RESPONSE, rfcd_fan_status);
    if (!quiet) {
      Fan_alarm(f[0], 0);
      Fan_alarm(f[1], 0);
    }
    return;
  }
  Cput(split ? FAN_ON_SPLIT : FAN_ON, rfcd_fan_status);
  for (int i = 0; i < 2; i++)
    if (v[i] == 0 && !split && !quiet) Fan_alarm(f[i], 0);
  for (int i = 0; i < 2; i++)
    if (v[i] != 0) Fan_alarm(f[i], 1);
}

void Condenser_fan_off() {
  const int s = condenser_state.fan_stage;
  if (Fan_output_on()) {
    Cput(FAN_OFF, rfcd_fan_status);
    Fan_out(0);
    // Switching off withdraws the failure alarm, since a stopped fan is not expected to prove.
    Fan_alarm(s, 1);
    return;
  }
  Fan_out(0);
  const bool paired = Paired() != 0;
  const int monitor = Monitor();
  int v = 0;
  bool on = false;
  if (!paired || monitor == 1) {
    // On a fan already off, a proof that is still present means it did not respond. An unread
    // proof counts as stopped.
    on = Fan_proof(s, &v) && v != 0;
  } else if (monitor == 0) {
    on = (Fan_proof(2 * s - 1, &v) && v != 0) || (Fan_proof(2 * s, &v) && v != 0);
  } else {
    return;
  }
  Cput(on ? FAN_OFF_NO_RESPONSE : FAN_OFF, rfcd_fan_status);
}

void Condenser_fan_inverter() {
  // Carries out the high-pressure forcing decided in Condenser_fan_stage; a fan with an override
  // is left alone.
  if (Cv(rfcd_algo_status) == COND_HIGH_PRESSURE && Fan_override() == 0) {
    Cput(FAN_ON, rfcd_fan_status);
    Fan_out(1);
  }
  const int inverter = Inverter();
  if (inverter != 0) {
    // The drive normally follows position 1, and moves to position 2 when the status of entry 1
    // shows that the split dropped it.
    int position = Db_getval(rfcd_fan_status, rack, 1) == FAN_OFF_SPLIT ? 2 : 1;
    if (condenser_state.normFanStage == position) {
      // In bypass or while resetting, the drive is reported running at maximum speed whatever the
      // fan output shows.
      if (Cv(rfcd_inv_bypass_stat) != 0 || Cv(rfcd_inv_status) == CINV_RESETTING) {
        Cput(1, rfcd_inv_run_stat);
        Cputf(Cf(rfcd_max_speed), rfcd_inv_pct);
        if (inverter == 1) Analog_out(Cf(rfcd_max_speed), rfcd_inv);
      } else if (Fan_output_on()) {
        Cput(1, rfcd_inv_run_stat);
        Cput(CINV_OK, rfcd_inv_status);
      } else {
        Cput(0, rfcd_inv_run_stat);
        Cput(CINV_OFF, rfcd_inv_status);
        Cputf(0.0f, rfcd_inv_pct);
        if (inverter == 1) Analog_out(0.0f, rfcd_inv);
      }
    }
  }
  if (Inverter_run_configured()) Digital_out(Cv(rfcd_inv_run_stat), rfcd_inv_run);
}

// Controls one rack for one pass. The split is settled first because the stage decisions depend on
// it, and fan style 2 is handed over before the read cache is opened.
void Air_condenser_control() {
  const int r = rack;
  const int n = Stages();
  condenser_state.number_of_fan_stages = static_cast<uint8_t>(n);
  Split_condenser_control();
  if (Cv(rfcd_fan_style) == 2) {
    Evap_condenser_control();
    return;
  }
  Rack_reads_begin();
  const bool rotate = Cv(rfcd_auto_rotate) != 0;
  // Counts the passes within the first 5 seconds of the day. Only a count of 1 rotates, so several
  // passes in that window move the lead once.
  if (rotate && Db_getval(syst_current_day_sec) < 5) condenser_state.cond_daily_rotation[r]++;
  else condenser_state.cond_daily_rotation[r] = 0;
  // Repairs a lead left out of range, for instance after the number of fans was reduced.
  if (refr_state.lead_cond_fan[r] < 1 || refr_state.lead_cond_fan[r] > n)
    refr_state.lead_cond_fan[r] = 1;

  for (int k = 1; k <= n; k++) {
    // With 4 stages and lead 3, positions 1 to 4 map to stages 3, 4, 1 and 2.
    int s = k + refr_state.lead_cond_fan[r] - 1;
    if (s > n) s -= n;
    condenser_state.normFanStage = static_cast<uint8_t>(k);
    Set_fan_stage(s);
    Condenser_fan_stage();
    Condenser_fan_inverter();
  }

  bool any_on = false;
  for (int s = 1; s <= n; s++) {
    Set_fan_stage(s);
    any_on = any_on || Fan_output_on();
  }
  // Satisfied means that nothing is changing and no fan runs, so it can be judged only after all
  // positions are done.
  if (Cv(rfcd_algo_status) == COND_MAINTAINING && !any_on) {
    Cput(COND_SATISFIED, rfcd_algo_status);
    // Counts consecutive satisfied passes; the lead rotates on the first of them only.
    if (rotate && n > 1) condenser_state.cond_satisfied_rotation[r]++;
    else condenser_state.cond_satisfied_rotation[r] = 0;
  } else {
    condenser_state.cond_satisfied_rotation[r] = 0;
  }
  // The two causes share one step, so the lead moves by one even if both apply in the same pass.
  if ((condenser_state.cond_daily_rotation[r] == 1 ||
       condenser_state.cond_satisfied_rotation[r] == 1) &&
      n > 0) {
    int old = refr_state.lead_cond_fan[r];
    refr_state.lead_cond_fan[r] = static_cast<uint8_t>(old >= n ? 1 : old + 1);
    // A daily rotation may find the old lead running, so it is switched off. After a satisfied
    // pass all fans are off already.
    if (condenser_state.cond_satisfied_rotation[r] != 1) {
      Set_fan_stage(old);
      Condenser_fan_off();
    }
  }
  // Closed before the spray control, so that reads after the fan pass go to the database again.
  seen.active = false;
  Condenser_spray_control();
}

// Forgetting the logged marks lets a refusal be reported once more after a restart, and zeroed
// counters let the next daily or satisfied pass rotate the lead.
void Condenser_state_reset() {
  std::memset(refused_logged, 0, sizeof refused_logged);
  std::memset(condenser_state.cond_daily_rotation, 0, sizeof condenser_state.cond_daily_rotation);
  std::memset(condenser_state.cond_satisfied_rotation, 0,
              sizeof condenser_state.cond_satisfied_rotation);
  std::memset(condenser_state.no_water_flow_alarm, 0, sizeof condenser_state.no_water_flow_alarm);
  condenser_state.last_valid_ambient = 0.0f;
}
