// On-put hooks of circuits run by controllers (Rov Ezizod, DCU, case
// controller): valve with control method, termination with its sensor, and
// the alarm delays of the circuit's nodes.
#include <initializer_list>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/point_types.h"

namespace {

// Node_alarm_delays scans alarm rows 1 to 500, so a row beyond this bound would keep its old
// delay.
constexpr int32_t ALARM_ROWS = 500;
enum : int32_t { MIREX_A = 0, MIREX_D = 1, MIREX_E = 2 };
enum : int32_t { V_SOLENOID = 0, V_DUVIK = 1, V_QRV = 2 };
// These are positions in the third dimension, as Channel returns them: 6 is the termination
// sensor, 7 the channel whose sensor type follows its assignment, 8 the element of the misc times
// that holds the alarm delay.
constexpr int32_t TERM_CHANNEL = 6, OWN_RULE_CHANNEL = 7, DELAY_ELEMENT = 8;

int32_t Get(const put_ctx* c, int32_t pnum) { return Hook_get_ctx(c, pnum); }
void Set(const put_ctx* c, int32_t pnum, int32_t v) { Hook_put_ctx(c, pnum, v); }
// Reads the third index of the parameter being put, so only hooks of parameters with at least
// three dimensions may call it.
int32_t Channel(const put_ctx* c) { return Hook_ix(c, parm_defs[c->pidx].dims[2]); }

// Every alarm row of the circuit's nodes (map, count) of a point type gets
// the delay in time unit 1.
void Node_alarm_delays(const put_ctx* c, int32_t map, int32_t count_pnum, point_type ptype,
                       int32_t delay) {
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  const int32_t n = Get(c, count_pnum);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t node = Db_getval(map, g, ct, k);
    // An empty slot has node 0; without this skip it would match alarm rows of the same type whose
    // point index is 0.
    if (node == 0) continue;
    // The scan goes on after a match, because several alarm rows can belong to one node.
    for (int32_t row = 1; row <= ALARM_ROWS; ++row)
      if (Pt_of_row(Db_getval(acfg_node_type, row)) == ptype &&
          Db_getval(acfg_bpindex, row) == node) {
        Db_putval(delay, acfg_time_count, row);
        Db_putval(1, acfg_time_unit, row);
      }
  }
}

}  // namespace

// ---- Rov Ezizod -----------------------------------------------------------------

int Hook_rfdm_ro_for_refrig_valve(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Set(c, rfdm_refrig_valve, c->val.i ? BP_ALLOC : BP_FREE);
  return DB_AOK;
}

int Hook_rfdm_refr_control_type(put_ctx* c) {
  // Only control types 0 and 1 have a valve type of the same number; other values leave the valve
  // type as it was.
  if (Hook_changed(c) && (c->val.i == 0 || c->val.i == 1)) Set(c, rfdm_refr_valve_type, c->val.i);
  return DB_AOK;
}

int Hook_rfdm_defr_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Update_defrost_output_point(c);
  Update_hot_gas_valve_point(c);
  return DB_AOK;
}

int Hook_rfdm_coord_defr(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Update_defrost_output_point(c);
  return DB_AOK;
}

// The termination type and the channel-6 sensor type each write the other
// only when it does not fit, so the pair settles in one step.
int Hook_rfdm_defr_term_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  const int32_t s = Db_getval(rfdm_sensor_type, g, ct, TERM_CHANNEL), t = c->val.i;
  int32_t want = s;
  // Type 1 accepts any sensor type except 0 and 3, which become 1: sensor type 4 stays 4, while 3
  // turns into 1. Types 2 and 3 both need sensor type 3, and the remaining types clear it.
  if (t == 1) want = s == 0 || s == 3 ? 1 : s;
  else if (t == 2 || t == 3) want = 3;
  else want = 0;
  if (want != s) Db_putval(want, rfdm_sensor_type, g, ct, TERM_CHANNEL);
  return DB_AOK;
}

