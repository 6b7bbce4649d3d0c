/*
 * Advances stage, PID and PI controllers by one step per call, with all state kept in the caller's
 * block. An init function fills the block with defaults, the caller then writes inputs and
 * settings, and the step function leaves its result in the block. The stager first sorts its input
 * into a zone, which sets the error and hold time for either stage counting or one of two PI
 * ramps. The PI loops share Pi_update and Pi_update_late, which rebuild the integral from the
 * clamped output so that it can't wind up.
 */
#include "control/base/ctrl_blocks.h"

#include <cmath>

#include "devices/ioid_min.h"

namespace {

float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// Adds in int and stops at 32000, so a counter left running for a long time can't wrap to 0 and
// lose its elapsed time.
uint16_t Count_up(uint16_t c, uint8_t inc) {
  int v = c + inc;
  return static_cast<uint16_t>(v > 32000 ? 32000 : v);
}

// Truncation of a delay times a factor into a 16-bit hold time. The factors
// come from settings; a value outside 0..65535 (a negative or huge factor)
// is held at the nearer end instead of being converted out of range.
uint16_t Hold_time(uint16_t delay, float factor) {
  float v = delay * factor;
  // The negated test also sends NaN to 0. A normal case is a delay of 60 with factor 0.3, which
  // gives 18.
  if (!(v > 0)) return 0;
  if (v >= 65535.0f) return 65535;
  return static_cast<uint16_t>(v);
}

// A zero integral time (zero delays configured) would turn the integral into
// infinity or NaN for good; such a loop runs proportional only.
float Integration(float p, float dt, float integral_time) {
  if (!(integral_time > 0)) return 0;
  return p * dt / integral_time;
}

// PI value that gives the minimum output through the output exponent.
float Min_pi_value(nz_stager* s) {
  // The floor is written back to the block, so later clamps use it too; it keeps the power's base
  // above zero.
  if (s->output_min < 0.01f) s->output_min = 0.01f;
  // Inverts output = max * (pi / max) ^ exponent. With minimum 10, maximum 100 and exponent 2 the
  // result is about 31.6.
  return s->output_max * std::pow(s->output_min / s->output_max, 1 / s->output_exponent);
}

// Changes at most one stage per call, once the counter for that direction reaches its hold. With
// the default delays, zone 2 adds a stage after 18 counts and zone 1 after 60.
void Step_stages(nz_stager* s) {
  uint16_t plus_hold = Hold_time(s->stage_up_delay, s->plus_delay_factor);
  uint16_t minus_hold = Hold_time(s->stage_down_delay, s->minus_delay_factor);

  // Smoothed change of the input, four parts old to one part new: from 0, a rise of 1 gives 0.2,
  // and a steady input then gives 0.16. A trend of exactly 0 counts as falling.
  s->trend = (4 * s->trend + (s->input - s->previous_input)) / 5;
  s->previous_input = s->input;
  s->trend_direction = s->trend > 0 ? 1 : -1;
  // In the three inner zones only the counter matching the trend grows, so in zone 1 a falling
  // input pauses the wait for another stage. Zones 2 and -2 ignore the trend.
  uint16_t& trend_counter = s->trend_direction == 1 ? s->up_counter : s->down_counter;

  bool up = false, down = false;
  switch (s->zone) {
    case 2:
      s->up_counter = Count_up(s->up_counter, s->step_increment);
      up = s->up_counter >= plus_hold && s->stages_on < s->max_stages;
      break;
    case 1:
      trend_counter = Count_up(trend_counter, s->step_increment);
      up = s->up_counter >= s->stage_up_delay && s->stages_on < s->max_stages;
      break;
    // No stage changes here, but the counts are kept and shorten the wait once the input moves
    // into an outer zone.
    case 0: trend_counter = Count_up(trend_counter, s->step_increment); break;
    case -1:
      trend_counter = Count_up(trend_counter, s->step_increment);
      down = s->stages_on > 0 && s->down_counter >= s->stage_down_delay;
      break;
    case -2:
      s->down_counter = Count_up(s->down_counter, s->step_increment);
      down = s->stages_on > 0 && s->down_counter >= minus_hold;
      break;
    default:
      s->stages_on = 0;
      s->up_counter = s->down_counter = 0;
      return;
  }
  if (up || down) {
    s->stages_on += up ? 1 : -1;
    // Clearing both counters makes the next change in either direction wait out its hold again.
    s->up_counter = s->down_counter = 0;
  }
}

// Splits the minimum PI value l into n + 1 parts and moves one stage when the PI value reaches a
// limit of the present stage count. With l = 31.6, n = 4 and two stages on, the limits are 6.3 and
// 19.0; reaching 19.0 gives three stages, whose limits of 12.6 and 25.3 lie on either side of it.
void Ramp_together(nz_stager* s) {
  float l = Min_pi_value(s);
  int n = s->max_stages;
  int st = s->stages_on;
  float m = (st - 1) * l / (n + 1);
  if (m < 0.01f) m = 0.01f;
  float u;
  if (st < n) {
    u = (st + 1) * l / (n + 1);
    if (u > l) u = l;
  } else {
    u = s->output_max;
  }
  if (s->pi_value >= u) {
    st++;
    if (st > n) st = n;
  }
  if (s->pi_value <= m) {
    st--;
    if (st < 0) st = 0;
  }
  s->stages_on = static_cast<int8_t>(st);
  // The stage tests above used the PI value of the previous step. This update still clamps to the
  // limits of the old stage count; the new ones apply from the next step.
  Pi_update_late(s->error, s->gain, 0, s->step_increment, s->zone_hold_time, m, u, &s->pi_value,
                 &s->integral);
  if (st == 0) {
    s->output = 0;
    return;
  }
  // Only the full stage count computes an output from the PI value. With fewer stages the last
  // output is kept, and the clamp below lifts it to output_min when starting from 0.
  if (st == n) {
    if (s->pi_value < 0.01f) s->pi_value = 0.01f;
    s->output = s->output_max * std::pow(s->pi_value / s->output_max, s->output_exponent);
  }
  s->output = Clamp(s->output, s->output_min, s->output_max);
}

// Output for each of st stages to match the PI value over all stages. With four stages, a PI value
// of 50, maximum 100 and exponent 2, two stages need 100 and three need about 44. st must not be
// 0.
float Stage_output(const nz_stager* s, int st) {
  return s->output_max *
         std::pow(s->max_stages * s->pi_value / st / s->output_max, s->output_exponent);
}

void Ramp_stages(nz_stager* s) {
  float l = Min_pi_value(s);
  int n = s->max_stages;
  int st = s->stages_on;
  Pi_update_late(s->error, s->gain, 0, s->step_increment, s->zone_hold_time, 0, s->output_max,
                 &s->pi_value, &s->integral);
  if (st == 0) {
    s->output = 0;
    // At l / n a single stage would give exactly output_min. The final clamp raises the 0 set
    // above to that minimum in this same step.
    if (s->pi_value > l / n) st = 1;
  } else {
    bool staged_up = false;
    // Upper end of the share covered by st stages: two of four with maximum 100 end at 50.
    // Reaching it cuts the PI value back to 50 and adds the third stage.
    float threshold = st * s->output_max / n;
    if (s->pi_value >= threshold) {
      s->pi_value = threshold;
      st++;
      if (st > n) st = n;
      staged_up = true;
    }
    if (s->pi_value < 0.01f) s->pi_value = 0.01f;
    s->output = Stage_output(s, st);
    // Dropping looks two shares down, so a third stage added at 50 is not dropped until 25, or
    // until its output falls below the minimum. staged_up prevents an add and a drop in one step.
    if (!staged_up && (s->pi_value <= (st - 2) * s->output_max / n || s->output < s->output_min)) {
      if (st == 1) {
        s->output = 0;
        st = 0;
        // Cancels the proportional part, so with an unchanged error the next PI value starts from
        // 0.
        s->integral = -(s->gain * s->error);
      } else {
        st--;
        s->output = Stage_output(s, st);
      }
    }
    if (s->pi_value <= 0.02f) st = 0;
  }
  s->stages_on = static_cast<int8_t>(st);
  if (st > 0) s->output = Clamp(s->output, s->output_min, s->output_max);
}

// Shared state machine of the two gain-shaped PI loops.
uint8_t Next_state(uint8_t state, int32_t disable, uint8_t flags) {
  // State 0 is idle, 1 runs and 2 holds while any flag is set. Leaving the hold passes through 0
  // for one step, which clears output and integral before the loop runs again.
  if (disable) return 0;
  switch (state) {
    case 0: return 1;
    case 1: return flags ? 2 : 1;
    case 2: return flags ? 2 : 0;
    default: return 0;
  }
}

}  // namespace

