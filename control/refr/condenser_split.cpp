// Split condensers (part of the coil taken out of service when it is cold or
// the head pressure is low), the bleed valve, and the subcooling spray valve.
#include <cmath>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/base/refrigerant.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_walk.h"
#include "slib/util.h"

namespace {

// SPLIT_TWO_VALVES_THREE gets three split levels out of two valves; the other methods give each
// valve its own on and off decision.
enum : int { SPLIT_ONE_VALVE, SPLIT_TWO_VALVES, SPLIT_TWO_VALVES_THREE, SPLIT_THREE_VALVES };

int Multi_state(int32_t map, int k) {
  return At_dim(DK_SPLIT, k, [map] { return Digital_state(map); });
}

int Multi_override(int32_t map, int k) {
  return At_dim(DK_SPLIT, k, [map] { return Digital_override(map); });
}

// With unless_overridden false the value is written even to a point that is overridden.
void Multi_out(int v, int32_t map, int k, bool unless_overridden) {
  At_dim(DK_SPLIT, k, [=] {
    if (!unless_overridden || Digital_override(map) == 0) Digital_out(v, map);
    return 0;
  });
}

float Multi_setting(int32_t pnum, int k) {
  return At_dim(DK_SPLIT, k, [pnum] { return Cf(pnum); });
}

bool Reclaim_on() {
  uint8_t b = 0;
  return Db_cgetb(&b, digi_current_value, rfhr_outp, rack, 1) != 0 && b != 0;
}

// Whether compressor c of group g runs, by its proof type.
bool Compressor_running(int g, int c) {
  uint8_t b = 0;
  float ct = 0.0f;
  // Type 1 trusts the proof input, type 2 wants the current above the trigger level, and other
  // types fall back on the output itself. A point that cannot be read counts as not running.
  switch (Db_getval(rfcp_proof_type, g, c)) {
    case 1: return Db_cgetb(&b, digi_current_value, rfcp_inp, g, c) != 0 && b != 0;
    case 2:
      return Db_cgetf(&ct, anlg_current_value, rfcp_ct, g, c) != 0 &&
             ct > Db_getfval(syst_low_ct_trig_level);
    default: return Db_cgetb(&b, digi_current_value, rfcp_outp, g, c) != 0 && b != 0;
  }
}

// Any compressor of any group of the current rack running.
bool Rack_compressor_running() {
  const int r = rack;
  int n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  if (n > 5) n = 5;
  for (int pos = 1; pos <= n; pos++) {
    int g = Db_getval(refr_sctn_grp_index, r, pos);
    // Group numbers outside 1 to 5 are skipped, so a gap in the rack's list does not end the
    // search.
    if (g < 1 || g > 5) continue;
    int comps = Db_getval(rfcp_num_of_comp, g);
    if (comps > 9) comps = 9;
    for (int c = 1; c <= comps; c++)
      if (Compressor_running(g, c)) return true;
  }
  return false;
}

// Hundredths, so that values stored in tenths compare exactly with
// thresholds of half a tenth.
long Hundredths(float v) { return std::lround(static_cast<double>(v) * 100.0); }

}  // namespace

// Judged by the valve states rather than by the sensor, so an overridden valve counts too. The
// three-level method goes by its stored level 1 flag instead.
bool Split_is_active() {
  if (!Cv(rfcd_air_split_valve_enabl)) return false;
  switch (Cv(rfcd_split_method)) {
    case SPLIT_ONE_VALVE: return Digital_state(rfcd_split_vlv) != 0;
    case SPLIT_TWO_VALVES:
      return Multi_state(rfcd_split_vlv_multi, 1) || Multi_state(rfcd_split_vlv_multi, 2);
    case SPLIT_THREE_VALVES:
      return Multi_state(rfcd_split_vlv_multi, 1) || Multi_state(rfcd_split_vlv_multi, 2) ||
             Multi_state(rfcd_split_vlv_multi, 3);
    case SPLIT_TWO_VALVES_THREE: return refr_state.state_2valve_3split[rack][1] != 0;
    default: return false;
  }
}