int Hook_rfdm_sensor_type(put_ctx* c) {
  if (!Hook_changed(c) || Channel(c) != TERM_CHANNEL) return DB_AOK;
  const int32_t t = Get(c, rfdm_defr_term_type), s = c->val.i;
  int32_t want = t;
  // The reverse of the mapping in Hook_rfdm_defr_term_type. Sensor type 3 fits termination types 2
  // and 3, so either is kept; with termination type 1 it gives 3. Sensor types 1, 2 and 4 all give
  // 1.
  if (s == 1 || s == 2 || s == 4) want = 1;
  else if (s == 3) want = t == 2 || t == 3 ? t : 3;
  else want = 0;
  if (want != t) Set(c, rfdm_defr_term_type, want);
  return DB_AOK;
}

int Hook_rfdm_sensor_channel(put_ctx* c) {
  if (!Hook_changed(c) || Channel(c) != OWN_RULE_CHANNEL) return DB_AOK;
  // On channel 7 the sensor type is not chosen separately: an assigned channel gives type 3, and a
  // channel of 0 clears it.
  Db_putval(c->val.i ? 3 : 0, rfdm_sensor_type, Hook_ix(c, DK_SG), Hook_ix(c, DK_CT),
            OWN_RULE_CHANNEL);
  return DB_AOK;
}

int Hook_rfdm_ref_misc_time(put_ctx* c) {
  if (Hook_changed(c) && Channel(c) == DELAY_ELEMENT)
    Node_alarm_delays(c, rfdm_addr, rfdm_num_of_dm_in_circ, PT_DM, c->val.i);
  return DB_AOK;
}

int Hook_rfdc_alarm_delay(put_ctx* c) {
  if (Hook_changed(c)) Node_alarm_delays(c, rfdc_addr, rfdc_num_of_dc_in_circ, PT_DC, c->val.i);
  return DB_AOK;
}

// ---- Case controllers -------------------------------------------------------------

int Hook_rfzmx_defr_cntl(put_ctx* c) {
  // Only switching defrost control off clears these settings; switching it on does not restore
  // them.
  if (Hook_changed(c) && !c->val.i)
    for (int32_t p :
         {rfzmx_defr_terminate_type, rfzmx_defr_num_per_day_sp, rfzmx_defr_coord_defr_sp})
      Set(c, p, 0);
  return DB_AOK;
}

int Hook_rfzmx_defr_coord_defr_sp(put_ctx* c) {
  if (Hook_changed(c) && !c->val.i) Set(c, rfzmx_defr_hot_gas, 0);
  return DB_AOK;
}

int Hook_rfzmx_defr_fans_on_during(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // The fan delay is cleared only when the fans run during defrost, but dripdown control is
  // cleared on a change in either direction.
  if (c->val.i == 1) Set(c, rfzmx_defr_fan_delay_cntl, 0);
  Set(c, rfzmx_defr_dripdown_cntl, 0);
  return DB_AOK;
}

int Hook_rfzmx_defr_hot_gas(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Update_defrost_output_point(c);
  Update_hot_gas_valve_point(c);
  Set(c, rfzmx_qrv_during_defrost, c->val.i);
  return DB_AOK;
}

int Hook_rfzmx_qrv_open_during_defrost(put_ctx* c) {
  // Hook_rfzmx_defr_hot_gas writes the same setting, so whichever of the two parameters changed
  // last decides it.
  if (Hook_changed(c)) Set(c, rfzmx_qrv_during_defrost, c->val.i);
  return DB_AOK;
}