// Integrates first, then recomputes the integral from the clamped output. With error 2, gain 10,
// integral 90, dt 1, integral time 60, offset 0 and maximum 100, the sum of 110.3 is cut to 100
// and the integral becomes 80.
void Pi_update(float error, float gain, float offset, float dt, float integral_time, float minimum,
               float maximum, float* output, float* integral) {
  float p = gain * error;
  *integral += Integration(p, dt, integral_time);
  *output = Clamp(p + *integral - offset, minimum, maximum);
  *integral = offset + *output - p;
}

// Same clamp and recomputation as Pi_update, but this step's integration is added last and so
// first shows in the next output.
void Pi_update_late(float error, float gain, float offset, float dt, float integral_time,
                    float minimum, float maximum, float* output, float* integral) {
  float p = gain * error;
  *output = Clamp(p + *integral - offset, minimum, maximum);
  *integral = offset + *output - p;
  *integral += Integration(p, dt, integral_time);
}

nz_stager* Nz_stager_init(nz_stager* s) {
  *s = nz_stager{};
  s->step_increment = 1;
  s->output_min = 10.0f;
  s->output_max = 100.0f;
  s->max_stages = 4;
  s->band = 4.0f;
  s->plus_factor = 0.5f;
  s->minus_factor = 0.7f;
  s->stage_up_delay = 60;
  s->stage_down_delay = 120;
  s->plus_delay_factor = 0.3f;
  s->minus_delay_factor = 0.3f;
  // Mode 3 makes Ramp_stages the default.
  s->mode = 3;
  s->gain = 10.0f;
  s->output_exponent = 2.0f;
  s->zone_hold_time = 120;
  s->previous_input = 0.1f;
  s->trend_direction = 1;
  return s;
}

