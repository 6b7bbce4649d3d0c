// What keeps a cooling stage off: coil freezing and low ambient temperature,
// and the outside-air conditions of a preconditioning coil.
#include "control/base/psychro.h"
#include "control/hvac/hvac_stage.h"

namespace {

// The countdown belongs to the stage in hvac_dim[DK_CLS], so the caller must select the stage
// first.
uint32_t* Cd(int kind) {
  return &hvac_timers.unit[hvac_state.hvac_unit].cool[hvac_state.hvac_dim[DK_CLS]][kind];
}

}  // namespace

// Takes the stage's working status because a stage already in CS_FREEZE is released later than it
// was locked. A sensor that cannot be read gives no lock, and Prepare then turns CS_FREEZE into
// CS_OFF.
bool Hvac_freeze_lock(int32_t st) {
  switch (Hv(hvcl_frzprot_cntl_type)) {
    case 1: {
      float coil;
      if (!Hv_analog(&coil, hvcl_coil_temp)) return false;
      const int32_t c = Tn(coil), sp = Tn(Hf(hvcl_frzprot_sp));
      // Tenths of a degree: with a set point of 35.0 the lock starts at 34.7 and, once set, holds
      // up to and including 35.2.
      if (c < sp - 2) {
        Cd_stop(Cd(HCD_CS_PRE));
        return true;
      }
      if (st != CS_FREEZE) return false;
      if (c <= sp + 2) return true;
      // A single-coil unit waits 15 minutes before the coil runs again.
      const uint32_t delay = Hv(hvac_cntl_mthd) == 3 ? 900 : 0;
      if (!Cd_start_expired(Cd(HCD_CS_FREEZE), delay)) return true;
      Cd_stop(Cd(HCD_CS_FREEZE));
      return false;
    }
    case 2: {
      int in = 0;
      if (!Hv_digital(&in, hvcl_frzprot_stat) || in != 1) return false;
      Cd_stop(Cd(HCD_CS_PRE));
      return true;
    }
    default: return false;
  }
}

bool Hvac_cool_amb_lock() {
  float outside;
  if (!Hvac_outside_temp(&outside)) return false;
  const int32_t o = Tn(outside), sp = Tn(Hf(hvcl_amb_lockout_sp)),
                db = Tn(hvac_state.hvac_outside_db);
  if (o < sp - db) {
    Cd_stop(Cd(HCD_CS_PRE));
    return true;
  }
  return Hv(hvac_cool_status) == CS_AMBIENT && o < sp + db;
}

void Hvac_precond_coil(int32_t* st, int s) {
  int proof = 0;
  // A readable proof input decides; otherwise the commanded output stands in for it.
  const bool damper_open =
      Hv(hvdm_damper_enabled) &&
      (Hv_digital(&proof, hvdm_outside_damper_proof) ? proof == 1
                                                     : Hv_digital_state(hvdm_outside_damper) == 1);
  bool coil_ok = true;
  float coil = 0;
  const bool have_coil = Hv_analog(&coil, hvcl_coil_temp);
  switch (Hv(hvcl_frzprot_cntl_type)) {
    case 1:
      coil_ok = !Hv_configured(hvcl_coil_temp) || Tn(coil) > Tn(Hf(hvcl_precond_lat_lolimit));
      break;
    case 2: coil_ok = Hv_digital_state(hvcl_frzprot_stat) != 1; break;
    default: break;
  }
  const int n = Hv(hvac_cntl_mthd) == 3 ? 4 : Hv(hvcl_num_of_cool_stages);
  const int precond = Hv(hvcl_num_precond_coils);
  // The preconditioning coils are the last stages: with n 4 and precond 2, stage 3 takes the first
  // enable temperature and stage 4 the second.
  const float enable =
      Hf(s == n - precond + 1 ? hvcl_precond1_enable_tmp : hvcl_precond2_enable_tmp);
  float outside = 0;
  const bool have_o = Hvac_outside_temp(&outside);
  const int32_t o = Tn(outside);
  // Outside air must be warmer than the enable temperature, the return air and the control
  // temperature; one unreadable value refuses the coil.
  const bool allowed = have_o && o > Tn(enable) && hvac_state.hvac_run.return_ok &&
                       o > Tn(hvac_state.hvac_run.ret) && hvac_state.hvac_run.cool_ok &&
                       o > Tn(hvac_state.hvac_run.cool) && coil_ok;
  constexpr uint32_t on = Mask({CS_ON, CS_ON_NO_RESPONSE, CS_DEHUMIDIFYING});
  // A running coil goes off only after the postdelay; a stopped one stays as it is.
  if (!allowed) {
    if (St_in(*st, on) &&
        Cd_start_expired(Cd(HCD_CS_POST),
                         static_cast<uint32_t>(Hv(hvcl_postdelay_interval) * 60))) {
      *st = CS_OFF_VERIFYING;
      Cd_stop(Cd(HCD_CS_POST));
      Cd_stop(Cd(HCD_DH_POST));
    }
    return;
  }
  bool main_on = false;
  for (int j = 1; j <= n - precond && !main_on; j++) {
    hvac_state.hvac_dim[DK_CLS] = j;
    main_on = Hv_digital_state(hvcl_cool_stages_outp) == 1;
  }
  // The loop moved the stage index, and the countdowns below depend on it.
  hvac_state.hvac_dim[DK_CLS] = s;
  // Chosen: the dewpoint is compared with this stage's coil sensor whatever
  // the freeze protection reads; a coil or outside humidity that cannot be
  // read does not hold the coil off.
  bool dp_ok = true;
  float rh;
  if (Hv(hvcl_precond_use_dewpt) && have_coil && Hv_analog(&rh, hvdh_outside_humidity))
    dp_ok = Tn(Calc_dewpoint(outside, rh)) <= Tn(coil);
  // Starting waits out the predelay, while losing a condition below stops a running coil at once.
  if (*st == CS_OFF && main_on && dp_ok && damper_open) {
    if (Cd_start_expired(Cd(HCD_CS_PRE), static_cast<uint32_t>(Hv(hvcl_predelay_interval) * 60))) {
      *st = CS_DESIRED;
      Hput(US_COOL_INCREASE, hvac_status);
      Cd_stop(Cd(HCD_CS_PRE));
    }
  } else if (St_in(*st, on) && !(main_on && dp_ok && damper_open)) {
    *st = CS_OFF_VERIFYING;
    Cd_stop(Cd(HCD_CS_PRE));
  }
}
