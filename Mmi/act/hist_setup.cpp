// Equipment history set-up: the history icons of the status screens load the
// display slots with the logged points of the shown equipment, choose the
// display-configuration screen of the family, and step the shown window.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "history/hist.h"

namespace {

// Finds up to five logged points that belong to the equipment shown and puts their row numbers
// into the display slots. An arrival function takes the level from the current field's o, and
// Fill_slots runs the scan with the filter, match and pass functions of that family. Apart from
// generic devices, a candidate row is resolved to a parameter with its indices, then compared with
// the lists below and the equipment numbers in edit_state. Fill_slots also stores the level in
// list_level, from which Set_history_select_screen takes the family, so the set-up has to run
// first.
constexpr int SLOTS = 5;

int32_t Ctx(int kind) { return edit_state.cur_dim[kind]; }

// ---- case circuits --------------------------------------------------------
const int32_t case_1a[] = {rfct_temp_cntl_vo, rfct_case_temp,   rfct_temp_cntl,
                           rfct_mon_defr_oi,  rfct_clean_oi,    rfct_defr,
                           rfct_fan_cntl,     rfct_target_temp, rfct_mon_digi_oi};
// Pass 1 tries the a list of a level and pass 2 its b list, so the b points get the slots left
// free. Inside one pass the slots follow the order of the log rows, not the order of the entries
// here.
const int32_t case_1b[] = {rfct_dual_temp, rfct_box_door,       rfct_shutdown_circ,
                           rfct_antisweat, rfct_anlg_defr_term, rfct_digi_defr_term};
const int32_t case_2a[] = {rfsc_temp};
const int32_t case_2b[] = {rfsc_outp};
const int32_t case_4a[] = {octl_case_temp, octl_target_temp, octl_regulator_status};
const int32_t case_4b[] = {octl_valve_od,      octl_hist_defrost_temp, octl_hist_gas_temp,
                           octl_hist_liq_temp, octl_hist_super_heat,   octl_hist_super_heat_ref};
// There is no b list: Case_two_pass gives level 11 a single pass.
const int32_t case_11[] = {octl_dm_current_value};
const int32_t case_13a[] = {octl_dc_system_temps};
const int32_t case_13b[] = {octl_dc_status};

// ---- racks ----------------------------------------------------------------
const int32_t rack_30a[] = {rfsg_sctn_psi,          rfsg_target_psi,     rfcp_oil_psi,
                            rfsg_current_sctn_temp, rfsg_algo_reference, rfsg_temp_target};
const int32_t rack_30b[] = {rfcp_outp, rfcp_inp, rfcp_ct, rfcp_dsch_temp};
const int32_t rack_31a[] = {rfsg_sctn_psi,  rfcp_oil_psi, rfcp_outp,     rfcp_inp,      rfcp_ct,
                            rfcp_dsch_temp, rfcp_unld,    rfcd_dsch_psi, rfcp_dsch_temp};
const int32_t rack_31b[] = {rfcp_halvo_comp, rfcp_inv_reset, rfcp_inv_proof, rfcp_inv_fault,
                            rfcp_inv_bypass};
const int32_t rack_32a[] = {rfcd_dsch_psi,  rfcd_dleg_psi,           rfcd_fan_outp,
                            rfcd_fan_inp,   rfcd_target_dsch_psi_sp, rfcd_target_temp,
                            rfcd_fan_ci_sp, rfcd_fan_co_sp};
const int32_t rack_32b[] = {rfcd_fan_ci_sp_dleg,    rfcd_fan_co_sp_dleg,  rfcd_evap_louver_ci_sp,
                            rfcd_evap_louver_co_sp, rfcd_evap_pump_ci_sp, rfcd_evap_pump_co_sp};
const int32_t rack_33a[] = {rfhr_water_temp, rfhr_outp};
const int32_t rack_33b[] = {rfhr_global_inp};
const int32_t rack_34a[] = {rfsu_outp};
const int32_t rack_34b[] = {rfsu_liq_lvl_anlg_inp, rfsu_liq_lvl_digi_inp};

// ---- air handlers ---------------------------------------------------------
const int32_t hvac_41a[] = {hvac_zone_temp, hvcl_cool_stages_outp, hvac_supply_air_snsr};
const int32_t hvac_41b[] = {hvac_return_air_snsr, hvcl_frzprot_stat, hvcl_coil_temp, hvcl_liq_temp};
const int32_t hvac_42a[] = {hvac_zone_temp, hvht_htrm_stages, hvht_aux_heat_stages};
const int32_t hvac_42b[] = {hvac_supply_air_snsr, hvac_return_air_snsr, hvht_htrm_inp};
const int32_t hvac_43a[] = {hvac_zone_temp, hvdh_outp};
const int32_t hvac_43b[] = {hvdh_inp, hvdh_desiccant_fault, hvdh_compressor_fault,
                            hvcl_cool_stages_outp};
const int32_t hvac_44a[] = {hvac_zone_temp, glob_outside_air_temp};
const int32_t hvac_44b[] = {hvac_cond_out, hvcl_liq_temp};
const int32_t hvac_51[] = {rtc_addr};
const int32_t hvac_52[] = {hvac_ct_addr};
const int32_t hvac_54[] = {hvgn_addr};

// ---- lighting zones -------------------------------------------------------
const int32_t lite_a[] = {lite_inside_photo, lite_outside_photo, lite_dimmer, lite_zone_relays};
const int32_t lite_b[] = {lite_switch_override, lite_fire_override, lite_burglar_override,
                          lite_shared_photo,    lite_panel_addr,    lite_ch_addr};

// A view of one of the lists above. It owns nothing, and the arrays live as long as the program,
// so it can be copied freely.
struct pnum_list {
  const int32_t* p;
  int n;
};
template <int N>
constexpr pnum_list L(const int32_t (&a)[N]) {
  return {a, N};
}
// Matches nothing: with a count of 0 the loop in Pnum_in never touches the null pointer.
constexpr pnum_list NONE = {nullptr, 0};
bool In(int32_t p, pnum_list l) { return Pnum_in(p, l.p, l.n); }

// One family of the set-up: which rows it looks at and which belong.
struct hist_family {
  // Runs first and sees just the node type, so rows of foreign types drop out before match does
  // its further reads.
  bool (*filter)(int nt, int level);
  // Here row counts from 0 while the log rows count from 1: Fill_slots passes r - 1 and the match
  // side adds the 1 back.
  bool (*match)(int row, int pass, int level);
  bool (*two_pass)(int level);
};

// Type 255 passes beside the types asked for, because such a row names its parameter itself and
// the match has to decide whether it belongs.
bool Plain_or(int nt, int a, int b = -1) { return nt == 255 || nt == a || nt == b; }
// Types 0 and 1 are resolved through the boot_digi tables, 2 and 3 through the boot_anlg tables.
bool Board_point(int nt) { return nt >= 0 && nt <= 3; }

// ---- the frame shared by the five set-ups ----------------------------------
void Fill_slots(int level, const hist_family& f) {
  Db_putval(level, list_level, 1);
  Gl_putval(0, hist_disp_auto_view);
  // The old slots are emptied first, so equipment without a matching point does not keep the
  // points of the one shown before.
  Gl_putval(0, hist_disp_dp, IDX_ALL, 1);
  const int32_t logged = Db_getval(hist_num_of_ldps);
  int slot = 1;
  const int passes = f.two_pass(level) ? 2 : 1;
  for (int pass = 1; pass <= passes; pass++) {
    // The scan ends at five filled slots or at the number of logged points: with 3 logged it stops
    // once slot reaches 4, with 0 no row is read. slot carries over between passes, so a full pass
    // 1 leaves nothing for pass 2.
    for (int r = 1; r <= DIM_LDP && slot <= SLOTS && slot <= logged; r++) {
      if (!Hist_row_in_use(r) || !f.filter(Db_getval(hist_ldp_node_type, r), level)) continue;
      if (!f.match(r - 1, pass, level)) continue;
      // The row is stored counted from 1, which leaves 0 to mean an empty slot.
      Gl_putval(r, hist_disp_dp, slot, 1);
      slot++;
    }
  }
  if (slot > 1)
    for (int s = slot; s <= SLOTS; s++) Gl_putval(0, hist_disp_dp, s, 1);
  screen_state.special_push_stack = 1;
  Db_putval(0, hist_disp_start_time);
}

bool One_pass(int) { return false; }

// ---- case circuit ----------------------------------------------------------
bool Case_level(int level) {
  return level == 1 || level == 2 || level == 4 || level == 10 || level == 11 || level == 13 ||
         level == 16;
}
bool Case_filter(int nt, int level) {
  // Above level 2 the level number doubles as the node type: level 4 lets types 4 and 255 through,
  // level 11 types 11 and 255.
  if (level <= 2) return Board_point(nt) || nt == 255;
  return Plain_or(nt, level);
}
bool Case_match(int row, int pass, int level) {
  return Match_case_history_point(row, pass, level, Ctx(DK_SG), Ctx(DK_CT), Ctx(DK_CA), Ctx(DK_SC));
}
bool Case_two_pass(int level) { return level != 11; }

// ---- rack ------------------------------------------------------------------
bool Rack_filter(int nt, int level) {
  return Board_point(nt) || nt == 255 || (level == 31 && nt == 9);
}
bool Rack_match(int row, int pass, int level) {
  return Match_rack_history_point(row, pass, level, Ctx(DK_RK), Ctx(DK_SG), Ctx(DK_CP));
}
bool Two_pass(int) { return true; }

// ---- air handler -----------------------------------------------------------
int Hvac_extra_type(int level) {
  // The one node type a level accepts besides the board points and 255. For level 51 the filter
  // thus passes 0 to 3, 5 and 255.
  switch (level) {
    case 51: return 5;
    case 52: return 12;
    case 53:
    case 54: return 16;
    default: return 253;
  }
}
bool Hvac_level(int level) { return (level >= 41 && level <= 44) || (level >= 51 && level <= 54); }
bool Hvac_filter(int nt, int level) {
  return Board_point(nt) || nt == 255 || nt == Hvac_extra_type(level);
}
bool Hvac_match(int row, int pass, int level) {
  return Match_hvac_history_point(row, pass, level, Ctx(DK_AH));
}
// These three levels have a list for pass 1 only, so a second scan could find nothing.
bool Hvac_two_pass(int level) { return level != 51 && level != 52 && level != 54; }

// ---- lighting zone ---------------------------------------------------------
bool Lite_filter(int nt, int) { return Board_point(nt) || nt == 7 || nt == 14 || nt == 255; }
bool Lite_match(int row, int pass, int level) {
  return Match_lite_history_point(row, pass, level, Ctx(DK_LZ));
}

// ---- generic device --------------------------------------------------------
int32_t generic_addr;
bool Generic_filter(int nt, int) { return nt == 16; }
bool Generic_match(int row, int, int) {
  uint8_t a[3] = {};
  Db_geta(a, hist_ldp_param_args, row + 1);
  // generic_addr must be set before the scan starts. The argument is a single byte, so an address
  // outside 0 to 255 matches no row.
  return a[0] == generic_addr;
}

// The scroll step in seconds of one rate code (1..11).
int32_t Rate(int32_t code) { return Hist_rate_secs(static_cast<int>(code)); }

}  // namespace

