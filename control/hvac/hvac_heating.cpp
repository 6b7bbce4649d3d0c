// Heating stages of the own-control air handlers: heat reclaim and aux heat,
// each stage checked for ambient, override, fan and supply locks, then moved
// by its stage machine; reheat while dehumidifying leaves the unit status
// alone.
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_stage.h"
#include "slib/router.h"

namespace {

// Run_group fills everything but `s` and `t` once per group, then sets those two for each stage.
// All temperatures are whole tenths, so the comparisons below are exact integer ones.
struct heat_stage {
  int s;
  bool allowed;  // not dehumidifying, or this group may reheat
  bool have_t;
  int32_t T, t;  // control temperature, target - setback (tenths)
  int32_t db;
};

void Unit_status(int32_t v) { Hput(v, hvac_status); }
// Only stage 1 may choose the fan speed, so later stages cannot change what it selected; any
// nonzero setting counts as 1.
void Speed_for_heating(int s) {
  if (s == 1 && Two_speed_fan())
    Unit_state().fan_speed_sel = static_cast<uint8_t>(Hv(hvht_fan_speed) != 0);
}
int32_t Running_status() { return hvac_state.hvac_dehum_active ? HS_DEHUMIDIFYING : HS_ON; }

// Decides whether a running stage may go on, checking leave to run, then the fan, then the
// temperature. With a target of 700 and a deadband of 10, the post-delay is stopped up to 710 and
// counts from 711; it must expire with no pass back at 710 or below before the stage goes off.
void On(const heat_group& g, int32_t* st, const heat_stage& c) {
  uint32_t* cd = g.cd[c.s];
  if (!c.allowed) {
    *st = HS_OFF_VERIFYING;
    return;
  }
  if (!Hvac_fan_running()) {
    *st = HS_OFF_VERIFYING;
    Unit_status(US_HEAT_DECREASE);
    return;
  }
  if (!hvac_state.hvac_dehum_active) Unit_status(US_HEAT_MAINTAIN);
  // Without a control temperature the stage keeps its status, and the post-delay is neither
  // started nor stopped.
  if (!c.have_t) return;
  if (c.T <= c.t + c.db) {
    // A stage still marked as dehumidifying after that has ended becomes an ordinary heating stage
    // again.
    if (!hvac_state.hvac_dehum_active && *st == HS_DEHUMIDIFYING) *st = HS_ON;
    Cd_stop(&cd[HCD_HT_POST]);
  } else if (Cd_start_expired(&cd[HCD_HT_POST], static_cast<uint32_t>(Hv(g.post) * 60))) {
    *st = HS_OFF_VERIFYING;
    Unit_status(US_HEAT_DECREASE);
    Cd_stop(&cd[HCD_HT_POST]);
  }
}

// Mirror of On for a stopped stage: with a target of 700 and a deadband of 10, the pre-delay
// counts at 690 or below and is stopped from 691. The gap between 690 and 710 keeps a stage from
// cycling around its target.
void Off(const heat_group& g, int32_t* st, const heat_stage& c) {
  uint32_t* cd = g.cd[c.s];
  // Without leave to reheat or without a temperature nothing starts.
  if (!c.allowed || !c.have_t || c.T > c.t - c.db) {
    Cd_stop(&cd[HCD_HT_PRE]);
  } else if (Cd_start_expired(&cd[HCD_HT_PRE], static_cast<uint32_t>(Hv(g.pre) * 60))) {
    *st = HS_DESIRED;
    Unit_status(US_HEAT_INCREASE);
    Cd_stop(&cd[HCD_HT_PRE]);
  }
}

// Makes one pass through the stage machine. Only the case of the entry status runs, so a start
// needs separate passes for HS_DESIRED and HS_ON_VERIFYING.
void Staged(const heat_group& g, int32_t* st, const heat_stage& c) {
  // Only 0 fails a start and only 1 fails a stop; any other value passes both checks.
  const int proof = Proof(g.proof);
  switch (*st) {
    case HS_DESIRED:
      if (!c.allowed) *st = HS_OFF_VERIFYING;
      else if (Hvac_fan_running()) *st = HS_ON_VERIFYING;
      break;
    case HS_ON_VERIFYING:
      Speed_for_heating(c.s);
      if (proof == 0) {
        *st = HS_ON_NO_RESPONSE;
      } else {
        *st = Running_status();
        Unit_status(US_HEAT_MAINTAIN);
      }
      break;
    case HS_ON_NO_RESPONSE:
      // The late proof is taken before On runs, so On can still end the stage in the same pass. A
      // stage without proof stays under temperature control too.
      if (proof == 1) *st = Running_status();
      Speed_for_heating(c.s);
      On(g, st, c);
      break;
    case HS_ON:
      Speed_for_heating(c.s);
      On(g, st, c);
      break;
    case HS_DEHUMIDIFYING: On(g, st, c); break;
    case HS_OFF_VERIFYING:
      *st = proof == 1 ? HS_OFF_NO_RESPONSE : HS_OFF;
      // One stage stopping must not report the unit satisfied while another stage of the group
      // still runs.
      if (!Other_stage_in(g.status, g.n, c.s,
                          Mask({HS_ON, HS_ON_VERIFYING, HS_ON_NO_RESPONSE, HS_DEHUMIDIFYING})))
        Unit_status(US_SATISFIED);
      break;
    case HS_OFF_NO_RESPONSE:
      if (proof == 0) *st = HS_OFF;
      Off(g, st, c);
      break;
    case HS_OFF: Off(g, st, c); break;
    // The lock and manual statuses set by Prepare stay as they are here; Prepare itself releases
    // them.
    default: break;
  }
}

// The checks of a stage before its transition, in their order.
void Prepare(const heat_group& g, int32_t* st, const heat_stage& c, int32_t relay) {
  // HS_AMBIENT belongs to the mask so that a locked stage is checked again on each pass; without
  // it the branch below would release the stage on the next pass even with the lock still present.
  // HS_OFF is left out, so an idle stage is locked only once it asks for heat.
  constexpr uint32_t on = Mask({HS_DESIRED, HS_ON_VERIFYING, HS_ON_NO_RESPONSE, HS_ON, HS_MIN_RUN,
                                HS_POST_DELAY, HS_DEHUMIDIFYING, HS_AMBIENT});
  if (Hv(hvht_aux_amb_lockout) && St_in(*st, on) &&
      Hvac_heat_amb_lock(g.group == HVAC_GROUP_HTRM ? 1 : 0)) {
    Cd_stop(&g.cd[c.s][HCD_HT_PRE]);
    // Above its target the stage would not heat anyway, so it goes off normally instead of showing
    // an ambient lock.
    if (c.have_t && c.T > c.t) {
      *st = HS_OFF_VERIFYING;
    } else {
      *st = HS_AMBIENT;
      Unit_status(US_AMBIENT_LOCK);
    }
  } else if (*st == HS_AMBIENT) {
    *st = HS_OFF_VERIFYING;
  }
  // Each later check overwrites the earlier ones: high supply wins over a failed fan, which wins
  // over an override, which wins over the ambient lock. A released status falls back to HS_OFF, so
  // the stage has to earn its start again.
  if (Hv_override(relay) != 0) *st = Hv_digital_state(relay) ? HS_MANUAL_ON : HS_MANUAL_OFF;
  else if (*st == HS_MANUAL_OFF || *st == HS_MANUAL_ON) *st = HS_OFF;
  if (Unit_state().fan_failed) *st = HS_NO_FAN;
  else if (*st == HS_NO_FAN) *st = HS_OFF;
  if (Unit_state().high_supply_lock) *st = HS_HIGH_SUPPLY;
  else if (*st == HS_HIGH_SUPPLY) *st = HS_OFF;
}

// One group: every stage prepared, moved by `move` and written.
template <class Move>
void Run_group(const heat_group& g, Move move) {
  const bool sc4 = Hv(hvac_cntl_mthd) == 3;
  // Reheat while dehumidifying keeps the unit's dehumidify status.
  const int32_t saved = Hv(hvac_status);
  heat_stage c{};
  // Single-coil units heat on the cooling temperature.
  c.have_t = sc4 ? hvac_state.hvac_run.cool_ok : hvac_state.hvac_run.heat_ok;
  c.T = Tn(sc4 ? hvac_state.hvac_run.cool : hvac_state.hvac_run.heat);
  c.db = Tn(hvac_state.hvac_zone_db);
  c.allowed = !hvac_state.hvac_dehum_active || Hv(g.during_dehum) != 0;
  for (int s = 1; s <= g.n; s++) {
    // The index must be set before any stage parameter is read, because Hv, Hf and Hput address
    // the stage through `hvac_dim`.
    hvac_state.hvac_dim[g.dk] = s;
    c.s = s;
    c.t = Tn(Hf(g.target) - hvac_state.hvac_heat_sb);
    int32_t st = Hv(g.status);
    move(&st, c);
    Hput(st, g.status);
    // The copy is kept for unit addresses up to 9, which use rows 1 to 10.
    if (g.group == HVAC_GROUP_HTRM && this_unit_addr + 1 <= 10)
      Gl_putval(st, hvht_htrm_status, this_unit_addr + 1, hvac_state.hvac_unit, s);
  }
  if (hvac_state.hvac_dehum_active) Unit_status(saved);
}

}  // namespace

