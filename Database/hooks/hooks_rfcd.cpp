// On-put hooks of the condenser settings: a rack's condenser style, fans,
// split valves, inverter, pumps, valves and sensors keep their points, their
// dependent settings and the loggable set points in step.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"

namespace {

// Each put of a condenser setting reaches its hook with the old and new value, and most hooks
// return at once when nothing changed. The rest find the rack, allocate or free points, and write
// dependent settings through Set, whose own hooks then run in turn, so one put can cascade. No
// state is kept here: helpers read settings back from the database and count on the new value
// being stored already. Order therefore matters, since a dependent setting's hook may allocate a
// point that a later step must free. A style change leaves the old style before it enters the new
// one.
constexpr int32_t AIR = 1, EVAPORATIVE = 2, WATER = 3;
constexpr int32_t DROPLEG_TEMP = 0, DSCH_PSI = 1, SAT_COND_TEMP = 2, AVG_COND_TEMP = 3,
                  DROPLEG_PSI = 4;
constexpr int32_t CUT_IN_OUT = 1, TARGET = 2;
constexpr int32_t MON_INDIVIDUAL = 0, MON_PAIRED = 1, MON_NONE = 2;
constexpr int32_t FAN_SINGLE = 0, FAN_MULTI = 1, FAN_2SPEED = 2;
constexpr int32_t INV_NONE = 0, INV_VO = 1, INV_HALVO = 2;
// Codes of rfcd_target_mode. RAMP_TOGETHER is not kept without an inverter, and NEUTRAL_ZONE
// switches the inverter off.
constexpr int32_t RAMP_TOGETHER = 2, RAMP_STAGES = 3, NEUTRAL_ZONE = 1;

int32_t Get(int32_t pnum, int32_t r) { return Db_getval(pnum, r); }
// Takes the value last, while Db_putval takes it first. This is an ordinary put, so the hook of
// the written setting runs before the next statement of the caller.
void Set(int32_t pnum, int32_t r, int32_t v) { Db_putval(v, pnum, r); }

// Allocates or frees the point of a rack map element.
void Point(int32_t map, int32_t r, bool on) { Db_putval(on ? BP_ALLOC : BP_FREE, map, r); }
// Allocates or frees elements first..last of a (rack, i) map (nothing when empty).
void Points(int32_t map, int32_t r, bool on, int32_t first, int32_t last) {
  // Callers pass ranges such as n + 1..o without testing them, so an empty range must do nothing.
  // The upper end is passed on as it is and has to fit the map.
  if (first < 1) first = 1;
  if (first <= last) Db_putval(on ? BP_ALLOC : BP_FREE, map, r, IDX_RANGE, first, last);
}

// The other three sensor types are temperatures. This split picks between the two kinds of fan set
// points and between the two targets.
bool Pressure_sensor(int32_t t) { return t == DSCH_PSI || t == DROPLEG_PSI; }

// The logging list, for rack r (and fan f).
void Odp(int32_t pnum, int32_t r, bool add, int32_t f = 0) {
  // Dimensions that are not filled in stay 0, so f = 0 addresses an item of the rack as a whole.
  int32_t d[NUM_DIM_KINDS] = {};
  d[DK_RK] = r;
  d[DK_FN] = f;
  Hook_odp(d, pnum, add);
}

// The fan set points of fans first..last: added of the sensor's kind, or all
// four removed.
void Fan_set_points(int32_t r, bool add, int32_t first, int32_t last) {
  // The kind comes from the stored sensor type, so a caller that holds a sensor type of its own
  // cannot add through this function.
  const bool psi = Pressure_sensor(Get(rfcd_cntl_sensor_type, r));
  for (int32_t f = first < 1 ? 1 : first; f <= last && f <= DIM_FN; ++f) {
    if (add) {
      Odp(psi ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg, r, true, f);
      Odp(psi ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg, r, true, f);
    } else {
      // Removal ignores the current sensor, because the logged items may stem from the sensor that
      // was set before.
      for (int32_t p : {rfcd_fan_ci_sp, rfcd_fan_co_sp, rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg})
        Odp(p, r, false, f);
    }
  }
}

// Gives callers a clean start: with both targets and all fan items gone, they add just what the
// present sensor and method need.
void Targets_and_fan_set_points_off(int32_t r) {
  Odp(rfcd_target_dsch_psi_sp, r, false);
  Odp(rfcd_target_temp, r, false);
  Fan_set_points(r, false, 1, DIM_FN);
}

// The target that method 2 logs for the rack's sensor.
void Target_logging(int32_t r) {
  if (Get(rfcd_cntl_mthd, r) != TARGET) return;
  if (Pressure_sensor(Get(rfcd_cntl_sensor_type, r))) Odp(rfcd_target_dsch_psi_sp, r, true);
  else Odp(rfcd_target_temp, r, true);
}

// Only allocates. The point is freed in Hook_rfcd_wcc_ctrl_snsr_type, when water control moves to
// the condensing temperature.
void Dsch_psi_point(int32_t r) { Point(rfcd_dsch_psi, r, true); }

// Every fan input freed, then inputs 1..m allocated.
void Fan_inputs(int32_t r, int32_t m) {
  // Clearing the whole map first means callers need not know how many inputs were in use; m = 0
  // leaves none.
  Points(rfcd_fan_inp, r, false, 1, DIM_FN);
  Points(rfcd_fan_inp, r, true, 1, m);
}

// Frees the single pair and the staged points alike, so it works whichever split method was in
// use.
void Split_points_off(int32_t r) {
  Point(rfcd_split_fan, r, false);
  Point(rfcd_split_vlv, r, false);
  Points(rfcd_split_fan_multi, r, false, 1, DIM_SPLIT);
  Points(rfcd_split_vlv_multi, r, false, 1, DIM_SPLIT);
}

void Average_points_off(int32_t r) {
  Points(rfcd_avg_cond_temp, r, false, 1, DIM_CNDAV);
  Points(rfcd_avg_cond_pres, r, false, 1, DIM_CNDAV);
}

// The sump level inputs of an evaporative condenser with a fill valve.
void Sump_level_points(int32_t r) {
  // At most one of the two level points is allocated: type 0 takes the analog one, other types the
  // digital one. Without the fill valve, or in another style, both are freed.
  const bool fill = Get(rfcd_cond_style, r) == EVAPORATIVE && Get(rfcd_evap_fill_vlv_enabl, r);
  const bool digital = Get(rfcd_evap_sump_lvl_type, r) != 0;
  Point(rfcd_digi_evap_sump_lvl, r, fill && digital);
  Point(rfcd_anlg_evap_sump_lvl, r, fill && !digital);
}

// Old style's settings, points and loggable set points given up.
void Leave_style(int32_t r, int32_t o) {
  if (o == AIR) {
    // The fan count goes first, while pairing is still stored, so its hook can free the outputs by
    // the range they were allocated in. The pairing hook then finds no fans and returns early.
    for (int32_t p : {rfcd_num_of_fans, rfcd_air_paired_fans, rfcd_mntr_dleg_temp_sp}) Set(p, r, 0);
    // Goes back to 1, not 0, because Enter_style reads it when the rack turns to AIR again. Its
    // hook allocates nothing here, as the stored style is no longer AIR.
    Set(rfcd_air_split_valve_enabl, r, 1);
    Set(rfcd_monitor_inlet_temp_enable, r, 0);
    Set(rfcd_enable_zoraviruriz, r, 0);
    // Follows the settings above, so that split points which their hooks may have touched end up
    // freed.
    Split_points_off(r);
    Average_points_off(r);
    Point(rfcd_inv_run, r, false);
    Targets_and_fan_set_points_off(r);
  } else if (o == EVAPORATIVE) {
    for (int32_t p : {rfcd_air_paired_fans, rfcd_evap_louver_cntl_enabl, rfcd_evap_num_of_pumps,
                      rfcd_evap_dump_vlv_enabl, rfcd_evap_fill_vlv_enabl, rfcd_evap_sump_lvl_type,
                      rfcd_evap_water_flow_mntr, rfcd_evap_sump_enable, rfcd_num_of_fans})
      Set(p, r, 0);
    for (int32_t map : {rfcd_inv_run, rfcd_evap_louver, rfcd_anlg_evap_flow, rfcd_digi_evap_flow,
                        rfcd_anlg_evap_sump_lvl, rfcd_digi_evap_sump_lvl})
      Point(map, r, false);
    Average_points_off(r);
    Points(rfcd_evap_pump_outp, r, false, 1, 2);
    Points(rfcd_evap_pump_inp, r, false, 1, 2);
    Targets_and_fan_set_points_off(r);
    for (int32_t p : {rfcd_evap_louver_ci_sp, rfcd_evap_louver_co_sp, rfcd_evap_pump_ci_sp,
                      rfcd_evap_pump_co_sp})
      Odp(p, r, false);
  } else if (o == WATER) {
    // These settings return to their defaults, which need not be 0.
    for (int32_t p : {rfcd_wcc_ctrl_snsr_type, rfcd_target_dsch_psi_sp, rfcd_target_temp,
                      rfcd_wcc_ctrl_water_supply, rfcd_wcc_ctrl_cooling_tower})
      Db_putdefault(p, r);
    Point(rfcd_wcc_temp_valve, r, false);
    Odp(rfcd_target_dsch_psi_sp, r, false);
    Odp(rfcd_target_temp, r, false);
  }
}

void Enter_style(int32_t r, int32_t s) {
  switch (s) {
    case 0:
      Db_forceval(INV_NONE, rfcd_inv_cntl_type, r);
      Set(rfcd_cntl_sensor_type, r, DSCH_PSI);
      for (int32_t p : {rfcd_enable_hotgas_target, rfcd_enable_htrclm_target, rfcd_spr_sensor_type})
        Set(p, r, 0);
      break;
    case AIR:
      // The method is set before the inverter, because the hook of any method other than TARGET
      // switches the inverter off.
      Set(rfcd_cntl_mthd, r, TARGET);
      Set(rfcd_inv_cntl_type, r, INV_VO);
      Db_forceval(FAN_MULTI, rfcd_fan_style, r);
      if (Get(rfcd_air_split_valve_enabl, r)) {
        Set(rfcd_split_method, r, 0);
        Point(rfcd_split_fan, r, true);
        Point(rfcd_split_vlv, r, true);
      }
      // Needed even though the inverter type was just set: if it was INV_VO already, its hook saw
      // no change, while Leave_style had freed the run point.
      if (Get(rfcd_inv_cntl_type, r)) Point(rfcd_inv_run, r, true);
      // The same holds for the target: with the method already at TARGET its hook does nothing,
      // and the old style's exit took the item off the log.
      Target_logging(r);
      break;
    case EVAPORATIVE:
      Set(rfcd_cntl_mthd, r, TARGET);
      Set(rfcd_inv_cntl_type, r, INV_VO);
      Db_forceval(FAN_SINGLE, rfcd_fan_style, r);
      Set(rfcd_air_paired_fans, r, 0);
      Db_forceval(1, rfcd_evap_louver_cntl_enabl, r);
      // Leave_style put the count to 0, so on a return to this style the hook sees 0 to 2 and
      // allocates both pumps' points.
      Set(rfcd_evap_num_of_pumps, r, 2);
      for (int32_t p : {rfcd_evap_dump_vlv_enabl, rfcd_evap_fill_vlv_enabl, rfcd_evap_sump_lvl_type,
                        rfcd_evap_water_flow_mntr})
        Db_forceval(0, p, r);
      Db_forceval(1, rfcd_evap_sump_enable, r);
      if (Get(rfcd_inv_cntl_type, r)) {
        Point(rfcd_inv_run, r, true);
      } else {
        Points(rfcd_fan_outp, r, true, 1, 1);
        if (Get(rfcd_air_monitor_fans, r) == MON_INDIVIDUAL) Points(rfcd_fan_inp, r, true, 1, 1);
      }
      Point(rfcd_evap_louver, r, true);
      if (Get(rfcd_evap_louver_cntl_enabl, r)) {
        Odp(rfcd_evap_louver_ci_sp, r, true);
        Odp(rfcd_evap_louver_co_sp, r, true);
      }
      if (Get(rfcd_evap_num_of_pumps, r)) {
        Odp(rfcd_evap_pump_ci_sp, r, true);
        Odp(rfcd_evap_pump_co_sp, r, true);
      }
      Target_logging(r);
      break;
    case WATER:
      Point(rfcd_wcc_temp_valve, r, true);
      // Sensor type 0 controls on discharge pressure, any other on temperature, so one target is
      // logged.
      Odp(Get(rfcd_wcc_ctrl_snsr_type, r) ? rfcd_target_temp : rfcd_target_dsch_psi_sp, r, true);
      break;
    default: break;
  }
}

// The rack's fan outputs (and inputs) for a new fan count.
void Change_fan_count(int32_t r, int32_t o, int32_t n) {
  // An odd count cannot be split into pairs. This comes before pairing is read below, so 5 fans
  // take the unpaired branch.
  if (n % 2) Db_forceval(0, rfcd_air_paired_fans, r);
  const int32_t mon = Get(rfcd_air_monitor_fans, r);
  const bool fan_set_points = Get(rfcd_cntl_mthd, r) != TARGET;
  int32_t limit = 2;
  // An evaporative condenser keeps one output per fan even if pairing is stored.
  if (Get(rfcd_air_paired_fans, r) && Get(rfcd_cond_style, r) != EVAPORATIVE) {
    // Paired fans share an output. Going from 6 to 4 fans gives op = 3 and np = 2, so only output
    // 3 is freed; 4 to 5 never gets here, since pairing was just cleared.
    const int32_t op = o / 2, np = n / 2;
    if (np > op) Points(rfcd_fan_outp, r, true, op + 1, np);
    else Points(rfcd_fan_outp, r, false, np + 1, op);
    // Individual monitoring keeps one input per fan even when the outputs are paired; paired
    // monitoring needs one per pair.
    Fan_inputs(r, n == 0 ? 0 : mon == MON_INDIVIDUAL ? n : mon == MON_PAIRED ? np : 0);
    if (fan_set_points) {
      if (np > op) Fan_set_points(r, true, op + 1, np);
      else Fan_set_points(r, false, np + 1, op);
    }
    // Two pairs are the least that can rotate, as two single fans are in the other branch.
    limit = 4;
  } else {
    if (n > o) Points(rfcd_fan_outp, r, true, o + 1, n);
    else Points(rfcd_fan_outp, r, false, n + 1, o);
    Fan_inputs(r, mon == MON_INDIVIDUAL ? n : 0);
    if (fan_set_points) {
      if (n > o) Fan_set_points(r, true, o + 1, n);
      else Fan_set_points(r, false, n + 1, o);
    }
    // A higher count of single fans leaves rotation as it was.
    if (n > o) return;
  }
  if (Get(rfcd_auto_rotate, r) && n < limit) Set(rfcd_auto_rotate, r, 0);
}

// The tower fan: a fixed fan, a "VO" inverter or a "Halvo" drive.
void Tower_fan_points(int32_t r, int32_t v) {
  // The named list keeps its elements alive until the function ends, so the loops below can reuse
  // it.
  const std::initializer_list<int32_t> fixed = {rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof};
  // The inverter maps used here are the ones Hook_rfcd_inv_cntl_type writes, so both settings act
  // on the same points of a rack. A value outside the three codes changes nothing.
  if (v == INV_NONE) {
    for (int32_t map : {rfcd_halvo_cond, rfcd_inv, rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run,
                        rfcd_inv_proof, rfcd_inv_fault})
      Point(map, r, false);
    for (int32_t map : fixed) Point(map, r, true);
  } else if (v == INV_VO) {
    for (int32_t map : fixed) Point(map, r, false);
    Point(rfcd_halvo_cond, r, false);
    for (int32_t map :
         {rfcd_inv, rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run, rfcd_inv_proof, rfcd_inv_fault})
      Point(map, r, true);
  } else if (v == INV_HALVO) {
    for (int32_t map : fixed) Point(map, r, false);
    for (int32_t map : {rfcd_inv, rfcd_inv_reset, rfcd_inv_proof, rfcd_inv_fault})
      Point(map, r, false);
    for (int32_t map : {rfcd_halvo_cond, rfcd_inv_run, rfcd_inv_bypass}) Point(map, r, true);
  }
}

int32_t Rack(const put_ctx* c) { return Hook_ix(c, DK_RK); }

// Shape of the many hooks that allocate (set) or free (cleared) one point.
int Point_by_value(const put_ctx* c, int32_t map) {
  if (Hook_changed(c)) Point(map, Rack(c), c->val.i != 0);
  return DB_AOK;
}

}  // namespace

