// The adjustment enter functions are one table: per screen, the rows per
// page, the context rows (map parameters read through local_dim at draw
// time) and the walk that appends the explicit rows of the configured
// elements. One walker runs them.
#include "Mmi/act/adj_lists.h"

#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/parm_def.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

namespace {

bool table_cut;  // a row did not fit during this build

// Has to run before Add_adj_row, which drops a row silently when the table is full. With one place
// left the row still fits and no cut is noted; with none left the cut is noted. Testing after the
// append would report a table that was filled exactly.
void Note_full() {
  if (screen_state.lists.bdpt_list_len >= BDPT_LIST_MAX) table_cut = true;
}

// Reads a parameter for the element local_dim points at now. Try and the walks move those indices,
// so a walk that needs a certain element sets its index before calling this.
int32_t Local(int32_t pnum) { return Db_getval(pnum, IDX_CTX, screen_state.local_dim); }

// Tests element (a, b, c) of a map: local_dim takes the indices for the
// parameter's own dimensions, then an assigned point gets an explicit row.
void Try(int32_t pnum, int a, int b = 0, int c = 0) {
  // A parameter number without a definition adds no row.
  const parm_def* pd = Db_parm_def(pnum);
  if (!pd) return;
  const int ix[3] = {a, b, c};
  // The k-th index goes to the slot named by the parameter's k-th dimension. Surplus arguments are
  // ignored, so callers can pass 1 for a dimension the map lacks, and an index of 0 leaves the
  // slot as the context set it. The new values stay in local_dim after the return, where later
  // Local calls see them.
  for (int k = 0; k < pd->ndims && k < 3; k++)
    if (ix[k] > 0) screen_state.local_dim[pd->dims[k]] = ix[k];
  // Must follow the loop above, because the test looks the point up through local_dim.
  if (!Bdpt_is_assigned(pnum)) return;
  Note_full();
  Add_adj_row(pnum, a, b, c);
}

int Rk() { return screen_state.local_dim[DK_RK]; }
int Sg() { return screen_state.local_dim[DK_SG]; }
int Ah() { return screen_state.local_dim[DK_AH]; }

// Context lists: a count, then the map parameters.
template <int32_t... P>
const int32_t* Ctx() {
  // Each distinct parameter list instantiates its own static array, so the returned pointer stays
  // valid after the call. Two parameters p and q give {2, p, q}, the form Collect_assigned_bdpts
  // expects.
  static constexpr int32_t v[] = {static_cast<int32_t>(sizeof...(P)), P...};
  return v;
}
#define CTX(...) Ctx<__VA_ARGS__>()

// Adds the sensors numbered without regard to rack or air handler; the refrigeration and the air
// handling input screens both use it.
void Humidity_and_dewpoint() {
  for (int i = 1; i <= Db_getval(hvac_num_humi_sensors); i++) Try(glob_inside_humidity, i, 1, 1);
  for (int i = 1; i <= Db_getval(hvac_num_dept_sensors); i++) Try(glob_dewpoint_sensor, i, 1, 1);
}

void Avg_cond_sensors() {
  const int rk = Rk();
  // Temperature and pressure of one sensor are tried together, so their rows stand next to each
  // other: temperature 1, pressure 1, temperature 2 and so on.
  for (int i = 1; i <= Db_getval(rfcd_avg_cond_num, rk); i++) {
    Try(rfcd_avg_cond_temp, rk, i, 1);
    Try(rfcd_avg_cond_pres, rk, i, 1);
  }
}

// Each suction group of the rack, local_dim's group set to it.
template <class F>
void Each_group(F f) {
  // The count is taken once, before the callback starts moving local_dim.
  const int n = Local(refr_num_of_sctn_grps_per_rack);
  for (int k = 1; k <= n; k++) {
    // k is a position within the rack, while sg is the group number the maps are indexed by. A
    // position that yields no group is skipped and the loop goes on with the next one.
    const int sg = Db_nth_sg_of_rack(screen_state.local_dim, k);
    if (sg < 1) continue;
    // Set before the callback so that its Local calls read this group's settings. The last group
    // remains set when the loop ends.
    screen_state.local_dim[DK_SG] = sg;
    f(sg);
  }
}

// Control method 3 counts as four stages whatever the configured number says; the other methods
// use that number.
int Cool_stages() { return Local(hvac_cntl_mthd) == 3 ? 4 : Local(hvcl_num_of_cool_stages); }

// Appends single points first, then everything below the suction groups: the group's own points,
// its compressors, and its circuits with their case sensors. This order is the order of the rows
// on the screen.
void Walk_refr_SI() {
  Try(rfct_dry_bulb_temp, 1, 1, 1);
  Try(glob_outside_air_temp, 1, 1, 1);
  Try(hvdh_outside_humidity, 1, 1, 1);
  Humidity_and_dewpoint();
  Avg_cond_sensors();
  Each_group([](int sg) {
    for (int32_t p : {rfsg_sctn_psi, rfsg_current_sctn_temp, rfsg_despht_in, rfsg_despht_out,
                      rfsg_despht_temp, rfsg_hot_gas_return})
      Try(p, sg, 1, 1);
    for (int i = 1; i <= Local(rfcp_num_of_comp); i++) {
      Try(rfcp_dsch_temp, sg, i, 1);
      Try(rfcp_oil_psi, sg, i, 1);
    }
    for (int c = 1; c <= Local(rfct_num_of_circuits); c++) {
      // The sensor count belongs to one circuit, so it is read with explicit indices: Try moves
      // local_dim during these loops.
      for (int j = 1; j <= Db_getval(rfct_num_of_sensors_per_circ, sg, c); j++) {
        Try(rfct_case_temp, sg, c, j);
        Try(rfct_anlg_defr_term, sg, c, j);
      }
      // Index 0 means the circuit has no subcooler, and no row is tried for it.
      const int s = Db_getval(rfct_subc_index, sg, c);
      if (s) {
        screen_state.local_dim[DK_SC] = s;
        Try(rfsc_temp, s, 0, 0);
      }
    }
  });
}

// Rows are grouped by kind: all zone sensors, then supply, then return, then humidity, and last
// the coil and liquid sensors of each cooling stage. The air handler is fixed at the start and
// passed explicitly to each read and test that needs it.
void Walk_hvac_SI() {
  const int ah = Ah();
  for (int i = 1; i <= Db_getval(hvac_num_zone_sensors, ah); i++) Try(hvac_zone_temp, ah, i, 1);
  for (int i = 1; i <= Db_getval(hvac_num_supp_sensors, ah); i++)
    Try(hvac_supply_air_snsr, ah, i, 1);
  for (int i = 1; i <= Db_getval(hvac_num_retn_sensors, ah); i++)
    Try(hvac_return_air_snsr, ah, i, 1);
  Humidity_and_dewpoint();
  const int n = Cool_stages();
  for (int i = 1; i <= n; i++) Try(hvcl_coil_temp, ah, i, 1);
  for (int i = 1; i <= n; i++) Try(hvcl_liq_temp, ah, i, 1);
}

void Walk_lite_SI() {
  // Shared photocells are counted by their own setting. Otherwise there is one inside photocell
  // per zone, so the number of zones bounds the loop.
  if (Db_getval(lite_share_photocells)) {
    for (int i = 1; i <= Db_getval(lite_num_photocells); i++) Try(lite_shared_photo, i, 1, 1);
  } else {
    for (int i = 1; i <= Db_getval(lite_num_of_zones); i++) Try(lite_inside_photo, i, 1, 1);
  }
  Try(lite_skylight_photo, 1, 1, 1);
}

// Lists the compressors of the current suction group only, unlike Walk_refr_SI, which covers every
// group of the rack.
void Walk_compressors_SI() {
  const int sg = Sg();
  for (int i = 1; i <= Local(rfcp_num_of_comp); i++) {
    Try(rfcp_dsch_temp, sg, i, 1);
    Try(rfcp_oil_psi, sg, i, 1);
  }
}

int Cond_style() { return Db_getval(rfcd_cond_style, Rk()); }

void Walk_cond_SI() {
  // Style 3 is fully covered by its context list, so nothing is appended.
  if (Cond_style() == 3) return;
  Avg_cond_sensors();
  // The shared outside sensor is offered only when the rack does not use its own; the rack's own
  // sensor is already in the context list.
  if (Db_getval(rfcd_use_unique_outside_temp, Rk()) == 0) Try(glob_outside_air_temp, 1, 1, 1);
  Try(hvdh_outside_humidity, 1, 1, 1);
}

// One walk for three screens, which differ only in the map passed in: water temperature, output or
// input. The rack comes from the current selection in cur_dim, so it does not depend on what was
// done to local_dim.
void Walk_htrm(int32_t pnum) {
  const int rk = edit_state.cur_dim[DK_RK];
  for (int i = 1; i <= Db_getval(rfhr_num_of_stages, rk); i++) Try(pnum, rk, i, 1);
}

// Works on the one group and circuit in local_dim. Both are copied first, because Try writes to
// the same slots.
void Walk_circ_SI() {
  const int sg = Sg(), ct = screen_state.local_dim[DK_CT];
  Try(rfsg_hot_gas_return, sg, 0, 0);
  for (int j = 1; j <= Local(rfct_num_of_sensors_per_circ); j++) {
    Try(rfct_case_temp, sg, ct, j);
    Try(rfct_anlg_defr_term, sg, ct, j);
  }
}

void Walk_suct_RO() {
  const int sg = Sg(), rk = Rk();
  for (int i = 1; i <= Local(rfcp_num_of_comp); i++) {
    // Local reads the compressor's settings through this slot. Without it the inverter, oil and
    // unloader settings would be those of whichever compressor was set before.
    screen_state.local_dim[DK_CP] = i;
    const bool inv = Local(rfcp_inv_cntl_type) != 0;
    const bool oil = Local(rfcp_oil_mntr_enabl) != 0;
    Try(rfcp_outp, sg, i, 1);
    // The bound is read once, ahead of the loop whose Try calls move local_dim. A compressor with
    // two unloaders yields its output row, then unloader rows 1 and 2, each only if assigned.
    const int unloaders = Local(rfcp_num_of_unld);
    for (int j = 1; j <= unloaders; j++) Try(rfcp_unld, sg, i, j);
    if (oil) Try(rfcp_oil_reset, sg, i, 1);
    if (inv) {
      Try(rfcp_inv_reset, sg, i, 1);
      Try(rfcp_inv_bypass, sg, i, 1);
    }
    Try(rfcp_bitzer_reset, sg, i, 1);
  }
  if (Local(rfcp_type) != 0 && Local(rfcp_oil_mntr_enabl) != 0) {
    if (Local(rfcp_oil_pump_cntl_enabl)) Try(rfcp_oil_pump, rk, 1, 1);
    if (Local(rfcp_oil_fan_cntl_enabl)) Try(rfcp_oil_fan, rk, 1, 1);
    if (Local(rfcp_oil_htr_cntl_enabl)) Try(rfcp_oil_htr, rk, 1, 1);
  }
  Try(rfct_defr_mast_hot_gas_vlv, rk, 1, 1);
  Try(rfsg_despht_relay, sg, 0, 0);
}

void Walk_suct_OI() {
  const int sg = Sg(), rk = Rk();
  // The phase loss inputs of the rack and of the group are offered only while their monitoring is
  // enabled.
  if (Db_getval(refr_mntr_phloss_enabl)) {
    Try(rfrk_phloss, rk, 1, 1);
    Try(rfsg_phloss, sg, 1, 1);
  }
  for (int i = 1; i <= Local(rfcp_num_of_comp); i++) {
    screen_state.local_dim[DK_CP] = i;
    const bool inv = Local(rfcp_inv_cntl_type) != 0;
    // Stricter than on the output screen: oil monitoring must be on and its digital input setting
    // must be exactly 1 before the input is offered.
    const bool oil = Local(rfcp_oil_mntr_enabl) != 0 && Local(rfcp_oil_mntr_digi_inp_enabl) == 1;
    Try(rfcp_inp, sg, i, 1);
    if (oil) Try(rfcp_oil_mntr, sg, i, 1);
    if (inv) {
      Try(rfcp_inv_proof, sg, i, 1);
      Try(rfcp_inv_fault, sg, i, 1);
    }
  }
}

// Condenser style 0 (none) lists nothing: the table stays empty.
const int32_t* Cond_RO_ctx() {
  // Each style has its own set of single points. A null result makes Run_adj start from an empty
  // table, and Walk_cond_RO adds nothing for the same styles.
  switch (Cond_style()) {
    case 1:
      return CTX(rfcd_inv_run, rfcd_inv_reset, rfcd_spr_valve, rfcd_bleed_valve, rfcd_inv_bypass,
                 rfcd_split_fan, rfcd_split_vlv);
    case 2:
      return CTX(rfcd_inv_run, rfcd_inv_reset, rfcd_inv_bypass, rfcd_evap_louver,
                 rfcd_evap_dump_vlv, rfcd_evap_fill_vlv);
    case 3:
      return CTX(rfcd_inv_run, rfcd_inv_reset, rfcd_inv_bypass, rfcd_wcc_tower_fan,
                 rfcd_wcc_tower_spray);
    default: return nullptr;
  }
}

// Follows the same styles as Cond_RO_ctx; a style added to one of these functions needs a case in
// the other and in both walks.
const int32_t* Cond_OI_ctx() {
  switch (Cond_style()) {
    case 1: return CTX(rfcd_inv_proof, rfcd_inv_fault);
    case 2:
      return CTX(rfcd_inv_proof, rfcd_inv_fault, rfcd_digi_evap_sump_lvl, rfcd_digi_evap_flow);
    case 3:
      return CTX(rfcd_inv_proof, rfcd_inv_fault, rfcd_wcc_tower_spray_proof,
                 rfcd_wcc_tower_fan_proof, rfcd_wcc_water_flow);
    default: return nullptr;
  }
}

const int32_t* Cond_SI_ctx() {
  // Only style 3 differs here. Every other style, 0 included, gets the longer list, and points
  // that are not assigned drop out when the list is collected.
  if (Cond_style() == 3)
    return CTX(rfcd_dsch_psi, rfcd_cond_temp, rfcd_wcc_tower_sump_temp, rfcd_wcc_water_in_temp,
               rfcd_wcc_water_out_temp);
  return CTX(rfcd_dsch_psi, rfcd_inlet_temp, rfcd_dleg_psi, rfcd_dleg_temp, rfcd_cond_temp,
             rfcd_anlg_evap_sump_lvl, rfcd_anlg_evap_flow, rfcd_unique_outside_temp);
}

void Walk_cond_RO() {
  const int rk = Rk();
  switch (Cond_style()) {
    case 1: {
      int fans = Db_getval(rfcd_num_of_fans, rk);
      // Paired fans share an output, so 8 fans give 4 output rows. The input walk does not halve
      // the number, because it lists one input per fan.
      if (Db_getval(rfcd_air_paired_fans, rk)) fans /= 2;
      for (int i = 1; i <= fans; i++) Try(rfcd_fan_outp, rk, i, 1);
      // The three split positions are tried without asking for a count; those without an assigned
      // point leave no row.
      for (int i = 1; i <= 3; i++) {
        Try(rfcd_split_fan_multi, rk, i, 1);
        Try(rfcd_split_vlv_multi, rk, i, 1);
      }
      break;
    }
    case 2:
      for (int i = 1; i <= Db_getval(rfcd_num_of_fans, rk); i++) Try(rfcd_fan_outp, rk, i, 1);
      for (int i = 1; i <= Db_getval(rfcd_evap_num_of_pumps, rk); i++)
        Try(rfcd_evap_pump_outp, rk, i, 1);
      break;
    case 3:
      for (int i = 1; i <= 2; i++) Try(rfcd_wcc_pump_ctrl, rk, i, 1);
      break;
    default: break;
  }
}

void Walk_cond_OI() {
  const int rk = Rk();
  switch (Cond_style()) {
    case 1:
      for (int i = 1; i <= Db_getval(rfcd_num_of_fans, rk); i++) Try(rfcd_fan_inp, rk, i, 1);
      break;
    case 2:
      // Style 2 has a single fan input for the rack, while its output walk lists every fan. The
      // pumps have one input each.
      Try(rfcd_fan_inp, rk, 1, 1);
      for (int i = 1; i <= Db_getval(rfcd_evap_num_of_pumps, rk); i++)
        Try(rfcd_evap_pump_inp, rk, i, 1);
      break;
    case 3:
      for (int i = 1; i <= 2; i++) Try(rfcd_wcc_pump_ctrl_proof, rk, i, 1);
      break;
    default: break;
  }
}

void Walk_hvac_RO() {
  const int ah = Ah();
  const int n = Cool_stages();
  for (int i = 1; i <= n; i++) Try(hvcl_cool_stages_outp, ah, i, 1);
  for (int i = 1; i <= Local(hvht_num_of_htrm_stages); i++) Try(hvht_htrm_stages, ah, i, 1);
  // Type 1 is heating stages only, type 2 the gas valve only, and type 3 both. With type 3 the
  // valve takes the place of stage 1, so the stages start at 2: three configured stages give the
  // valve, stage 2 and stage 3.
  const int aux = Local(hvht_aux_type);
  if (aux == 2 || aux == 3) Try(hvht_gas_valve, ah, 0, 0);
  if (aux == 1 || aux == 3)
    for (int i = aux == 1 ? 1 : 2; i <= Local(hvht_num_of_aux_heat_stages); i++)
      Try(hvht_aux_heat_stages, ah, i, 1);
  // The setting is partly a code: 1 stands for 6 outputs and 2 for 8. Any other value is used as
  // the number itself, so 0 lists none.
  int fans = Local(hvac_num_cond_fans);
  if (fans == 1) fans = 6;
  else if (fans == 2) fans = 8;
  for (int i = 1; i <= fans; i++) Try(hvac_cond_out, ah, i, 1);
}

// Mirrors the stage rules of Walk_hvac_RO, including the start at stage 2 for auxiliary type 3, so
// that input and output rows carry the same stage numbers. The two have to be changed together.
void Walk_hvac_OI() {
  const int ah = Ah();
  const int n = Cool_stages();
  for (int i = 1; i <= n; i++) Try(hvcl_cool_stages_inp, ah, i, 1);
  for (int i = 1; i <= Local(hvht_num_of_htrm_stages); i++) Try(hvht_htrm_inp, ah, i, 1);
  const int aux = Local(hvht_aux_type);
  if (aux == 1 || aux == 3)
    for (int i = aux == 1 ? 1 : 2; i <= Local(hvht_num_of_aux_heat_stages); i++)
      Try(hvht_aux_heat_inp, ah, i, 1);
}

void Walk_lite_RO() {
  for (int z = 1; z <= Db_getval(lite_num_of_zones); z++)
    for (int r = 1; r <= Db_getval(lite_num_of_relays, z); r++) Try(lite_zone_relays, z, r, 1);
}

void Walk_subcool_RO() {
  // The subcooler is taken from the current context; only its valves are listed.
  const int s = screen_state.local_dim[DK_SC];
  for (int i = 1; i <= Local(rfsc_num_of_valves); i++) Try(rfsc_outp, s, i, 0);
}

void Walk_subcool_SI() {
  Each_group([](int sg) {
    for (int c = 1; c <= Local(rfct_num_of_circuits); c++) {
      const int s = Db_getval(rfct_subc_index, sg, c);
      // Circuits without a subcooler are passed over, as in Walk_refr_SI.
      if (!s) continue;
      screen_state.local_dim[DK_SC] = s;
      Try(rfsc_temp, s, 0, 0);
    }
  });
}

// Describes one screen for Run_adj: what to list comes from ctx and walk, either of which may be
// null. The descriptors are constants, so a build keeps its state in screen_state and table_cut.
struct adj_screen {
  // Names the list in the log line written when rows did not fit.
  const char* name;
  int per_page;
  // A function and not a fixed list, since the condenser screens choose theirs by style each time
  // the screen is built.
  const int32_t* (*ctx)();  // null: the table cleared, the context copied
  void (*walk)();
};

// Builds the table in a fixed order: page size, context rows, explicit rows, then the page check,
// which needs both the page size and the final number of rows.
void Run_adj(const adj_screen& d) {
  screen_state.flds_per_page = d.per_page;
  // Cleared before the context rows, because collecting them can already set it.
  table_cut = false;
  const int32_t* ctx = d.ctx ? d.ctx() : nullptr;
  if (ctx) {
    Collect_assigned_bdpts(ctx, 0);
  } else {
    // Does by hand what Collect_assigned_bdpts does otherwise. Without the reset, rows of the
    // screen shown before would remain, and the walk would start from stale indices.
    screen_state.lists.bdpt_list_len = 0;
    std::memcpy(screen_state.local_dim, edit_state.cur_dim, sizeof screen_state.local_dim);
  }
  if (d.walk) d.walk();
  // Logged once per build, however many rows were dropped.
  if (table_cut) Log_list_cut(d.name, BDPT_LIST_MAX);
  List_ends_on_page(screen_state.lists.bdpt_list_len);
}

}  // namespace