// With set point 30 and the default band and factors, zone 2 starts at 34, zone 1 at 32, zone 0
// lies above 28, zone -1 above 25.2, and the rest is zone -2. The outermost zones fix the error at
// 4 and -4.8 and use the shortened hold time, which also serves as the ramps' integral time.
void Nz_zone(nz_stager* s) {
  float h = s->band / 2;
  float plus_w = s->band * s->plus_factor;
  float minus_w = s->band * s->minus_factor;
  float sp = s->set_point;
  float in = s->input;
  s->error = in - sp;
  if (in >= sp + h + plus_w) {
    s->zone = 2;
    s->error = h + plus_w;
    s->zone_hold_time = Hold_time(s->stage_up_delay, s->plus_delay_factor);
  } else if (in >= sp + h) {
    s->zone = 1;
    s->zone_hold_time = s->stage_up_delay;
  } else if (in >= sp) {
    s->zone = 0;
    s->zone_hold_time = s->stage_up_delay;
  } else if (in > sp - h) {
    s->zone = 0;
    s->zone_hold_time = s->stage_down_delay;
  } else if (in > sp - h - minus_w) {
    s->zone = -1;
    s->zone_hold_time = s->stage_down_delay;
  } else {
    s->zone = -2;
    s->error = -(h + minus_w);
    s->zone_hold_time = Hold_time(s->stage_down_delay, s->minus_delay_factor);
  }
}

