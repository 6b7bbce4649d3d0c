// The "Hist Display Cfg" screens 09-0900..09-0904: the logged points that
// belong to the equipment item the user came from, by the history level in
// list_level.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "history/hist.h"

namespace {

// Used for levels 1 and 2. The entries rfsc_temp and rfsc_outp are matched on DK_SC, the others on
// DK_SG, DK_CT and DK_CA.
const int32_t circuit_list[] = {
    rfct_case_temp,      rfct_temp_cntl, rfct_defr,          rfct_fan_cntl,    rfct_target_temp,
    rfct_dual_temp,      rfct_box_door,  rfct_shutdown_circ, rfct_antisweat,   rfct_anlg_defr_term,
    rfct_digi_defr_term, rfsc_temp,      rfsc_outp,          rfct_mon_defr_oi, rfct_clean_oi};
// Level 4 compares this list with the row's own parameter, not with the one the row resolves to;
// the two lists below are used the same way for levels 11 and 13.
const int32_t case_controller_list[] = {
    octl_case_temp,     octl_target_temp,       octl_regulator_status,
    octl_valve_od,      octl_hist_defrost_temp, octl_hist_gas_temp,
    octl_hist_liq_temp, octl_hist_super_heat,   octl_hist_super_heat_ref};
const int32_t dm_list[] = {octl_dm_current_value};
const int32_t dc_list[] = {octl_dc_system_temps, octl_dc_status, octl_dc_input_val1,
                           octl_dc_input_val2};

// Tested before the level lists and matched on DK_RK alone. Parameters that also stand in
// suction_list or condenser_list, such as rfcp_oil_pump or rfcd_dsch_psi, are therefore decided
// here at every rack level.
const int32_t rack_wide[] = {
    rfcp_oil_pump,         rfcp_oil_fan,  rfcp_oil_fan_temp, rfcp_oil_htr,
    rfcp_oil_sump_temp,    rfcd_dsch_psi, rfcd_dleg_psi,     rfsu_outp,
    rfsu_liq_lvl_digi_inp, rfhr_outp,     rfhr_global_inp,   rfhr_water_temp,
    rfsu_liq_lvl_anlg_inp};
// Used for levels 30, 31, 33 and 34. Some parameters appear twice, which changes nothing because
// the list is only searched for membership.
const int32_t suction_list[] = {rfsg_sctn_psi,
                                rfsg_target_psi,
                                rfcp_oil_psi,
                                rfsg_current_sctn_temp,
                                rfsg_phloss,
                                rfsg_algo_reference,
                                rfsg_temp_target,
                                rfcp_outp,
                                rfcp_inp,
                                rfcp_ct,
                                rfcp_dsch_temp,
                                rfcp_inv_speed,
                                rfsg_sctn_psi,
                                rfcp_oil_psi,
                                rfcp_outp,
                                rfcp_inp,
                                rfcp_ct,
                                rfcp_dsch_temp,
                                rfcp_unld,
                                rfsg_despht_in,
                                rfsg_despht_out,
                                rfsg_despht_relay,
                                rfsg_despht_temp,
                                rfcp_halvo_comp,
                                rfcp_inv_reset,
                                rfcp_inv_proof,
                                rfcp_inv_fault,
                                rfcp_inv_bypass,
                                rfsg_hot_gas_return,
                                rfcp_oil_reset,
                                rfcp_oil_pump,
                                rfcp_oil_fan,
                                rfcp_oil_fan_temp,
                                rfcp_oil_htr,
                                rfcp_oil_sump_temp,
                                rfhr_outp,
                                rfhr_water_temp,
                                rfhr_global_inp,
                                rfsu_outp,
                                rfsu_liq_lvl_anlg_inp,
                                rfsu_liq_lvl_digi_inp,
                                rfcd_dsch_psi};
// Used for level 32 only. Its matches are tied to DK_RK, like those of rack_wide.
const int32_t condenser_list[] = {rfcd_dsch_psi,
                                  rfcd_dleg_psi,
                                  rfcd_fan_outp,
                                  rfcd_fan_inp,
                                  rfcd_target_dsch_psi_sp,
                                  rfcd_target_temp,
                                  rfcd_fan_ci_sp,
                                  rfcd_fan_co_sp,
                                  rfcd_cond_temp,
                                  rfcd_fan_ci_sp_dleg,
                                  rfcd_fan_co_sp_dleg,
                                  rfcd_evap_louver_ci_sp,
                                  rfcd_evap_louver_co_sp,
                                  rfcd_evap_pump_ci_sp,
                                  rfcd_evap_pump_co_sp,
                                  rfcd_inlet_temp,
                                  rfcd_dleg_temp,
                                  rfrk_phloss,
                                  rfcd_inv_run,
                                  rfcd_inv,
                                  rfcd_inv_reset,
                                  rfcd_inv_proof,
                                  rfcd_inv_fault,
                                  rfcd_inv_bypass,
                                  rfcd_halvo_cond,
                                  rfcd_spr_valve,
                                  rfcd_bleed_valve,
                                  rfcd_split_fan,
                                  rfcd_split_vlv,
                                  rfcd_split_fan_multi,
                                  rfcd_split_vlv_multi,
                                  rfcd_evap_louver,
                                  rfcd_evap_pump_outp,
                                  rfcd_evap_pump_inp,
                                  rfcd_evap_dump_vlv,
                                  rfcd_evap_fill_vlv,
                                  rfcd_digi_evap_sump_lvl,
                                  rfcd_anlg_evap_sump_lvl,
                                  rfcd_digi_evap_flow,
                                  rfcd_anlg_evap_flow};

// A row with one of these parameters is accepted at each HVAC level without comparing its
// dimensions, so it is listed for every air handler.
const int32_t site_wide_air[] = {glob_outside_air_temp, glob_inside_humidity, glob_dewpoint_sensor};
// Used for levels 41 to 44. The three glob_ entries at the end are already accepted through
// site_wide_air before this list is searched.
const int32_t air_handler_list[] = {hvac_zone_temp,
                                    hvac_supply_air_snsr,
                                    hvac_return_air_snsr,
                                    hvcl_frzprot_stat,
                                    hvcl_coil_temp,
                                    hvcl_liq_temp,
                                    hvac_outside_damper,
                                    hvac_discharge_air_temp,
                                    hvac_discharge_air_hum,
                                    hvac_entering_air_temp,
                                    hvac_entering_air_hum,
                                    hvcl_cool_stages_outp,
                                    hvcl_cool_stages_inp,
                                    hvht_htrm_stages,
                                    hvht_aux_heat_stages,
                                    hvht_htrm_inp,
                                    hvht_aux_heat_inp,
                                    hvht_gas_valve,
                                    hvht_gas_valve_vo,
                                    hvdh_outp,
                                    hvdh_inp,
                                    hvdh_desiccant_fault,
                                    hvdh_compressor_fault,
                                    hvac_bypass_damper,
                                    hvac_outside_damper,
                                    hvac_cond_out,
                                    hvac_nsetbk_override,
                                    hvfn_outp,
                                    hvfn_inp,
                                    hvfn_inv_proof,
                                    hvfn_inv_fault,
                                    hvfn_inv_speed,
                                    hvfn_inv_bypass,
                                    hvfn_inv_reset,
                                    hvfn_inv_run,
                                    hvfn_lo_speed,
                                    hvfn_hi_speed,
                                    hvfn_lo_speed_inp,
                                    hvfn_hi_speed_inp,
                                    hvdh_outside_humidity,
                                    hvdh_calculated_dewpoint,
                                    hvdm_outside_damper,
                                    hvdm_outside_damper_proof,
                                    hvac_status,
                                    hvac_calc_cool_temp,
                                    hvac_calc_heat_temp,
                                    glob_inside_humidity,
                                    glob_outside_air_temp,
                                    glob_dewpoint_sensor};
// Both this list and ct_list are compared with the row's own parameter, for levels 51 and 52
// respectively.
const int32_t rooftop_list[] = {octl_rtc_current_value, octl_rtc_current_value2};
const int32_t ct_list[] = {hvac_ct_nvostatus, hvac_ct_nvochanvals, hvac_ct_nvotemps};

// Read when a row is tested, so the context must already name the wanted equipment when an Init
// function runs.
int32_t Ctx(int kind) { return edit_state.cur_dim[kind]; }

typedef bool (*member_fn)(int row, int level);

// Appends every row in use that passes the node-type filter and belongs.
void Fill(int level, bool (*filter)(int nt, int level), member_fn belongs) {
  Call_enter_func(ENF_Set_per_page_to_16);
  // The count stays 0 while entries are being written and gets its real value after the loop, so
  // it never covers an entry that is not yet complete.
  Db_putval(0, list_count);
  int32_t n = 0;
  for (int r = 1; r <= DIM_LDP; r++) {
    if (!Hist_row_in_use(r)) continue;
    const int nt = Db_getval(hist_ldp_node_type, r);
    // The node-type filter runs first, which spares rows of other types the costlier resolving
    // done in most of the membership tests.
    if (!filter(nt, level) || !belongs(r, level)) continue;
    uint8_t a[3] = {};
    Db_geta(a, hist_ldp_param_args, r);
    // Raised before the writes because list entries count from 1: if history rows 4 and 9 belong,
    // they become entries 1 and 2.
    n++;
    Db_putval(nt, list_nodetype, n);
    Db_putval(Db_getval(hist_ldp_param_num, r), list_pnum, n);
    Db_putval(a[0], list_arg1, n);
    Db_putval(a[1], list_arg2, n);
    Db_putval(a[2], list_arg3, n);
    // Keeps the link to the history row, which the rate and display puts read to find the logged
    // point behind a list entry.
    Db_putval(r, list_ldp, n);
    Db_putval(0, list_odp, n);
  }
  Db_putval(n, list_count);
}

bool Board(int nt) { return nt >= 0 && nt <= 3; }

bool Case_filter(int nt, int level) {
  // Levels 1 and 2 take board types 0 to 3; above that the level number is itself the node type
  // looked for, so level 11 takes types 11 and 255.
  if (level <= 2) return Board(nt) || nt == 255;
  return nt == level || nt == 255;
}
bool Is_case(int row, int level) { return Is_case_history_point(row, level); }

// Type 9 is let in at level 31 only; at the other rack levels such a row is dropped before its
// parameter is looked at.
bool Rack_filter(int nt, int level) { return Board(nt) || nt == 255 || (level == 31 && nt == 9); }
bool Is_rack(int row, int level) { return Is_rack_history_point(row, level); }

// Types 5 and 12 are each tied to one level, 51 and 52, the two levels that compare the row's own
// parameter.
bool Hvac_filter(int nt, int level) {
  return Board(nt) || nt == 255 || (level == 51 && nt == 5) || (level == 52 && nt == 12);
}
bool Is_hvac(int row, int level) { return Is_hvac_history_point(row, level); }

bool Lite_filter(int nt, int) { return Board(nt) || nt == 7 || nt == 14 || nt == 255; }
bool Is_lite(int row, int level) { return Is_lite_history_point(row, level); }

// Passed through a file-wide variable because member_fn has room for only the row and the level;
// Init_generic_history_cfg must set it before it calls Fill.
int32_t generic_addr;
bool Generic_filter(int nt, int) { return nt == 16; }
bool Of_generic(int row, int) {
  uint8_t a[3] = {};
  Db_geta(a, hist_ldp_param_args, row);
  // The stored argument is one byte, so an address outside 0 to 255 matches no row.
  return a[0] == generic_addr;
}

int32_t Level() { return Db_getval(list_level, 1); }

}  // namespace

