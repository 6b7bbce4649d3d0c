// The modulating gas valve of an air handler's aux heat: low fire for a set
// time after lighting, then a PID loop on the supply or the zone temperature.
#include "control/hvac/hvac_stage.h"

namespace {

void Unit_status(int32_t v) { Hput(v, hvac_status); }

// One step of the unit's loop; false when the supply temperature it needs
// is missing or has no target.
bool Loop_step(float T, float t) {
  // The loop block belongs to the unit, and its gains, limits and target are loaded again on each
  // step, so changed settings act at once. Setting 0 controls on the supply temperature, any other
  // value on the zone.
  pid_block& p = Unit_state().gas_pid;
  if (Hv(hvht_ctrl_gas_from) == 0) {
    const float target = Hf(hvht_gas_supply_target);
    // A target of zero counts as not set; the caller then shuts the valve down.
    if (!hvac_state.hvac_run.supply_ok || Tn(target) == 0) return false;
    // The gain is stored times ten: 25 gives 2.5.
    p.p_gain = Hf(hvht_gas_pi_kp) / 10.0f;
    p.integral_time = static_cast<float>(Hv(hvht_gas_pi_tn));
    p.a = hvac_state.hvac_run.supply;
    p.b = target;
  } else {
    p.p_gain = Hf(hvht_gas_pi_kp_zone) / 10.0f;
    p.integral_time = static_cast<float>(Hv(hvht_gas_pi_tn_zone));
    p.a = T;
    p.b = t;
  }
  p.output_min = static_cast<float>(Hv(hvht_gas_valve_min_open));
  p.output_max = static_cast<float>(Hv(hvht_gas_valve_max_open));
  Pid_step(&p, 1);
  Hputf(p.output, hvht_gas_pi_output);
  p.time_stamp = Db_getval(syst_current_on_sec);
  return true;
}

}  // namespace

void Hvac_gas_valve(int32_t* st, int s) {
  const bool sc4 = Hv(hvac_cntl_mthd) == 3;
  // Method 3 goes by the cooling temperature, the other methods by the heating one.
  const bool have_t = sc4 ? hvac_state.hvac_run.cool_ok : hvac_state.hvac_run.heat_ok;
  const float T = sc4 ? hvac_state.hvac_run.cool : hvac_state.hvac_run.heat;
  const float target = Hf(hvht_aux_target);
  if (!have_t || Tn(target) == 0) {
    *st = HS_OFF_VERIFYING;
    return;
  }
  // Setback lowers the target. With a target of 70, a setback of 5 and a deadband of 1, heat
  // starts at 64 or below and ends above 66.
  const float t = target - hvac_state.hvac_heat_sb;
  const int32_t db = Tn(hvac_state.hvac_zone_db);
  const bool allowed = !hvac_state.hvac_dehum_active || Hv(hvdh_aux_heat_dur_dehum_enabl) != 0;
  uint32_t* low_fire = &hvac_timers.unit[hvac_state.hvac_unit].aux[s][HCD_HT_PRE];
  switch (*st) {
    case HS_OFF:
      if (allowed && Tn(T) <= Tn(t) - db) {
        *st = HS_DESIRED;
        Unit_status(US_HEAT_INCREASE);
      }
      break;
    case HS_OFF_VERIFYING:
      *st = HS_OFF;
      // Only stage 1 reports the unit as satisfied, so a higher stage going off does not end the
      // unit's heating status.
      if (s == 1) Unit_status(US_SATISFIED);
      Hputf(0, hvht_gas_pi_output);
      break;
    // The burner waits for a running fan here, and Hvac_gas_outputs leaves the valve alone
    // meanwhile.
    case HS_DESIRED:
      if (!allowed) *st = HS_OFF_VERIFYING;
      else if (Hvac_fan_running()) *st = HS_LOW_FIRE;
      break;
    // Low fire lasts for the set minutes, and losing the fan or the permission to heat ends it
    // early.
    case HS_LOW_FIRE:
      if (!allowed || !Hvac_fan_running()) {
        *st = HS_OFF_VERIFYING;
      } else if (Cd_start_expired(low_fire,
                                  static_cast<uint32_t>(Hv(hvht_gas_valve_low_fire_dur) * 60))) {
        *st = HS_ON;
        Unit_status(US_HEAT_INCREASE);
        Cd_stop(low_fire);
      }
      break;
    case HS_ON:
      if (!allowed) {
        *st = HS_OFF_VERIFYING;
        break;
      }
      if (!Hvac_fan_running()) {
        *st = HS_OFF_VERIFYING;
        Unit_status(US_HEAT_DECREASE);
        break;
      }
      // Skipped while dehumidifying, so that reheat does not overwrite the unit's dehumidification
      // status.
      if (!hvac_state.hvac_dehum_active) Unit_status(US_HEAT_MAINTAIN);
      if (s == 1 && Two_speed_fan())
        Unit_state().fan_speed_sel = static_cast<uint8_t>(Hv(hvht_fan_speed) != 0);
      // The loop is stepped before the temperature is compared, so a run that ends the heat has
      // still updated the output.
      if (!Loop_step(T, t) || Tn(T) > Tn(t) + db) {
        *st = HS_OFF_VERIFYING;
        Unit_status(US_HEAT_DECREASE);
      }
      break;
    default: break;
  }
}

void Hvac_gas_outputs(int32_t st) {
  switch (st) {
    case HS_MANUAL_OFF:
    case HS_MANUAL_ON: {
      const int b = Db_checkbp(hvht_gas_valve_vo, IDX_CTX, hvac_state.hvac_dim);
      // Under a manual status the valve follows the override value of its analog point instead of
      // the loop.
      if (b) Hv_analog_out(Db_getfval(anlg_override_value, IDX_BPINDEX, b), hvht_gas_valve_vo);
      break;
    }
    case HS_ON:
    case HS_ON_VERIFYING:
    case HS_ON_NO_RESPONSE:
    case HS_DEHUMIDIFYING:
    case HS_POST_DELAY:
    case HS_MIN_RUN:
      Hv_analog_out(Hf(hvht_gas_pi_output), hvht_gas_valve_vo);
      Hv_relay(1, hvht_gas_valve);
      break;
    case HS_LOW_FIRE: {
      const float pos = static_cast<float>(Hv(hvht_gas_valve_low_fire_pos));
      // The fixed position is also stored as the loop output, so the displayed value agrees with
      // the valve.
      Hputf(pos, hvht_gas_pi_output);
      Hv_analog_out(pos, hvht_gas_valve_vo);
      Hv_relay(1, hvht_gas_valve);
      break;
    }
    case HS_DESIRED: break;
    // The remaining statuses, off and off-verifying among them, close the valve and its relay.
    default:
      Hv_analog_out(0, hvht_gas_valve_vo);
      Hv_relay(0, hvht_gas_valve);
      break;
  }
}