bool Bdpt_is_assigned(int32_t pnum) {
  // The answer holds for the element in local_dim, so the caller must have set its indices first.
  return Db_checkbp(pnum, IDX_CTX, screen_state.local_dim) != 0;
}

// Writes the assigned parameters of a counted list into the table from start_row on and returns
// the new number of rows. Rows before start_row are kept; rows that stood after the last one
// written are cut off by the new length.
int Collect_assigned_bdpts(const int32_t* list, int start_row) {
  // Starts from the current selection, which discards indices left by an earlier walk.
  std::memcpy(screen_state.local_dim, edit_state.cur_dim, sizeof screen_state.local_dim);
  int n = start_row;
  for (int k = 1; k <= list[0]; k++) {
    if (!Bdpt_is_assigned(list[k])) continue;
    // Tested only for an assigned point, so a full table followed by unassigned parameters alone
    // does not count as cut.
    if (n >= BDPT_LIST_MAX) {
      table_cut = true;
      break;
    }
    bdpt_row& r = screen_state.lists.bdpt_list[n++];
    // Kind 1 marks a context row. Its indices are 0 because the element is taken from local_dim
    // when the row is drawn.
    r.row_kind = 1;
    r.pnum = static_cast<uint32_t>(list[k]);
    r.idx1 = r.idx2 = r.idx3 = 0;
  }
  // The length is kept in eight bits, so BDPT_LIST_MAX may not exceed 255.
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(n);
  return n;
}