// The level picks both the list and the parameter to look up: the resolved one for levels 1 and 2,
// the row's own one for 4, 11 and 13. Either way the dimensions compared are those of the resolved
// parameter.
bool Is_case_history_point(int row, int level) {
  hist_row_ref r;
  Resolve_hist_row(row, &r);
  int32_t p = r.p;
  switch (level) {
    case 1:
    case 2:
      if (!Pnum_in(p, circuit_list)) return false;
      // These two are shown at level 2 only. They return here because their first dimension is
      // compared with DK_SC, while the common test at the end would compare it with DK_SG.
      if (p == rfsc_temp || p == rfsc_outp) return level == 2 && Dims_match(r, 1, Ctx(DK_SC), 0, 0);
      break;
    case 4:
      p = r.own_p;
      if (!Pnum_in(p, case_controller_list)) return false;
      break;
    case 11:
      p = r.own_p;
      if (!Pnum_in(p, dm_list)) return false;
      break;
    case 13:
      p = r.own_p;
      if (!Pnum_in(p, dc_list)) return false;
      break;
    default: return false;
  }
  // The row's own dimension count sets how much must agree: with n 1 only DK_SG, with 2 also
  // DK_CT, with 3 also DK_CA. An unknown count of -1 never matches.
  return Dims_match(r, r.n, Ctx(DK_SG), Ctx(DK_CT), Ctx(DK_CA));
}