void Nz_stager_step(nz_stager* s) {
  // Any value other than 1 disables the block and clears its loop state, so enabling it again
  // starts from no stages.
  if (s->enabled != 1) {
    s->pi_value = 0;
    s->integral = 0;
    s->output = 0;
    s->stages_on = 0;
    s->up_counter = s->down_counter = 0;
    return;
  }
  Nz_zone(s);
  switch (s->mode) {
    case 2: Ramp_together(s); break;
    case 3: Ramp_stages(s); break;
    default: Step_stages(s); break;
  }
}

// Seeds the integral with v, so within the dead band the output starts at v, subject to its
// limits. Gains, integral time and output limits are not set here and must be filled in before the
// first step.
pid_block* Pid_init(pid_block* p, float v) {
  p->dead_band = 0.1f;
  p->previous_error = 0;
  p->integral = v;
  p->settled_reference = v;
  p->derivative_term = 0;
  p->derivative_decay = 0.5f;
  p->error_rising = p->error_falling = p->settle_pending = 0;
  p->rising_count = p->falling_count = 0;
  p->time_stamp = 0;
  return p;
}

void Pid_step_at(pid_block* p, int direction, int32_t now) {
  p->error = direction == 0 ? p->a - p->b : p->b - p->a;
  float err = p->error;

  float delta = 0;
  // A zero or unchanged time stamp gives no error change, and the previous error is then left
  // alone. This function reads time_stamp but doesn't update it.
  if (p->time_stamp != 0 && p->time_stamp != now) {
    delta = err - p->previous_error;
    if (delta > 0 && !p->error_rising) {
      // Two rises establish a rising error; they need not be consecutive, because a single fall
      // between them doesn't clear the count. Falling works the same way.
      if (++p->rising_count >= 2) {
        p->error_rising = 1;
        p->settle_pending = 1;
        p->falling_count = 0;
        p->error_falling = 0;
      }
    } else if (delta < 0 && !p->error_falling) {
      if (++p->falling_count >= 2) {
        p->error_falling = 1;
        p->settle_pending = 1;
        p->rising_count = 0;
        p->error_rising = 0;
      }
    }
    p->previous_error = err;
  }

  if (p->settle_pending) {
    // Settled means the error has come back to within 0.1 of zero without crossing it.
    bool settled = (p->error_falling && err >= 0 && err <= 0.1f) ||
                   (p->error_rising && err >= -0.1f && err <= 0);
    if (settled) {
      if (p->settled_reference == 0) p->settled_reference = p->integral;
      else Smooth_value(&p->settled_reference, p->integral, 4.0f);
      p->settle_pending = 0;
      // An integral that went past the reference is pulled back: with a falling error, an integral
      // of 48 and a reference of 42, it becomes 42.
      if ((p->error_falling && p->integral > p->settled_reference) ||
          (p->error_rising && p->integral < p->settled_reference))
        p->integral = p->settled_reference;
      p->error_rising = p->error_falling = 0;
      p->rising_count = p->falling_count = 0;
    }
  }

  float pterm = 0;
  // Subtracting the dead band avoids a jump at its edge: error 0.3, band 0.1 and gain 10 give 2.
  if (err > p->dead_band) pterm = (err - p->dead_band) * p->p_gain;
  else if (err < -p->dead_band) pterm = (err + p->dead_band) * p->p_gain;

  float d = delta * p->d_gain;
  if (d > 5.0f) d = 5.0f;
  float& term = p->derivative_term;
  // A new change takes over when it is stronger or has the opposite sign; otherwise the old term
  // fades by the decay. A kick of 2 runs 2, 1.5, 1, 0.5, 0.
  if (d != 0 && (term == 0 || (d > 0) != (term > 0) || (d > 0 && term > 0 && d > term) ||
                 (d < 0 && term < 0 && d < term))) {
    term = d;
  } else if (std::fabs(term) <= p->derivative_decay) {
    term = 0;
  } else {
    term += term > 0 ? -p->derivative_decay : p->derivative_decay;
  }

  float candidate = p->integral;
  // The derivative term is not added to the output. It only stops integration while it opposes the
  // proportional part.
  if (term == 0 || (term > 0 && pterm > 0) || (term < 0 && pterm < 0)) {
    if (p->integral_time > 0) candidate += pterm / p->integral_time;
  }

  float out = pterm + candidate;
  if (out < p->output_min) {
    out = p->output_min;
  } else if (out > p->output_max) {
    out = p->output_max;
  } else {
    // The new integral is kept only when the output is within limits, so it can't build up while
    // the output is saturated.
    p->integral = candidate;
  }
  p->output = out;
}

