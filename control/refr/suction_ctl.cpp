// Suction pressure control: each group moves its pattern index along the
// capacity-ordered pattern table (and an inverter compressor's speed between
// patterns) to hold the suction pressure at its reference.
#include <cmath>
#include <initializer_list>

#include "control/base/alarm_link.h"
#include "control/base/refrigerant.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"
#include "slib/units.h"
#include "slib/util.h"

namespace {

// Requests of the group being controlled. Suction_pressure_control clears them on entry, and the
// step routines below read them, so they carry nothing from one group to the next.
bool up_request, down_request;
// Patterns moved in one step; Sensitivity_countdown raises it when the pressure error is large.
int step_count = 1;
// Lowest index a step down may reach, set for the current group by Minimum_pattern_index.
int min_index = 1;

int Refrigerant() { return Db_getval(refr_refrigerant, rack); }
float Tsat(float psig) { return Sat_temp_from_psig(Refrigerant(), psig); }
float Tsat_k(float psig) { return F_to_k(Tsat(psig)); }
int Index() { return Cv(refr_rack_pattern1_index); }
void Set_index(int i) { Cput(i, refr_rack_pattern1_index); }
void Set_sensitivity(int v) { Cput(v, rfsg_actual_sensitivity); }
float Reference() { return Cf(rfsg_algo_reference); }

// Whether the compressor steps (not only unloader steps) change in mask.
bool Unloaders_only(uint16_t change) {
  int n = Cv(rfcp_num_of_comp);
  // Each compressor takes one bit for itself, then one for each of its unloaders. With two
  // unloaders on compressor 1, its own bit is 0, its unloaders are bits 1 and 2, and compressor 2
  // starts at bit 3. A mask without any compressor's own bit, an empty one included, gives true.
  int bit = 0;
  for (int c = 1; c <= n && c <= PATTERN_MAX_COMP; c++) {
    if (bit < 16 && (change >> bit & 1)) return false;
    bit += 1 + Db_getval(rfcp_num_of_unld, suction_group, c);
  }
  return true;
}

// Hot-gas defrosts hold the group at its second pattern.
bool Hot_gas_hold() { return Cv(rfsg_algo_sctn_status_ext) == 1 && Index() == 2; }

// An index outside the table reads as the empty pattern.
uint16_t Pattern1(int g, int i) {
  if (i < 1 || i > PATTERN_MAX_COUNT) return 0;
  return static_cast<uint16_t>(Db_getval(refr_rack_pattern1, g, i));
}

void Write_nz_display(const suction_ctl& rec, float p, float ref) {
  Cput(rec.slope, rfsg_nz_slope);
  Cput(rec.up_count, rfsg_nz_count_up);
  Cput(rec.down_count, rfsg_nz_count_dn);
  // The samples form a ring of 360 deviations from the reference; a cursor outside 1 to 360
  // restarts at 1.
  int cursor = Cv(rfsg_nz_cursor);
  if (cursor < 1 || cursor > 360) cursor = 1;
  Gl_putfval(p - ref, rfsg_nz_sample, suction_group, cursor);
  Cput(cursor >= 360 ? 1 : cursor + 1, rfsg_nz_cursor);
  Cput(rec.zone, rfsg_nz_zone);
}

// Fills the group's record from the parameters, lets Nz_step choose an index and stores that
// choice. Temperatures are in kelvin, converted from pressure by the refrigerant's saturation
// curve.
void Neutral_zone_step(float p, bool unloaders_only) {
  int g = suction_group;
  suction_ctl& rec = refr_state.suction_ctl_rec[g];
  float ref = Reference();
  int idx = Index();
  // Zero kelvin lies far below any reference, so unloading on high discharge lands in zone -2 and
  // steps down on the fast time.
  rec.pressure = suction_state.unload_on_high_discharge_flag[rack] ? 0.0f : Tsat_k(p);
  rec.reference = Tsat_k(ref);
  rec.interval = static_cast<uint8_t>(Db_getval(syst_refr_algo_interval));
  rec.index = static_cast<uint16_t>(idx);
  // At either limit the target equals the current index, and Nz_step then finds no step to take.
  int up = idx + 1;
  if (up > Max_pattern()) up = Max_pattern();
  int down = idx - 1;
  if (down < min_index) down = min_index;
  rec.up_index = static_cast<uint16_t>(up);
  rec.down_index = static_cast<uint16_t>(down);
  rec.zone_width = Nz_width_kelvin(g);
  rec.plus_extension = Nz_width_kelvin_plus(g);
  rec.minus_extension = Nz_width_kelvin_minus(g);
  rec.plus_seconds = static_cast<uint16_t>(Cv(rfsg_plus_zone_secs));
  rec.minus_seconds = static_cast<uint16_t>(Cv(rfsg_minus_zone_secs));
  // The cast drops the fraction: 25 seconds times 0.5 gives 12.
  rec.fast_plus_seconds = static_cast<uint16_t>(rec.plus_seconds * Cf(rfsg_plus_secs_mult));
  rec.fast_minus_seconds = static_cast<uint16_t>(rec.minus_seconds * Cf(rfsg_minus_secs_mult));
  rec.enabled = 1;
  Nz_step(&rec);
  Write_nz_display(rec, p, ref);
  int chosen = rec.chosen_index;
  if (chosen < idx) suction_state.pending_suct_status = SCTN_DECREASING;
  if (chosen > idx) suction_state.pending_suct_status = SCTN_INCREASING;
  Set_index(chosen);
  if (Cv(rfcp_rotate_comp_enabl) && suction_state.pending_suct_status == SCTN_DECREASING &&
      !unloaders_only && !Hot_gas_hold())
    Rotate_lead_compressor();
}

void Inverter_accumulator_step(float s, float min, float max) {
  int g = suction_group;
  int before = Index();
  // Works on the local copy of the speed and may also move the pattern index, hence the comparison
  // with the index from before.
  Inverter_speed_step(&s, min, max);
  if (Index() != before)
    Set_timer16(&refr_cd.group[g].t[CD_SG_STEP_DELAY],
                static_cast<uint16_t>(Cv(rfsg_inv_rampup_delay) * 60));
  // At the end of the speed range the next move is a pattern step, so the countdown is reloaded to
  // make it wait.
  if ((s >= max && up_request) || (s <= min && down_request))
    Set_sensitivity(Cv(rfcp_max_sensitivity_cntr));
  int n = Cv(rfcp_num_of_comp);
  for (int c = 1; c <= n && c <= PATTERN_MAX_COMP; c++) {
    int type = Db_getval(rfcp_inv_cntl_type, g, c);
    uint8_t ovr = 0, on = 0;
    Db_cgetb(&ovr, digi_override_status, rfcp_outp, g, c);
    Db_cgetb(&on, digi_current_value, rfcp_outp, g, c);
    if (type != 0 && ovr == OVR_AUTO && on == 0) s = 75.0f;
    // The analog output is written for type 1 only, the percentage parameter for each compressor
    // in the loop.
    if (type == 1) Put_anlg_current_value(s, rfcp_inv_speed, g, c);
    Gl_putfval(s, rfcp_algo_inv_pct, g, c);
  }
}

// Shifts load from the last added step to compressor 1 once its spare capacity can carry it. With
// capacity 100 at 60 percent, 40 is spare; a step of 20 plus a margin of 10 fits, so the step is
// dropped and the speed rises to 80.
void Inverter_ramp_up(float max) {
  int g = suction_group;
  uint16_t* cd = &refr_cd.group[g].t[CD_SG_STEP_DELAY];
  int idx = Index();
  if (idx == 1) {
    Stop_timer16(cd);
    return;
  }
  if (*cd != 0) return;  // stopped or still running
  float s = Db_getfval(rfcp_algo_inv_pct, g, 1);
  float cap1 = Db_getfval(rfcp_btus, g, 1);
  if (cap1 <= 0.0f) return;
  float spare = cap1 - cap1 * s / 100.0f;
  // The bits that differ between this pattern and the one below are the outputs the last step
  // switched. The lowest of them gives the step's capacity, from a table that counts from 1.
  uint16_t diff = Pattern1(g, idx) ^ Pattern1(g, idx - 1);
  // Larger than any real spare capacity, so if the two patterns are equal nothing is dropped.
  float step = 99999.0f;
  for (int b = 0; b < 16; b++)
    if (diff >> b & 1) {
      step = Db_getfval(rfsg_point_capacity, g, b + 1);
      break;
    }
  if (Cf(rfsg_inv_rampup_diff) + step >= spare) return;
  // Not recorded as a decrease, because the capacity is kept by the higher speed.
  Step_pattern_index(false, false);
  s += step / cap1 * 100.0f;
  if (s > max) s = max;
  Put_anlg_current_value(s, rfcp_inv_speed, g, 1);
  Gl_putfval(s, rfcp_algo_inv_pct, g, 1);
  Set_timer16(cd, static_cast<uint16_t>(Cv(rfsg_inv_rampup_delay) * 60));
  Cputf(Group_capacity(), rfsg_current_capacity);
}

}  // namespace

