// Floating suction: the suction reference follows the case temperatures of a
// circuit, a case controller or a sensor, or the load of the case controllers.
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "control/base/ctrl_blocks.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/point_types.h"
#include "slib/util.h"

namespace {

// Float_suction_state picks the temperature source, reports whether it can be used and keeps five
// samples per suction group; Float_suction_control turns their average, or the load of one case
// controller, into the pressure adjustment rfsg_algo_psi_adj. The two meet in
// suction_state.case_temp_history, so the state call has to run regularly for the average to
// follow the cases. With type 4 the history is bypassed and a PI loop computes the adjustment.
constexpr int TAG_SIZE = 17;

// Circuit number in characters 11 and 12 (1-based) of a point's tag, 0 when
// the tag holds no number there.
int Circuit_of_tag(int32_t tag_pnum, int bpidx) {
  // Zero-filled, so a tag that is not written has length 0 and yields 0. Characters "07" give 7,
  // while "7 " gives 0 because a blank is not a digit; callers still have to reject numbers above
  // 40.
  char tag[TAG_SIZE + 8] = {};
  Db_gets(tag, tag_pnum, IDX_BPINDEX, bpidx);
  if (std::strlen(tag) < 12) return 0;
  int n = 0;
  for (int i = 10; i < 12; i++) {
    if (tag[i] < '0' || tag[i] > '9') return 0;
    n = n * 10 + (tag[i] - '0');
  }
  return n;
}

void Restart_post_defrost() {
  // Restarted on each pass that sees defrost, so the delay counts from the last such pass; a
  // setting of 15 loads 900 seconds.
  Set_timer16(&refr_cd.group[suction_group].t[CD_SG_FLOAT_DELAY],
              static_cast<uint16_t>(Cv(rfsg_post_defrost_delay) * 60));
}

}  // namespace

// Returns 0 when there is no usable source, 1 when there is one, and 2 while the case is in
// defrost or the delay after it still runs. Type 4 answers 1 without taking a sample.
int Float_suction_state() {
  int g = suction_group;
  int type = Cv(rfsg_float_on_type);
  if (type == 4) return 1;
  bp_addr a;
  int32_t code = Cv(rfsg_float_on_bdpt);
  int result = 0;
  float sample = 0.0f;
  switch (type) {
    case 1: {
      if (!Db_bp_from_code(&a, PT_SI, code) || a.bpidx == 0) return 0;
      int c = Circuit_of_tag(dbsy_anlg_si_bdpt_tag, a.bpidx);
      if (c < 1 || c > 40) return 0;
      Set_current_circuit(c);
      result = 1;
      int on = 0;
      if (Digital_in(&on, rfct_defr) && on) {
        result = 2;
        Restart_post_defrost();
      }
      sample = Db_getfval(anlg_current_value, IDX_BPINDEX, a.bpidx);
      break;
    }
    case 2: {
      if (!Db_bp_from_code(&a, PT_ZMX, code) || a.bpidx == 0) return 0;
      int c = Circuit_of_tag(dbsy_octl_zmx_bdpt_tag, a.bpidx);
      if (c < 1 || c > 40) return 0;
      Set_current_circuit(c);
      result = 1;
      int st = Db_getval(octl_regulator_status, IDX_BPINDEX, a.bpidx);
      if (st == 4 || st == 5) {
        result = 2;
        Restart_post_defrost();
      }
      sample = Db_getfval(octl_case_temp, IDX_BPINDEX, a.bpidx);
      break;
    }
    case 3: {
      bool ok = Db_bp_from_code(&a, PT_SI, code);
      if (ok && a.kind == BPK_CAL) {
        result = 1;
        sample = Db_getval(cal_point_value, a.point) / 10.0f;
      } else if (ok && a.bpidx != 0) {
        result = 1;
        sample = Db_getfval(anlg_current_value, IDX_BPINDEX, a.bpidx);
      } else {
        return 0;
      }
      break;
    }
    default: return 0;
  }
  uint16_t* minute = &refr_cd.group[g].t[CD_SG_START_DELAY];
  // One sample a minute. Sampling does not depend on the result, so defrost readings enter the
  // history too and leave it after five newer ones.
  if (Timer16_expired(minute, 60)) {
    Set_timer16(minute, 60);
    float* h = suction_state.case_temp_history[g];
    std::memmove(h + 1, h, 4 * sizeof *h);
    h[0] = sample;
  }
  if (Timer16_running(&refr_cd.group[g].t[CD_SG_FLOAT_DELAY])) result = 2;
  return result;
}

