// Condenser fans of single-coil units: the first half of the fans follows
// the liquid lines of cooling stages 1 and 2, the second half those of
// stages 3 and 4, each fan on its own set point with a minimum run.
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_stage.h"

namespace {

enum : int32_t {
  CF_OFF = 0,
  CF_TURNING_OFF = 1,
  CF_ON = 3,
  CF_MANUAL_ON = 6,
  CF_MANUAL_OFF = 7,
  CF_MIN_RUN = 9,
};
enum : int32_t { CD_SATISFIED = 1, CD_MAINTAIN = 2, CD_INCREASE = 3, CD_DECREASE = 4 };

int Fan_count() {
  switch (Hv(hvac_num_cond_fans)) {
    case 1: return 6;
    case 2: return 8;
    default: return 0;
  }
}

// Liquid temperatures of the fan's two stages against a limit: true when
// either readable one passes it.
template <class Pass>
bool Liquid(int first_stage, Pass pass) {
  const int saved = hvac_state.hvac_dim[DK_CLS];
  bool any = false;
  for (int s = first_stage; s <= first_stage + 1 && !any; s++) {
    hvac_state.hvac_dim[DK_CLS] = s;
    float v;
    any = Hv_analog(&v, hvcl_liq_temp) && pass(Tn(v));
  }
  hvac_state.hvac_dim[DK_CLS] = saved;
  return any;
}

}  // namespace

void Hvac_condenser_fans() {
  const int n = Fan_count();
  if (n == 0) return;
  const int half = n / 2;
  bool changed = false;  // a fan came on or started to go off in this run
  const int32_t db = Tn(Hf(hvcd_stage_deadband));
  for (int f = 1; f <= n; f++) {
    hvac_state.hvac_dim[DK_SCCF] = f;
    int32_t st = Hv(hvcd_fan_status);
    if (Hv_override(hvac_cond_out) != 0)
      st = Hv_digital_state(hvac_cond_out) ? CF_MANUAL_ON : CF_MANUAL_OFF;
    else if (st == CF_MANUAL_ON) st = CF_ON;
    else if (st == CF_MANUAL_OFF) st = CF_OFF;
    const int first = f <= half ? 1 : 3;
    const int32_t sp = Tn(Db_getfval(hvcd_stage_sp, hvac_state.hvac_unit, (f - 1) % half + 1));
    uint32_t* min_run = &hvac_timers.unit[hvac_state.hvac_unit].cond_min_run[f];
    switch (st) {
      case CF_OFF:
        Cd_stop(min_run);
        if (Liquid(first, [&](int32_t t) { return t >= sp + db; })) {
          st = CF_ON;
          Hput(CD_INCREASE, hvcd_status);
          changed = true;
        }
        break;
      case CF_TURNING_OFF: {
        bool other_on = false;
        for (int j = 1; j <= n; j++)
          if (j != f &&
              St_in(Db_getval(hvcd_fan_status, hvac_state.hvac_unit, j), Mask({CF_ON, CF_MIN_RUN})))
            other_on = true;
        if (!other_on) Hput(CD_SATISFIED, hvcd_status);
        st = CF_OFF;
        break;
      }
      case CF_ON:
      case CF_MIN_RUN: {
        if (!changed) Hput(CD_MAINTAIN, hvcd_status);
        const bool done =
            Cd_start_expired(min_run, static_cast<uint32_t>(Hv(hvcd_min_run_time) * 60));
        if (Liquid(first, [&](int32_t t) { return t > sp - db; })) {
          st = CF_ON;
        } else if (done) {
          st = CF_TURNING_OFF;
          Hput(CD_DECREASE, hvcd_status);
          changed = true;
        } else {
          st = CF_MIN_RUN;
        }
        break;
      }
      default: break;
    }
    Hput(st, hvcd_fan_status);
  }
}

void Hvac_cond_fan_outputs() {
  const int n = Fan_count();
  for (int f = 1; f <= n; f++) {
    hvac_state.hvac_dim[DK_SCCF] = f;
    const int32_t st = Hv(hvcd_fan_status);
    if (st == CF_MANUAL_ON || st == CF_MANUAL_OFF) continue;
    Hv_relay(St_in(st, Mask({CF_ON, CF_MIN_RUN})) ? 1 : 0, hvac_cond_out);
  }
}
