// Hooks of the rack layout: a rack's group count lays out its suction groups
// (free group numbers and letters, first settings, points, logging list), and
// the rack settings that allocate or free the rack's points. Also the point
// rules the suction-group and compressor hooks share.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

// Group letters are kept as numbers 0 to 4, and the one after 4 is 0 again.
constexpr int LETTERS = 5;
constexpr int PH_PACK = 2509;

// While set, the group count leaves the circuit counts alone (the rack type
// re-creates the rack around its circuits).
bool by_rack_type = false;

// Ties a point to the setting that enables it; Update_oil_point applies a rule by its index in
// oil_rules. A ci_sp of 0 skips the logging list for both setpoints, so the two are given together
// or not at all.
struct oil_rule {
  int32_t enable, point, ci_sp, co_sp;  // ci_sp, co_sp: 0 none
};
// In the order pump, fan, heater, fan temperature, sump temperature.
const oil_rule oil_rules[5] = {
    {rfcp_oil_pump_cntl_enabl, rfcp_oil_pump, rfcp_oil_pump_ci_sp, rfcp_oil_pump_co_sp},
    {rfcp_oil_fan_cntl_enabl, rfcp_oil_fan, rfcp_oil_fan_ci_sp, rfcp_oil_fan_co_sp},
    {rfcp_oil_htr_cntl_enabl, rfcp_oil_htr, rfcp_oil_htr_ci_sp, rfcp_oil_htr_co_sp},
    {rfcp_oil_fan_cntl_enabl, rfcp_oil_fan_temp, 0, 0},
    {rfcp_oil_htr_cntl_enabl, rfcp_oil_sump_temp, 0, 0},
};

struct max_sat {
  int32_t refrigerant, degrees;
};
const max_sat max_sat_temps[] = {{0, 155}, {3, 117}, {9, 146}, {20, 104}, {31, 110}};
constexpr int32_t MAX_SAT_OTHER = 100;

// Get, Put and Force take their indexes from dims, so the caller sets dims[DK_RK] and dims[DK_SG]
// to the rack and group it means before each call.
int32_t Get(const int32_t* dims, int32_t pnum) { return Db_getval(pnum, IDX_CTX, dims); }
void Put(const int32_t* dims, int32_t pnum, int32_t v) { Db_putval(v, pnum, IDX_CTX, dims); }
void Force(const int32_t* dims, int32_t pnum, int32_t v) { Db_forceval(v, pnum, IDX_CTX, dims); }

// Group number at position p of rack r. 0 is an empty position, which callers skip before using it
// as a group index.
int32_t Group_at(int32_t r, int32_t p) { return Db_getval(refr_sctn_grp_index, r, p); }
int32_t Groups_of(int32_t r) { return Db_getval(refr_num_of_sctn_grps_per_rack, r); }

// The context's dimensions, to be changed for the inner puts.
struct ctx_dims {
  int32_t d[NUM_DIM_KINDS];
  // Works on a copy, so moving DK_SG from group to group does not disturb the context of the put
  // that is still running. Without a context every index is 0.
  explicit ctx_dims(const put_ctx* c) {
    if (c->dim_ctx) std::memcpy(d, c->dim_ctx, sizeof d);
    else std::memset(d, 0, sizeof d);
  }
};

// Rack point (the rack's groups) of the point rules below.
void Each_group_point(int32_t* dims, int32_t map, int32_t v) {
  // Leaves dims[DK_SG] at the last position read, possibly 0; a caller that still needs its own
  // group must set it again.
  const int32_t r = dims[DK_RK];
  for (int32_t p = 1; p <= Groups_of(r); ++p) {
    dims[DK_SG] = Group_at(r, p);
    if (dims[DK_SG]) Put(dims, map, v);
  }
}

// The rack has either one point of its own or one per group, and by_suction picks which kind is
// written.
void Phloss_points(int32_t* dims, bool by_suction, int32_t v) {
  if (by_suction) Each_group_point(dims, rfsg_phloss, v);
  else Put(dims, rfrk_phloss, v);
}

}  // namespace

void Hook_odp(const int32_t* dims, int32_t pnum, bool add) {
  if (hook_link.odp_list_update) hook_link.odp_list_update(pnum, dims, add ? 1 : 0);
}