void Suction_state_reset() {
  for (auto& t : suction_state.pressure_trend) t = suction_trend{};
  suction_state.trend_warmup = 0;
  for (float& p : suction_state.previous_suction_psi) p = 0.0f;
  for (auto& h : suction_state.case_temp_history)
    for (float& t : h) t = 0.0f;
  for (int32_t& t : suction_state.load_float_on_sec) t = 0;
  step_count = 1;
  min_index = 1;
  for (uint8_t& f : suction_state.unload_on_high_discharge_flag) f = 0;
  // In this list the arrays decay to pointers to rows of 10, so the loops must supply the group
  // count themselves.
  for (auto* rings :
       {suction_state.comp_cycle_ring, suction_state.inv_cycle_ring, suction_state.oil_cycle_ring})
    for (int g = 0; g < 6; g++)
      for (int c = 0; c < 10; c++) rings[g][c] = cycle_ring{};
  for (cycle_ring& k : suction_state.cond_cycle_ring) k = cycle_ring{};
}

float Suction_psi() {
  float p = 0.0f;
  if (!Analog_in(&p, rfsg_sctn_psi)) p = 0.0f;
  return p;
}

bool Alarm_override_running() {
  // A countdown at -1 is stopped and at 0 has run out; neither counts as an override.
  int32_t t = refr_cd.rack[rack].alarm_override;
  return t != -1 && t > 0;
}

