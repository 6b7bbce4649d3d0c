// On-put hooks of a circuit's defrost, termination, fan-in-defrost, alarm
// input and leak settings.
#include <initializer_list>
#include "Database/engine/db.h"

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"

namespace {
// Keeps a circuit's dependent settings and its output and sensor points in line when one of its
// settings is stored. A hook compares the old and new value, then corrects settings the new value
// rules out and allocates or frees points through small helpers that work in the context of the
// put. The update functions read the settings back from the database instead of taking the new
// value as an argument, so it must be readable there when they run. What several circuits share,
// such as a rack's hot gas valve, is given up after a search finds no user left.
constexpr int32_t ROW_NONE = 0xFFFF;
constexpr int32_t TRIP_IDLE = 1000000;
enum : int32_t { K_OWN = 0, K_CASE_CTRL = 2, K_DM = 4, K_DCU = 5 };
enum : int32_t { D_NONE = 0, D_HOT_GAS = 1, D_TIME_OFF = 2 };
enum : int32_t { T_SENSOR = 0, T_DISCH_AIR = 1, T_INPUT = 2, T_NONE = 3, T_HOT_GAS_RETURN = 4 };

int32_t Get(const put_ctx* c, int32_t pnum) { return Hook_get_ctx(c, pnum); }
void Set(const put_ctx* c, int32_t pnum, int32_t v) { Hook_put_ctx(c, pnum, v); }
void Point(const put_ctx* c, int32_t map, bool on) {
  Hook_put_ctx(c, map, on ? BP_ALLOC : BP_FREE);
}
// Sensor points 1..n of the circuit (n its sensor count) allocated, or 1..15 freed.
void Sensors(const put_ctx* c, int32_t map, bool on, int32_t n = -1) {
  // Freeing covers the whole dimension, not the present sensor count, so points allocated under a
  // larger count go too.
  const int32_t last =
      on ? (n < 0 ? Get(c, rfct_num_of_sensors_per_circ) : n) : dim_defs[DK_CA].bound;
  // A sensor count of 0 gives last = 0, and nothing is allocated.
  if (last >= 1) Hook_map_special(c, map, on ? BP_ALLOC : BP_FREE, DK_CA, 1, last);
}

bool Node_hot_gas(int32_t dm_type) { return dm_type == 2 || dm_type == 3; }

// Whether circuit (g, c) defrosts with hot gas from the rack.
bool Uses_hot_gas(int32_t g, int32_t c) {
  // The setting that tells the defrost type depends on the circuit's type. It is read by explicit
  // indexes, not through a put context, because the caller walks over other circuits as well.
  switch (Db_getval(rfct_type, g, c)) {
    case K_OWN: return Db_getval(rfct_defr_type, g, c) == D_HOT_GAS;
    case K_CASE_CTRL: return Db_getval(rfzmx_defr_hot_gas, g, c) != 0;
    case K_DM:
    case K_DCU: return Node_hot_gas(Db_getval(rfdm_defr_type, g, c));
    default: return false;
  }
}

// The fans keep the termination sensor for their delay.
bool Fans_use_term_sensor(const put_ctx* c) {
  // True while the fans start after a delay that does not end on time; the termination hook then
  // must not free the analog points.
  return Get(c, rfct_fan_control_enable) && Get(c, rfct_defr_fan_delay_cntl) &&
         !Get(c, rfct_defr_strt_fan_ontime);
}

}  // namespace

void Update_defrost_output_point(const put_ctx* c) {
  bool on = false;
  // An own-controlled circuit gets the output for any type but none and time-off, so type 1
  // allocates it and type 2 frees it. The other known circuit types need it for hot gas alone, and
  // an unknown type frees it.
  switch (Get(c, rfct_type)) {
    case K_OWN: {
      const int32_t t = Get(c, rfct_defr_type);
      on = t != D_NONE && t != D_TIME_OFF;
      break;
    }
    case K_CASE_CTRL: on = Get(c, rfzmx_defr_hot_gas) != 0; break;
    case K_DM:
    case K_DCU: on = Node_hot_gas(Get(c, rfdm_defr_type)); break;
    default: break;
  }
  Point(c, rfct_defr, on);
}

void Update_hot_gas_valve_point(const put_ctx* c) {
  const int32_t r = Hook_rack_of_sg(Hook_ix(c, DK_SG));
  // A group without a rack has no valve to update.
  if (r < 1) return;
  int32_t groups[5];
  const int n = Hook_rack_groups(r, groups);
  bool on = false;
  // The valve belongs to the rack, so all circuits of all its groups are searched, up to the first
  // that uses hot gas. One circuit changing to another type therefore doesn't free a valve its
  // neighbour needs.
  for (int i = 0; i < n && !on; ++i) {
    const int32_t count = Db_getval(rfct_num_of_circuits, groups[i]);
    for (int32_t ct = 1; ct <= count && !on; ++ct) on = Uses_hot_gas(groups[i], ct);
  }
  Db_putval(on ? BP_ALLOC : BP_FREE, rfct_defr_mast_hot_gas_vlv, r);
  // The hot gas target has no use once no circuit of the rack takes hot gas.
  if (!on) Db_putval(0, rfcd_enable_hotgas_target, r);
}