// Expects both rack and group in dims. Sensor type 0 is enough for the point; with another type
// the group must be the low side of a two-stage rack with more than one group and the psi shutdown
// enabled.
void Update_suction_psi_point(int32_t* dims) {
  const int32_t r = dims[DK_RK];
  const bool on = Get(dims, rfsg_cntl_sensor_type) == 0 ||
                  (Groups_of(r) > 1 && Get(dims, refr_two_stage_cntl_enabl) &&
                   Get(dims, rfsg_low_side) && Get(dims, rfcp_shut_lo_on_sctn_psi_enabl));
  Put(dims, rfsg_sctn_psi, on ? BP_ALLOC : BP_FREE);
}

// The counterpart for temperature: here the two-stage case applies to the group that is not the
// low side, while the monitoring setting alone is enough on any rack.
void Update_suction_temp_point(int32_t* dims) {
  const int32_t r = dims[DK_RK];
  const bool on = Get(dims, rfsg_mntr_sctn_temp_enabl) ||
                  (Groups_of(r) > 1 && Get(dims, refr_two_stage_cntl_enabl) &&
                   !Get(dims, rfsg_low_side) && Get(dims, rfcp_shut_lo_on_sctn_tmp_enabl));
  Put(dims, rfsg_current_sctn_temp, on ? BP_ALLOC : BP_FREE);
}

// An oil point exists while its setting is on and at least one group of the rack has rfcp_type 1
// with oil monitoring on. The search stops at the first such group and leaves dims[DK_SG] changed.
void Update_oil_point(int32_t* dims, int rule) {
  const oil_rule& o = oil_rules[rule];
  const int32_t r = dims[DK_RK];
  bool screw = false;
  for (int32_t p = 1; p <= Groups_of(r) && !screw; ++p) {
    if (!Group_at(r, p)) continue;
    dims[DK_SG] = Group_at(r, p);
    screw = Get(dims, rfcp_type) == 1 && Get(dims, rfcp_oil_mntr_enabl) != 0;
  }
  const bool on = Get(dims, o.enable) != 0 && screw;
  Put(dims, o.point, on ? BP_ALLOC : BP_FREE);
  if (o.ci_sp) {
    Hook_odp(dims, o.ci_sp, on);
    Hook_odp(dims, o.co_sp, on);
  }
}

void Update_oil_points(int32_t* dims) {
  for (int k = 0; k < 5; ++k) Update_oil_point(dims, k);
}

// ---- The layout ----------------------------------------------------------------