// ---- shared row resolution -------------------------------------------------

bool Hist_row_in_use(int r) {
  // The range test comes first, so a row outside the table is never looked up.
  return r >= 1 && r <= DIM_LDP && Db_getval(hist_ldp_create_time, r) != 0;
}

// Turns a log row into its parameter p, the indices d and the index count n. Except for type 255,
// the first argument is a position in a boot table and map names the four columns to read there. A
// row of type 2 with args[0] = 5 gets p from boot_anlg_pnum[5] and d from the three boot_anlg_dim
// columns at 5.
void Resolve_hist_row(int r, hist_row_ref* out) {
  std::memset(out, 0, sizeof *out);
  Db_geta(out->args, hist_ldp_param_args, r);
  out->nt = Db_getval(hist_ldp_node_type, r);
  out->own_p = Db_getval(hist_ldp_param_num, r);
  const int b = out->args[0];
  int32_t map[4];
  switch (out->nt) {
    case 2:
    case 3:
      map[0] = boot_anlg_pnum, map[1] = boot_anlg_dim1, map[2] = boot_anlg_dim2,
      map[3] = boot_anlg_dim3;
      break;
    case 0:
    case 1:
      map[0] = boot_digi_pnum, map[1] = boot_digi_dim1, map[2] = boot_digi_dim2,
      map[3] = boot_digi_dim3;
      break;
    case 255:
      // No table is involved here: the row carries the parameter number, and its three arguments
      // are the indices.
      out->p = out->own_p;
      for (int k = 0; k < 3; k++) out->d[k] = out->args[k];
      out->n = Db_parm_info(11, out->p);
      return;
    default:
      map[0] = boot_octl_pnum, map[1] = boot_octl_dim1, map[2] = boot_octl_dim2,
      map[3] = boot_octl_dim3;
  }
  out->p = Db_getval(map[0], b);
  for (int k = 0; k < 3; k++) out->d[k] = Db_getval(map[k + 1], b);
  // An entry without a parameter gets n = -1, so a Dims_match called with r.n fails. This matters
  // where own_p is matched, since the zero in p is not tested there.
  out->n = out->p ? Db_parm_info(11, out->p) : -1;
}

