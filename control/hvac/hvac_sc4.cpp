// Single-coil units: four cooling stages brought on one after another and
// released in reverse order, each with a minimum run, dehumidification on
// the discharge dewpoint with the bypass damper trimmed by the coil
// temperature, and heat reclaim and staged aux heat on the same pattern.
#include "control/hvac/hvac_stage.h"

namespace {

constexpr int SC4_STAGES = 4;
void Unit_status(int32_t v) { Hput(v, hvac_status); }
// Settings are in minutes and the countdowns in seconds: a minimum run of 5 gives 300.
uint32_t Minutes(int32_t pnum) { return static_cast<uint32_t>(Hv(pnum) * 60); }

// Seconds each stage waits before it comes on: the first waits for the fan
// to reach high speed, every further one a stage delay longer. Stages held
// off by an override or a lock get 0.
void On_delays(int group, int32_t status, int n, int s, int32_t st, uint32_t held, uint32_t step) {
  hvac_unit_state& u = Unit_state();
  // With the fan already at high speed the first free stage need not wait. Otherwise, with a motor
  // delay of 30 s, a stage delay of 180 s and stage 2 held, the stages get 30, 0, 210 and 390: a
  // held stage uses up no step.
  uint32_t acc = u.hi_active ? 0 : static_cast<uint32_t>(Hv(hvfn_motor_delay));
  for (int j = 1; j <= n; j++) {
    const int32_t sj = j == s ? st : Db_getval(status, hvac_state.hvac_unit, j);
    if (St_in(sj, held)) {
      u.on_delay[group][j] = 0;
    } else {
      u.on_delay[group][j] = acc;
      acc += step;
    }
  }
}

// Seconds each running stage stays on once the demand ends: the highest
// goes first, each lower one a stage delay later.
void Off_delays(int group, int32_t status, int n, int s, uint32_t on, uint32_t step) {
  hvac_unit_state& u = Unit_state();
  uint32_t acc = 0;
  // Counting down from the top gives the release order. With stages 1 to 3 running and a step of
  // 180 s, stage 3 gets 0, stage 2 180 and stage 1 360. Stage s counts as running whatever its
  // stored status, because its change to on is so far only in the caller's variable.
  for (int j = n; j >= 1; j--) {
    if (j == s || St_in(Db_getval(status, hvac_state.hvac_unit, j), on)) {
      u.off_delay[group][j] = acc;
      acc += step;
    } else {
      u.off_delay[group][j] = 0;
    }
  }
}

// At most one of the two is set: dehumidification is looked at only when there is no cooling
// demand.
struct cool_demand {
  bool cool, dehum;
};
// keep: the demand to stay on, else the demand to start.
cool_demand Cool_demand(int s, bool keep) {
  cool_demand d{};
  const int32_t db = Tn(hvac_state.hvac_zone_db);
  // The deadband lies on both sides of the target. With a target of 75.0 and a deadband of 1.0 a
  // stage starts at 76.0 and keeps its demand down to 74.0.
  const int32_t side = keep ? -db : db;
  const bool have_t = hvac_state.hvac_run.cool_ok;
  const int32_t T = Tn(hvac_state.hvac_run.cool);
  // Every stage compares with the target of stage 1, so the stages are spread by their delays and
  // not by their targets. The setback raises the target.
  const int32_t t1 = Tn(Db_getfval(hvcl_target, hvac_state.hvac_unit, 1) + hvac_state.hvac_cool_sb);
  d.cool = have_t && t1 + side <= T;
  if (d.cool) return d;
  // Dehumidification also cools the zone, so it needs a valid temperature above the low limit; at
  // the limit itself the demand ends.
  const bool warm = have_t && T > Tn(Hf(hvdh_cool_lolim_target));
  if (!warm) return d;
  const int32_t dsb = Tn(hvac_state.hvac_dehum_sb);
  // Humidity settings are whole numbers and are brought to tenths here. A target of 50 with a
  // deadband of 3 and no setback starts at 53.0 and holds down to 47.0.
  const int32_t hdb = Hv(hvdh_humid_target_deadband) * 10;
  const int32_t target = Db_getval(hvdh_humid_target, hvac_state.hvac_unit, s) * 10 + dsb;
  d.dehum = Tn(Hf(hvac_calc_humidity)) >= target + (keep ? -hdb : hdb);
  if (!d.dehum)
    d.dehum =
        Tn(Hf(hvac_calc_dewpoint_discharge)) > Tn(Hf(hvac_calc_dewpoint_setpoint)) + dsb + side;
  return d;
}

// The states in which a stage counts as running, for the release delays and for the test whether
// another stage still needs the fan. A stage in CS_DESIRED is not among them.
constexpr uint32_t COOL_ON = Mask({CS_ON, CS_MIN_RUN, CS_POST_DELAY, CS_DEHUMIDIFYING});

void Cool_running(int32_t* st, int s) {
  hvac_unit_state& u = Unit_state();
  uint32_t* cd = hvac_timers.unit[hvac_state.hvac_unit].cool[s];
  u.fan_speed_sel = 1;
  // The damper goes to 0 on each pass first; when dehumidifying, Hvac_smart_coil below may replace
  // this with a trimmed position.
  u.bypass_position = 0;
  Cd_stop(&cd[HCD_CS_PRE]);
  // Losing the fan ends the stage at once, ahead of its minimum run and release delay.
  if (!Hvac_fan_running()) {
    *st = CS_OFF_VERIFYING;
    Unit_status(US_COOL_DECREASE);
    return;
  }
  // Called before the demand is looked at, so that the minimum run counts from the first running
  // pass and not from the end of the demand.
  const bool min_run_done = Cd_start_expired(&cd[HCD_CS_MIN_RUN], Minutes(hvcl_min_run_time));
  const cool_demand d = Cool_demand(s, true);
  if (d.dehum) {
    Unit_status(US_DEHUMIDIFY);
    Hput(1, hvac_dehum_status);
    Hvac_smart_coil();
  } else {
    Unit_status(US_COOL_MAINTAIN);
    Hput(0, hvac_dehum_status);
  }
  // Once the demand ends, the release delay comes first and then what is left of the minimum run.
  // With 180 s and 300 s, a demand ending after 60 s holds the stage in CS_POST_DELAY until 240 s
  // and in CS_MIN_RUN until 300 s. A returning demand stops the release countdown, so the next end
  // waits the full delay again.
  if (d.cool || d.dehum) {
    Cd_stop(&cd[HCD_CS_POST]);
    *st = d.dehum ? CS_DEHUMIDIFYING : CS_ON;
  } else if (!Cd_start_expired(&cd[HCD_CS_POST], u.off_delay[HVAC_GROUP_COOL][s])) {
    *st = CS_POST_DELAY;
  } else if (min_run_done) {
    *st = CS_OFF_VERIFYING;
    Unit_status(US_COOL_DECREASE);
  } else {
    *st = CS_MIN_RUN;
  }
}

constexpr uint32_t HEAT_ON = Mask({HS_ON, HS_MIN_RUN, HS_POST_DELAY, HS_DEHUMIDIFYING});

void Heat_running(const heat_group& g, int32_t* st, int s) {
  hvac_unit_state& u = Unit_state();
  uint32_t* cd = g.cd[s];
  u.fan_speed_sel = 1;
  // While dehumidification is active the damper position belongs to the cooling side and must not
  // be overwritten here.
  if (!hvac_state.hvac_dehum_active) u.bypass_position = 100.0f;
  Cd_stop(&cd[HCD_HT_PRE]);
  if (!Hvac_fan_running()) {
    *st = HS_OFF_VERIFYING;
    Unit_status(US_HEAT_DECREASE);
    return;
  }
  if (!hvac_state.hvac_dehum_active) Unit_status(US_HEAT_MAINTAIN);
  const bool min_run_done = Cd_start_expired(&cd[HCD_HT_MIN_RUN], Minutes(hvht_min_run_time));
  // Without a temperature the stage keeps its present state, while its minimum run has already
  // been started above. Cooling differs: there a missing temperature counts as no demand.
  if (!hvac_state.hvac_run.cool_ok) return;
  const int32_t t1 = Tn(Db_getfval(g.target, hvac_state.hvac_unit, 1) - hvac_state.hvac_heat_sb);
  if (Tn(hvac_state.hvac_run.cool) <= t1 + Tn(hvac_state.hvac_zone_db)) {
    Cd_stop(&cd[HCD_HT_POST]);
    *st = hvac_state.hvac_dehum_active ? HS_DEHUMIDIFYING : HS_ON;
  } else if (!Cd_start_expired(&cd[HCD_HT_POST], u.off_delay[g.group][s])) {
    *st = HS_POST_DELAY;
  } else if (min_run_done) {
    *st = HS_OFF_VERIFYING;
    Unit_status(US_HEAT_DECREASE);
  } else {
    *st = HS_MIN_RUN;
  }
}

}  // namespace

