// The light level of a zone's photocell and the zone's dimmer: feedback fault
// alarm, PI on an inside or outside photocell, a straight line on a skylight
// photocell, clamp and rate limit.
#include "Database/engine/alarm_ids.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "control/base/countdown.h"
#include "control/base/schedules.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"

// Fault_alarm reports through this pointer, so another receiver can be put in place of
// Alarm_report.
void (*lite_alarm_report)(alm_type alm, int i1, int i2, int i3, int state) = Alarm_report;

namespace {

// An analog input in tenths, 0 when not configured; false when absent.
bool Tenths(uint32_t* out, int32_t map, int z = 0) {
  float v = 0;
  const int ok =
      z ? Db_cgetf(&v, anlg_current_value, map, z) : Db_cgetf(&v, anlg_current_value, map);
  // On failure *out is untouched, so the caller has to start it at 0. Otherwise 12.3 becomes 123;
  // large readings can exceed 16 bits, which is why the result is 32 bits wide until
  // Lite_photo_value has checked its limit.
  if (!ok) return false;
  *out = v <= 0 ? 0 : v >= 65535.0f ? 65535u : static_cast<uint32_t>(v * 10.0f);
  return true;
}

// Shared photocell k: its value when configured and without a value error.
bool Shared_value(int k, float* v) {
  uint8_t err = 0;
  if (Db_checkbp(lite_shared_photo, k) == 0) return false;
  if (Db_cgetb(&err, anlg_value_error, lite_shared_photo, k) == 0 || err != 0) return false;
  return Db_cgetf(v, anlg_current_value, lite_shared_photo, k) != 0;
}

// The feedback check; true with a fault.
bool Dimmer_fault(int z, bool* applies) {
  *applies = false;
  if (!Db_getval(lite_dimmer_enable, z) || Db_getval(alml_zone_dimr_flt, z) == 0) return false;
  const int bp = Db_checkbp(lite_dimmer_feedbk, z);
  if (bp == 0 || Db_getval(dbsy_anlg_si_bdpt_num, bp) == 0) return false;
  *applies = true;
  float v = 0;
  Db_cgetf(&v, anlg_current_value, lite_dimmer_feedbk, z);
  // The fraction is cut off before comparing: with limits 20 and 80, a feedback of 19.9 is a fault
  // and 80.9 is not.
  const int32_t fb = static_cast<int32_t>(v);
  const int32_t lo = Db_getval(lite_dimmer_min_output, z),
                hi = Db_getval(lite_dimmer_max_output, z);
  // A minimum of 0 or a maximum of 100 turns off the check on that side.
  return (lo != 0 && fb < lo) || (hi != 100 && fb > hi);
}

void Fault_alarm(int z) {
  bool applies = false;
  uint32_t* t = &lite_ctx.dimrAlrmTmr[z];
  if (!Dimmer_fault(z, &applies)) {
    // Also reached when the check does not apply, so disabling the dimmer or its alarm reports the
    // fault as gone.
    lite_alarm_report(alm_type::LITE_DIMMER_FAULT, z, 0, 0, 0);
    Cd_stop(t);
    return;
  }
  // The delay is set in minutes. With 2 minutes and passes 3 seconds apart, the first faulty pass
  // loads 120 and the fortieth after it reaches 0 and reports. A pass without a fault in between
  // stops the countdown.
  const uint32_t delay = static_cast<uint32_t>(Db_getval(alml_zone_dimr_flt_dly, z)) * 60u;
  if (delay == 0) {
    Cd_stop(t);
  } else if (!Cd_running(t)) {
    *t = delay;
    return;
  } else {
    Lcd_count_down(t, lite_ctx.lite_interval);
    if (*t != 0) return;
  }
  lite_alarm_report(alm_type::LITE_DIMMER_FAULT, z, 0, 0, 1);
}

float Pi_output(int z, uint16_t value, float lo, float hi) {
  // A higher speed gives a smaller divisor: 15 gives 1, and 1 gives 15. Input and set point are
  // divided alike, so the control difference is scaled while the light level at which it is zero
  // stays the same. The clamp also prevents division by zero.
  int divisor = 16 - Db_getval(lite_dimmer_speed);
  divisor = divisor < 1 ? 1 : divisor > 15 ? 15 : divisor;
  dimmer_pi& pi = lite_ctx.lite_dimmer_pi[z];
  pi.input = (value / 10.0f) / static_cast<float>(divisor);
  pi.set_point = static_cast<float>(Db_getval(lite_dimmer_target, z)) / static_cast<float>(divisor);
  pi.output_min = lo;
  pi.output_max = hi;
  pi.gain = static_cast<float>(Db_getval(lite_dimmer_kp));
  pi.integral_time = static_cast<float>(Db_getval(lite_dimmer_tn));
  const int32_t now = Db_getval(syst_current_on_sec);
  // The step is the real time since this zone's last PI step, not the nominal interval, so
  // start_time must be replaced only after the subtraction.
  pi.step_time = static_cast<float>(now - pi.start_time);
  pi.start_time = now;
  Dimmer_pi_step(&pi);
  // Stored as integers in units of 1/100000, so 0.5 is kept as 50000. Lite_dimmer_init divides by
  // the same factor.
  Gl_putval(static_cast<int32_t>(pi.error * 100000.0f), lite_dimmer_pi_error, z);
  Gl_putval(static_cast<int32_t>(pi.integral * 100000.0f), lite_dimmer_pi_ipart, z);
  Gl_putval(static_cast<int32_t>(pi.output * 100000.0f), lite_dimmer_pi_output, z);
  return pi.output;
}

// The skylight level, recomputed when the shared counter comes round.
float Sky_output(int z, uint16_t value, float lo, float hi) {
  if (++lite_ctx.lite_sky_count >= Db_getval(lite_dimmer_speed)) {
    lite_ctx.lite_sky_count = 0;
    float top = hi;
    int32_t in_nsb = 0;
    if (Db_getval(lite_dimmer_use_nsb, z) && Lite_nsb_schedule(z)) {
      top = static_cast<float>(Db_getval(lite_dimr_max_out_in_nsb, z));
      in_nsb = 1;
    }
    Gl_putval(in_nsb, lite_dimmer_in_nsb, z);
    const int32_t light = value / 10;
    const int32_t min_target = Db_getval(lite_dimmer_min_target, z);
    const int32_t max_target = Db_getval(lite_dimmer_max_target, z);
    // More light means less output. With targets 20 and 60 and outputs 10 to 90, a light level of
    // 30 gives 10 + (60 - 30) * 80 / 40 = 70. The line is reached only when the light lies
    // strictly between the targets, so its divisor cannot be 0.
    if (light <= max_target) lite_ctx.lite_sky_level[z] = top;
    else if (light >= min_target) lite_ctx.lite_sky_level[z] = lo;
    else
      lite_ctx.lite_sky_level[z] = lo + static_cast<float>(min_target - light) * (top - lo) /
                                            static_cast<float>(min_target - max_target);
  }
  return lite_ctx.lite_sky_level[z];
}

}  // namespace

