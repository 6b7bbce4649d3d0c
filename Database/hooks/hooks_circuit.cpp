// On-put hooks of a circuit's configuration: its kind, sensors, temperature
// control, fans, doors, anti-sweat, dual temperature and fixture keep the
// circuit's points and dependent settings consistent.
#include <cstdio>

#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int PH_CIRCUIT = 3702;
// Kinds stored in rfct_type. Each has a case in Clean_up_kind and one in Set_up_kind, so a new
// kind needs both, plus a row in Named_points if its points carry names.
enum : int32_t {
  K_OWN = 0,
  K_SUBCOOL = 1,
  K_CASE_CTRL = 2,
  K_NA = 3,
  K_DM = 4,
  K_DCU = 5,
  K_GN = 6
};

bool Own(const put_ctx* c) { return Hook_get_ctx(c, rfct_type) == K_OWN; }
int32_t Get(const put_ctx* c, int32_t pnum) { return Hook_get_ctx(c, pnum); }
void Set(const put_ctx* c, int32_t pnum, int32_t v) { Hook_put_ctx(c, pnum, v); }

// One point of the circuit allocated or freed.
void Point(const put_ctx* c, int32_t map, bool on) {
  // The map parameter is given a request value here, not a point number.
  Hook_put_ctx(c, map, on ? BP_ALLOC : BP_FREE);
}
// Sensor points first..last of the circuit allocated or freed.
void Sensors(const put_ctx* c, int32_t map, bool on, int32_t first, int32_t last) {
  // An empty range, such as 1..0 for a circuit without sensors, does nothing.
  if (first <= last) Hook_map_special(c, map, on ? BP_ALLOC : BP_FREE, DK_CA, first, last);
}
// Freeing runs to the bound of the dimension rather than to the current count, so points left
// above a count that has since shrunk are given up too. Allocating stops at the count.
void All_sensors(const put_ctx* c, int32_t map, bool on) {
  Sensors(c, map, on, 1, on ? Get(c, rfct_num_of_sensors_per_circ) : dim_defs[DK_CA].bound);
}

// At most one of the two points is held: with the enable on, choice 0 allocates rfct_antisweat and
// frees the analog one, and any other choice does the reverse. Both are freed when the enable is
// off or the kind is not K_OWN.
void Update_antisweat_points(const put_ctx* c) {
  const bool on = Own(c) && Get(c, rfct_antisweat_enable);
  const bool analog = Get(c, rfct_antisweat_digi_anlg) != 0;
  Point(c, rfct_antisweat, on && !analog);
  Point(c, rfct_anlg_antisweat, on && analog);
}

// Fixture names come in one range per fixture type, each ending in its
// "User Def." entry.
struct name_range {
  // Both ends are inclusive.
  int32_t first, last;
};
constexpr name_range fixture_names[] = {{0, 13}, {14, 25}, {26, 38}, {39, 44}, {45, 48}, {49, 55}};
// A null result means the type has no range, and callers then leave the name unchecked.
const name_range* Names_of(int32_t type) {
  return type >= 0 && type < 6 ? &fixture_names[type] : nullptr;
}

// Gives up the subcooler of a subcooler circuit.
void Release_subcooler(const put_ctx* c) {
  const int32_t s = Get(c, rfct_subc_index);
  // An index outside 1..DIM_SC owns no subcooler, so only the index is cleared and the shared
  // count stays as it is.
  if (s >= 1 && s <= DIM_SC) {
    Db_putval(0, rfsc_num_of_valves, s);
    Db_putval(BP_FREE, rfsc_temp, s);
    Set(c, rfct_subc_index, 0);
    const int32_t n = Db_getval(rfsc_num_of_subc);
    // The guard keeps the count from going below zero.
    if (n > 0) Db_putval(n - 1, rfsc_num_of_subc);
    Db_putval(0, rfsc_subc_nums_used, s);
    Db_putval(0, rfsc_rk_sg_ct, s, IDX_ALL);
  } else {
    Set(c, rfct_subc_index, 0);
  }
}