// Moves one stage by at most one state per call, through *st. States without a case, such as the
// manual ones, are left as they are.
void Hvac_sc4_cool_stage(int32_t* st, int s) {
  hvac_unit_state& u = Unit_state();
  uint32_t* cd = hvac_timers.unit[hvac_state.hvac_unit].cool[s];
  const uint32_t step = Minutes(hvcl_stage_delay);
  switch (*st) {
    case CS_AMBIENT:
    case CS_FREEZE: Hput(0, hvac_dehum_status); break;
    case CS_OFF:
    case CS_PRE_DELAY: {
      Cd_stop(&cd[HCD_CS_POST]);
      const cool_demand d = Cool_demand(s, false);
      if (!d.cool && !d.dehum) {
        // A demand that goes away during the wait stops the countdown, so the next one has to last
        // the whole delay.
        Cd_stop(&cd[HCD_CS_PRE]);
        *st = CS_OFF;
        break;
      }
      u.fan_speed_sel = 1;
      On_delays(HVAC_GROUP_COOL, hvac_cool_status, SC4_STAGES, s, *st,
                Mask({CS_MANUAL_OFF, CS_AMBIENT, CS_FREEZE}), step);
      if (Cd_start_expired(&cd[HCD_CS_PRE], u.on_delay[HVAC_GROUP_COOL][s])) {
        *st = CS_DESIRED;
        Unit_status(US_COOL_INCREASE);
        Cd_stop(&cd[HCD_CS_PRE]);
      } else {
        *st = CS_PRE_DELAY;
      }
      break;
    }
    case CS_DESIRED:
      u.fan_speed_sel = 1;
      if (Hvac_fan_running()) {
        *st = CS_ON;
        // Rewrites the release delays of all stages, since a new highest stage pushes the lower
        // ones back: when stage 2 joins stage 1, the delay of stage 1 goes from 0 to one step.
        Off_delays(HVAC_GROUP_COOL, hvac_cool_status, SC4_STAGES, s, COOL_ON, step);
      }
      break;
    case CS_ON:
    case CS_DEHUMIDIFYING:
    case CS_POST_DELAY:
    case CS_MIN_RUN: Cool_running(st, s); break;
    case CS_OFF_VERIFYING:
      // Only the last running stage may release the fan and report the unit satisfied; the others
      // still need the air flow.
      if (!Other_stage_in(hvac_cool_status, SC4_STAGES, s, COOL_ON)) {
        Unit_status(US_SATISFIED);
        Hput(0, hvac_dehum_status);
        u.fan_speed_sel = 0;
      }
      *st = CS_OFF;
      Cd_stop(&cd[HCD_CS_POST]);
      Cd_stop(&cd[HCD_CS_MIN_RUN]);
      break;
    default: break;
  }
}