int Hook_rfct_defr_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t t = c->val.i;
  Update_fan_point(c);
  Update_defrost_output_point(c);
  Update_hot_gas_valve_point(c);
  if (t == D_NONE || t == D_TIME_OFF) Set(c, rfct_min_defr_enable, 0);
  if (t == D_NONE) {
    Set(c, rfct_defr_num_per_day, 0);
    Set(c, rfct_fan_control_enable, 0);
    Set(c, rfct_defr_term_type, T_NONE);
    Set(c, rfct_generate_circuit_relay, 0);
    // A circuit that defrosts needs at least one defrost a day; a count already set is kept.
    Set(c, rfct_defr_skip_enable, 0);
  } else if (Get(c, rfct_defr_num_per_day) == 0) {
    Set(c, rfct_defr_num_per_day, 1);
  }
  // Comes last, when the number of defrosts per day has its final value.
  Stagger_defrosts(c);
  return DB_AOK;
}

int Hook_rfct_defr_term_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t o = c->old.i, t = c->val.i;
  const int32_t g = Hook_ix(c, DK_SG);
  if (o == T_INPUT) Sensors(c, rfct_digi_defr_term, false);
  // The hot gas return point is one per group. It is freed when no circuit in the group still
  // defrosts with hot gas and terminates on it; this circuit no longer counts, since its new type
  // is what the search reads.
  if (o == T_HOT_GAS_RETURN) {
    bool used = false;
    for (int32_t ct = 1; ct <= dim_defs[DK_CT].bound && !used; ++ct)
      used = Db_getval(rfct_defr_type, g, ct) == D_HOT_GAS &&
             Db_getval(rfct_defr_term_type, g, ct) == T_HOT_GAS_RETURN;
    if (!used) Db_putval(BP_FREE, rfsg_hot_gas_return, g);
  }
  // The delayed fans may still need the analog sensors after termination has stopped using them.
  if (o == T_SENSOR && !Fans_use_term_sensor(c)) Sensors(c, rfct_anlg_defr_term, false);
  const int32_t each = Get(c, rfct_term_input_each_case);
  switch (t) {
    case T_SENSOR:
    case T_INPUT:
      // With an input per case, a circuit of 4 sensors gets points 1 to 4; otherwise it gets point
      // 1 alone, and method 1 goes with that single input.
      Sensors(c, t == T_SENSOR ? rfct_anlg_defr_term : rfct_digi_defr_term, true, each ? -1 : 1);
      if (!each) Set(c, rfct_defr_term_method, 1);
      break;
    case T_NONE:
      Set(c, rfct_defr_term_method, 0);
      Set(c, rfct_term_input_each_case, 0);
      break;
    case T_HOT_GAS_RETURN:
      // Allocated for the group, so a second circuit choosing this type shares the same point.
      Db_putval(BP_ALLOC, rfsg_hot_gas_return, g);
      if (!each) Set(c, rfct_defr_term_method, 1);
      Set(c, rfct_term_input_each_case, 0);
      break;
    default: Set(c, rfct_term_input_each_case, 0); break;
  }
  return DB_AOK;
}

// Termination on every case needs an output, and except on discharge air an
// input, per case.
int Hook_rfct_defr_term_method(put_ctx* c) {
  // Method 3 is the per-case one; other methods pass unchecked.
  if (!Hook_changed(c) || c->val.i != 3) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const bool outputs = Get(c, rfct_term_output_each_case) != 0;
  const bool inputs = Get(c, rfct_term_input_each_case) != 0;
  const bool disch = Get(c, rfct_defr_term_type) == T_DISCH_AIR;
  if (!outputs || (!disch && !inputs)) return Hook_refuse(c, "per-case termination is off");
  return DB_AOK;
}

int Hook_rfct_term_input_each_case(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  // Both maps are emptied before the new allocation. Going from 4 inputs to one thus leaves point
  // 1 and no leftovers at 2 to 4.
  Sensors(c, rfct_anlg_defr_term, false);
  Sensors(c, rfct_digi_defr_term, false);
  const int32_t t = Get(c, rfct_defr_term_type);
  if (t != T_SENSOR && t != T_INPUT) return DB_AOK;
  Sensors(c, t == T_SENSOR ? rfct_anlg_defr_term : rfct_digi_defr_term, true, c->val.i ? -1 : 1);
  if (!c->val.i) Set(c, rfct_defr_term_method, 1);
  return DB_AOK;
}

int Hook_rfct_term_output_each_case(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  if (c->val.i) {
    Sensors(c, rfct_defr_term, true);
  } else {
    // Method 3 relies on an output per case, so it cannot outlive them and falls back to 0.
    if (Get(c, rfct_defr_term_method) == 3) Set(c, rfct_defr_term_method, 0);
    Sensors(c, rfct_defr_term, false);
  }
  return DB_AOK;
}

int Hook_rfct_defr_skip_enable(put_ctx* c) {
  if (Hook_changed(c) && !c->val.i) Set(c, rfct_defr_skip_override, 0);
  return DB_AOK;
}