void Float_suction_control(int inverter) {
  int g = suction_group;
  uint16_t* mod = &refr_cd.group[g].t[CD_SG_FLOAT_MOD];
  uint16_t interval = static_cast<uint16_t>(Cv(rfsg_temp_mod_interval));
  if (!Timer16_expired(mod, interval)) return;
  Set_timer16(mod, interval);
  float variance = Cf(rfsg_max_psi_variance);
  bool negative = Cv(rfsg_allow_negative_float) != 0;

  if (Cv(rfsg_float_on_type) == 4) {
    if (Db_getval(syst_io_network_status) != 0xFF) return;
    float actual = 0.0f, target = Cf(rfsg_mlc_target_offst);
    int c = Cv(rfct_mlc_circuit), k = Cv(rfct_mlc_case);
    if (c >= 1 && c <= 40 && k >= 1 && k <= 15 && Db_getval(rfct_mlc_status, g, c, k) != 0) {
      actual = Db_getfval(rfct_mlc_current, g, c, k);
      target = Db_getfval(rfct_mlc_target, g, c, k) + Cf(rfsg_mlc_target_offst);
    }
    dimmer_pi& pi = refr_state.load_float_pi[g];
    float gain = Db_getfval(rfct_mlc_kp);
    int32_t now = Db_getval(syst_current_on_sec);
    float dt = static_cast<float>(now - suction_state.load_float_on_sec[g]);
    suction_state.load_float_on_sec[g] = now;
    pi.input = actual;
    pi.set_point = target;
    pi.gain = gain;
    pi.integral_time = Db_getfval(rfct_mlc_tn);
    if (pi.state == 3) {
      // Back-calculates the integral so the loop resumes from its present output: output 2.0,
      // error 3.0 and gain 0.5 give 0.5, and 3.0 * 0.5 + 0.5 is 2.0 again.
      pi.integral = pi.output - (target - actual) * gain;
      pi.state = 1;
    }
    pi.output_max = variance;
    pi.output_min = negative ? -variance : 0.0f;
    Pi_update(target - actual, gain, 0.0f, dt, pi.integral_time, pi.output_min, pi.output_max,
              &pi.output, &pi.integral);
    Cputf(pi.output, rfsg_algo_psi_adj);
    return;
  }

  float avg = 0.0f;
  for (float t : suction_state.case_temp_history[g]) avg += t;
  avg /= 5.0f;
  Cputf(avg, rfsg_target_case_temp_sp);
  float dev = avg - (Cf(rfsg_temp_target) + Night_setback_state());
  float adj = Cf(rfsg_algo_psi_adj);
  float p = Suction_psi(), ref = Cf(rfsg_algo_reference);
  float range = Cf(rfsg_temp_range);
  // With an inverter the reference is lowered only while the pressure is above the reference less
  // 1: at reference 20 and pressure 18.5 the adjustment waits. This keeps the reference from
  // running ahead of the real pressure.
  if (dev > range && (inverter != 1 || p > ref - 1.0f)) {
    if (adj - 1.0f >= -variance) {
      adj -= 1.0f;
      if (adj < 0.0f && !negative) adj = 0.0f;
    }
  } else if (dev < -range && (inverter != 1 || ref >= p)) {
    if (adj + 1.0f <= variance) adj += 1.0f;
  }
  if (adj > variance || adj < -variance) adj = dev >= 0 ? -variance : variance;
  Cputf(adj, rfsg_algo_psi_adj);
}
