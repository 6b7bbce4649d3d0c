// Defrost of own circuits on the current circuit of the pass.
#include "control/refr/defrost.h"
#include "Database/engine/alarm_ids.h"
#include "Database/engine/dim_sizes.h"

#include <cmath>

#include "control/base/alarm_link.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_walk.h"
#include "slib/util.h"

namespace {

// The first three types are judged case by case through Reached. TERM_HOT_GAS is settled in
// Defrost_termination before the method is looked at.
enum : int { TERM_SENSOR = 0, TERM_AIR = 1, TERM_INPUT = 2, TERM_NONE = 3, TERM_HOT_GAS = 4 };

int Cases() {
  const int n = Cv(rfct_num_of_sensors_per_circ);
  // The cap keeps the case loops inside the per-case tables, whatever count is configured.
  return n > DIM_CA ? DIM_CA : n;
}

int Window_start(int d) { return Db_getval(rfct_defr_start_time, suction_group, circuit, d); }

// Whether case k has reached termination, by termination type.
bool Reached(int type, int k) {
  const float sp = Cf(rfct_defr_temp_term_sp);
  float v = 0;
  uint8_t on = 0;
  switch (type) {
    case TERM_SENSOR:
      Db_cgetf(&v, anlg_current_value, rfct_anlg_defr_term, suction_group, circuit, k);
      // Strictly above: a reading equal to the set point still needs defrost.
      return v > sp;
    case TERM_AIR:
      Db_cgetf(&v, anlg_current_value, rfct_case_temp, suction_group, circuit, k);
      return v > sp;
    default:
      Db_cgetb(&on, digi_current_value, rfct_digi_defr_term, suction_group, circuit, k);
      return on != 0;
  }
}

bool Looks(int type) { return type == TERM_SENSOR || type == TERM_AIR || type == TERM_INPUT; }

// Cases looked at: sensors and inputs of case 1 only unless each case has
// its own; the case sensors always all.
int Looked_at(int type) {
  if (type == TERM_AIR || Cv(rfct_term_input_each_case) != 0) return Cases();
  return Cases() < 1 ? 0 : 1;
}

// A relay of 1 marks a case that still needs defrost. With a last case below the first, nothing is
// written.
void Set_relays(int from, int to, bool v) {
  for (int k = from; k <= to; k++) refr_state.term_relay[suction_group][circuit][k] = v ? 1 : 0;
}

// Termination sensors and inputs to read on, whole degrees for the set points.
float Whole(float v) { return std::round(v); }

}  // namespace

// Adds minutes to an hhmm time: 645 plus 30 gives 75 minutes, which becomes 115, and 600 + 115 =
// 715. The result is not wrapped at midnight, so 2350 plus 30 gives 2420; Hhmm_in_window relies on
// that.
int Hhmm_add(int start, int minutes) {
  const int mm = start % 100;
  int t = mm + minutes;
  if (t > 59) t = (t / 60) * 100 + t % 60;
  return start - mm + t;
}

bool Hhmm_in_window(int start, int minutes, int hhmm) {
  const int end = Hhmm_add(start, minutes);
  // A window past midnight is two pieces of the day: 2350 for 30 minutes ends at 2420 and covers
  // times from 2350 on and those before 20. The end itself is outside the window, and a length of
  // 0 matches no time.
  if (end > 2359) return hhmm >= start || hhmm < end % 2400;
  return start <= hhmm && hhmm < end;
}

// Returns the number of the defrost whose window holds the current time, or 0 for none. The skip
// test comes first and can suppress a scheduled defrost that follows the last one too soon.
uint8_t Defrost_due() {
  if (Cv(rfct_defr_skip_enable) != 0) {
    // Elapsed seconds wrap like the clock, so a completion time near the end
    // of the 32-bit range still compares right.
    const uint32_t elapsed = static_cast<uint32_t>(Db_getval(syst_current_tot_sec)) -
                             static_cast<uint32_t>(Cv(rfct_defr_time_completed));
    const uint32_t between = static_cast<uint32_t>(Cv(rfct_defr_min_time_between)) * 3600u;
    // A dewpoint above the override set point lets the defrost run despite the minimum time
    // between. Both are compared in tenths, so a difference that rounds away does not count.
    const bool overridden = Cv(rfct_defr_skip_override) != 0 &&
                            std::lround(Db_getfval(glob_calculated_dewpoint) * 10.0f) >
                                std::lround(Cf(rfct_defr_skip_override_sp) * 10.0f);
    if (elapsed < between && !overridden) return 0;
  }
  const int length = Cv(rfct_defr_interval);
  const int minimum = Cv(rfct_min_defr_time);
  // Stretches the window to the minimum time where the interval is shorter: 20 minutes with a
  // minimum of 30 gets 10 extra, while 40 stays 40.
  const int extra = Cv(rfct_min_defr_enable) != 0 && length < minimum ? minimum - length : 0;
  const int now = Db_getval(syst_current_time);
  // Counts down, so where windows overlap the defrost with the highest number wins.
  for (int d = Cv(rfct_defr_num_per_day); d >= 1; d--)
    if (Hhmm_in_window(Window_start(d), length + extra, now)) return static_cast<uint8_t>(d);
  return 0;
}