bool Pnum_in(int32_t p, const int32_t* list, int count) {
  // An empty boot table entry gives p = 0, which must not count as a match.
  if (p == 0) return false;
  for (int i = 0; i < count; i++)
    if (list[i] == p) return true;
  return false;
}

// Compares just the first n indices, so callers may pass 0 for the rest. Any n outside 1 to 3
// fails.
bool Dims_match(const hist_row_ref& r, int n, int32_t a, int32_t b, int32_t c) {
  switch (n) {
    case 1: return r.d[0] == a;
    case 2: return r.d[0] == a && r.d[1] == b;
    case 3: return r.d[0] == a && r.d[1] == b && r.d[2] == c;
    default: return false;
  }
}

// ---- match functions -------------------------------------------------------

bool Match_case_history_point(int row, int pass, int level, int sg, int ct, int ca, int sc) {
  pnum_list list = NONE;
  // With own set, the parameter stored in the row is held against the list, while the indices and
  // their count still come from the boot table and tell whose value it is. For type 255 both
  // parameters are the same.
  bool own = false;
  switch (level) {
    case 1: list = pass == 1 ? L(case_1a) : L(case_1b); break;
    case 2: list = pass == 1 ? L(case_2a) : L(case_2b); break;
    case 4: list = pass == 1 ? L(case_4a) : L(case_4b), own = true; break;
    case 11: list = L(case_11), own = true; break;
    case 13: list = pass == 1 ? L(case_13a) : L(case_13b), own = true; break;
    default: return false;
  }
  hist_row_ref r;
  Resolve_hist_row(row + 1, &r);
  if (!In(own ? r.own_p : r.p, list)) return false;
  if (level == 2) return Dims_match(r, 1, sc, 0, 0);
  // The index count decides how far the comparison goes: with two indices sg and ct must agree and
  // ca is ignored.
  return Dims_match(r, r.n, sg, ct, ca);
}