// ---- Shared rules -----------------------------------------------------------

void Update_condenser_logging(int32_t r, int32_t sensor, int32_t method) {
  // A negative argument means "use the stored setting"; a hook passes the value it was called with
  // for its own setting.
  const int32_t t = sensor >= 0 ? sensor : Get(rfcd_cntl_sensor_type, r);
  const int32_t m = method >= 0 ? method : Get(rfcd_cntl_mthd, r);
  // Everything is removed before the present items are added, so the result does not depend on the
  // former sensor, method or fan count.
  Targets_and_fan_set_points_off(r);
  if (m != TARGET) {
    int32_t n = Get(rfcd_num_of_fans, r);
    // Set points are logged per output: 6 paired fans give items 1 to 3. The loop below does not
    // use Fan_set_points, which would read the stored sensor instead of t.
    if (Get(rfcd_air_paired_fans, r)) n /= 2;
    const bool psi = Pressure_sensor(t);
    for (int32_t f = 1; f <= n && f <= DIM_FN; ++f) {
      Odp(psi ? rfcd_fan_ci_sp : rfcd_fan_ci_sp_dleg, r, true, f);
      Odp(psi ? rfcd_fan_co_sp : rfcd_fan_co_sp_dleg, r, true, f);
    }
  } else if (Pressure_sensor(t)) {
    Odp(rfcd_target_dsch_psi_sp, r, true);
  } else {
    Odp(rfcd_target_temp, r, true);
    // Logged for the saturated and average condensing types, and taken off for the dropleg
    // temperature sensor.
    Odp(rfcd_sat_cond_temp, r, t == SAT_COND_TEMP || t == AVG_COND_TEMP);
  }
}