// Binds the shared stage code to one group's parameters and timers. The timers belong to the unit
// in `hvac_state.hvac_unit`, so that must be set first. The initializers are positional and must
// keep the order of the heat_group fields; the stage count is capped at the group's maximum.
heat_group Heat_group(int group) {
  auto& t = hvac_timers.unit[hvac_state.hvac_unit];
  if (group == HVAC_GROUP_HTRM) {
    const int n = Hv(hvht_num_of_htrm_stages);
    return {group,
            DK_AHHRS,
            hvac_heat_status,
            hvht_htrm_stages,
            hvht_htrm_inp,
            hvht_target,
            hvht_predelay_interval,
            hvht_postdelay_interval,
            hvdh_htrm_dur_dehum_enabl,
            t.htrm,
            n > HVAC_HTRM_STAGES ? HVAC_HTRM_STAGES : n};
  }
  const int type = Hv(hvht_aux_type);
  const int n = type == 2 ? 1 : Hv(hvht_num_of_aux_heat_stages);
  return {group,
          DK_AUXHS,
          hvac_aux_heat_status,
          hvht_aux_heat_stages,
          hvht_aux_heat_inp,
          hvht_aux_target,
          hvht_aux_predelay_interval,
          hvht_aux_postdelay_interval,
          hvdh_aux_heat_dur_dehum_enabl,
          t.aux,
          n > HVAC_AUX_STAGES ? HVAC_AUX_STAGES : n};
}