// Appends an explicit row, kind 0, which carries its own indices. It does not test whether the
// point is assigned; Try does that before calling.
int Add_adj_row(int32_t pnum, int idx1, int idx2, int idx3) {
  // A full table is left alone and its length returned, so the result does not show that the row
  // was dropped. Try learns of it through Note_full.
  if (screen_state.lists.bdpt_list_len >= BDPT_LIST_MAX) return screen_state.lists.bdpt_list_len;
  bdpt_row& r = screen_state.lists.bdpt_list[screen_state.lists.bdpt_list_len++];
  r.row_kind = 0;
  r.pnum = static_cast<uint32_t>(pnum);
  // Indices are stored in eight bits; a value above 255 would wrap.
  r.idx1 = static_cast<uint8_t>(idx1);
  r.idx2 = static_cast<uint8_t>(idx2);
  r.idx3 = static_cast<uint8_t>(idx3);
  return screen_state.lists.bdpt_list_len;
}

// These set only the page size and leave the table and PgDn alone. The argument is not used.
// List_ends_on_page multiplies by this size, so it has to be set before the page check.
void Set_per_page_to_2(int) { screen_state.flds_per_page = 2; }
void Set_per_page_to_3(int) { screen_state.flds_per_page = 3; }
void Set_per_page_to_4(int) { screen_state.flds_per_page = 4; }
void Set_per_page_to_6(int) { screen_state.flds_per_page = 6; }
void Set_per_page_to_7(int) { screen_state.flds_per_page = 7; }
void Set_per_page_to_8(int) { screen_state.flds_per_page = 8; }
void Set_per_page_to_9(int) { screen_state.flds_per_page = 9; }
void Set_per_page_to_12(int) { screen_state.flds_per_page = 12; }
void Set_per_page_to_13(int) { screen_state.flds_per_page = 13; }
void Set_per_page_to_15(int) { screen_state.flds_per_page = 15; }
void Set_per_page_to_16(int) { screen_state.flds_per_page = 16; }