// A kept number in 1..DIM_SC is reused without raising the count, because it was never released.
// Anything else, including 0, means a new one has to be found and counted.
void Take_subcooler(const put_ctx* c, int32_t kept) {
  int32_t s = kept;
  if (s < 1 || s > DIM_SC) {
    s = DIM_SC;
    // The lowest unused number wins: with 1 and 2 taken, s becomes 3.
    for (int32_t i = 1; i <= DIM_SC; ++i)
      if (Db_getval(rfsc_subc_nums_used, i) == 0) {
        s = i;
        break;
      }
    Db_putval(Db_getval(rfsc_num_of_subc) + 1, rfsc_num_of_subc);
  }
  Set(c, rfct_subc_index, s);
  Db_putval(1, rfsc_subc_nums_used, s);
  Db_putval(1, rfsc_num_of_valves, s);
  Db_putval(BP_ALLOC, rfsc_temp, s);
  // DK_RK must already be filled in the context; Hook_rfct_type does so through Db_ctx_rack_of_sg.
  Db_putval(Hook_ix(c, DK_RK), rfsc_rk_sg_ct, s, 1);
  Db_putval(Hook_ix(c, DK_SG), rfsc_rk_sg_ct, s, 2);
  Db_putval(Hook_ix(c, DK_CT), rfsc_rk_sg_ct, s, 3);
}

// Undoes what the old kind o had set up. Points are not freed directly here: putting a count or
// enable to 0 leaves that to the parameter's own hook, for example Hook_circuit_node_count for the
// node counts.
void Clean_up_kind(put_ctx* c, int32_t o, int32_t k) {
  switch (o) {
    case K_OWN:
      for (int32_t p : {rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab,
                        rfct_leak_monitor, rfct_num_of_sensors_per_circ, rfct_temp_cntl_enabl,
                        rfct_defr_type, rfct_antisweat_enable, rfct_dual_temp_enable,
                        rfct_fan_control_enable, rfct_box_door_enable})
        Set(c, p, 0);
      Hook_odp(c->dim_ctx, rfct_current_target_temp, false);
      break;
    case K_SUBCOOL:
      // The subcooler survives only if the circuit still exists and stays a subcooler; a removed
      // circuit or another new kind gives it up.
      if (!(Hook_ix(c, DK_CT) <= Get(c, rfct_num_of_circuits) && k == K_SUBCOOL))
        Release_subcooler(c);
      break;
    case K_CASE_CTRL:
      for (int32_t p : {rfzmx_num_of_mirexas_in_circ, rfzmx_antisw_cntl, rfzmx_defr_cntl})
        Set(c, p, 0);
      break;
    case K_NA: Set(c, rfzmx_defr_cntl, 0); break;
    case K_DM:
      Set(c, rfct_temp_cntl_enabl, 0);
      Set(c, rfdm_num_of_dm_in_circ, 0);
      break;
    case K_DCU:
      Set(c, rfct_temp_cntl_enabl, 0);
      Set(c, rfdc_num_of_dc_in_circ, 0);
      break;
    case K_GN: Set(c, rfgn_num_of_gn_in_circ, 0); break;
    default: break;
  }
}

// Defaults of a Rov Ezizod controller's timings and anti-sweat.
constexpr int32_t dm_times[10] = {5, 60, 5, 15, 20, 2, 0, 20, 30, 30};
constexpr int32_t dm_targets[2] = {40, 30};
constexpr int32_t dm_duty[6] = {30, 50, 40, 60, 50, 70};