void Update_dropleg_temp_point(int32_t r) {
  const bool style = Get(rfcd_cond_style, r) != 0;
  // Several settings share this point, so it is freed only when none of them needs it. Hooks of
  // these settings call here instead of freeing it themselves. The control sensor counts only
  // while a condenser style is set.
  const bool on = Get(rfcd_mntr_dleg_temp_sp, r) || Get(rfsu_cntl_enabl, r) ||
                  Get(rfcd_enable_zoraviruriz, r) ||
                  (style && Get(rfcd_cntl_sensor_type, r) == DROPLEG_TEMP);
  Point(rfcd_dleg_temp, r, on);
}

void Update_dropleg_psi_point(int32_t r) {
  const int32_t t = Get(rfcd_cntl_sensor_type, r);
  // Shared in the same way: sensor types 4 and 2 both need the dropleg pressure, and so does a
  // nonzero rfcd_spr_sensor_type whatever the style.
  const bool on = Get(rfcd_spr_sensor_type, r) ||
                  (Get(rfcd_cond_style, r) != 0 && (t == DROPLEG_PSI || t == SAT_COND_TEMP));
  Point(rfcd_dleg_psi, r, on);
}

// ---- Style, fans, sensor, split and tower fan -------------------------------

int Hook_rfcd_cond_style(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  for (int32_t p : {rfcd_avg_cond_num, rfcd_avg_cond_compare, rfcd_use_unique_outside_temp})
    Set(p, r, 0);
  // Leaving must come first. The styles share points such as rfcd_inv_run, and the reverse order
  // would free what the new style had just allocated.
  Leave_style(r, c->old.i);
  Enter_style(r, c->val.i);
  return DB_AOK;
}