// The dehumidifying flag and the setback are refreshed first because both groups use them. Aux
// heat runs second, so its unit status replaces one written by heat reclaim.
void Hvac_heating() {
  hvac_state.hvac_dehum_active = Db_getval(hvac_dehum_status, hvac_state.hvac_unit, 1) == 1;
  hvac_state.hvac_heat_sb = Hvac_heat_setback();
  Hvac_heat_reclaim();
  Hvac_aux_heat();
}

void Hvac_heat_reclaim() {
  const heat_group g = Heat_group(HVAC_GROUP_HTRM);
  const bool sc4 = Hv(hvac_cntl_mthd) == 3;
  Run_group(g, [&](int32_t* st, const heat_stage& c) {
    Prepare(g, st, c, g.relay);
    if (sc4) Hvac_sc4_heat_stage(g, st, c.s);
    else Staged(g, st, c);
  });
}

void Hvac_aux_heat() {
  const heat_group g = Heat_group(HVAC_GROUP_AUX);
  const int type = Hv(hvht_aux_type);
  const bool sc4 = Hv(hvac_cntl_mthd) == 3;
  Run_group(g, [&](int32_t* st, const heat_stage& c) {
    // Type 3 mixes both kinds: stage 1 is the gas valve and later stages are ordinary relays. The
    // override check has to look at the output that the stage really drives.
    const bool gas = c.s == 1 && (type == 2 || type == 3);
    Prepare(g, st, c, gas ? hvht_gas_valve : g.relay);
    if (gas) Hvac_gas_valve(st, c.s);
    else if (type == 1 && sc4) Hvac_sc4_heat_stage(g, st, c.s);
    else if (type == 1 || type == 3) Staged(g, st, c);
  });
}

// Hysteresis around the setpoint: with 450 and a deadband of 20 the lock sets at 470, and a stage
// already in HS_AMBIENT keeps it until the outside falls to 430. It reads the stored status of the
// stage selected in `hvac_dim`. Without an outside temperature there is no lock.
bool Hvac_heat_amb_lock(int kind) {
  float outside;
  if (!Hvac_outside_temp(&outside)) return false;
  const int32_t o = Tn(outside), db = Tn(hvac_state.hvac_outside_db),
                sp = Tn(Hf(kind ? hvht_ht_rec_amb_lockout_sp : hvht_aux_amb_lockout_sp));
  if (o >= sp + db) return true;
  return Hv(kind ? hvac_heat_status : hvac_aux_heat_status) == HS_AMBIENT && o > sp - db;
}

void Hvac_heat_outputs() {
  const heat_group g = Heat_group(HVAC_GROUP_HTRM);
  for (int s = 1; s <= g.n; s++) {
    hvac_state.hvac_dim[DK_AHHRS] = s;
    const int32_t st = Hv(hvac_heat_status);
    // An overridden relay is left alone so that the program does not write over the manual state.
    if (st == HS_MANUAL_OFF || st == HS_MANUAL_ON) continue;
    Hv_relay(St_in(st, Mask({7, 8, 9, 10, 15, 16})) ? 1 : 0, hvht_htrm_stages);
  }
}

void Hvac_aux_outputs() {
  const int type = Hv(hvht_aux_type);
  if (type == 0) return;
  const heat_group g = Heat_group(HVAC_GROUP_AUX);
  for (int s = 1; s <= g.n; s++) {
    hvac_state.hvac_dim[DK_AUXHS] = s;
    const int32_t st = Hv(hvac_aux_heat_status);
    if (s == 1 && (type == 2 || type == 3)) {
      Hvac_gas_outputs(st);
    } else if (!St_in(st, Mask({HS_MANUAL_OFF, HS_MANUAL_ON, HS_DESIRED}))) {
      // Unlike heat reclaim, a stage in HS_DESIRED leaves its relay untouched here.
      Hv_relay(St_in(st, Mask({7, 8, 9, 10, 15, 16})) ? 1 : 0, hvht_aux_heat_stages);
    }
  }
}