bool Lite_photocell(uint16_t* value) {
  const int z = lite_ctx.lite_zone;
  int n = Db_getval(lite_num_photocells);
  if (n > DIM_SFOTO) n = DIM_SFOTO;
  // Modes 0, 1 and 2 take the lowest, highest and mean valid reading; from 3 on, the mode picks
  // cell mode - 2, so 5 means cell 3. A single photocell is used directly, whatever the zone's
  // setting.
  const int mode = n == 1 ? 3 : Db_getval(lite_control_sensor, z);
  int valid = 0;
  float v = 0;
  if (mode >= 3) {
    if (mode - 2 <= n && Shared_value(mode - 2, &v)) {
      valid = 1;
      Gl_putfval(v, lite_calc_level, z);
    }
  } else {
    float acc = mode == 0 ? 999.0f : mode == 1 ? -999.0f : 0.0f;
    for (int k = 1; k <= n; k++) {
      if (!Shared_value(k, &v)) continue;
      valid++;
      if (mode == 0) acc = v < acc ? v : acc;
      else if (mode == 1) acc = v > acc ? v : acc;
      else acc += v;
    }
    // Only valid cells count: readings of 20 and 40 beside one failed cell average to 30.
    if (mode == 2) acc = valid ? acc / static_cast<float>(valid) : 0.0f;
    Gl_putfval(acc, lite_calc_level, z);
  }
  if (!valid) {
    *value = 0;
    return false;
  }
  // Converted to tenths and limited before the cast, since a float outside the range of uint16_t
  // has no defined conversion.
  const float level = Db_getfval(lite_calc_level, z) * 10.0f;
  *value = level <= 0 ? 0 : level >= 65535.0f ? 65535 : static_cast<uint16_t>(level);
  return true;
}