int Hook_rfcd_num_of_fans(put_ctx* c) {
  if (Hook_changed(c)) Change_fan_count(Rack(c), c->old.i, c->val.i);
  return DB_AOK;
}

int Hook_rfcd_cntl_sensor_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), t = c->val.i;
  Dsch_psi_point(r);
  Update_dropleg_temp_point(r);
  Update_dropleg_psi_point(r);
  if (t == AVG_COND_TEMP) {
    Set(rfcd_avg_cond_compare, r, 0);
    Set(rfcd_avg_cond_num, r, 2);
    // Covers the case where the number was already 2, when its hook sees no change and allocates
    // nothing.
    Points(rfcd_avg_cond_pres, r, true, 1, 2);
  } else {
    Set(rfcd_avg_cond_compare, r, 0);
    Set(rfcd_avg_cond_num, r, 0);
    Average_points_off(r);
  }
  // A two-speed fan rules out target control and wins over the sensor. Otherwise the two
  // condensing temperature types allow only target control.
  if (Get(rfcd_fan_style, r) == FAN_2SPEED) Set(rfcd_cntl_mthd, r, CUT_IN_OUT);
  else if (t == SAT_COND_TEMP || t == AVG_COND_TEMP) Set(rfcd_cntl_mthd, r, TARGET);
  if (!Pressure_sensor(t)) Set(rfcd_enable_hotgas_target, r, 0);
  // Runs last, so the method read back inside is the one settled above.
  Update_condenser_logging(r, t);
  return DB_AOK;
}