// Fans on during defrost, or a fan delay: the fans no longer start on time.
int Hook_rfct_defr_fan_mode(put_ctx* c) {
  if (Hook_changed(c)) Set(c, rfct_defr_strt_fan_ontime, c->val.i ? 1 : 0);
  return DB_AOK;
}

int Hook_rfct_defr_stop_fan_ontemp(put_ctx* c) {
  // Switching this off selects the start on time; switching it on changes nothing else here.
  if (Hook_changed(c) && !c->val.i) Set(c, rfct_defr_strt_fan_ontime, 1);
  return DB_AOK;
}

int Hook_rfct_defr_strt_fan_ontime(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  // When termination itself uses the analog sensors, they stay as they are. Otherwise they serve
  // the fans alone: a start on time frees them, and leaving it allocates them.
  if (Get(c, rfct_defr_term_type) != T_SENSOR) Sensors(c, rfct_anlg_defr_term, !c->val.i);
  return DB_AOK;
}

// One dewpoint source for the unit: humidity sensors (1) or dewpoint sensors (2).
int Hook_rfct_dewpoint_method(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t v = c->val.i;
  if (v != 1 && v != 2) return DB_AOK;
  const int32_t used = v == 1 ? hvac_num_humi_sensors : hvac_num_dept_sensors;
  const int32_t other = v == 1 ? hvac_num_dept_sensors : hvac_num_humi_sensors;
  // The chosen source needs at least one sensor, while a larger count is kept.
  if (Db_getval(used) == 0) Db_putval(1, used);
  // The other kind's count is cleared only while there are no air handlers.
  if (Db_getval(hvac_num_of_ahu) == 0) Db_putval(0, other);
  return DB_AOK;
}

int Hook_rfct_soft_alarm_duration(put_ctx* c) {
  if (Hook_changed(c)) Set(c, rfct_soft_alarm_override, 3);
  return DB_AOK;
}

int Hook_rfct_mon_defr_oi_enab(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Point(c, rfct_mon_defr_oi, c->val.i != 0);
  // Switching the input off also puts its alarm delay back to the default, so an old delay doesn't
  // return when it is enabled again.
  if (!c->val.i)
    Db_putdefault(almr_defrost_delay, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
  return DB_AOK;
}

int Hook_rfct_clean_oi_enab(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Point(c, rfct_clean_oi, c->val.i != 0);
  if (!c->val.i)
    Db_putdefault(almr_post_clean_delay, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
  return DB_AOK;
}

int Hook_rfct_digital_oi_enab(put_ctx* c) {
  // Only the value 1 allocates the point; any other value, nonzero ones included, frees it.
  if (Hook_changed(c)) Point(c, rfct_mon_digi_oi, c->val.i == 1);
  return DB_AOK;
}

int Hook_rfct_leak_monitor(put_ctx* c) {
  // Without monitoring, its shutdown, horn, strobe and zone settings go to 0. Switching it back on
  // does not restore them.
  if (Hook_changed(c) && c->val.i == 0)
    for (int32_t p : {rfct_leak_shutdown, rfct_leak_horn_enable, rfct_leak_strobe_enable,
                      rfct_leak_zone_monitor})
      Set(c, p, 0);
  return DB_AOK;
}

int Hook_rfct_leak_horn_enable(put_ctx* c) {
  if (Hook_changed(c)) Point(c, rfct_leak_horn_relay, c->val.i != 0);
  return DB_AOK;
}

int Hook_rfct_leak_strobe_enable(put_ctx* c) {
  if (Hook_changed(c)) Point(c, rfct_leak_strobe_relay, c->val.i != 0);
  return DB_AOK;
}

// The alarm inhibit command of a circuit: 2 starts a 12-hour inhibit, 4 a
// 10-minute hold-off of its case alarms; any other value ends them and
// leaves the circuit's high case temperature alarm without a pending trip.
// A remote window only shows the hold-off.
int Hook_rfct_mon_pt_alrm_inhibit(put_ctx* c) {
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  const int32_t row = Db_getval(almr_hi_case_temp, g, ct, 1);
  if (!Hook_changed(c)) return DB_AOK;
  const bool unit = Hook_unit_role();
  const int32_t v = c->val.i;
  // The link is optional and used in the unit role alone.
  if (unit && hook_link.circuit_alarm_inhibit) hook_link.circuit_alarm_inhibit(g, ct, v);
  // A value of 2 leaves the timer and the trip state alone. The hold-off, 4, clears the pending
  // trip just as ending the inhibit does, but sets the timer to 10 instead of 0.
  if (v != 2) {
    if (unit && row != ROW_NONE) {
      // The stored row counts from 0 and the alarm tables from 1, so row 0 is element 1. A circuit
      // without an alarm row is skipped.
      Db_putval(TRIP_IDLE, acfg_trip_timer, row + 1);
      Db_putval(0, acfg_pend_start, row + 1);
    }
    Db_putval(v == 4 ? 10 : 0, rfct_mmi_disp_timer, g, ct);
  }
  if (hook_link.request_refresh) hook_link.request_refresh(4);
  return DB_AOK;
}