// Runs after Clean_up_kind, so counts start from what the clean-up left. kept_subcooler matters to
// K_SUBCOOL alone, and 0 means none is held.
void Set_up_kind(put_ctx* c, int32_t k, int32_t kept_subcooler) {
  const int32_t g = Hook_ix(c, DK_SG), ct = Hook_ix(c, DK_CT);
  switch (k) {
    case K_OWN:
      // Cleared here as well, since the clean-up of a kind other than K_OWN does not touch them.
      for (int32_t p :
           {rfct_mon_defr_oi_enab, rfct_clean_oi_enab, rfct_digital_oi_enab, rfct_leak_monitor})
        Set(c, p, 0);
      // From a count of 0 this is a change to 1, so the count's hook allocates and names sensor 1.
      Set(c, rfct_num_of_sensors_per_circ, 1);
      Db_forceval(1, rfct_temp_cntl_enabl, g, ct);
      Db_forceval(0, rfct_defr_type, g, ct);
      Hook_odp(c->dim_ctx, rfct_current_target_temp, true);
      break;
    case K_SUBCOOL: Take_subcooler(c, kept_subcooler); break;
    case K_CASE_CTRL:
      Set(c, rfzmx_num_of_mirexas_in_circ, 1);
      Db_forceval(0, rfzmx_antisw_cntl, g, ct);
      Db_forceval(0, rfzmx_defr_cntl, g, ct);
      break;
    case K_NA: Set(c, rfzmx_defr_cntl, 1); break;
    case K_DM:
      Set(c, rfdm_num_of_dm_in_circ, 1);
      Set(c, rfdm_coord_defr, 0);
      Db_forceval(0, rfct_temp_cntl_enabl, g, ct);
      // Tables count from 0 and the parameters from 1: dm_times[1], which is 60, goes to index 2.
      for (int32_t i = 0; i < 10; ++i) Db_putval(dm_times[i], rfdm_ref_misc_time, g, ct, i + 1);
      for (int32_t i = 0; i < 2; ++i) Db_putval(dm_targets[i], rfdm_ash_tergets, g, ct, i + 1);
      for (int32_t i = 0; i < 6; ++i) Db_putval(dm_duty[i], rfdm_ash_duty_cycle, g, ct, i + 1);
      break;
    case K_DCU: Set(c, rfdc_num_of_dc_in_circ, 1); break;
    case K_GN: Set(c, rfgn_num_of_gn_in_circ, 1); break;
    default: break;
  }
}

}  // namespace

// Needs K_OWN and fan control, plus either defrost type and temperature control both nonzero, or
// the box door shutdown. With defrost type 0 and no shutdown, the point is freed even though fan
// control is on.
void Update_fan_point(const put_ctx* c) {
  const bool on =
      Own(c) && Get(c, rfct_fan_control_enable) &&
      ((Get(c, rfct_defr_type) && Get(c, rfct_temp_cntl_enabl)) || Get(c, rfct_box_door_shutdown));
  Point(c, rfct_fan_cntl, on);
}

// Circuits the count adds or removes are forced to kind 0, so that the kind's
// hook sets them up or cleans them up.
int Hook_rfct_num_of_circuits(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t g = Hook_ix(c, DK_SG), o = c->old.i, n = c->val.i;
  // Covers just the circuits that differ: 3 to 5 and 5 to 3 both give 4..5.
  const int32_t lo = o < n ? o + 1 : n + 1, hi = o < n ? n : o;
  // The kind's hook compares each circuit with rfct_num_of_circuits to tell an added one from a
  // removed one. The put is forced because the circuit may already hold kind 0, which would
  // otherwise count as no change.
  for (int32_t ct = lo; ct <= hi && ct <= dim_defs[DK_CT].bound; ++ct)
    Db_forceval(K_OWN, rfct_type, g, ct);
  return DB_AOK;
}