bool Is_rack_history_point(int row, int level) {
  hist_row_ref r;
  Resolve_hist_row(row, &r);
  // Returns either way, so a parameter of this list that belongs to another rack is refused
  // without trying the level lists.
  if (Pnum_in(r.p, rack_wide)) return Dims_match(r, 1, Ctx(DK_RK), 0, 0);
  switch (level) {
    case 30:
    case 33:
    case 34: return Pnum_in(r.p, suction_list) && Dims_match(r, 1, Ctx(DK_SG), 0, 0);
    case 31:
      // With n 1 only DK_SG has to agree, so values without a DK_CP dimension are listed too; with
      // n 2 both must agree. Three dimensions are refused here, and -1 passes this test but fails
      // in Dims_match.
      return Pnum_in(r.p, suction_list) && r.n <= 2 &&
             Dims_match(r, r.n, Ctx(DK_SG), Ctx(DK_CP), 0);
    case 32: return Pnum_in(r.p, condenser_list) && Dims_match(r, 1, Ctx(DK_RK), 0, 0);
    default: return false;
  }
}

bool Is_hvac_history_point(int row, int level) {
  hist_row_ref r;
  Resolve_hist_row(row, &r);
  // Comes before the level is looked at, so these rows need neither a list match nor an equal
  // first dimension.
  if (Pnum_in(r.p, site_wide_air)) return true;
  bool listed = false;
  if (level >= 41 && level <= 44) listed = Pnum_in(r.p, air_handler_list);
  else if (level == 51) listed = Pnum_in(r.own_p, rooftop_list);
  else if (level == 52) listed = Pnum_in(r.own_p, ct_list);
  // Only the first dimension is compared, so for one DK_AH all values of the further dimensions
  // are listed together.
  return listed && r.d[0] == Ctx(DK_AH);
}