int Hook_rfcd_fan_style(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), f = c->val.i, t = Get(rfcd_cntl_sensor_type, r);
  if (f == FAN_2SPEED) {
    // Besides the method, this put drops the inverter, because the hook of rfcd_cntl_mthd clears
    // it for anything but TARGET.
    Set(rfcd_cntl_mthd, r, CUT_IN_OUT);
    Set(rfcd_num_of_fans, r, 2);
    Set(rfcd_air_paired_fans, r, 0);
  } else if (t == SAT_COND_TEMP || t == AVG_COND_TEMP) {
    Set(rfcd_cntl_mthd, r, TARGET);
  }
  if (f == FAN_SINGLE) Set(rfcd_num_of_fans, r, 1);
  else if (f == FAN_MULTI) Set(rfcd_num_of_fans, r, 6);
  // Waits until method, count and pairing are settled, since the number of logged fan set points
  // follows from them.
  Update_condenser_logging(r);
  return DB_AOK;
}

int Hook_rfcd_split_method(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), m = c->val.i;
  if (m == 0) {
    Points(rfcd_split_fan_multi, r, false, 1, DIM_SPLIT);
    Points(rfcd_split_vlv_multi, r, false, 1, DIM_SPLIT);
    // Method 0 uses one fan and one valve point in place of the staged ones.
    Point(rfcd_split_fan, r, true);
    Point(rfcd_split_vlv, r, true);
    return DB_AOK;
  }
  Set(rfcd_air_split_drop_fans, r, 0);
  // Freed in full before allocating, so a change from method 3 to another staged method does not
  // leave stage 3 behind.
  Split_points_off(r);
  const int32_t splits = m == 3 ? 3 : 2;
  Points(rfcd_split_fan_multi, r, true, 1, splits);
  Points(rfcd_split_vlv_multi, r, true, 1, splits);
  // Only the step away from method 0 loads values; a change between staged methods keeps the set
  // points in place.
  if (c->old.i != 0) return DB_AOK;
  // The first split method loads starting points for its stages.
  if (Get(rfcd_split_sensor, r)) {
    // One falling value per stage: 80, 60 and 40. A DIM_SPLIT below 3 would not compile, and a
    // larger one would load 0 into the extra stages.
    const float psi[DIM_SPLIT] = {80.0f, 60.0f, 40.0f};
    for (int32_t k = 1; k <= DIM_SPLIT; ++k) Db_putfval(psi[k - 1], rfcd_multi_split_psi, r, k);
    Db_putfval(10.0f, rfcd_split_psi_deadband, r);
  } else {
    const float temp[DIM_SPLIT] = {52.0f, 42.0f, 32.0f};
    for (int32_t k = 1; k <= DIM_SPLIT; ++k) Db_putfval(temp[k - 1], rfcd_multi_split_temp, r, k);
    Db_putfval(4.0f, rfcd_air_split_amb_diffl_sp, r);
  }
  return DB_AOK;
}

int Hook_rfcd_wcc_tower_fan_control(put_ctx* c) {
  if (Hook_changed(c)) Tower_fan_points(Rack(c), c->val.i);
  return DB_AOK;
}

// ---- Fans, inverter and method ----------------------------------------------

int Hook_rfcd_avg_cond_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), k = Hook_ix(c, DK_CNDAV);
  const bool temp = c->val.i == 1;
  // Exactly one of the two points exists per averaged input: type 1 is a temperature, any other a
  // pressure.
  Db_putval(temp ? BP_ALLOC : BP_FREE, rfcd_avg_cond_temp, r, k);
  Db_putval(temp ? BP_FREE : BP_ALLOC, rfcd_avg_cond_pres, r, k);
  return DB_AOK;
}