// One control pass for the current group. The order matters: the reference is set first, the
// accumulator and the pressure then give the requests, the minimum index and the countdown limit
// them, and only then does one of three ways move the group: neutral zone, inverter speed or
// pattern step.
void Suction_pressure_control(int inverter) {
  int g = suction_group;
  up_request = down_request = false;
  // Default status for the pass; a step that moves the index replaces it.
  suction_state.pending_suct_status = Index() == 1 ? SCTN_SATISFIED : SCTN_MAINTAINING;

  // True only just after midnight: with an interval of 6, during seconds 0 to 5 of the day. This
  // gives the daily rotation.
  if (Cv(rfcp_rotate_comp_enabl) &&
      Db_getval(syst_current_day_sec) < Db_getval(syst_refr_algo_interval))
    Rotate_lead_compressor();

  switch (Float_suction_state()) {
    case 0:
      Cputf(0.0f, rfsg_algo_psi_adj);
      Cputf(0.0f, rfsg_algo_kelvin_adj);
      break;
    case 1: Float_suction_control(inverter); break;
    default: break;  // hold
  }
  // Must come before the accumulator and the countdown, which both read the stored reference.
  Cputf(Cf(rfsg_target_psi) + Cf(rfsg_algo_psi_adj) + Night_setback_state(), rfsg_algo_reference);

  int32_t acc = Suction_accumulator();
  Cput(acc, rfsg_adjusted_accum);
  // Between 1 and the limit there is no request, and the group stays where it is.
  if (acc > Cv(rfsg_roc_accum_limit)) up_request = true;
  if (acc <= 0) down_request = true;

  float p = Suction_psi();
  float ref = Reference();
  float s = Db_getfval(rfcp_algo_inv_pct, g, 1);
  float min = Cf(rfcp_sctn_min_speed), max = Cf(rfcp_sctn_max_speed);
  // An inverter follows the side of the reference the pressure is on, overruling the accumulator.
  // At exactly the minimum or maximum speed no new request is made, so a pattern step still needs
  // the accumulator's own request.
  if (inverter == 1) {
    if (s >= min && ref > p) {
      up_request = false;
      if (s > min) down_request = true;
    }
    if (s <= max && ref < p) {
      down_request = false;
      if (s < max) up_request = true;
    }
  }

  // On a two-stage rack the high side must run while the low side does. The low side counts as
  // running when its pattern index is above 1.
  bool low_running = false;
  if (Db_getval(refr_two_stage_cntl_enabl, rack) && !Cv(rfsg_low_side)) {
    int first = Db_getval(refr_sctn_grp_index, rack, 1);
    int low = Db_getval(rfsg_low_side, first) ? first : Db_getval(refr_sctn_grp_index, rack, 2);
    low_running = Db_getval(refr_rack_pattern1_index, low) > 1;
  }
  Minimum_pattern_index(low_running, g);
  if (Index() == min_index) down_request = false;

  uint16_t cur = Current_pattern();
  // Holds just the outputs a step would switch: those the next pattern adds, or those the previous
  // one drops.
  uint16_t change = 0;
  if (up_request) change = static_cast<uint16_t>(Next_pattern(step_count) & ~cur);
  else if (down_request) change = static_cast<uint16_t>(cur & ~Previous_pattern(step_count));
  bool unloaders_only = Unloaders_only(change);

  // Kind 4 selects the unloader reaction time, 0 that of the compressors.
  if (up_request || down_request) Sensitivity_countdown(unloaders_only ? 4 : 0);
  // A speed change within the range need not wait, so this clears the counter after the countdown
  // has written it.
  if (inverter == 1 && Index() > 1 && ((s < max && up_request) || (s > min && down_request)))
    Set_sensitivity(0);
  // Comes after the minimum check on purpose of effect: the request stands even at the minimum
  // index, where the step routines do the limiting.
  if (suction_state.unload_on_high_discharge_flag[rack]) {
    down_request = true;
    up_request = false;
    Set_sensitivity(0);
  }

  bool any_inverter = Group_is_inverter(g);
  // The neutral zone serves only groups without an inverter and does not wait for the sensitivity
  // counter.
  if (!any_inverter && Cv(rfsg_use_neutral_zone) == 1) {
    Neutral_zone_step(p, unloaders_only);
  } else if (Cv(rfsg_actual_sensitivity) == 0 && (up_request || down_request)) {
    if (inverter == 1) Inverter_accumulator_step(s, min, max);
    else Step_pattern_index(up_request, true);
    if (down_request && Cv(rfcp_rotate_comp_enabl) && !Hot_gas_hold() && !unloaders_only)
      Rotate_lead_compressor();
  }

  if (inverter == 1 && Cv(rfsg_inv_rampup_enable)) Inverter_ramp_up(max);
  // Lifts a group that stands below its minimum, for example from index 1 to 2 when a hot-gas
  // defrost begins.
  if (Index() < min_index) Set_index(min_index);
  // Saved last, since the accumulator and the countdown compare against the pressure of the
  // previous pass.
  suction_state.previous_suction_psi[g] = p;
}