// Order matters: refuse first, then clean up the old kind, stop if the circuit is going away, and
// only then name it and set up the new kind.
int Hook_rfct_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t o = c->old.i, k = c->val.i;
  // These stay cleared even when the kind is refused.
  for (int32_t p : {rfct_box_door_enable, rfct_monitor_door_position, rfct_generate_circuit_relay})
    Set(c, p, 0);
  // Tested before the clean-up so that a refusal leaves the old kind's settings in place. A
  // circuit that is already a subcooler is exempt, as it holds one of the numbers itself.
  if (k == K_SUBCOOL && o != K_SUBCOOL && Db_getval(rfsc_num_of_subc) >= DIM_SC)
    return Hook_refuse(c, "five subcooler circuits exist");
  // Must be read before the clean-up, since Release_subcooler sets the index to 0.
  const int32_t kept = o == K_SUBCOOL ? Get(c, rfct_subc_index) : 0;
  Clean_up_kind(c, o, k);
  if (Hook_ix(c, DK_CT) > Get(c, rfct_num_of_circuits)) return DB_AOK;  // being removed
  char name[16];
  // Eleven characters and the terminator fit the buffer, however long the phrase is.
  std::snprintf(name, sizeof name, "%.11s", Hook_phrase(PH_CIRCUIT, 0));
  Db_puts(name, rfct_edited_name, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
  // The old number is passed on only if the clean-up left it in place; after a release the index
  // reads 0 and Take_subcooler searches again.
  Set_up_kind(c, k, kept && Get(c, rfct_subc_index) == kept ? kept : 0);
  return DB_AOK;
}

// Works on the difference alone, so sensors within both counts keep their points: 2 to 4 allocates
// 3..4, and 4 to 2 frees 3..4.
int Hook_rfct_num_of_sensors_per_circ(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t o = c->old.i, n = c->val.i;
  if (n > o) {
    Sensors(c, rfct_case_temp, true, o + 1, n);
    if (Get(c, rfct_box_door_enable)) Sensors(c, rfct_box_door, true, o + 1, n);
    if (Get(c, rfct_monitor_door_position)) Sensors(c, rfct_door_position, true, o + 1, n);
    if (Get(c, rfct_term_output_each_case)) Sensors(c, rfct_defr_term, true, o + 1, n);
    if (Get(c, rfct_term_input_each_case)) {
      // Type 0 uses analog termination inputs and type 2 digital ones; any other type allocates
      // neither.
      const int32_t t = Get(c, rfct_defr_term_type);
      if (t == 0) Sensors(c, rfct_anlg_defr_term, true, o + 1, n);
      if (t == 2) Sensors(c, rfct_digi_defr_term, true, o + 1, n);
    }
  } else if (n < o) {
    // Both input maps are freed without looking at the termination type.
    for (int32_t p : {rfct_case_temp, rfct_digi_defr_term, rfct_anlg_defr_term})
      Sensors(c, p, false, n + 1, o);
    Set(c, rfct_defr_term_method, 0);
    if (Get(c, rfct_box_door_enable)) Sensors(c, rfct_box_door, false, n + 1, o);
    if (Get(c, rfct_monitor_door_position)) Sensors(c, rfct_door_position, false, n + 1, o);
    if (Get(c, rfct_term_output_each_case)) Sensors(c, rfct_defr_term, false, n + 1, o);
    // Per-case termination needs two sensors or more. These flags are cleared last because the
    // free above still tests rfct_term_output_each_case.
    if (n < 2) {
      Set(c, rfct_term_input_each_case, 0);
      Set(c, rfct_term_output_each_case, 0);
    }
  }
  // Comes after the allocations, so that new points are named too.
  if (n > 0) Name_circuit_points(c);
  return DB_AOK;
}

// Mode 1 holds rfct_temp_cntl, mode 2 holds rfct_temp_cntl_vo, and 0 holds neither. The circuit
// relay option shares rfct_temp_cntl, so modes other than 1 free it only while that option is off.
int Hook_rfct_temp_cntl_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const int32_t v = c->val.i;
  if (v == 1) {
    Point(c, rfct_temp_cntl_vo, false);
    Point(c, rfct_temp_cntl, true);
  } else {
    if (!Get(c, rfct_generate_circuit_relay)) Point(c, rfct_temp_cntl, false);
    Point(c, rfct_temp_cntl_vo, v == 2);
  }
  // The fan condition reads the temperature control setting, so it is worked out again here.
  Update_fan_point(c);
  return DB_AOK;
}