bool Match_rack_history_point(int row, int pass, int level, int rk, int sg, int cp) {
  pnum_list list = NONE;
  switch (level) {
    case 30: list = pass == 1 ? L(rack_30a) : L(rack_30b); break;
    case 31: list = pass == 1 ? L(rack_31a) : L(rack_31b); break;
    case 32: list = pass == 1 ? L(rack_32a) : L(rack_32b); break;
    case 33: list = pass == 1 ? L(rack_33a) : L(rack_33b); break;
    case 34: list = pass == 1 ? L(rack_34a) : L(rack_34b); break;
    default: return false;
  }
  hist_row_ref r;
  Resolve_hist_row(row + 1, &r);
  // The discharge pressures belong to the whole rack, whatever the level.
  if (r.p == rfcd_dsch_psi || r.p == rfcd_dleg_psi) return Dims_match(r, 1, rk, 0, 0);
  if (!In(r.p, list)) return false;
  switch (level) {
    case 30: return Dims_match(r, 1, sg, 0, 0);
    // One index is compared with sg, two with sg and cp. A third is refused, as there is no number
    // to hold it against.
    case 31: return r.n <= 2 && Dims_match(r, r.n, sg, cp, 0);
    default: return Dims_match(r, 1, rk, 0, 0);
  }
}

bool Match_hvac_history_point(int row, int pass, int level, int ah) {
  pnum_list list = NONE;
  switch (level) {
    case 41: list = pass == 1 ? L(hvac_41a) : L(hvac_41b); break;
    case 42: list = pass == 1 ? L(hvac_42a) : L(hvac_42b); break;
    case 43: list = pass == 1 ? L(hvac_43a) : L(hvac_43b); break;
    case 44: list = pass == 1 ? L(hvac_44a) : L(hvac_44b); break;
    case 51: list = pass == 1 ? L(hvac_51) : NONE; break;
    case 52: list = pass == 1 ? L(hvac_52) : NONE; break;
    case 54: list = pass == 1 ? L(hvac_54) : NONE; break;
    default: return false;
  }
  hist_row_ref r;
  Resolve_hist_row(row + 1, &r);
  // Further indices are not checked, so several points of one air handler can match the same list
  // entry.
  return In(r.p, list) && r.d[0] == ah;
}