int Hook_rfzmx_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  // Set takes only integers, so the float setpoint is written through the put's own indexes, which
  // lead to the same circuit.
  const int32_t* d = static_cast<const int32_t*>(c->dim_ctx);
  if (c->val.i == MIREX_E) {
    Db_putfval(60.0f, rfzmx_mop_sp, IDX_CTX, d);
    // Leaving this type later changes only the setpoint back to 32; the two defrosts a day stay.
    Set(c, rfzmx_defr_num_per_day_sp, 2);
  } else {
    Db_putfval(32.0f, rfzmx_mop_sp, IDX_CTX, d);
  }
  return DB_AOK;
}

int Hook_rfzmx_valve_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t v = c->val.i;
  if (v == V_SOLENOID || v == V_QRV) {
    Set(c, rfzmx_temp_cntl_mthd, 1);
    Set(c, rfzmx_defr_intel_cntl, 0);
    // The comparisons give 1 or 0, so exactly one flag ends up set: valve type 0 writes solenoid 1
    // and QRV 0, valve type 2 the opposite.
    Set(c, rfzmx_solenoid_valve, v == V_SOLENOID);
    Set(c, rfzmx_qrv_valve, v == V_QRV);
    Set(c, rfzmx_disch_sensors, 1);
    if (v == V_QRV) {
      Set(c, rfzmx_mop_cntl, 0);
      Set(c, rfzmx_sensor_name_type, 0);
    }
  } else if (v == V_DUVIK) {
    // Both valve flags go off here, while the control method and the intel setting keep their
    // values.
    Set(c, rfzmx_solenoid_valve, 0);
    Set(c, rfzmx_qrv_valve, 0);
    Set(c, rfzmx_disch_sensors, 1);
  }
  return DB_AOK;
}

namespace {
// What a termination type writes: stop on temperature control (S), the
// termination sensor (T), stop on case temperature (C) and the product
// temperature display (P); -1 leaves a setting alone.
struct term_row {
  int8_t s, t, cs, p;
};
// Solenoid termination types 3 and 4 use this row, so they write nothing.
constexpr term_row KEEP = {-1, -1, -1, -1};
constexpr term_row qrv_d[5] = {
    {1, -1, 0, -1}, {0, -1, 1, -1}, {0, -1, 0, 0}, {0, -1, 0, 0}, {0, -1, 0, 0}};
// The index is the termination type. Type 2 on a Duvik valve, for example, clears stop on
// temperature control, sets the termination sensor to 3, leaves stop on case temperature alone and
// clears the product temperature display.
constexpr term_row duvik[5] = {
    {1, 0, -1, -1}, {0, 2, -1, -1}, {0, 3, -1, 0}, {0, 0, -1, -1}, {0, 1, -1, -1}};
constexpr term_row solenoid[5] = {{1, 0, -1, -1}, {0, 2, -1, -1}, {0, 3, -1, 0}, KEEP, KEEP};
}  // namespace

int Hook_rfzmx_defr_terminate_type(put_ctx* c) {
  // The range check must come before the lookup, since each table has exactly five rows.
  if (!Hook_changed(c) || c->val.i < 0 || c->val.i > 4) return DB_AOK;
  const int32_t a = Get(c, rfzmx_type), v = Get(c, rfzmx_valve_type);
  const term_row* table = nullptr;
  if (a == MIREX_D && v == V_QRV) table = qrv_d;
  else if ((a == MIREX_A || a == MIREX_D) && v == V_DUVIK) table = duvik;
  else if ((a == MIREX_A || a == MIREX_D) && v == V_SOLENOID) table = solenoid;
  // MIREX_E with any valve, and MIREX_A with a QRV, have no table and keep their settings.
  if (!table) return DB_AOK;
  const term_row& r = table[c->val.i];
  if (r.cs >= 0) Set(c, rfzmx_defr_stop_on_case_temp, r.cs);
  if (r.s >= 0) Set(c, rfzmx_defr_stop_on_temp_cntl, r.s);
  if (r.t >= 0) Set(c, rfzmx_defr_term_sensor, r.t);
  if (r.p >= 0) Set(c, rfzmx_show_product_temp, r.p);
  return DB_AOK;
}