// True means the defrost has to go on, false that it may end. The tests run in order of
// precedence: minimum time, manual defrost without termination, hot gas return, then the
// configured method. The early returns leave the termination relays as they were.
bool Defrost_termination() {
  const int d = refr_state.defrost_number[suction_group][circuit];
  // The minimum time is measured from the scheduled window start, so it does not apply when the
  // defrost number is 0.
  if (Cv(rfct_min_defr_enable) != 0 && d != 0 &&
      Hhmm_in_window(Window_start(d), Cv(rfct_min_defr_time), Db_getval(syst_current_time)))
    return true;
  if (Cv(rfct_algo_status) == CS_MANUAL_DEFROST && Cv(rfct_defr_man_term_enable) == 0) return true;
  if (Cv(rfct_defr_term_type) == TERM_HOT_GAS) {
    float v = 0;
    Analog_in(&v, rfsg_hot_gas_return);
    return v <= Whole(Cf(rfct_defr_temp_term_sp));
  }
  switch (Cv(rfct_defr_term_method)) {
    case 0: return Defrost_term_all();
    case 1: return Defrost_term_any();
    case 2: return Defrost_term_average();
    case 3: return Defrost_term_each_case();
    default: return Defrost_term_one_sensor();
  }
}

// Defrost goes on while at least one case looked at has not reached termination. The search stops
// at the first such case, and all cases of the circuit get the same relay state.
bool Defrost_term_all() {
  const int type = Cv(rfct_defr_term_type);
  bool on = false;
  if (Looks(type)) {
    const int n = Looked_at(type);
    for (int k = 1; k <= n && !on; k++) on = !Reached(type, k);
  }
  Set_relays(1, Cases(), on);
  return on;
}

// The counterpart of Defrost_term_all: the first case to reach termination ends the defrost for
// the whole circuit.
bool Defrost_term_any() {
  const int type = Cv(rfct_defr_term_type);
  bool on = true;
  if (Looks(type)) {
    const int n = Looked_at(type);
    for (int k = 1; k <= n && on; k++) on = !Reached(type, k);
  }
  Set_relays(1, Cases(), on);
  return on;
}

bool Defrost_term_average() {
  const int type = Cv(rfct_defr_term_type);
  if (!Looks(type)) return false;
  const int n = Looked_at(type);
  bool on = false;
  if (type == TERM_INPUT) {
    int off = 0;
    for (int k = 1; k <= n; k++) off += !Reached(type, k);
    // Inputs are decided by majority: of 4 cases, 3 still off keep the defrost going, while 2 off
    // let it end.
    on = 2 * off > n;
  } else {
    const int32_t map = type == TERM_SENSOR ? rfct_anlg_defr_term : rfct_case_temp;
    float sum = 0;
    int valid = 0;
    for (int k = 1; k <= n; k++) {
      const int b = Db_checkbp(map, suction_group, circuit, k);
      // Missing or failed sensors are left out of both the sum and the count, so they do not pull
      // the average down.
      if (b == 0 || Db_getval(anlg_value_error, IDX_BPINDEX, b) != 0) continue;
      sum += Db_getfval(anlg_current_value, IDX_BPINDEX, b);
      valid++;
    }
    // With a set point of 48 and valid readings of 40 and 50 the average is 45 and the defrost
    // goes on. The count is tested first to avoid a division by zero; without a valid reading the
    // result is false.
    on = valid > 0 && Cf(rfct_defr_temp_term_sp) >= sum / static_cast<float>(valid);
  }
  Set_relays(1, n, on);
  return on;
}

bool Defrost_term_each_case() {
  const int type = Cv(rfct_defr_term_type);
  if (!Looks(type)) return false;
  bool on = false;
  // Runs through to the last case without stopping early, because each relay follows its own case.
  // The circuit stays in defrost until the slowest case is done.
  for (int k = 1; k <= Cases(); k++) {
    const bool needs = !Reached(type, k);
    refr_state.term_relay[suction_group][circuit][k] = needs ? 1 : 0;
    on = on || needs;
  }
  return on;
}

bool Defrost_term_one_sensor() {
  const int type = Cv(rfct_defr_term_type);
  // Methods from 4 up name the case to read: 4 is case 1 and 5 is case 2.
  const int k = Cv(rfct_defr_term_method) - 3;
  // A method naming a case beyond the circuit's 15 reads nothing and lets
  // the window or the operator end the defrost.
  const bool on = !Looks(type) || k > DIM_CA || !Reached(type, k);
  Set_relays(1, Cases(), on);
  return on;
}