void Hvac_sc4_heat_stage(const heat_group& g, int32_t* st, int s) {
  hvac_unit_state& u = Unit_state();
  uint32_t* cd = g.cd[s];
  const uint32_t step = Minutes(hvht_stage_delay);
  switch (*st) {
    case HS_OFF:
    case HS_PRE_DELAY: {
      Cd_stop(&cd[HCD_HT_POST]);
      // The setback lowers the heating target. With 68.0 and a deadband of 1.0 a stage starts at
      // 67.0 or below, and Heat_running keeps its demand up to 69.0.
      const int32_t t1 =
          Tn(Db_getfval(g.target, hvac_state.hvac_unit, 1) - hvac_state.hvac_heat_sb);
      // Without a temperature nothing starts.
      if (!hvac_state.hvac_run.cool_ok ||
          t1 - Tn(hvac_state.hvac_zone_db) < Tn(hvac_state.hvac_run.cool)) {
        Cd_stop(&cd[HCD_HT_PRE]);
        *st = HS_OFF;
        break;
      }
      u.fan_speed_sel = 1;
      // A heat-reclaim stage in HS_AMBIENT still takes its place in the delay sequence; an aux
      // stage in that state is skipped.
      const uint32_t held =
          g.group == HVAC_GROUP_HTRM ? Mask({HS_MANUAL_OFF}) : Mask({HS_MANUAL_OFF, HS_AMBIENT});
      On_delays(g.group, g.status, g.n, s, *st, held, step);
      if (Cd_start_expired(&cd[HCD_HT_PRE], u.on_delay[g.group][s])) {
        *st = HS_DESIRED;
        Unit_status(US_HEAT_INCREASE);
        Cd_stop(&cd[HCD_HT_PRE]);
      } else {
        *st = HS_PRE_DELAY;
      }
      break;
    }
    case HS_DESIRED:
      u.fan_speed_sel = 1;
      if (Hvac_fan_running()) {
        *st = HS_ON;
        Off_delays(g.group, g.status, g.n, s, HEAT_ON, step);
      }
      break;
    case HS_ON:
    case HS_DEHUMIDIFYING:
    case HS_POST_DELAY:
    case HS_MIN_RUN: Heat_running(g, st, s); break;
    case HS_OFF_VERIFYING:
      if (!Other_stage_in(g.status, g.n, s, HEAT_ON)) {
        Unit_status(US_SATISFIED);
        u.fan_speed_sel = 0;
      }
      *st = HS_OFF;
      Cd_stop(&cd[HCD_HT_POST]);
      Cd_stop(&cd[HCD_HT_MIN_RUN]);
      break;
    default: break;
  }
}