bool Is_lite_history_point(int row, int level) {
  const int lz = Ctx(DK_LZ);
  // Rows count from 1 here but from 0 in the called function, so row 1 is passed as 0. A match in
  // either graph pass is enough, and the second is tried only when the first fails.
  return Match_lite_history_point(row - 1, 1, level, lz) ||
         Match_lite_history_point(row - 1, 2, level, lz);
}

void Init_case_history_cfg(int) {
  const int32_t level = Level();
  // A level outside the set returns before Fill, so the list and its count stay as they were
  // instead of being emptied. The other Init functions do the same.
  if (level != 1 && level != 2 && level != 4 && level != 10 && level != 11 && level != 13) return;
  Fill(level, Case_filter, Is_case);
}

void Init_rack_history_cfg(int) {
  const int32_t level = Level();
  // Checked as a range because all of 30 to 34 have a case in Is_rack_history_point.
  if (level < 30 || level > 34) return;
  Fill(level, Rack_filter, Is_rack);
}

void Init_hvac_history_cfg(int) {
  const int32_t level = Level();
  // The same levels that Is_hvac_history_point knows; a level added here also needs a list there,
  // or only the site-wide values would show.
  if (!((level >= 41 && level <= 44) || level == 51 || level == 52)) return;
  Fill(level, Hvac_filter, Is_hvac);
}

void Init_lite_history_cfg(int) {
  if (Level() != 61) return;
  Fill(61, Lite_filter, Is_lite);
}

void Init_generic_history_cfg(int) {
  const int32_t level = Level();
  if (level != 71 && level != 72) return;
  // The level chooses which parameter supplies the number, rfgn_addr for 71 and rfgn_pack for 72,
  // read at the indices of the current screen context. It is fetched once, ahead of the row scan,
  // and compared with the first argument of each type 16 row.
  generic_addr = Db_getval(level == 71 ? rfgn_addr : rfgn_pack, IDX_CTX, edit_state.cur_dim);
  Fill(level, Generic_filter, Of_generic);
}