// Sorts the pressure into five zones and steps once it has spent enough time there. With reference
// 250, width 2 and extensions of 1, zone 2 starts at 252, zone 1 at 251, zone 0 lies above 249,
// zone -1 above 248, and the rest is -2. Without a step chosen_index keeps its earlier value.
void Nz_step(suction_ctl* s) {
  float half = s->zone_width / 2.0f;
  float p = s->pressure;
  if (p >= s->reference + half + s->plus_extension) s->zone = 2;
  else if (p >= s->reference + half) s->zone = 1;
  else if (p > s->reference - half) s->zone = 0;
  else if (p > s->reference - half - s->minus_extension) s->zone = -1;
  else s->zone = -2;
  // The average takes one fifth of each new value. A pressure above it counts as rising; equal or
  // below counts as falling.
  s->filtered_pressure = (4.0f * s->filtered_pressure + p) / 5.0f;
  s->slope = p > s->filtered_pressure ? 1 : -1;
  if (s->enabled != 1) {
    s->chosen_index = 1;
    s->up_count = s->down_count = 0;
    return;
  }
  auto add = [s](uint16_t* count) {
    // Stops at 32000, so a long stay in one zone cannot wrap the 16-bit counter.
    int v = *count + s->interval;
    *count = static_cast<uint16_t>(v > 32000 ? 32000 : v);
  };
  auto by_slope = [&]() { add(s->slope == 1 ? &s->up_count : &s->down_count); };
  // Clearing both counters makes the next step wait its full time again.
  auto step_up = [s]() {
    s->chosen_index = s->up_index;
    s->up_count = s->down_count = 0;
  };
  auto step_down = [s]() {
    s->chosen_index = s->down_index;
    s->up_count = s->down_count = 0;
  };
  switch (s->zone) {
    // The outer zones count whatever the slope and use the fast times.
    case 2:
      add(&s->up_count);
      if (s->up_count >= s->fast_plus_seconds && s->index < s->up_index) step_up();
      break;
    case 1:
      by_slope();
      if (s->up_count >= s->plus_seconds && s->index < s->up_index) step_up();
      break;
    // No step here, but the counters go on, so time gathered inside the zone shortens the wait
    // once the pressure leaves it.
    case 0: by_slope(); break;
    case -1:
      by_slope();
      if (s->index > s->down_index && s->down_count >= s->minus_seconds) step_down();
      break;
    default:
      add(&s->down_count);
      if (s->index > s->down_index && s->down_count >= s->fast_minus_seconds) step_down();
      break;
  }
}