namespace {

bool Group_listed(int32_t g) {
  for (int32_t r = 1; r <= DIM_RK; ++r)
    for (int32_t p = 1; p <= DIM_SG; ++p)
      if (Group_at(r, p) == g) return true;
  return false;
}

// Works in passes: number and list all new groups, then set up the rack if it had none, then give
// each group its first settings. The later passes find groups through the rack's list, so the
// numbering has to come first.
void Add_groups(int32_t* dims, int32_t o, int32_t n) {
  const int32_t r = dims[DK_RK];
  int32_t letter = 0;
  if (o > 0) {
    int32_t top = 0;
    for (int32_t p = 1; p <= o; ++p)
      if (const int32_t g = Group_at(r, p)) {
        const int32_t id = Db_getval(rfsg_sctn_grps_id, g);
        if (id > top) top = id;
      }
    // Continues after the highest letter in use on the rack: ids 0 and 2 give 3, and a highest id
    // of 4 wraps to 0.
    letter = (top + 1) % LETTERS;
  } else {
    // Raised before the test for the first rack further down, which expects this rack to be
    // counted already.
    Db_putval(Db_getval(refr_num_of_racks) + 1, refr_num_of_racks);
    Db_putval(1, refr_rack_exists, r);
    Db_forceval(3, refr_refrigerant, r);
  }
  Db_putval(100, refr_rebuild_patterns);
  int32_t prev = 0;
  for (int32_t p = o + 1; p <= n; ++p) {
    // Takes the lowest free number above the one just given. With groups 1 and 3 in use on any
    // rack, two new groups become 2 and 4.
    int32_t g = prev + 1;
    while (g <= DIM_SG && Group_listed(g)) ++g;
    if (g > DIM_SG) g = DIM_SG;
    Db_putval(g, refr_sctn_grp_index, r, p);
    Db_putval(Db_getval(refr_num_of_sctn_groups) + 1, refr_num_of_sctn_groups);
    prev = g;
  }
  if (o == 0) {
    // These points are shared by all racks, so only the first rack allocates them; Remove_groups
    // frees them again with the last one.
    if (Db_getval(refr_num_of_racks) == 1) {
      Db_putval(BP_ALLOC, rfct_dry_bulb_temp);
      Db_putval(BP_ALLOC, glob_outside_air_temp);
      if (Db_getval(hvac_num_humi_sensors) < 1) Db_putval(1, hvac_num_humi_sensors);
    }
    Db_forceval(1, refr_mntr_phloss_enabl, r);
    Db_forceval(0, rfcp_dsch_psi_sfty_enabl, r);
    Db_putval(0, rfhr_cntl_enabl, r);
    Db_putval(0, rfhr_num_of_stages, r);
    Db_forceval(1, rfcd_cntl_sensor_type, r);
    Db_forceval(1, rfcd_cntl_mthd, r);
  }
  for (int32_t p = o + 1; p <= n; ++p) {
    dims[DK_SG] = Group_at(r, p);
    Force(dims, rfsg_sctn_grps_id, letter);
    Put(dims, rfcp_num_of_comp, 1);
    // Skipped while Hook_refr_type_of_rack rebuilds the rack, so the circuit counts outlast their
    // group's removal and return.
    if (!by_rack_type) Put(dims, rfct_num_of_circuits, 0);
    Force(dims, rfcp_type, 0);
    Put(dims, rfcp_oil_mntr_enabl, 1);
    Force(dims, rfsg_mntr_sctn_temp_enabl, 1);
    for (int32_t pnum :
         {rfsg_control_despht, rfsg_monitor_despht_temp, rfcp_mntr_indv_dsch_temp, rfcp_proof_type})
      Force(dims, pnum, 0);
    // Both rules read settings made just above, such as rfsg_mntr_sctn_temp_enabl, so they run
    // after them.
    Update_suction_psi_point(dims);
    Update_suction_temp_point(dims);
    letter = (letter + 1) % LETTERS;
    Hook_odp(dims, rfsg_target_psi, true);
    Hook_odp(dims, rfsg_current_capacity, true);
    // Type 4 lists the circuit and case, any other non-zero type lists the temperature target, and
    // 0 lists neither.
    const int32_t float_type = Get(dims, rfsg_float_on_type);
    if (float_type == 4) {
      Hook_odp(dims, rfct_mlc_circuit, true);
      Hook_odp(dims, rfct_mlc_case, true);
    } else if (float_type != 0) {
      Hook_odp(dims, rfsg_temp_target, true);
    }
    // On a rack that already had groups the monitoring setting is not put again, so a new group
    // gets its point here.
    if (Db_getval(refr_mntr_phloss_enabl, r) && Db_getval(refr_phloss_by_suction, r))
      Put(dims, rfsg_phloss, BP_ALLOC);
  }
}

void Remove_groups(int32_t* dims, int32_t o, int32_t n) {
  const int32_t r = dims[DK_RK];
  // Each removal sees the rack with the group still counted.
  Db_raw_put(refr_num_of_sctn_grps_per_rack, o, r);
  // Goes from the last position down, so the positions left are always 1 up to the count. From 3
  // to 1, position 3 goes first, then 2, and the raw count steps 3, 2, 1.
  for (int32_t p = o; p > n; --p) {
    dims[DK_SG] = Group_at(r, p);
    if (dims[DK_SG] != 0) {
      Db_putdefault(rfsg_sctn_grps_id, dims[DK_SG]);
      Db_putdefault(rfsg_edited_name, dims[DK_SG]);
      for (int32_t pnum : {rfcp_oil_mntr_digi_inp_enabl, rfcp_num_of_comp, rfct_num_of_circuits,
                           rfsg_mntr_sctn_temp_enabl, rfsg_control_despht, rfsg_monitor_despht_temp,
                           rfcp_mntr_indv_dsch_temp, rfcp_proof_type})
        if (pnum != rfct_num_of_circuits || !by_rack_type) Put(dims, pnum, 0);
      for (int32_t map : {rfsg_sctn_psi, rfsg_current_sctn_temp, rfsg_phloss})
        Put(dims, map, BP_FREE);
    }
    Db_putval(Db_getval(refr_num_of_sctn_groups) - 1, refr_num_of_sctn_groups);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, Db_raw_get(refr_num_of_sctn_grps_per_rack, r) - 1,
               r);
    Db_putval(0, refr_sctn_grp_index, r, p);
    // dims[DK_SG] still holds the removed group's number although its list position is already
    // cleared.
    if (dims[DK_SG] != 0)
      for (int32_t pnum : {rfsg_target_psi, rfsg_algo_reference, rfsg_temp_target, rfct_mlc_circuit,
                           rfct_mlc_case, rfsg_current_capacity})
        Hook_odp(dims, pnum, false);
    Db_putval(0, refr_pack_enable, r);
  }
  if (n < 2) Db_putval(0, refr_two_stage_cntl_enabl, r);
  // Runs after the loop so that only the remaining groups count; with none left, all five oil
  // points are freed.
  Update_oil_points(dims);
  if (n != 0) return;
  Db_putval(0, rfcd_cond_style, r);
  Db_putval(1, rfcd_cntl_mthd, r);
  Db_putval(0, refr_rack_exists, r);
  Db_putval(0, refr_mntr_phloss_enabl, r);
  Db_putval(Db_getval(refr_num_of_racks) - 1, refr_num_of_racks);
  Db_putval(0, rfcp_dsch_psi_sfty_enabl, r);
  Db_putval(1, rfcd_cntl_sensor_type, r);
  Db_putval(0, rfhr_cntl_enabl, r);
  Db_putval(0, rfhr_num_of_stages, r);
  // Has to follow the put of rfcp_dsch_psi_sfty_enabl above, whose hook allocates this point even
  // when the setting goes to 0.
  Db_putval(BP_FREE, rfcd_dsch_psi, r);
  // The air handler count also holds these shared points, so they stay while it is not 0.
  if (Db_getval(refr_num_of_racks) == 0 && Db_getval(hvac_num_of_ahu) == 0) {
    Db_putval(BP_FREE, glob_outside_air_temp);
    Db_putval(BP_FREE, rfct_dry_bulb_temp);
    Db_putval(0, hvac_num_humi_sensors);
  }
}

}  // namespace