bool Split_drops_stage(int s) {
  if (Cv(rfcd_air_paired_fans) != 0 || !Cv(rfcd_air_split_valve_enabl)) return false;
  int drop = Cv(rfcd_air_split_drop_fans);
  // Setting 1 drops the odd stages and 2 the even ones: with 1, stage 3 is dropped and stage 4
  // stays.
  return (drop == 1 && s % 2 == 1) || (drop == 2 && s % 2 == 0);
}

// Works on the stage last chosen with Set_fan_stage. A stage that is off because the split dropped
// it does not count as controlled off, so it does not hold back the spray.
bool Fan_stage_controlled_off() {
  if (Digital_state(rfcd_fan_outp) != 0) return false;
  return !(Split_drops_stage(condenser_state.fan_stage) && Split_is_active());
}

// Starts from the present valve states, lets the pressure override act, then moves the split by
// discharge pressure or outside temperature. Between the on and off thresholds the state found at
// the start is kept.
void Split_condenser_control() {
  if (!Cv(rfcd_air_split_valve_enabl)) return;
  const int r = rack;
  const int method = Cv(rfcd_split_method);
  const int n = method == SPLIT_THREE_VALVES ? 3 : 2;
  bool present = false;
  if (method == SPLIT_ONE_VALVE) present = Digital_state(rfcd_split_vlv) != 0;
  else
    for (int k = 1; k <= n; k++) present = present || Multi_state(rfcd_split_vlv_multi, k);

  float p = 0.0f;
  if (Cv(rfcd_air_split_psi_ovrd_enabl) && Condenser_control_pressure(&p)) {
    // The override latches between two set points. With a cut-out of 250 and a cut-in of 220, 251
    // takes an active split out, 230 keeps it out and 220 releases it. Losing the pressure reading
    // also clears the latch.
    if (present && p > Cf(rfcd_air_split_co_sp)) {
      present = false;
      refr_state.split_override_flag[r] = 1;
    } else if (refr_state.split_override_flag[r] && p <= Cf(rfcd_air_split_ci_sp)) {
      refr_state.split_override_flag[r] = 0;
    }
  } else {
    refr_state.split_override_flag[r] = 0;
  }

  const bool discharge = Cv(rfcd_split_sensor) == 1;
  float x = 0.0f, d = 0.0f;
  // Stays true for the outside temperature, since a missing reading or one outside -30 to 130 is
  // replaced by the last valid one. Discharge pressure has no such substitute, and when it fails
  // the split states are held.
  bool have_x = true;
  if (discharge) {
    have_x = Analog_in(&x, rfcd_dsch_psi);
    d = Cf(rfcd_split_psi_deadband);
  } else {
    if (!Condenser_outside_temp(&x) || x < -30.0f || x > 130.0f)
      x = condenser_state.last_valid_ambient;
    else condenser_state.last_valid_ambient = x;
    d = Cf(rfcd_air_split_amb_diffl_sp);
  }

  if (method == SPLIT_ONE_VALVE) {
    if (!refr_state.split_override_flag[r] && have_x) {
      float sp = discharge ? Cf(rfcd_split_psi) : Cf(rfcd_air_split_on_amb_temp_sp);
      // Here the whole deadband lies above the set point: with 40 and a band of 5 the split comes
      // in at 40, holds at 43 and goes out above 45.
      if (x <= sp) present = true;
      else if (x > sp + d) present = false;
      // Reclaim brings the split in whatever the sensor says, but not while the pressure override
      // is latched.
      if (Cv(rfcd_air_htrm_split_enabl) && Reclaim_on()) present = true;
    }
    // Under the high-pressure override the split is written out of service.
    if (Digital_override(rfcd_split_vlv) == 0) Digital_out(present, rfcd_split_vlv);
    if (Digital_override(rfcd_split_fan) == 0) Digital_out(present, rfcd_split_fan);
  } else if (refr_state.split_override_flag[r]) {
    // High pressure wins over point overrides here: the valves and split fans are written off
    // regardless.
    for (int k = 1; k <= n; k++) {
      Multi_out(0, rfcd_split_vlv_multi, k, false);
      Multi_out(0, rfcd_split_fan_multi, k, false);
    }
    return;
  } else if (method == SPLIT_TWO_VALVES || method == SPLIT_THREE_VALVES) {
    for (int k = 1; k <= n; k++) {
      float sp = Multi_setting(discharge ? rfcd_multi_split_psi : rfcd_multi_split_temp, k);
      int state = Multi_state(rfcd_split_vlv_multi, k);
      // The band is centred on the set point: with 40 and a band of 4 a valve comes in at 38 or
      // below and goes out above 42.
      if (have_x && x <= sp - d / 2) state = 1;
      else if (have_x && x > sp + d / 2) state = 0;
      if (Multi_override(rfcd_split_vlv_multi, k) == 0)
        Multi_out(state, rfcd_split_vlv_multi, k, 1);
      if (Multi_override(rfcd_split_fan_multi, k) == 0)
        Multi_out(state, rfcd_split_fan_multi, k, 1);
    }
  } else if (method == SPLIT_TWO_VALVES_THREE) {
    // The level flags live in refr_state, so a level inside its band keeps its state from the pass
    // before.
    uint8_t* st = refr_state.state_2valve_3split[r];
    for (int k = 1; k <= 3; k++) {
      float sp = Multi_setting(discharge ? rfcd_multi_split_psi : rfcd_multi_split_temp, k);
      if (!have_x) continue;
      if (x <= sp - d / 2) st[k] = 1;
      else if (x > sp + d / 2) st[k] = 0;
    }
    int v1 = 0, v2 = 0;
    // The highest active level decides: 3 opens both valves, 2 valve 2 alone, 1 valve 1 alone.
    // With set points 50, 40 and 30, a band of 4 and a reading of 37, levels 1 and 2 are on and
    // valve 2 opens.
    if (st[3]) v1 = v2 = 1;
    else if (st[2]) v2 = 1;
    else if (st[1]) v1 = 1;
    Multi_out(v1, rfcd_split_vlv_multi, 1, false);
    Multi_out(v1, rfcd_split_fan_multi, 1, false);
    Multi_out(v2, rfcd_split_vlv_multi, 2, false);
    Multi_out(v2, rfcd_split_fan_multi, 2, false);
  }

  // Has to follow the valve writes, because Split_is_active goes by the valve states.
  if (Cv(rfcd_enable_bleed_split))
    Digital_out(Split_is_active() && Rack_compressor_running() ? 1 : 0, rfcd_bleed_valve);
}