namespace {
float Width_kelvin(int g, float w) {
  float ref = Db_getfval(rfsg_algo_reference, g);
  // A pressure width means a different temperature width at each reference, so it is measured on
  // the saturation curve there. Dividing by 1.8 turns a Fahrenheit difference into kelvin: 3.6
  // becomes 2.
  return (Tsat(ref + w) - Tsat(ref)) / 1.8f;
}
}  // namespace

float Nz_width_kelvin(int g) { return Width_kelvin(g, Db_getfval(rfsg_neutral_zone_psi, g)); }
float Nz_width_kelvin_plus(int g) {
  return Width_kelvin(g, Db_getfval(rfsg_neutral_zone_psi, g) * Db_getfval(rfsg_plus_mult, g));
}
float Nz_width_kelvin_minus(int g) {
  return Width_kelvin(g, Db_getfval(rfsg_neutral_zone_psi, g) * Db_getfval(rfsg_minus_mult, g));
}

// Adds the error divided by the pressure change since the last pass, so a fast-moving pressure
// adds less. At 30 against a reference of 24, a previous 28 adds 3. The result is returned, not
// stored; the caller writes it.
int32_t Suction_accumulator() {
  int g = suction_group;
  int32_t acc = Cv(rfsg_adjusted_accum);
  float p = Suction_psi();
  float d = std::fabs(p - suction_state.previous_suction_psi[g]);
  // Keeps the divisor at 1 or more, which also covers an unchanged pressure.
  if (d < 1.0f) d = 1.0f;
  float q = (p - Reference()) / d;
  if (std::fabs(q) >= 1.0f) acc += static_cast<int32_t>(q);
  int32_t lim = Cv(rfsg_roc_accum_max);
  if (acc > lim) acc = lim;
  if (acc < -lim) acc = -lim;
  // With everything off, a negative sum would only delay the next start.
  if (Index() == 1 && acc < 0) acc = 0;
  return acc;
}