int Hook_rfcd_air_monitor_fans(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), v = c->val.i, n = Get(rfcd_num_of_fans, r);
  // Paired monitoring halves the count, so 6 fans need 3 inputs; individual monitoring needs all
  // 6.
  Fan_inputs(r, v == MON_NONE ? 0 : v == MON_PAIRED ? n >> 1 : n);
  return DB_AOK;
}

int Hook_rfcd_air_paired_fans(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), n = Get(rfcd_num_of_fans, r);
  if (n == 0) return DB_AOK;
  // The old pairing tells which outputs exist: with 6 fans, 1 to 3 if they were paired and 1 to 6
  // if not. They are freed before the new range is allocated.
  Points(rfcd_fan_outp, r, false, 1, c->old.i ? (n / 2 > 1 ? n / 2 : 1) : n);
  const bool paired = c->val.i != 0;
  if (paired) {
    Points(rfcd_fan_outp, r, true, 1, n / 2);
    if (Get(rfcd_auto_rotate, r) && n < 4) Set(rfcd_auto_rotate, r, 0);
  } else {
    Set(rfcd_air_split_valve_enabl, r, 0);
    Points(rfcd_fan_outp, r, true, 1, n);
    // Paired monitoring makes no sense for single fans. The value is read again below because of
    // this change.
    if (Get(rfcd_air_monitor_fans, r) == MON_PAIRED) Set(rfcd_air_monitor_fans, r, MON_INDIVIDUAL);
  }
  const int32_t mon = Get(rfcd_air_monitor_fans, r);
  if (mon == MON_INDIVIDUAL || mon == MON_PAIRED)
    Fan_inputs(r, paired && mon == MON_PAIRED ? n / 2 : n);
  return DB_AOK;
}

int Hook_rfcd_cntl_mthd(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  // Without target control there is no inverter, and the ramp falls back to stages.
  if (c->val.i != TARGET) {
    Set(rfcd_inv_cntl_type, r, INV_NONE);
    Set(rfcd_target_mode, r, RAMP_STAGES);
  }
  Update_condenser_logging(r, -1, c->val.i);
  return DB_AOK;
}

int Hook_rfcd_inv_cntl_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), v = c->val.i;
  if (v == INV_VO) {
    Point(rfcd_halvo_cond, r, false);
    for (int32_t map :
         {rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run, rfcd_inv_proof, rfcd_inv_fault, rfcd_inv})
      Point(map, r, true);
  } else if (v == INV_HALVO) {
    for (int32_t map : {rfcd_halvo_cond, rfcd_inv_bypass, rfcd_inv_run}) Point(map, r, true);
    for (int32_t map : {rfcd_inv_reset, rfcd_inv_proof, rfcd_inv_fault, rfcd_inv})
      Point(map, r, false);
  } else {
    for (int32_t map : {rfcd_halvo_cond, rfcd_inv_reset, rfcd_inv_bypass, rfcd_inv_run,
                        rfcd_inv_proof, rfcd_inv_fault, rfcd_inv})
      Point(map, r, false);
    // Ramping together is given up with the inverter; other modes stay.
    if (Get(rfcd_target_mode, r) == RAMP_TOGETHER) Set(rfcd_target_mode, r, RAMP_STAGES);
  }
  return DB_AOK;
}

int Hook_rfcd_target_mode(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == NEUTRAL_ZONE) Set(rfcd_inv_cntl_type, Rack(c), INV_NONE);
  return DB_AOK;
}

// Switching rotation off starts the lead again at the first fan stage.
int Hook_rfcd_auto_rotate(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i != 0) return DB_AOK;
  const int32_t r = Rack(c);
  // The callback is optional and the rack index is checked before it is handed on.
  if (r >= 1 && r <= DIM_RK && hook_link.reset_lead_cond_fan) hook_link.reset_lead_cond_fan(r);
  return DB_AOK;
}

// A request to clear the fan-drive bypass: the bypass output is released to
// control and the drive supervision sees the request on its next pass.
int Hook_rfcd_clear_inv_bypass(put_ctx* c) {
  // Tests the value and not a change, so a repeated request acts again.
  if (c->val.i == 0) return DB_AOK;
  Hook_put_point(c, digi_override_status, rfcd_inv_bypass, 0);
  Hook_put_ctx(c, rfcd_inv_bypass_stat, 2);
  return DB_AOK;
}

// ---- Split valves, averaging, sensors ---------------------------------------

int Hook_rfcd_air_split_valve_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  if (!c->val.i) {
    // The method goes first: when it was a staged one, its hook allocates the single fan and valve
    // points, and the next call frees them. In the reverse order they would stay allocated.
    Set(rfcd_split_method, r, 0);
    Split_points_off(r);
  } else if (Get(rfcd_cond_style, r) == AIR) {
    Point(rfcd_split_fan, r, true);
    Point(rfcd_split_vlv, r, true);
  }
  return DB_AOK;
}