fan_speed_pi* Fan_speed_pi_init(fan_speed_pi* f) {
  *f = fan_speed_pi{};
  f->gain = 5.0f;
  f->integral_time = 240.0f;
  f->output_max = 100.0f;
  f->output_min = 50.0f;
  f->stage_differential = 2.0f;
  f->num_stages = 1;
  f->range = 40.0f;
  f->stage_by_first_input = 1;
  f->smoothed_gain = 1.0f;
  f->effective_integral_time = 300.0f;
  return f;
}

namespace {

// Rounds up the part of the range that span covers: 20 of 40 with three stages is 1.5, giving 2.
int32_t Stages_for(const fan_speed_pi* f, float span) {
  // A range of 0 (a setting) gives no finite stage count: no stages then.
  float k = std::ceil(span / f->range * f->num_stages);
  if (!(k > -1e6f && k < 1e6f)) return 0;
  return static_cast<int32_t>(k);
}

}  // namespace

void Fan_speed_pi_step(fan_speed_pi* f) {
  // The negated range tests also catch NaN. A bad first input is replaced by 10 and the loop
  // carries on, while a bad measured input sets a flag that puts the loop on hold.
  if (!(f->first_input >= -50 && f->first_input <= 120)) f->first_input = 10.0f;
  f->flags &= ~1u;
  if (!(f->measured_input >= -50 && f->measured_input <= 120)) f->flags |= 2;
  else f->flags &= ~2u;

  if (f->reverse_loop_only && !f->keep_direct_error) f->error = f->set_point - f->measured_input;
  else f->error = f->measured_input - f->set_point;
  f->error = Clamp(f->error, -20, 20);

  f->state = Next_state(f->state, f->disable, f->flags);
  if (f->state == 0) {
    f->output = 0;
    f->stage_output = 0;
    f->integral = 0;
  } else if (f->state == 2) {
    // A hold keeps the last output and clears only the integral.
    f->integral = 0;
  } else {
    // A larger error raises the gain and shortens the integral time. At error 0, gain 5 and output
    // 50 of 100 the target gain is 3.5, and blending nine parts of it with one part of an old 1.0
    // gives 3.25. At error 6 an integral time of 240 becomes 96.
    float e2 = f->error * f->error;
    f->smoothed_gain =
        (f->gain * (e2 / (e2 + 5) / 3 + 0.7f) * (f->output / f->output_max + 0.5f) * 9 +
         f->smoothed_gain) /
        10;
    f->effective_integral_time = f->integral_time * (0.7f / (e2 / 6 + 1) + 0.3f);
    Pi_update(f->error, f->smoothed_gain, 0, f->step_time, f->effective_integral_time,
              f->output_min, f->output_max, &f->output, &f->integral);
  }
  // Stages follow the running loop only: an idle or held loop keeps its
  // stage output as the state left it.
  if (f->state != 1 || f->reverse_loop_only) return;

  float h = f->stage_by_first_input ? f->set_point - f->first_input
                                    : f->range - (f->measured_input - f->set_point);
  if (h > f->range - 1) h = f->range - 1;
  if (h < 1) h = 1;
  int32_t k = Stages_for(f, f->range - h);
  // A margin of 1 on either side stops the count from flickering. With range 40 and four stages,
  // two stages stay at a span of 20.5, since 19.5 still gives two, but 21.5 moves to three.
  if (k > f->stage_count) k = Stages_for(f, f->range - h - 1);
  if (k < f->stage_count) k = Stages_for(f, f->range - h + 1);
  // Scales the integral against the stage change; Pi_update has already run, so this acts on the
  // next step.
  if (k > f->stage_count) f->integral *= 0.7f;
  else if (k < f->stage_count) f->integral *= 1.4f;
  f->stage_count = k;

  // Both requests latch: with set point 30 and differential 2, a drop is requested below 28 at
  // minimum output and withdrawn only above 30.
  if (f->output < f->output_min + 1 && f->measured_input < f->set_point - f->stage_differential)
    f->drop_request = 1;
  else if (f->measured_input > f->set_point) f->drop_request = 0;
  if (f->output > f->output_max - 1 && f->measured_input > f->set_point + f->stage_differential)
    f->add_request = 1;
  else if (f->measured_input < f->set_point) f->add_request = 0;

  f->stage_hold_pulse = 0;
  // The drop is already in effect, so the stage output is left as it is and the pulse is raised.
  if (f->drop_request && f->stage_output == f->stage_count - 1) {
    f->stage_hold_pulse = 1;
  } else {
    // Requests are cancelled at either end, so they can't push the output past num_stages or below
    // 0.
    if (f->stage_count >= f->num_stages) f->add_request = 0;
    if (f->stage_count <= 0) f->drop_request = 0;
    f->stage_output = f->stage_count + f->add_request - f->drop_request;
  }
}