int Hook_refr_num_of_sctn_grps_per_rack(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  // The total still holds this rack's old count, so only the difference is added: 3 in all and a
  // rack going from 1 to 2 gives 4.
  if (Db_getval(refr_num_of_sctn_groups) + n - o > DIM_SG)
    return Hook_refuse(c, "at most 5 suction groups in all");
  ctx_dims x(c);
  if (n > o) Add_groups(x.d, o, n);
  else if (n < o) Remove_groups(x.d, o, n);
  return DB_AOK;
}

// The total moves by one per group, so this runs at each step; only the step to 0 takes the two
// dewpoints off the list.
int Hook_refr_num_of_sctn_groups(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Hook_odp(c->dim_ctx, rfct_inside_dewpoint, c->val.i != 0);
  Hook_odp(c->dim_ctx, glob_calculated_dewpoint, c->val.i != 0);
  return DB_AOK;
}

// Turning it on brings the rack to exactly two groups, adding or removing as needed, and makes the
// first the low side. The points of both are then worked out again, on or off, because their rules
// read this setting directly.
int Hook_refr_two_stage_cntl_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  ctx_dims x(c);
  const int32_t r = x.d[DK_RK];
  if (c->val.i) {
    Db_putval(2, refr_num_of_sctn_grps_per_rack, r);
    if (const int32_t g = Group_at(r, 1)) Db_putval(1, rfsg_low_side, g);
  }
  for (int32_t p = 1; p <= 2; ++p) {
    x.d[DK_SG] = Group_at(r, p);
    if (x.d[DK_SG] == 0) continue;
    Update_suction_psi_point(x.d);
    Update_suction_temp_point(x.d);
  }
  return DB_AOK;
}

// Replaces the rack's limit whenever the refrigerant changes: 3, the value Add_groups gives a new
// rack, sets 117, and a code outside the table sets 100.
int Hook_refr_refrigerant(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  int32_t degrees = MAX_SAT_OTHER;
  for (const max_sat& m : max_sat_temps)
    if (m.refrigerant == c->val.i) degrees = m.degrees;
  Db_putval(degrees, rfcd_max_sat_temp_sp, Hook_ix(c, DK_RK));
  return DB_AOK;
}