int Hook_rfcd_avg_cond_num(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), n = c->val.i > DIM_CNDAV ? DIM_CNDAV : c->val.i;
  Average_points_off(r);
  if (n > 0) {
    // New inputs start as type 0, a pressure, which matches the pressure points allocated next. A
    // number above DIM_CNDAV was cut to it.
    Db_putval(0, rfcd_avg_cond_type, r, IDX_RANGE, 1, n);
    Points(rfcd_avg_cond_pres, r, true, 1, n);
  }
  return DB_AOK;
}

// The outside humidity point serves racks that compare against it and air
// handlers that monitor it.
int Hook_rfcd_avg_cond_compare(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  bool on = false;
  // One humidity point serves the whole system, so a put for one rack must look at all racks and
  // air handlers before the point can be freed.
  for (int32_t r = 1; r <= DIM_RK; ++r) on = on || Get(rfcd_avg_cond_compare, r) == 1;
  for (int32_t a = 1; a <= Db_getval(hvac_num_of_ahu); ++a)
    on = on || Db_getval(hvdh_mntr_outside_humidity, a) != 0;
  Db_putval(on ? BP_ALLOC : BP_FREE, hvdh_outside_humidity);
  return DB_AOK;
}

int Hook_rfcd_mntr_dleg_temp_sp(put_ctx* c) {
  if (Hook_changed(c)) Update_dropleg_temp_point(Rack(c));
  return DB_AOK;
}

int Hook_rfcd_spr_sensor_type(put_ctx* c) {
  if (Hook_changed(c)) Update_dropleg_psi_point(Rack(c));
  return DB_AOK;
}

int Hook_rfcd_use_unique_outside_temp(put_ctx* c) {
  return Point_by_value(c, rfcd_unique_outside_temp);
}

int Hook_rfcd_monitor_inlet_temp_enable(put_ctx* c) { return Point_by_value(c, rfcd_inlet_temp); }

int Hook_rfcd_split_sensor(put_ctx* c) {
  // A nonzero sensor puts the split on pressure, as in Hook_rfcd_split_method, and the pressure
  // override is then switched off.
  if (Hook_changed(c) && c->val.i) Set(rfcd_air_split_psi_ovrd_enabl, Rack(c), 0);
  return DB_AOK;
}

int Hook_rfcd_enable_zoraviruriz(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  Dsch_psi_point(r);
  Update_dropleg_temp_point(r);
  Update_dropleg_psi_point(r);
  if (c->val.i) {
    Set(rfcd_enable_bleed_split, r, 0);
    Point(rfcd_spr_valve, r, true);
  } else {
    Point(rfcd_spr_valve, r, false);
    Set(rfcd_enable_bleed, r, 0);
    // The hook of this setting evaluates the dropleg pressure point again, so the point is freed
    // here if the control sensor does not need it.
    Set(rfcd_spr_sensor_type, r, 0);
  }
  return DB_AOK;
}

int Hook_rfcd_enable_bleed(put_ctx* c) { return Point_by_value(c, rfcd_bleed_valve); }
int Hook_rfcd_enable_bleed_split(put_ctx* c) { return Point_by_value(c, rfcd_bleed_valve); }

// ---- Water-cooled condenser -------------------------------------------------

int Hook_rfcd_wcc_ctrl_water_supply(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  const bool on = c->val.i != 0;
  if (!on) {
    // The dependent settings go first, and their hooks free their own points: the second pump, the
    // flow input and the tower.
    Set(rfcd_wcc_use_alt_pumps, r, 0);
    Db_putdefault(rfcd_wcc_alt_pump_interval, r);
    Set(rfcd_wcc_mntr_water_flow, r, 0);
    Set(rfcd_wcc_ctrl_cooling_tower, r, 0);
  }
  // Only pump 1 belongs to this setting; pump 2 follows rfcd_wcc_use_alt_pumps.
  Db_putval(on ? BP_ALLOC : BP_FREE, rfcd_wcc_pump_ctrl, r, 1);
  Db_putval(on ? BP_ALLOC : BP_FREE, rfcd_wcc_pump_ctrl_proof, r, 1);
  return DB_AOK;
}

int Hook_rfcd_wcc_mntr_water_in_temp(put_ctx* c) {
  return Point_by_value(c, rfcd_wcc_water_in_temp);
}
int Hook_rfcd_wcc_mntr_water_out_temp(put_ctx* c) {
  return Point_by_value(c, rfcd_wcc_water_out_temp);
}
int Hook_rfcd_wcc_mntr_water_flow(put_ctx* c) { return Point_by_value(c, rfcd_wcc_water_flow); }

int Hook_rfcd_wcc_use_alt_pumps(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  const int32_t v = c->val.i ? BP_ALLOC : BP_FREE;
  Db_putval(v, rfcd_wcc_pump_ctrl, r, 2);
  Db_putval(v, rfcd_wcc_pump_ctrl_proof, r, 2);
  // The second pump's status starts from 0 whether the pump is added or taken away.
  Db_putval(0, rfcd_evap_pump_status, r, 2);
  return DB_AOK;
}

int Hook_rfcd_wcc_mntr_dsch_temp(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  if (c->val.i) Point(rfcd_cond_temp, r, true);
  else if (Get(rfcd_wcc_ctrl_snsr_type, r) != 1) Point(rfcd_cond_temp, r, false);
  return DB_AOK;
}

