// The evaporator-pressure valve of an own circuit: a PI opening with a learned
// reference, a full-open latch for large errors and a derivative term that
// only pauses the integration while the temperature moves against the error.
#include <cmath>

#include "Database/engine/dim_sizes.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_io.h"
#include "devices/ioid_min.h"

namespace {

// Tenths of a degree as a whole number, half away from zero.
long Tenths(double v) { return std::lround(v * 10.0); }

// Writes the opening (tenths of a percent) unless the operator holds the point.
void Write_opening(int bp, int tenths) {
  if (Db_getval(anlg_override_status, IDX_BPINDEX, bp) != 0) return;
  const int16_t w = static_cast<int16_t>(tenths);
  Gl_puta(&w, anlg_current_value, IDX_BPINDEX, bp);
}

// Trend of the rounded temperature: two samples the same way confirm it and
// make a settle check due.
void Trend(eepr_state* e, double d) {
  if (d > 0 && !e->rising && ++e->rise_count >= 2) {
    e->rising = 1;
    e->settle_pending = 1;
    e->fall_count = 0;
    e->falling = 0;
  } else if (d < 0 && !e->falling && ++e->fall_count >= 2) {
    e->falling = 1;
    e->settle_pending = 1;
    e->rise_count = 0;
    e->rising = 0;
  }
}

void Settle_check(eepr_state* e, double err) {
  bool settled = false;
  if (e->falling && err >= 0.0 && err <= 0.1) {
    if (e->big_error && e->integral > e->reference)
      e->integral = e->reference + (e->integral - e->reference) * 0.3f;
    settled = true;
  } else if (e->rising && err >= -0.1 && err <= 0.0) {
    settled = true;
  }
  if (!settled) return;
  Smooth_value(&e->reference, e->integral, 4.0f);
  e->settle_pending = 0;
  if (e->big_error) {
    e->big_error = 0;
  } else if (Db_getval(rfct_eepr_reset_integral) != 0 &&
             ((e->falling && e->integral > e->reference) ||
              (e->rising && e->integral < e->reference))) {
    e->integral = e->reference;
  }
  e->rising = e->falling = 0;
  e->rise_count = e->fall_count = 0;
}

double Proportional(double err, double kp) {
  double p = 0.0;
  if (err > 0.1) p = (err - 0.1) * kp;
  else if (err < -0.1) p = (err + 0.1) * kp;
  if (err <= -2.0 || err >= 2.0) p *= 2.0;
  else if (err <= -1.0 || err >= 1.0) p *= 1.5;
  return p;
}

void Derivative(eepr_state* e, double d) {
  const float dv = static_cast<float>(std::fmin(Db_getfval(rfct_eepr_d_gain) * d, 5.0));
  const float h = e->d_hold;
  const bool replace = dv != 0.0f && (h == 0.0f || (dv > 0.0f) != (h > 0.0f) ||
                                      (h > 0.0f && dv > h) || (h < 0.0f && dv < h));
  if (replace) {
    e->d_hold = dv;
    return;
  }
  // The persist setting is a tenths value; a hold within half a hundredth of
  // it counts as reached, so float residues do not add a step.
  const float p = Db_getfval(rfct_eepr_d_persist);
  if (h > p + 0.005f) e->d_hold = h - p;
  else if (h < -p - 0.005f) e->d_hold = h + p;
  else e->d_hold = 0.0f;
}

}  // namespace

void Eepr_valve_init(eepr_state* e, bool full) {
  if (full) e->reference = 40.0f;
  e->last_temp = 0;
  e->d_hold = 0;
  e->full_open = 1;
  e->big_error = 1;
  e->rise_count = e->fall_count = 0;
  e->rising = e->falling = 0;
}

void Eepr_valve_step(int g, int c, int mode) {
  if (g < 0 || g >= DIM_SG || c < 0 || c >= DIM_CT) return;
  eepr_state* e = &circuit_state.eepr[g][c];
  const int bp = Db_checkbp(rfct_temp_cntl_vo, g + 1, c + 1);
  if (bp != 0 && Db_getval(anlg_override_status, IDX_BPINDEX, bp) == 2) {
    const int16_t w = static_cast<int16_t>(Db_getval(anlg_override_value, IDX_BPINDEX, bp) * 10);
    Gl_puta(&w, anlg_current_value, IDX_BPINDEX, bp);
  }
  if (bp == 0 || mode != VALVE_REGULATE) {
    Eepr_valve_init(e, bp == 0 || mode == VALVE_RESET);
    if (bp != 0 && mode == VALVE_CLOSED) Write_opening(bp, 0);
    return;
  }

  // Temperatures are compared in whole tenths, so an error of exactly 0.1
  // is 0.1 and not a float near it.
  const long tr = Tenths(Circuit_control_temp());
  const double err = static_cast<double>(tr - Tenths(Circuit_target_temp())) / 10.0;
  const double d = static_cast<double>(tr - Tenths(e->last_temp)) / 10.0;
  Trend(e, d);

  if (!e->full_open && err >= 8.0) e->full_open = 1;
  if (e->full_open) {
    if (err > 0.8) {
      Write_opening(bp, 1000);
      return;
    }
    e->integral = e->reference;
    e->full_open = 0;
  }
  if (err >= 2.5) e->big_error = 1;
  if (e->settle_pending) Settle_check(e, err);

  const double kp = Db_getfval(rfct_eepr_p_gain);
  const double p = Proportional(err, kp);
  Derivative(e, d);
  e->last_temp = static_cast<float>(tr) / 10.0f;

  double i = err * kp;
  if (err >= 2.5) i *= 1.4;
  else if (err <= -0.7) i *= 1.8;
  const int period = Db_getval(rfct_eepr_intgr_period);
  double cand = e->integral;
  // A period of 0 integrates nothing.
  if (period > 0 &&
      (e->d_hold == 0.0f || (e->d_hold > 0.0f && i > 0) || (e->d_hold < 0.0f && i < 0)))
    cand = e->integral + i / period;

  const double o = std::fmin(std::fmax(p + cand, 0.0), 100.0);
  if (o > 0.0 && o < 100.0) e->integral = static_cast<float>(cand);
  else if (o == 0.0) e->integral = 0.0f;
  Write_opening(bp, static_cast<int>(std::lround(o * 10.0)));
}