namespace {

// Context rows come first on the screen, followed by the rows of the walk. The order inside CTX is
// the order shown.
const adj_screen adj_refr_SI_adj = {
    "Init_refr_SI_adj", 10,
    [] {
      return CTX(rfcd_dsch_psi, rfcp_oil_fan_temp, rfcp_oil_sump_temp, rfcd_inlet_temp,
                 rfcd_dleg_temp, rfcd_dleg_psi, rfcd_cond_temp, rfcd_wcc_tower_sump_temp,
                 rfsu_liq_lvl_anlg_inp, rfcd_anlg_evap_sump_lvl, rfcd_anlg_evap_flow,
                 rfcd_unique_outside_temp);
    },
    Walk_refr_SI};
const adj_screen adj_hvac_SI_adj = {"Init_hvac_SI_adj", 10,
                                    [] {
                                      return CTX(glob_outside_air_temp, hvdh_outside_humidity,
                                                 hvac_discharge_air_temp, hvac_discharge_air_hum,
                                                 hvac_entering_air_temp, hvac_entering_air_hum,
                                                 hvac_outside_damper, hvdh_outside_dewpoint);
                                    },
                                    Walk_hvac_SI};
const adj_screen adj_lite_SI_adj = {"Init_lite_SI_adj", 10, [] { return CTX(lite_outside_photo); },
                                    Walk_lite_SI};
const adj_screen adj_refr_suct_SI_adj = {
    "Init_refr_suct_SI_adj", 10,
    [] {
      return CTX(rfsg_despht_in, rfsg_despht_out, rfsg_despht_temp, rfsg_sctn_psi, rfcd_dsch_psi,
                 rfsg_current_sctn_temp, rfcd_dleg_temp, rfcp_oil_fan_temp, rfcp_oil_sump_temp);
    },
    Walk_compressors_SI};
const adj_screen adj_refr_cond_SI_adj = {"Init_refr_cond_SI_adj", 10, Cond_SI_ctx, Walk_cond_SI};
const adj_screen adj_refr_htrm_SI_adj = {"Init_refr_htrm_SI_adj", 10,
                                         [] { return CTX(rfcd_dsch_psi, rfsu_liq_lvl_anlg_inp); },
                                         [] { Walk_htrm(rfhr_water_temp); }};
// No walk is needed, since every point of this screen belongs to the rack as a whole and is read
// through the context.
const adj_screen adj_refr_rcvr_SI_adj = {
    "Init_refr_rcvr_SI_adj", 10,
    [] { return CTX(rfcd_dsch_psi, rfcd_dleg_temp, rfsu_liq_lvl_anlg_inp); }, nullptr};
// Without a context list, the table starts empty and every row comes from the walk with its own
// indices.
const adj_screen adj_refr_circ_SI_adj = {"Init_refr_circ_SI_adj", 10, nullptr, Walk_circ_SI};
const adj_screen adj_refr_suct_RO_adj = {"Init_refr_suct_RO_adj", 10, nullptr, Walk_suct_RO};
const adj_screen adj_refr_suct_OI_adj = {"Init_refr_suct_OI_adj", 10, nullptr, Walk_suct_OI};
const adj_screen adj_refr_cond_RO_adj = {"Init_refr_cond_RO_adj", 10, Cond_RO_ctx, Walk_cond_RO};
const adj_screen adj_refr_cond_OI_adj = {"Init_refr_cond_OI_adj", 10, Cond_OI_ctx, Walk_cond_OI};
const adj_screen adj_refr_htrm_RO_adj = {"Init_refr_htrm_RO_adj", 4, nullptr,
                                         [] { Walk_htrm(rfhr_outp); }};
const adj_screen adj_refr_htrm_OI_adj = {"Init_refr_htrm_OI_adj", 4,
                                         [] { return CTX(rfsu_liq_lvl_digi_inp); },
                                         [] { Walk_htrm(rfhr_global_inp); }};
const adj_screen adj_refr_rcvr_RO_adj = {"Init_refr_rcvr_RO_adj", 4, [] { return CTX(rfsu_outp); },
                                         nullptr};
const adj_screen adj_refr_rcvr_OI_adj = {"Init_refr_rcvr_OI_adj", 4,
                                         [] { return CTX(rfsu_liq_lvl_digi_inp); }, nullptr};
const adj_screen adj_refr_evap_RO_adj = {
    "Init_refr_evap_RO_adj", 8,
    [] { return CTX(rfct_defr_term, rfct_temp_cntl, rfct_fan_cntl, rfct_defr, rfct_antisweat); },
    nullptr};
// Seven parameters at most against eight fields per page, so this list fits on one page.
const adj_screen adj_refr_evap_OI_adj = {
    "Init_refr_evap_OI_adj", 8,
    [] {
      return CTX(rfct_box_door, rfct_dual_temp, rfct_digi_defr_term, rfct_shutdown_circ,
                 rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi);
    },
    nullptr};
const adj_screen adj_hvac_RO_adj = {"Init_hvac_RO_adj", 10,
                                    [] {
                                      return CTX(hvfn_outp, hvfn_inv_bypass, hvfn_inv_reset,
                                                 hvfn_lo_speed, hvfn_hi_speed, hvdm_outside_damper,
                                                 hvdh_outp);
                                    },
                                    Walk_hvac_RO};
const adj_screen adj_hvac_OI_adj = {
    "Init_hvac_OI_adj", 10,
    [] {
      return CTX(hvac_mntr_smoke, hvac_mntr_phloss, hvac_mntr_fire, hvac_nsetbk_override,
                 hvac_mntr_digi_input, hvcl_frzprot_stat, hvfn_inp, hvfn_inv_proof, hvfn_inv_fault,
                 hvfn_lo_speed_inp, hvfn_hi_speed_inp, hvdh_inp);
    },
    Walk_hvac_OI};
const adj_screen adj_lite_RO_adj = {"Init_lite_RO_adj", 10, nullptr, Walk_lite_RO};
const adj_screen adj_lite_OI_adj = {"Init_lite_OI_adj", 8,
                                    [] {
                                      return CTX(lite_switch_override, lite_burglar_override,
                                                 lite_fire_override, lite_shutdown_input,
                                                 lite_zone_share_shtdwn_input);
                                    },
                                    nullptr};
// Uses the subcooler selected now, while the input screen below goes through all groups of the
// rack to find its subcoolers.
const adj_screen adj_refr_subcool_RO_adj = {"Init_refr_subcool_RO_adj", 10, nullptr,
                                            Walk_subcool_RO};
const adj_screen adj_refr_subcool_SI_adj = {"Init_refr_subcool_SI_adj", 10, nullptr,
                                            Walk_subcool_SI};

}  // namespace