// Control on the condensing temperature, or on the discharge pressure.
int Hook_rfcd_wcc_ctrl_snsr_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  if (c->val.i == 1) {
    Point(rfcd_cond_temp, r, true);
    Point(rfcd_dsch_psi, r, false);
    // Its hook finds sensor type 1 stored and therefore leaves rfcd_cond_temp allocated.
    Set(rfcd_wcc_mntr_dsch_temp, r, 0);
    Db_putdefault(rfcd_target_dsch_psi_sp, r);
    Odp(rfcd_target_dsch_psi_sp, r, false);
    Odp(rfcd_target_temp, r, true);
  } else {
    Point(rfcd_dsch_psi, r, true);
    Point(rfcd_cond_temp, r, false);
    Db_putdefault(rfcd_target_temp, r);
    Odp(rfcd_target_temp, r, false);
    Odp(rfcd_target_dsch_psi_sp, r, true);
  }
  return DB_AOK;
}

int Hook_rfcd_wcc_ctrl_cooling_tower(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  const bool on = c->val.i != 0;
  if (!on) {
    // The tower fan hook may allocate the fixed fan's points when the default takes effect, so the
    // loop below, which frees them, must come after.
    Db_putdefault(rfcd_wcc_tower_fan_control, r);
    Set(rfcd_wcc_ctrl_tower_spray, r, 0);
  }
  for (int32_t map : {rfcd_wcc_tower_sump_temp, rfcd_wcc_tower_fan, rfcd_wcc_tower_fan_proof})
    Point(map, r, on);
  return DB_AOK;
}

int Hook_rfcd_wcc_ctrl_tower_spray(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  Point(rfcd_wcc_tower_spray, r, c->val.i != 0);
  Point(rfcd_wcc_tower_spray_proof, r, c->val.i != 0);
  return DB_AOK;
}

// ---- Evaporative condenser --------------------------------------------------

int Hook_rfcd_evap_louver_cntl_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  const bool on = c->val.i != 0;
  Point(rfcd_evap_louver, r, on);
  Odp(rfcd_evap_louver_ci_sp, r, on);
  Odp(rfcd_evap_louver_co_sp, r, on);
  return DB_AOK;
}

int Hook_rfcd_evap_num_of_pumps(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c), o = c->old.i, n = c->val.i;
  for (int32_t map : {rfcd_evap_pump_outp, rfcd_evap_pump_inp}) {
    // Only the difference is touched: going from 1 to 2 pumps allocates number 2, and going from 2
    // to 0 frees both.
    if (n > o) Points(map, r, true, o + 1, n);
    else Points(map, r, false, n + 1, o);
  }
  // The pump set points belong to the rack and not to a pump, so they stay logged while at least
  // one pump remains.
  Odp(rfcd_evap_pump_ci_sp, r, n != 0);
  Odp(rfcd_evap_pump_co_sp, r, n != 0);
  return DB_AOK;
}

int Hook_rfcd_evap_dump_vlv_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  Point(rfcd_evap_dump_vlv, r, c->val.i != 0);
  if (!c->val.i) {
    // The schedule and the freeze protection both act through the dump valve, so they are switched
    // off with it.
    Set(rfcd_evap_dump_vlv_sched_enabl, r, 0);
    Set(rfcd_evap_dump_frzprot_enabl, r, 0);
  }
  return DB_AOK;
}

int Hook_rfcd_evap_fill_vlv_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // Reads the fill valve setting back from the database, and so relies on the new value being
  // stored before the hook runs.
  Sump_level_points(Rack(c));
  Point(rfcd_evap_fill_vlv, Rack(c), c->val.i != 0);
  return DB_AOK;
}

int Hook_rfcd_evap_sump_lvl_type(put_ctx* c) {
  if (Hook_changed(c)) Sump_level_points(Rack(c));
  return DB_AOK;
}

int Hook_rfcd_evap_water_flow_mntr(put_ctx* c) { return Point_by_value(c, rfcd_digi_evap_flow); }

int Hook_rfcd_evap_sump_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Rack(c);
  if (c->val.i) {
    Point(Get(rfcd_evap_sump_lvl_type, r) == 0 ? rfcd_anlg_evap_sump_lvl : rfcd_digi_evap_sump_lvl,
          r, true);
  } else {
    // Without sump monitoring the fill valve has no level to work from. Its hook runs first, and
    // then both level points are freed whatever the type.
    Set(rfcd_evap_fill_vlv_enabl, r, 0);
    Point(rfcd_anlg_evap_sump_lvl, r, false);
    Point(rfcd_digi_evap_sump_lvl, r, false);
  }
  return DB_AOK;
}

int Hook_rfcd_evap_freeze_protect(put_ctx* c) {
  // Only switching off has an effect; switching on leaves the two dependent settings as they are.
  if (Hook_changed(c) && !c->val.i) {
    Set(rfcd_evap_ovr_frzprot_hi_enabl, Rack(c), 0);
    Set(rfcd_evap_dump_frzprot_enabl, Rack(c), 0);
  }
  return DB_AOK;
}