void Condenser_spray_control() {
  if (!Cv(rfcd_enable_zoraviruriz)) return;
  const int type = Cv(rfcd_cntl_sensor_type);
  const int spr_sensor = Cv(rfcd_spr_sensor_type);
  float p = 0.0f, dleg = 0.0f;
  // Without both the pressure and the drop leg temperature no subcooling can be worked out, and
  // the pass leaves the valves as they are.
  if (!Analog_in(&p, type == 4 || spr_sensor == 1 ? rfcd_dleg_psi : rfcd_dsch_psi)) return;
  if (!Analog_in(&dleg, rfcd_dleg_temp)) return;

  float adjusted = p;
  if (spr_sensor == 0) {
    // Takes off half a unit of pressure for each unit of elevation: an offset of 20 lowers the
    // reading by 10. The floor of 0 keeps a negative pressure out of the saturation lookup.
    adjusted -= 0.5f * static_cast<float>(Cv(rfcd_elevation_offset));
    if (adjusted < 0.0f) adjusted = 0.0f;
  }
  const int refrigerant = Db_getval(refr_refrigerant, rack);
  const float sat = Sat_temp_from_psig(refrigerant, adjusted);
  // A saturation temperature of 95 with a drop leg at 85 gives 10 degrees of subcooling; a warmer
  // drop leg counts as 0.
  float sub = sat - dleg;
  if (sub < 0.0f) sub = 0.0f;
  Cputf(sub, rfcd_subcool_temp);
  sub = Cf(rfcd_subcool_temp);  // as stored
  if (!Cond_alarm_override()) Check_alarm(alm_type::LOW_SUBCOOLING, rack, 0, 0, sub);

  uint16_t* bleed = &refr_cd.rack[rack].t[CD_RK_BLEED];
  const bool bleed_enabled = Cv(rfcd_enable_bleed) != 0;
  bool all_running = true;
  // Fan_stage_controlled_off works on the selected stage, so the loop has to move the selection.
  // It is put back afterwards, also when the loop stops early at a stage that is off.
  const int saved_stage = condenser_state.fan_stage;
  for (int s = 1; s <= condenser_state.number_of_fan_stages && all_running; s++) {
    Set_fan_stage(s);
    all_running = !Fan_stage_controlled_off();
  }
  Set_fan_stage(saved_stage);
  // Spray needs the whole fan capacity in use first, and enough saturation temperature and
  // subcooling. Stopping the bleed timer keeps an earlier spray period from counting towards the
  // next bleed delay.
  if (!all_running || sat < Cf(rfcd_min_sat_temp) || sub < Cf(rfcd_min_subcool)) {
    Digital_out(0, rfcd_spr_valve);
    if (bleed_enabled) {
      Digital_out(0, rfcd_bleed_valve);
      Stop_timer16(bleed);
    }
    return;
  }

  int spray = Digital_state(rfcd_spr_valve);
  const float target = Cf(rfcd_spr_target), half = Cf(rfcd_spr_deadband) / 2;
  // With a target of 10 and a deadband of 0.5 the thresholds are 1025 and 975: a stored 10.3 opens
  // the valve, 9.7 closes it and 10.2 leaves it as it was.
  if (Hundredths(sub) > Hundredths(target + half)) spray = 1;
  else if (Hundredths(sub) < Hundredths(target - half)) spray = 0;

  // A high pressure can open the valve even when subcooling does not call for it. The limit comes
  // from the target under control method 2, otherwise from the cut-in of fan stage 1; sensor types
  // without a matching pressure have no limit.
  if (!spray) {
    bool limited = true;
    float limit = 0.0f;
    const float extra = Cf(rfcd_high_spr_discharge);
    if (Cv(rfcd_cntl_mthd) == 2) {
      if (type == 1 || type == 4) limit = Cf(rfcd_target_dsch_psi_sp) + extra;
      else if (type == 2 || type == 3)
        limit = Sat_psig_from_temp(refrigerant, Cf(rfcd_target_temp)) + extra;
      else limited = false;
    } else if (type == 1 || type == 4) {
      limit = Db_getfval(rfcd_fan_ci_sp, rack, 1) + extra;
    } else {
      limited = false;
    }
    // Compares the reading as measured, without the elevation correction: a base of 200 with an
    // extra of 30 opens the valve above 230.
    if (limited && p > limit) spray = 1;
  }
  Digital_out(spray, rfcd_spr_valve);
  if (!bleed_enabled) return;
  if (spray) {
    // Bleed opens once spray has been on for the delay, so 2 minutes are 120 seconds. Until then
    // the bleed valve is not written.
    if (Timer16_expired(bleed, static_cast<uint16_t>(Cv(rfcd_bleed_delay_mins) * 60)))
      Digital_out(1, rfcd_bleed_valve);
  } else {
    Stop_timer16(bleed);
    Digital_out(0, rfcd_bleed_valve);
  }
}