bool Match_lite_history_point(int row, int pass, int level, int lz) {
  hist_row_ref r;
  Resolve_hist_row(row + 1, &r);
  if (r.nt == 7 || r.nt == 14) {
    // A panel channel belongs to the zone its channel is wired to.
    const int32_t panel = Db_getval(boot_octl_dim1, r.args[0]);
    const int32_t code =
        Db_getval(r.nt == 14 ? lite_cutler_zone : lite_powerlink_zone, panel, r.args[1]);
    // The low three bits of the code are not part of the zone: 26 gives 26 >> 3 = 3. Replacing
    // d[0] lets the comparison with lz below serve these rows too.
    r.d[0] = code >> 3;
  }
  if (r.p == lite_shared_photo) {
    if (Db_getval(lite_photo_type, lz) == 2) return false;
    const int32_t sensor = Db_getval(lite_control_sensor, lz);
    // A control sensor below 3 accepts any shared photo. From 3 on it is the photo's index plus 2,
    // so sensor 4 accepts just the point with index 2.
    return sensor < 3 || sensor == r.d[0] + 2;
  }
  if (r.p == lite_burglar_override || r.p == lite_fire_override) return true;
  if (r.p == lite_outside_photo) return Db_getval(lite_photo_type, lz) == 2;
  if (level != 61) return false;
  return In(r.p, pass == 1 ? L(lite_a) : L(lite_b)) && r.d[0] == lz;
}

// ---- arrival functions -----------------------------------------------------

void Setup_case_history(int) {
  // Without a current field the level is 0, which none of the set-ups accepts, so slots and
  // list_level stay as they are.
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (!Case_level(o)) return;
  Fill_slots(o, {Case_filter, Case_match, Case_two_pass});
}

void Setup_rack_history(int) {
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (o < 30 || o > 34) return;
  Fill_slots(o, {Rack_filter, Rack_match, Two_pass});
}

void Setup_hvac_history(int) {
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (!Hvac_level(o)) return;
  Fill_slots(o, {Hvac_filter, Hvac_match, Hvac_two_pass});
}

void Setup_lite_history(int) {
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (o != 61) return;
  Fill_slots(o, {Lite_filter, Lite_match, Two_pass});
}

void Setup_generic_history(int) {
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (o != 71 && o != 72) return;
  // Level 71 reads the address from rfgn_addr, level 72 from rfgn_pack. It goes through a variable
  // because the match functions receive no address.
  generic_addr = Db_getval(o == 71 ? rfgn_addr : rfgn_pack, IDX_CTX, edit_state.cur_dim);
  Fill_slots(o, {Generic_filter, Generic_match, One_pass});
}

void Set_history_select_screen(int) {
  // The bounds rely on the numbering of the levels: racks from 30, air handlers from 41, lighting
  // 61, generic devices 71 and 72. After a set-up that returned early, the level stored before
  // still decides.
  const int32_t level = Db_getval(list_level, 1);
  Set_fld_enter(level < 30   ? SCR_09_0900
                : level < 40 ? SCR_09_0901
                : level < 60 ? SCR_09_0902
                : level < 70 ? SCR_09_0903
                             : SCR_09_0904);
}

void Step_history_start(uint8_t forward) {
  if (Db_getval(hist_disp_sampling_realtime)) Gl_putval(0, hist_disp_sampling_realtime);
  const bool table = Screen_number(edit_state.current_screen) == SCR_10_0501;
  const int32_t n = table ? 12 : Db_getval(hist_disp_graph_num_of_samples);
  const int32_t r = Rate(Db_getval(hist_disp_display_rate));
  const int32_t scroll = Db_getval(hist_disp_scroll_rate);
  // Codes 12, 13 and 14 depend on the display: one interval, half the window, the whole window.
  // With r = 60 and n = 12 they give 60, 360 and 720 seconds. Multiplying before halving keeps an
  // odd n from losing half an interval.
  int32_t step = scroll == 12 ? r : scroll == 13 ? r * n / 2 : scroll == 14 ? r * n : Rate(scroll);
  if (!forward) step = -step;
  Gl_putval(Db_getval(hist_disp_start_time) + step, hist_disp_start_time);
  Raise_refresh(4);
}
