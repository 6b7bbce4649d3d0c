// Dehumidification demand of an air handler: by its cooling stages on the
// space humidity or a dewpoint, or by a desiccant wheel on a relay of its own.
#include <cstdlib>

#include "control/base/psychro.h"
#include "control/hvac/hvac_stage.h"

namespace {

float Dewpoint_error(bool have, float dp) {
  if (!have) return 0;
  Hputf(dp, hvdh_calculated_dewpoint);
  return dp - (Hf(hvdh_dewpt_target) + hvac_state.hvac_dehum_sb);
}

}  // namespace

float Hvac_dehum_error() {
  float v = 0, rh = 0;
  switch (Hv(hvdh_cntl_mthd)) {
    case 0:
      if (!hvac_state.hvac_run.rh_ok) return 0;
      return hvac_state.hvac_run.rh -
             (static_cast<float>(Hv(hvdh_humid_target)) + hvac_state.hvac_dehum_sb);
    case 1:
      return Dewpoint_error(hvac_state.hvac_run.cool_ok && hvac_state.hvac_run.rh_ok,
                            Calc_dewpoint(hvac_state.hvac_run.cool, hvac_state.hvac_run.rh));
    case 2:
    case 4: {
      const bool have = Hvac_dewpoint(&v);
      return Dewpoint_error(have, v);
    }
    case 3: {
      const bool have = Hvac_outside_temp(&v) && Hv_analog(&rh, hvdh_outside_humidity);
      return Dewpoint_error(have, have ? Calc_dewpoint(v, rh) : 0);
    }
    default: return 0;
  }
}

bool Hvac_dehum_demand() {
  const int32_t db = Hv(hvdh_cntl_mthd) == 0 ? Hv(hvdh_humid_target_deadband) * 10
                                             : Tn(Hf(hvdh_dewpt_target_deadband));
  switch (Hv(hvdh_type)) {
    case 1: {
      const int32_t e = Tn(Hvac_dehum_error());
      if (hvac_state.hvac_run.cool_ok &&
          Tn(hvac_state.hvac_run.cool) <= Tn(Hf(hvdh_cool_lolim_target)))
        return false;
      return Hv(hvac_cool_status) == CS_DEHUMIDIFYING ? e > -db : e > db;
    }
    case 2: {
      // The wheel is left as it is inside the deadband and while overridden.
      if (Hv_override(hvdh_outp) != 0) return false;
      const int32_t e = Tn(Hvac_dehum_error());
      if (std::abs(e) <= db) return false;
      const bool fault = Hv_digital_state(hvdh_desiccant_fault) == 1 ||
                         Hv_digital_state(hvdh_compressor_fault) == 1;
      const int relay = e > 0 && !fault ? 1 : 0;
      Hput(relay, hvac_dehum_status);
      Hv_relay(relay, hvdh_outp);
      return false;
    }
    default: return false;
  }
}