// The point is shared with temperature control, so switching this off frees it only when
// rfct_temp_cntl_enabl is 0.
int Hook_rfct_generate_circuit_relay(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i) Point(c, rfct_temp_cntl, true);
  else if (!Get(c, rfct_temp_cntl_enabl)) Point(c, rfct_temp_cntl, false);
  return DB_AOK;
}

int Hook_rfct_monitor_door_position(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (!c->val.i) {
    All_sensors(c, rfct_door_position, false);
    return DB_AOK;
  }
  const int32_t kind = Get(c, rfct_type);
  // One door point per sensor or per case controller, depending on the kind. Other kinds give 0,
  // hence the empty range 1..0.
  const int32_t n = kind == K_OWN         ? Get(c, rfct_num_of_sensors_per_circ)
                    : kind == K_CASE_CTRL ? Get(c, rfzmx_num_of_mirexas_in_circ)
                                          : 0;
  Sensors(c, rfct_door_position, true, 1, n);
  return DB_AOK;
}

int Hook_rfct_box_door_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  All_sensors(c, rfct_box_door, c->val.i != 0);
  // The shutdown option depends on the door points and cannot outlive them.
  if (!c->val.i) Set(c, rfct_box_door_shutdown, 0);
  return DB_AOK;
}

// Acts only when switched on; switching off leaves fan and temperature control as they are.
int Hook_rfct_box_door_shutdown(put_ctx* c) {
  if (Hook_changed(c) && c->val.i) {
    Set(c, rfct_fan_control_enable, 1);
    Set(c, rfct_temp_cntl_enabl, 1);
  }
  return DB_AOK;
}

int Hook_rfct_fan_control_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Update_fan_point(c);
  // Running fans during defrost has no meaning without fan control.
  if (!c->val.i) Set(c, rfct_defr_fans_on_during_def, 0);
  return DB_AOK;
}

// Anti-sweat enable and its digital/analog choice.
int Hook_rfct_antisweat(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Update_antisweat_points(c);
  return DB_AOK;
}

int Hook_rfct_dual_temp_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  Point(c, rfct_dual_temp, Own(c) && c->val.i);
  // Clearing this lets its own hook free rfct_dual_temp_ro.
  if (!c->val.i) Set(c, rfct_dual_temp_ro_needed, 0);
  return DB_AOK;
}

int Hook_rfct_dual_temp_ro_needed(put_ctx* c) {
  if (Hook_changed(c)) Point(c, rfct_dual_temp_ro, c->val.i != 0);
  return DB_AOK;
}

int Hook_rfct_shutdown_oi_type(put_ctx* c) {
  // Values other than 0 and 1 leave the point as it is.
  if (Hook_changed(c) && (c->val.i == 0 || c->val.i == 1))
    Point(c, rfct_shutdown_circ, c->val.i == 1);
  return DB_AOK;
}

// A fixture type takes a name of its own range ("User Def." when the name
// belonged to another type).
int Hook_rfct_fixture_type_num(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  if (c->val.i) Set(c, rfct_box_door_enable, 0);
  const name_range* r = Names_of(c->val.i);
  const int32_t name = Get(c, rfct_fixture_name_num);
  // With type 2, whose names are 26..38, a name of 10 becomes 38, while 30 stays.
  if (r && (name < r->first || name > r->last)) Set(c, rfct_fixture_name_num, r->last);
  return DB_AOK;
}

// A name outside the range of the stored type is refused rather than moved, so the type has to be
// put before the name. Type 3, for instance, accepts 39..44.
int Hook_rfct_fixture_name_num(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_ctx_rack_of_sg(c);
  const name_range* r = Names_of(Get(c, rfct_fixture_type_num));
  if (r && (c->val.i < r->first || c->val.i > r->last))
    return Hook_refuse(c, "name of another fixture type");
  Name_circuit_points(c);
  return DB_AOK;
}

int Hook_rfct_edited_name(put_ctx* c) {
  if (Hook_changed(c)) Name_circuit_points(c);
  return DB_AOK;
}