// The hot gas valve is shared by the rack, so it is closed only when no type 1 circuit in the
// rack's groups is defrosting. The scan takes in the current circuit too, so its status has to
// have left defrost before this is called.
void Master_hot_gas_release() {
  if (Cv(rfct_defr_type) != 1) return;
  bool running = false;
  const int r = rack;
  const int n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  for (int pos = 1; pos <= n && pos <= DIM_SG && !running; pos++) {
    const int g = Db_getval(refr_sctn_grp_index, r, pos);
    if (g < 1 || g > DIM_SG) continue;
    const int circuits = Db_getval(rfct_num_of_circuits, g);
    for (int c = 1; c <= circuits && c <= DIM_CT && !running; c++) {
      const int s = Db_getval(rfct_algo_status, g, c);
      running = Db_getval(rfct_defr_type, g, c) == 1 && (s == CS_DEFROST || s == CS_MANUAL_DEFROST);
    }
  }
  if (!running) Put_digi_current_value(0, rfct_defr_mast_hot_gas_vlv, r);
}

// Without delay control the fans are released at once. Otherwise they wait for a time or for the
// termination sensor to fall to the start temperature, so this has to be called again until the
// condition is met.
void Fan_delay() {
  bool start = true;
  if (Cv(rfct_defr_fan_delay_cntl) != 0) {
    if (Cv(rfct_defr_strt_fan_ontime) != 0) {
      uint16_t* t = Ct_timer(CD_CT_FAN_DELAY);
      // The set point is in minutes: 3 gives 180 seconds. The timer is stopped on expiry so that
      // the next defrost does not find it already run out.
      start = Timer16_expired(t, static_cast<uint16_t>(Cv(rfct_defr_fan_delay_time_sp) * 60));
      if (start) Stop_timer16(t);
    } else {
      const float sp = Whole(Cf(rfct_defr_fan_start_temp_sp));
      float v = 0;
      // If the termination sensor cannot be read, the circuit's control temperature takes its
      // place.
      if (Analog_in(&v, rfct_anlg_defr_term)) start = sp >= v;
      else start = sp >= Circuit_control_temp();
    }
  }
  if (!start) return;
  // The fans are handed back even when the fan point is overridden or missing; just the output
  // write depends on those.
  refr_state.take_care_of_fans[suction_group][circuit] = 0;
  if (Digital_override(rfct_fan_cntl) == 0 && Point_configured(rfct_fan_cntl))
    Put_at_point(1, digi_current_value, rfct_fan_cntl);
}

namespace {

// Set point of the alarm row that a row parameter names for the current
// case; false when the case has no row.
bool Row_setpoint(int32_t row_pnum, float* sp) {
  const int row = Db_getval(row_pnum, suction_group, circuit, circuit_state.case_sensor);
  // 0xFFFF marks a case without a row. Other values are one below the index used in the alarm
  // table, hence the + 1 in the lookup.
  if (row == 0xFFFF) return false;
  *sp = Db_getfval(acfg_setpoint, row + 1);
  return true;
}

// Hands T to a low and a high alarm; with suppression only on the side where
// it can clear the alarm.
void Check_pair(alm_type lo, int32_t lo_row, alm_type hi, int32_t hi_row, float t, bool suppress) {
  const int g = suction_group, c = circuit, k = circuit_state.case_sensor;
  if (!suppress) {
    Check_alarm(lo, g, c, k, t);
    Check_alarm(hi, g, c, k, t);
    return;
  }
  float sp = 0;
  // With a high limit of 40 a reading of 38 is passed on and can clear the alarm, while 45 is held
  // back. The low side mirrors this: with a limit of 20, 25 is passed on and 18 is not.
  if (Row_setpoint(hi_row, &sp) && sp > t) Check_alarm(hi, g, c, k, t);
  if (Row_setpoint(lo_row, &sp) && sp < t) Check_alarm(lo, g, c, k, t);
}

}  // namespace

void Case_temp_alarms(bool suppress) {
  const int g = suction_group, c = circuit, k = circuit_state.case_sensor;
  float t = 0;
  // A reading that cannot be fetched leaves all four alarms as they are.
  if (Db_cgetf(&t, anlg_current_value, rfct_case_temp, g, c, k) == 0) return;
  if (Dual_temp_active()) {
    // The set of alarms not in use is given readings far on the good side of its limits, so an
    // alarm raised before the switch between single and dual temperature does not stay on. This
    // happens under suppression too.
    Check_alarm(alm_type::LO_CASE_TEMP, g, c, k, 200.0);
    Check_alarm(alm_type::HI_CASE_TEMP, g, c, k, -200.0);
    Check_pair(alm_type::LO_CASE_DUAL, almr_lo_case_dual, alm_type::HI_CASE_DUAL, almr_hi_case_dual,
               t, suppress);
  } else {
    Check_alarm(alm_type::LO_CASE_DUAL, g, c, k, 200.0);
    Check_alarm(alm_type::HI_CASE_DUAL, g, c, k, -200.0);
    Check_pair(alm_type::LO_CASE_TEMP, almr_lo_case_temp, alm_type::HI_CASE_TEMP, almr_hi_case_temp,
               t, suppress);
  }
}