// Each of these functions hands its constant descriptor to Run_adj and ignores its argument. A new
// screen needs a descriptor above and a function of this form.
void Init_refr_SI_adj(int) { Run_adj(adj_refr_SI_adj); }
void Init_hvac_SI_adj(int) { Run_adj(adj_hvac_SI_adj); }
void Init_lite_SI_adj(int) { Run_adj(adj_lite_SI_adj); }
void Init_refr_suct_SI_adj(int) { Run_adj(adj_refr_suct_SI_adj); }
void Init_refr_cond_SI_adj(int) { Run_adj(adj_refr_cond_SI_adj); }
void Init_refr_htrm_SI_adj(int) { Run_adj(adj_refr_htrm_SI_adj); }
void Init_refr_rcvr_SI_adj(int) { Run_adj(adj_refr_rcvr_SI_adj); }
void Init_refr_circ_SI_adj(int) { Run_adj(adj_refr_circ_SI_adj); }
void Init_refr_suct_RO_adj(int) { Run_adj(adj_refr_suct_RO_adj); }
void Init_refr_suct_OI_adj(int) { Run_adj(adj_refr_suct_OI_adj); }
void Init_refr_cond_RO_adj(int) { Run_adj(adj_refr_cond_RO_adj); }
void Init_refr_cond_OI_adj(int) { Run_adj(adj_refr_cond_OI_adj); }
void Init_refr_htrm_RO_adj(int) { Run_adj(adj_refr_htrm_RO_adj); }
void Init_refr_htrm_OI_adj(int) { Run_adj(adj_refr_htrm_OI_adj); }
void Init_refr_rcvr_RO_adj(int) { Run_adj(adj_refr_rcvr_RO_adj); }
void Init_refr_rcvr_OI_adj(int) { Run_adj(adj_refr_rcvr_OI_adj); }
void Init_refr_evap_RO_adj(int) { Run_adj(adj_refr_evap_RO_adj); }
void Init_refr_evap_OI_adj(int) { Run_adj(adj_refr_evap_OI_adj); }
void Init_hvac_RO_adj(int) { Run_adj(adj_hvac_RO_adj); }
void Init_hvac_OI_adj(int) { Run_adj(adj_hvac_OI_adj); }
void Init_lite_RO_adj(int) { Run_adj(adj_lite_RO_adj); }
void Init_lite_OI_adj(int) { Run_adj(adj_lite_OI_adj); }
void Init_refr_subcool_RO_adj(int) { Run_adj(adj_refr_subcool_RO_adj); }
void Init_refr_subcool_SI_adj(int) { Run_adj(adj_refr_subcool_SI_adj); }
