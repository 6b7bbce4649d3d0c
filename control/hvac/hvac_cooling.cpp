// Cooling stages of the own-control air handlers: the checks every stage
// passes each run (freeze, ambient, suction, fan, override), the stage
// machine of methods 0 and 1, and the stage relays.
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_stage.h"

namespace {

uint32_t* Cd(int kind) {
  return &hvac_timers.unit[hvac_state.hvac_unit].cool[hvac_state.hvac_dim[DK_CLS]][kind];
}
void Stop_posts() {
  Cd_stop(Cd(HCD_CS_POST));
  Cd_stop(Cd(HCD_DH_POST));
}
void Put_dehum(int v) { Hput(v, hvac_dehum_status); }
void Unit_status(int32_t v) { Hput(v, hvac_status); }

struct cool_stage {
  int s, n;
  bool d;        // dehumidification demand of the stage
  bool precond;  // an outside-air preconditioning coil
  bool have_t;   // the control temperature can be read
  int32_t T, t;  // control temperature and target + setback, tenths
  int32_t db;    // zone deadband, tenths
};

void Speed_for_cooling(const cool_stage& c) {
  if (c.s == 1 && Two_speed_fan())
    Unit_state().fan_speed_sel = static_cast<uint8_t>(Hv(hvcl_fan_speed) != 0);
}

// What every running stage does first; false when that settled the run (no
// fan, or an outside-air coil that follows its own conditions).
bool Running(int32_t* st, const cool_stage& c) {
  Cd_stop(Cd(HCD_CS_PRE));
  Cd_stop(Cd(HCD_DH_PRE));
  if (!Hvac_fan_running()) {
    *st = CS_OFF_VERIFYING;
    Unit_status(US_COOL_DECREASE);
    return false;
  }
  if (c.precond) {
    Hvac_precond_coil(st, c.s);
    return false;
  }
  Unit_status(US_COOL_MAINTAIN);
  return true;
}

void On(int32_t* st, const cool_stage& c) {
  if (!Running(st, c)) return;
  Speed_for_cooling(c);
  // Without a temperature a running stage keeps running.
  if (!c.have_t) return;
  if (c.T < c.t - c.db) {
    if (Cd_start_expired(Cd(HCD_CS_POST),
                         static_cast<uint32_t>(Hv(hvcl_postdelay_interval) * 60))) {
      *st = CS_OFF_VERIFYING;
      Unit_status(US_COOL_DECREASE);
      Stop_posts();
    }
  } else {
    Stop_posts();
  }
}

void Off(int32_t* st, const cool_stage& c) {
  Stop_posts();
  if (Hv(hvdh_type) != 2) Put_dehum(0);
  if (c.precond) {
    Hvac_precond_coil(st, c.s);
  } else if (c.have_t && c.T >= c.t + c.db) {
    if (Cd_start_expired(Cd(HCD_CS_PRE), static_cast<uint32_t>(Hv(hvcl_predelay_interval) * 60))) {
      *st = CS_DESIRED;
      Unit_status(US_COOL_INCREASE);
      Cd_stop(Cd(HCD_CS_PRE));
    }
  } else {
    // Also without a temperature: no new start.
    Cd_stop(Cd(HCD_CS_PRE));
  }
  if (*st != CS_DESIRED && c.d) {
    if (Cd_start_expired(Cd(HCD_DH_PRE), static_cast<uint32_t>(Hv(hvdh_predelay_interval) * 60))) {
      Put_dehum(1);
      *st = CS_DESIRED;
      Cd_stop(Cd(HCD_DH_PRE));
    }
  } else {
    Cd_stop(Cd(HCD_DH_PRE));
  }
}

void Dehumidifying(int32_t* st, const cool_stage& c) {
  if (!Running(st, c)) return;
  if (c.d) {
    Put_dehum(1);
    Stop_posts();
    return;
  }
  if (!Cd_start_expired(Cd(HCD_DH_POST), static_cast<uint32_t>(Hv(hvdh_postdelay_interval) * 60)))
    return;
  *st = CS_OFF_VERIFYING;
  Unit_status(US_COOL_DECREASE);
  if (c.s == 1) Put_dehum(0);
  Stop_posts();
  // Cooling still needed takes over at once.
  if (c.have_t && c.T >= c.t + c.db) {
    *st = CS_DESIRED;
    Unit_status(US_COOL_INCREASE);
  }
}

void Transition(int32_t* st, const cool_stage& c) {
  const int proof = Proof(hvcl_cool_stages_inp);
  switch (*st) {
    case CS_NO_FAN:
    case CS_AMBIENT:
    case CS_FREEZE: Put_dehum(0); break;
    case CS_DESIRED:
      if (Hvac_fan_running()) *st = CS_ON_VERIFYING;
      break;
    case CS_ON_VERIFYING:
      *st = proof == 0 ? CS_ON_NO_RESPONSE : c.d ? CS_DEHUMIDIFYING : CS_ON;
      Speed_for_cooling(c);
      break;
    case CS_ON_NO_RESPONSE:
      if (c.d) *st = CS_DEHUMIDIFYING;
      else if (proof == 1) *st = CS_ON;
      On(st, c);
      break;
    case CS_ON: On(st, c); break;
    case CS_OFF_NO_RESPONSE:
      if (proof == 0) *st = CS_OFF;
      Off(st, c);
      break;
    case CS_OFF: Off(st, c); break;
    case CS_OFF_VERIFYING:
      *st = proof == 1 ? CS_OFF_NO_RESPONSE : CS_OFF;
      if (!Other_stage_in(hvac_cool_status, c.n, c.s,
                          Mask({CS_ON, CS_ON_VERIFYING, CS_ON_NO_RESPONSE, CS_DEHUMIDIFYING})))
        Unit_status(US_SATISFIED);
      break;
    case CS_DEHUMIDIFYING: Dehumidifying(st, c); break;
    default: break;
  }
}

// The checks of a stage before its transition, in their order.
void Prepare(int32_t* st, const cool_stage& c) {
  if (Hvac_freeze_lock(*st)) *st = CS_FREEZE;
  else if (*st == CS_FREEZE) *st = CS_OFF;

  constexpr uint32_t running = Mask({CS_DESIRED, CS_ON_VERIFYING, CS_ON_NO_RESPONSE, CS_ON,
                                     CS_AMBIENT, CS_MIN_RUN, CS_POST_DELAY, CS_DEHUMIDIFYING});
  if (Hv(hvcl_amb_lockout_enable) && St_in(*st, running) && Hvac_cool_amb_lock()) {
    Cd_stop(Cd(HCD_CS_PRE));
    if (c.have_t && c.t > c.T) {
      *st = CS_OFF_VERIFYING;
    } else {
      *st = CS_AMBIENT;
      Unit_status(US_AMBIENT_LOCK);
    }
  } else if (*st == CS_AMBIENT) {
    *st = CS_OFF_VERIFYING;
  }

  // A suction pressure above its set point locks the stage; the lock ends
  // when the pressure drops or the check is switched off.
  const int32_t point = Hv(hvcl_max_suction_index);
  const bool high =
      point > 0 && point <= 255 && Db_getval(anlg_value_error, IDX_BPINDEX, point) == 0 &&
      Tn(Db_getfval(anlg_current_value, IDX_BPINDEX, point)) > Tn(Hf(hvcl_max_suction_setpoint));
  if (high) *st = CS_MAX_SUCTION;
  else if (*st == CS_MAX_SUCTION) *st = CS_OFF;

  if (Unit_state().fan_failed) *st = CS_NO_FAN;
  else if (*st == CS_NO_FAN) *st = CS_OFF;

  if (Hv_override(hvcl_cool_stages_outp) != 0)
    *st = Hv_digital_state(hvcl_cool_stages_outp) ? CS_MANUAL_ON : CS_MANUAL_OFF;
  else if (*st == CS_MANUAL_OFF || *st == CS_MANUAL_ON) *st = CS_OFF;
}

int Stage_count() {
  if (Hv(hvac_cntl_mthd) == 3) return 4;
  const int n = Hv(hvcl_num_of_cool_stages);
  return n > HVAC_COOL_STAGES ? HVAC_COOL_STAGES : n;
}

}  // namespace