// Finds the coldest coil among the stages whose output is on. When it returns false, *coil has not
// been written.
bool Hvac_min_coil_temp(float* coil) {
  bool found = false;
  // The lookups follow the current stage index, so it is borrowed for the loop and put back for
  // the caller's own stage.
  const int saved = hvac_state.hvac_dim[DK_CLS];
  for (int j = 1; j <= SC4_STAGES; j++) {
    hvac_state.hvac_dim[DK_CLS] = j;
    float v;
    if (Hv_digital_state(hvcl_cool_stages_outp) == 1 && Hv_analog(&v, hvcl_coil_temp) &&
        (!found || v < *coil)) {
      *coil = v;
      found = true;
    }
  }
  hvac_state.hvac_dim[DK_CLS] = saved;
  return found;
}

void Hvac_smart_coil() {
  float coil;
  if (!Hvac_min_coil_temp(&coil)) return;
  const int32_t limit = Tn(Hf(hvac_calc_dewpoint_entering) - Hf(hvac_smart_coil_constant));
  float present = 0;
  // Starts from the damper's present output, because Cool_running has just set bypass_position to
  // 0.
  Db_cgetf(&present, anlg_current_value, hvac_bypass_damper, IDX_CTX, hvac_state.hvac_dim);
  const float adj = Hf(hvac_smart_coil_adj);
  float pos = present;
  // One step per call towards the limit. With an entering dewpoint of 55.0 and a constant of 5.0
  // the limit is 50.0: a damper at 40 with an adjustment of 2 goes to 42 for a coil at 52.0, to 38
  // for one at 48.0, and stays at exactly 50.0.
  if (Tn(coil) > limit) pos = present + adj;
  else if (Tn(coil) < limit) pos = present - adj;
  Unit_state().bypass_position = pos < 0 ? 0 : pos > 100.0f ? 100.0f : pos;
}