int Hook_refr_mntr_phloss_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  ctx_dims x(c);
  const int32_t r = x.d[DK_RK];
  if (c->val.i == 0) {
    // Frees both kinds, whichever is in use, before the by-suction choice is reset.
    Put(x.d, rfrk_phloss, BP_FREE);
    Each_group_point(x.d, rfsg_phloss, BP_FREE);
    Db_putval(0, refr_shut_on_phloss_enabl, r);
    Db_putval(0, refr_phloss_by_suction, r);
  } else {
    Phloss_points(x.d, Db_getval(refr_phloss_by_suction, r) != 0, BP_ALLOC);
  }
  return DB_AOK;
}

int Hook_refr_phloss_by_suction(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  ctx_dims x(c);
  // The old kind is freed first, even with monitoring off; the new kind is allocated only while
  // monitoring is on.
  Phloss_points(x.d, c->old.i != 0, BP_FREE);
  if (Db_getval(refr_mntr_phloss_enabl, x.d[DK_RK])) Phloss_points(x.d, c->val.i != 0, BP_ALLOC);
  return DB_AOK;
}

int Hook_refr_racks_id(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  const char* id = static_cast<const char*>(c->val.p);
  // An empty id is accepted only while the rack has no groups.
  if (!id || id[0] == 0) {
    if (Groups_of(r) > 0) return Hook_refuse(c, "rack with groups needs an id");
    return DB_AOK;
  }
  const bool letter = id[0] >= 'A' && id[0] <= 'Z', digit = id[0] >= '0' && id[0] <= '9';
  if (!letter && !digit) return Hook_refuse(c, "id must start with A-Z or 0-9");
  // Compares whole ids, so A1 and A2 can stand side by side. Racks that do not exist are passed
  // over, and their ids can be used again.
  for (int32_t k = 1; k <= DIM_RK; ++k) {
    if (k == r || Db_getval(refr_rack_exists, k) == 0) continue;
    char other[32] = {};
    Db_geta(other, refr_racks_id, k);
    if (std::strcmp(other, id) == 0) return Hook_refuse(c, "another rack has this id");
  }
  return DB_AOK;
}

// Types 0 and 1 rebuild the rack: going to 0 groups clears it, and going to 1 creates a single
// group with first settings. The flag must cover both puts, or the circuit counts would be set to
// 0.
int Hook_refr_type_of_rack(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i >= 2) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  by_rack_type = true;
  Db_forceval(0, refr_num_of_sctn_grps_per_rack, r);
  Db_forceval(1, refr_num_of_sctn_grps_per_rack, r);
  by_rack_type = false;
  return DB_AOK;
}

int Hook_refr_case_lights_ovr_switch(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t v = c->val.i;
  // 1 and 2 give only the on switch, 3 only the off switch, 4 and above both, and 0 neither.
  const bool on = v >= 1 && v != 3, off = v >= 3;
  Db_putval(on ? BP_ALLOC : BP_FREE, refr_case_lights_on);
  Db_putval(off ? BP_ALLOC : BP_FREE, refr_case_lights_off);
  return DB_AOK;
}

// A pack's generic node: named "Pack <r>" unless its description has a name.
int Hook_refr_pack_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t r = Hook_ix(c, DK_RK);
  if (c->val.i) {
    Db_putval(BP_ALLOC, rfgn_pack, r);
    const int32_t node = Db_raw_get(rfgn_pack, r);
    char line[32] = {};
    // Only an empty first line is filled in, so a name entered by hand stays. Putting that line
    // also names the node, through Hook_octl_description.
    if (node != 0 && Db_geta(line, octl_description, node, 1) == DB_AOK && line[0] == 0) {
      std::snprintf(line, sizeof line, "%s %d", Hook_phrase(PH_PACK, c->lang), static_cast<int>(r));
      Db_puts(line, octl_description, node, 1);
    }
  } else {
    // The description is cleared while rfgn_pack still holds the node number, which is needed to
    // find it.
    if (const int32_t node = Db_raw_get(rfgn_pack, r)) Db_puts("", octl_description, node, 1);
    Db_putval(BP_FREE, rfgn_pack, r);
  }
  return DB_AOK;
}

int Hook_refr_shut_on_digital(put_ctx* c) {
  if (Hook_changed(c))
    Db_putval(c->val.i ? BP_ALLOC : BP_FREE, rfrk_digi_shutdown, Hook_ix(c, DK_RK));
  return DB_AOK;
}

// The rack's discharge pressure point, whichever way the safety is set.
int Hook_rfcp_dsch_psi_sfty_enabl(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(BP_ALLOC, rfcd_dsch_psi, Hook_ix(c, DK_RK));
  return DB_AOK;
}