void Hvac_cooling() {
  const bool sc4 = Hv(hvac_cntl_mthd) == 3;
  hvac_state.hvac_dehum_sb = Hvac_dehum_setback();
  hvac_state.hvac_cool_sb = Hvac_cool_setback();
  cool_stage c{};
  c.n = Stage_count();
  c.have_t = hvac_state.hvac_run.cool_ok;
  c.T = Tn(hvac_state.hvac_run.cool);
  c.db = Tn(hvac_state.hvac_zone_db);
  const int precond = Hv(hvcl_num_precond_coils);
  // A desiccant wheel serves the whole unit: decided once, on stage 1.
  const bool once = !sc4 && Hv(hvdh_type) == 2;
  if (once) {
    hvac_state.hvac_dim[DK_CLS] = 1;
    c.d = Hvac_dehum_demand();
  }
  for (int s = 1; s <= c.n; s++) {
    hvac_state.hvac_dim[DK_CLS] = s;
    c.s = s;
    if (!once) c.d = Hvac_dehum_demand();
    c.t = Tn(Hf(hvcl_target) + hvac_state.hvac_cool_sb);
    c.precond = s > c.n - precond;
    int32_t st = Hv(hvac_cool_status);
    Prepare(&st, c);
    if (sc4) Hvac_sc4_cool_stage(&st, s);
    else Transition(&st, c);
    Hput(st, hvac_cool_status);
  }
  if (Hvac_cooling_all_off()) Unit_status(US_SATISFIED);
}

bool Hvac_cooling_all_off() {
  const int n = Stage_count();
  for (int s = 1; s <= n; s++)
    if (!St_in(Db_getval(hvac_cool_status, hvac_state.hvac_unit, s),
               Mask({CS_OFF, CS_OFF_VERIFYING, CS_OFF_NO_RESPONSE})))
      return false;
  return true;
}

void Hvac_cool_outputs() {
  const int n = Stage_count();
  for (int s = 1; s <= n; s++) {
    hvac_state.hvac_dim[DK_CLS] = s;
    const int32_t st = Hv(hvac_cool_status);
    if (st == CS_MANUAL_OFF || st == CS_MANUAL_ON) continue;
    const bool on = St_in(st, Mask({CS_ON, CS_ON_VERIFYING, CS_ON_NO_RESPONSE, CS_DEHUMIDIFYING,
                                    CS_POST_DELAY, CS_MIN_RUN}));
    Hv_relay(on ? 1 : 0, hvcl_cool_stages_outp);
  }
}