// Counts the sensitivity down faster the larger the error is; a pattern step is allowed when it
// reaches 0.
void Sensitivity_countdown(int kind) {
  int g = suction_group;
  float p = Suction_psi();
  float err = p - Reference();
  if (kind == 4 && Cv(rfcp_unld_react_time) == 10) {
    Set_sensitivity(0);
    return;
  }
  // The fraction is cut, so an error of 2.9 is compared as 2.
  int e = static_cast<int>(std::fabs(err));
  int row = Cv(kind == 4 ? rfcp_unld_react_time : rfcp_react_time);
  if (row < 1) row = 1;
  if (row > 10) row = 10;
  step_count = 1;
  int dec;
  if (e < Db_getval(refr_accum_small_diff, row)) dec = 0;
  else if (e < Db_getval(refr_accum_medium_diff, row)) dec = Db_getval(refr_accum_small_adj, row);
  else if (e < Db_getval(refr_accum_large_diff, row)) dec = Db_getval(refr_accum_medium_adj, row);
  else {
    dec = Db_getval(refr_accum_large_adj, row);
    step_count = Db_getval(refr_large_pattern_step);
  }
  float co = Cf(rfsg_psi_target_co_sp);
  // A point between cut-out and target: with cut-out 10, target 30 and 20 percent it is 14. At or
  // below it the group may step at once.
  float approach = co + (Cf(rfsg_target_psi) - co) * Db_getval(refr_low_suct_approach) / 100.0f;
  if (suction_state.previous_suction_psi[g] <= approach) {
    Set_sensitivity(0);
    Cput(0, rfsg_adjusted_accum);
    if (Db_getval(refr_test_code)) step_count = Db_getval(refr_large_pattern_step);
    return;
  }
  int32_t acc = Cv(rfsg_adjusted_accum);
  // The accumulator still points the other way from the error, so the wait starts over.
  if ((err < 0 && acc > 0) || (err > 0 && acc < 0)) {
    Set_sensitivity(Cv(rfcp_max_sensitivity_cntr));
    return;
  }
  if (Db_getval(refr_watch_slope) && e > 1) {
    int t = Pressure_trend(p);
    // The pressure is already moving toward the reference, so the countdown pauses.
    if ((acc > 2 && t < 0) || (acc < 0 && t > 0)) return;
  }
  int sens = Cv(rfsg_actual_sensitivity) - dec;
  Set_sensitivity(sens < 0 ? 0 : sens);
}

int Pressure_trend(float p) {
  suction_trend& t = suction_state.pressure_trend[suction_group];
  int n = Db_getval(refr_slope_samples);
  if (n < 1) n = 1;
  if (n > 16) n = 16;
  // The sample count is a setting and may have been lowered below the stored position.
  if (t.pos >= n) t.pos = 0;
  t.sample[t.pos] = p;
  if (suction_state.trend_warmup <= 5 * n) {
    suction_state.trend_warmup++;
    return 0;
  }
  // In a full ring the slot after the newest sample holds the oldest.
  float oldest = t.sample[(t.pos + 1) % n];
  int r = p < oldest ? -1 : p > oldest ? 1 : 0;
  t.pos = static_cast<uint8_t>(t.pos + 1 >= n ? 0 : t.pos + 1);
  return r;
}

void Step_pattern_index(bool up, bool record) {
  int idx = Index();
  int next;
  if (up) {
    next = idx + step_count;
    if (next > Max_pattern()) next = Max_pattern();
    if (record && next > idx) suction_state.pending_suct_status = SCTN_INCREASING;
  } else {
    next = idx - step_count;
    if (next < min_index) next = min_index;
    if (record && next < idx) suction_state.pending_suct_status = SCTN_DECREASING;
  }
  if (next != idx) Set_index(next);
  // Reloaded even when the limit prevented a move, so each attempt is followed by a full wait.
  Set_sensitivity(Cv(rfcp_max_sensitivity_cntr));
}