dimmer_pi* Dimmer_pi_init_at(dimmer_pi* d, int direction, float input_high, float input_low,
                             int32_t now_on_sec) {
  *d = dimmer_pi{};
  d->direction = static_cast<uint8_t>(direction);
  d->input_high = input_high;
  d->input_low = input_low;
  d->gain = 1.0f;
  d->integral_time = 60.0f;
  d->output_max = 100.0f;
  d->smoothed_gain = 1.0f;
  d->effective_integral_time = 60.0f;
  d->start_time = now_on_sec;
  return d;
}

void Dimmer_pi_step(dimmer_pi* d) {
  // An input outside its limits sets the flag that holds the loop; the limits themselves are
  // accepted.
  if (d->input < d->input_low || d->input > d->input_high) d->flags |= 2;
  else d->flags &= ~2u;
  d->error = d->direction ? d->set_point - d->input : d->input - d->set_point;
  d->error = Clamp(d->error, -d->output_max, d->output_max);

  d->state = Next_state(d->state, d->disable, d->flags);
  if (d->state == 0) {
    d->output = 0;
    d->integral = 0;
  } else if (d->state == 2) {
    d->integral = 0;
  } else {
    float e2 = d->error * d->error;
    // Shapes the gain as the fan loop does, but scales the output by its span, so output_max must
    // differ from output_min.
    d->smoothed_gain = (d->gain * (e2 / (e2 + 5) / 3 + 0.7f) *
                            (d->output / (d->output_max - d->output_min) + 0.5f) * 9 +
                        d->smoothed_gain) /
                       10;
    d->effective_integral_time = d->integral_time * (0.7f / (e2 / 6 + 1) + 0.3f);
    Pi_update(d->error, d->smoothed_gain, 0, d->step_time, d->effective_integral_time,
              d->output_min, d->output_max, &d->output, &d->integral);
  }
}