uint16_t Lite_photo_value() {
  const int z = lite_ctx.lite_zone;
  const bool footcandles = Db_getval(lite_photo_display_type) == 1;
  uint32_t v = 0;
  // Limits are in tenths like the value, so 1000 stands for a reading of 100.0.
  uint32_t limit = 1000;
  switch (Db_getval(lite_photo_type, z)) {
    case 1: {
      if (Db_getval(lite_share_photocells)) {
        uint16_t s = 0;
        // The result can be ignored, because a failure sets the value to 0, the same as an
        // unusable reading.
        Lite_photocell(&s);
        v = s;
      } else {
        Tenths(&v, lite_inside_photo, z);
      }
      if (footcandles) limit = 5000;
      break;
    }
    case 2:
      Tenths(&v, lite_outside_photo);
      if (footcandles) limit = 3000;
      break;
    case 3:
      Tenths(&v, lite_skylight_photo);
      if (footcandles) limit = 50000;
      break;
    default: return 0;
  }
  // A reading beyond the display type's range is taken as dark.
  return v > limit ? 0 : static_cast<uint16_t>(v);
}

void Lite_dimmer(uint16_t value, bool peer_off) {
  const int z = lite_ctx.lite_zone;
  // Comes before the enable check so that the alarm is also cleared for a disabled dimmer.
  Fault_alarm(z);
  if (!Db_getval(lite_dimmer_enable, z)) return;
  const float lo = static_cast<float>(Db_getval(lite_dimmer_min_output, z));
  const float hi = static_cast<float>(Db_getval(lite_dimmer_max_output, z));
  float out = 50.0f;
  const int32_t type = Db_getval(lite_photo_type, z);
  if (peer_off) {
    out = lo;
    lite_ctx.lite_sky_count = 0;
  } else if (type == 1 || type == 2) {
    out = Pi_output(z, value, lo, hi);
  } else if (type == 3) {
    out = Sky_output(z, value, lo, hi);
  }
  const float last = lite_ctx.lite_dimmer_last[z];
  const float roc = Db_getfval(lite_dimmer_max_roc, z);
  // A target within the limits moves by at most the rate per pass: from 40 with a rate of 5, a
  // target of 70 gives 45. A target outside them takes the limit itself.
  if (out < lo) out = lo;
  else if (out > hi) out = hi;
  else if (out - last > roc) out = last + roc;
  else if (last - out > roc) out = last - roc;
  // Forced values written later by Lite_relay_outputs are not recorded here, so after an override
  // the rate limit continues from the last computed output.
  lite_ctx.lite_dimmer_last[z] = out;
  Put_anlg_current_value(out, lite_dimmer, z);
}

void Lite_dimmer_init(int z) {
  dimmer_pi& pi = lite_ctx.lite_dimmer_pi[z];
  Dimmer_pi_init(&pi, 1, 200.0f, 0.0f);
  // Restored after Dimmer_pi_init so that the controller resumes from its stored values.
  pi.error = static_cast<float>(Db_getval(lite_dimmer_pi_error, z)) / 100000.0f;
  pi.integral = static_cast<float>(Db_getval(lite_dimmer_pi_ipart, z)) / 100000.0f;
  pi.output = static_cast<float>(Db_getval(lite_dimmer_pi_output, z)) / 100000.0f;
  if (Db_getval(lite_dimmer_enable, z)) {
    const int32_t hi = Db_getval(lite_dimmer_max_output, z);
    // Gives the rate limit its starting point: the maximum output, or 70 when that is 0.
    lite_ctx.lite_dimmer_last[z] = hi ? static_cast<float>(hi) : 70.0f;
  }
  Cd_stop(&lite_ctx.dimrAlrmTmr[z]);
}