// Changes the speed by the weight times the whole part of error times factor: an error of 2.5 with
// factor 1.0 and weight 1.5 gives 3. At the ends of the range it moves the pattern index instead.
int Inverter_speed_step(float* sp, float min, float max) {
  static const float factors[10] = {0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.4f};
  int g = suction_group;
  float s = *sp;
  int row = Cv(rfcp_inv_react_time);
  if (row < 1) row = 1;
  if (row > 10) row = 10;
  float factor = factors[row - 1];
  float e = std::fabs(Suction_psi() - Reference());
  float k = static_cast<float>(static_cast<int>(e * factor));
  // A high-side group too far from its reference gets a factor larger by one; the same 2.5 then
  // counts as 5.
  if (Db_getval(refr_two_stage_cntl_enabl, rack) && !Cv(rfsg_low_side) &&
      Cf(rfsg_var_speed_hiside_max_dev) < e)
    k = static_cast<float>(static_cast<int>((factor + 1.0f) * e));
  float weight = Cf(rfcp_inv_weight_factor);
  int idx = Index();
  if (up_request) {
    // From index 1 the first step always goes by pattern, since no speed applies there. The
    // startup speed is read for the index after the step.
    if ((s >= max && idx < Max_pattern()) || idx == 1) {
      Step_pattern_index(true, true);
      s = Db_getfval(rfcp_inv_startup_speed, g, Index());
    } else {
      s += weight * k;
    }
  } else if (down_request) {
    // A raised minimum index blocks the pattern step, and the speed then just stays at its
    // minimum.
    if (s <= min && min_index == 1 && idx > 1) {
      if (idx > 2) s = Db_getfval(rfcp_inv_downstart_speed, g, idx - 1);
      Step_pattern_index(false, true);
    } else {
      s -= weight * k;
    }
  }
  if (s < min) s = min;
  if (s > max) s = max;
  // Must follow the limits, or the minimum speed would replace the zero.
  if (Index() == 1) s = 0.0f;
  *sp = s;
  return Index();
}

// Sets the minimum to 2 for a running low side (status 2) or a hot-gas defrost (status 1),
// otherwise 1. The low side is tested first and wins; Hot_gas_hold relies on status 1.
void Minimum_pattern_index(bool low_side_running, int g) {
  int ext = 0;
  min_index = 1;
  if (low_side_running) {
    ext = 2;
    min_index = 2;
  } else {
    int on = 0;
    if (Digital_in(&on, rfct_defr_mast_hot_gas_vlv) && on) {
      int n = Db_getval(rfct_num_of_circuits, g);
      for (int c = 1; c <= n && c <= 40; c++) {
        int st = Db_getval(rfct_algo_status, g, c);
        if (Db_getval(rfct_defr_type, g, c) == 1 && (st == 3 || st == 4)) {
          ext = 1;
          min_index = 2;
          break;
        }
      }
    }
  }
  Gl_putval(ext, rfsg_algo_sctn_status_ext, g);
}

void Rotate_lead_compressor() {
  int g = suction_group;
  int n = Cv(rfcp_num_of_comp);
  int lead = refr_state.lead_compressor[g] + 1;
  // Wraps past the last compressor: with three, 3 is followed by 1. With none the lead is 1.
  refr_state.lead_compressor[g] = static_cast<uint8_t>(lead > n ? 1 : lead);
}

// Returns the offset to add to the reference. An active schedule takes precedence over the digital
// input, which is looked at only when enabled.
float Night_setback_state() {
  if (!Cv(rfsg_night_setbk_enabl)) return 0.0f;
  if (Check_active_schedule(rfsg_num_of_setbk_scheds, rfsg_sched_setbk_on_time,
                            rfsg_sched_setbk_off_time, rfsg_sched_setbk_days,
                            rfsg_sched_setbk_hdays) != 0) {
    Cput(1, rfsg_night_setbk_active);
    return Cf(rfsg_sched_setbk_offset_sp);
  }
  int on = 0;
  if (Cv(rfsg_night_setbk_digi_enabl) && Digital_in(&on, rfsg_digi_night_setbk) && on) {
    Cput(1, rfsg_night_setbk_active);
    return Cf(rfsg_digi_setbk_offset_sp);
  }
  Cput(0, rfsg_night_setbk_active);
  return 0.0f;
}
