// The history point lists of group 09: the candidates of each configuration
// screen with the logged point that already covers each, the logged points
// of one node type, the collection start offered on the history menu, the
// two prompt screens and the graph and statistics entries.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/text/phrases.h"
#include "history/hist.h"
#include "history/hist_disp.h"
#include "slib/phrase.h"

namespace {

// Builds the lists behind the history screens in shared database cells: node type, count and, for
// each row, the parameter, up to three indices, an enable flag and the logged point that covers
// it. Init_hist_config_list picks a builder by screen number; the builder calls Begin with the
// type and count, then writes rows through Put_row, mostly only those of the page shown.
// Init_hist_display_list works the other way round and collects rows from the points already
// logged. The page size must be set before Begin and Page_rows use it. The remaining entries
// prepare prompts and start the retrieval of samples and statistics.
constexpr int PH_ACTIVATE_HISTORY = 3896;
constexpr int AUTOCFG_NOT_SELECTED = 2;  // first value of the auto-configuration rate list

// Returns a copy, so these lists can read the context but not change it.
int32_t Ctx(int kind) { return edit_state.cur_dim[kind]; }
int32_t Shown() { return Screen_number(edit_state.current_screen); }

// 1 + the first history row (any, free or not) of node type t, parameter p
// (any when p < 0) and the first `cmp` indices of a; 0 none.
int32_t Logged_as(int t, int32_t p, const int32_t a[3], int cmp) {
  // The scan takes the lowest matching row. With cmp = 2 and a = {12, 3, 0}, the stored arguments
  // must begin with 12, 3 and the third is ignored; with cmp = 0, type and parameter alone decide.
  for (int i = 1; i <= DIM_LDP; i++) {
    if (Db_getval(hist_ldp_node_type, i) != t) continue;
    if (p >= 0 && Db_getval(hist_ldp_param_num, i) != p) continue;
    // Stored arguments are single bytes, so an index above 255 can never match. Generic parameters
    // are split into two bytes for this reason.
    uint8_t s[3] = {};
    Db_geta(s, hist_ldp_param_args, i);
    bool same = true;
    for (int k = 0; k < cmp && same; k++) same = s[k] == a[k];
    if (same) return i;
  }
  return 0;
}

// One row k (0-based) of the list.
void Put_row(int k, int t, int32_t p, int32_t a1, int32_t a2, int32_t a3, bool enabled, int cmp,
             bool any_param = false) {
  // Rows outside the candidate table are dropped silently, so callers may pass a count larger than
  // the table.
  if (k < 0 || k >= DIM_CLIST) return;
  const int e = k + 1;
  Db_putval(p, list_pnum, e);
  Db_putval(a1, list_arg1, e);
  Db_putval(a2, list_arg2, e);
  Db_putval(a3, list_arg3, e);
  // Cleared for every row; Odp_list sets it again afterwards.
  Db_putval(0, list_odp, e);
  Db_putval(enabled ? 1 : 0, list_enable, e);
  const int32_t a[3] = {a1, a2, a3};
  // With any_param, a point logged for any parameter of that node type and index counts as
  // covering the row.
  Db_putval(Logged_as(t, any_param ? -1 : p, a, cmp), list_ldp, e);
}

// A list's rows: its node type and count; PgDn ends on the page of the
// last row (the page size is set before).
void Begin(int t, int32_t count) {
  Db_putval(t, list_nodetype, 1);
  Db_putval(count, list_count);
  List_ends_on_page(count);
}

// Rows k of the page shown: first and one past the last.
void Page_rows(int32_t count, int32_t* first, int32_t* end) {
  *first = Get_page_index() * screen_state.flds_per_page;
  *end = *first + screen_state.flds_per_page;
  // The end is cut at the count: page index 1 with 8 per page and 13 points gives rows 8 to 12.
  if (*end > count) *end = count;
}

// ---- board-point lists and node menus --------------------------------------
void Board_list(point_type t, int32_t p) {
  uint8_t bp[DIM_CLIST + 1] = {};
  Db_getbp(bp, t, "");
  const int n = bp[0];
  // Element 0 of the array is the number of points, and it is copied along: points 4, 7 and 9
  // arrive as {3, 4, 7, 9} and fill list elements 1 to 4. All of them are copied, whatever page is
  // shown.
  for (int i = 0; i <= n; i++) Db_putval(bp[i], list_mmi_bp, i + 1);
  screen_state.lists.bdpt_list_len = n;
  Begin(Pt_row(t), n);
  int32_t first, end;
  Page_rows(n, &first, &end);
  for (int32_t k = first; k < end; k++) {
    // The row's only index is the point number, and any logged parameter of that point marks the
    // row as covered.
    Put_row(k, Pt_row(t), p, bp[k + 1], 0, 0, true, 1, true);
    // Lists without a parameter of their own are node menus, so the match Put_row has just stored
    // is cleared again. This must come after Put_row.
    if (p == 0) Db_putval(0, list_ldp, k + 1);
  }
}

// ---- detail lists of one node ----------------------------------------------
struct detail_row {
  int32_t p;
  int32_t element;
  bool enabled;
};

// Writes rows of a detail list: all of them, or those of the page shown.
void Detail_list(int t, const detail_row* rows, int count, int cmp, bool all_rows) {
  // The selected node is the first index of every row, so a cmp of 1 compares the node only and a
  // cmp of 2 also the element.
  const int32_t node = Ctx(DK_OCTL);
  Begin(t, count);
  int32_t first = 0, end = count;
  if (!all_rows) Page_rows(count, &first, &end);
  for (int32_t k = first; k < end; k++)
    Put_row(k, t, rows[k].p, node, rows[k].element, 0, rows[k].enabled, cmp);
}

int32_t Node_group() { return Db_getval(boot_octl_dim1, Ctx(DK_OCTL)); }
int32_t Node_circuit() { return Db_getval(boot_octl_dim2, Ctx(DK_OCTL)); }
// Looks up the unit number from the node through the parameter's IDX_BPINDEX index, for types that
// are not addressed by group and circuit.
int32_t Node_unit(int32_t pnum) { return Db_getval(pnum, IDX_BPINDEX, Ctx(DK_OCTL)); }

void Case_controller_details() {
  const int32_t g = Node_group(), c = Node_circuit();
  const int32_t valve = Db_getval(rfzmx_valve_type, g, c);
  // Nine is the largest case: seven common rows plus the two superheat rows. Type 2 has one delta
  // row instead, giving eight.
  detail_row rows[9];
  int n = 0;
  if (valve < 2) {
    const int32_t p[] = {octl_case_temp,    octl_target_temp,       octl_regulator_status,
                         octl_valve_od,     octl_hist_defrost_temp, octl_hist_gas_temp,
                         octl_hist_liq_temp};
    for (int32_t q : p) rows[n++] = {q, 0, true};
    if (Db_getval(rfzmx_type, g, c) == 2) {
      rows[n++] = {octl_delta_case_temp, 0, true};
    } else {
      rows[n++] = {octl_hist_super_heat, 0, true};
      rows[n++] = {octl_hist_super_heat_ref, 0, true};
    }
  } else if (valve == 2) {
    const int32_t p[] = {octl_case_temp, octl_target_temp, octl_regulator_status,
                         octl_hist_defrost_temp};
    for (int32_t q : p) rows[n++] = {q, 0, true};
  } else {
    // Other valve types leave before Begin, so the list stays as it was.
    return;
  }
  // The page size equals the row count, which puts the whole list on one page; it must be set
  // before Detail_list uses it.
  screen_state.flds_per_page = n;
  Detail_list(4, rows, n, 1, false);
}

void Dm_details() {
  const int32_t g = Node_group(), c = Node_circuit();
  // Gives the display order: elements 7 to 16 come first, then 4 and 5.
  static const int8_t elements[12] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 4, 5};
  detail_row rows[12];
  for (int k = 0; k < 12; k++) {
    const int e = elements[k];
    // Elements 10 to 12 depend on sensor channels 1 to 3 and elements 14 to 16 on channels 4 to 6.
    // Channel 0 marks an element that is enabled without a check.
    int ch = 0;
    switch (e) {
      case 10: ch = 1; break;
      case 11: ch = 2; break;
      case 12: ch = 3; break;
      case 14: ch = 4; break;
      case 15: ch = 5; break;
      case 16: ch = 6; break;
      default: break;
    }
    rows[k] = {octl_dm_current_value, e, ch == 0 || Db_getval(rfdm_sensor_channel, g, c, ch) != 0};
  }
  // All twelve rows are written at once, not just those of the page shown.
  Detail_list(11, rows, 12, 2, true);
}

void Rooftop_details() {
  const int32_t u = Node_unit(octl_rtc_ah_num);
  detail_row rows[29];
  for (int k = 0; k < 29; k++) {
    // Each later test starts with on, so when no unit is found every row is disabled and the unit
    // number 0 is never used as an index.
    bool on = u != 0;
    int32_t p = octl_rtc_current_value3;
    if (k < 20) {
      p = octl_rtc_current_value;
      // The offsets restart each group at 1: k = 8 checks input 1 and k = 16 checks output 1.
      if (k < 8) on = on && Db_getval(rtc_ro_config, u, k + 1) != 0;
      else if (k < 16) on = on && Db_getval(rtc_si_config, u, k - 7) != 0;
      else on = on && Db_getval(rtc_oi_config, u, k - 15) != 0;
    } else if (k < 25) {
      p = octl_rtc_current_value2;
      // Rows 20 and 21 need the damper enabled with both control methods matching. From 22 on, a
      // row needs its own cooling stage: k = 24 is enabled from three stages.
      if (k < 22)
        on = on && Db_getval(hvdm_damper_enabled, u) != 0 && Db_getval(hvdm_cntl_mthd, u) == 2 &&
             Db_getval(hvdm_econ_cntl_mthd, u) == 1;
      else on = on && Db_getval(hvcl_num_of_cool_stages, u) >= k - 21;
    } else if (k < 28) {
      // Heating stages follow the same scheme, k = 25 standing for stage 1. Row 28 has no test
      // beyond the unit itself.
      on = on && Db_getval(hvht_num_of_aux_heat_stages, u) >= k - 24;
    }
    // Elements run from 1 to 29 across all three parameters; they do not restart when the
    // parameter changes.
    rows[k] = {p, k + 1, on};
  }
  Detail_list(5, rows, 29, 2, false);
}

void Meter_details() {
  const int32_t m = Node_unit(emon_octl_to_emon);
  const int32_t kind = Db_getval(emon_is_an_emon, m);
  static const int32_t wnp[13] = {
      octl_emon_acc_kwh_hourly, octl_emon_cur_kw,         octl_emon_peak_kw,
      emon_wnp_phase_voltage,   emon_wnp_phase_voltage,   emon_wnp_phase_voltage,
      emon_wnp_phase_current,   emon_wnp_phase_current,   emon_wnp_phase_current,
      emon_wnp_reactive_pwr,    emon_wnp_phase_frequency, emon_wnp_pfavg,
      emon_wnp_total_pwr};
  detail_row rows[13];
  int n = 13;
  if (kind == 3) {
    for (int k = 0; k < 13; k++) {
      int32_t e = 0;
      if (k >= 3 && k <= 5) e = kind == 2 ? 0 : k - 2;
      // The three phases share one parameter and differ only in the element: rows 6 to 8 become
      // elements 1 to 3, as do the voltage rows 3 to 5.
      if (k >= 6 && k <= 8) e = k - 5;
      rows[k] = {wnp[k], e, true};
    }
  } else {
    // Other meter kinds show the first three parameters of the table and the daily energy, on one
    // page of four.
    n = 4;
    for (int k = 0; k < 3; k++) rows[k] = {wnp[k], 0, true};
    rows[3] = {octl_emon_acc_kwh_daily, 0, true};
    Call_enter_func(ENF_Set_per_page_to_4);
  }
  Detail_list(6, rows, n, 2, false);
}

void Panel_channels() {
  // Code 7 in list_dim1 selects the first panel kind; anything else is handled as type 14. The
  // kind decides the address, the context it is read with and the state parameter.
  const bool powerlink = Db_getval(list_dim1) == 7;
  const int t = powerlink ? 7 : 14;
  const int32_t a1 =
      powerlink ? Db_getval(lite_panel_addr, Ctx(DK_LP)) : Db_getval(lite_ch_addr, Ctx(DK_CH));
  const int32_t p = powerlink ? lite_powerlink_state_actual : lite_cutler_state_actual;
  Begin(t, 42);
  int32_t first, end;
  Page_rows(42, &first, &end);
  // Rows are written directly because their first index is the panel address, not the node that
  // Detail_list would use. The channel, 1 to 42, is the second index.
  for (int32_t k = first; k < end; k++) Put_row(k, t, p, a1, k + 1, 0, true, 2);
}

void Dc_details() {
  const int32_t g = Node_group(), c = Node_circuit();
  const int32_t control = Db_getval(rfdc_control_type, g, c);
  const bool aux = Db_getval(rfdc_aux_refr_control, g, c) == 3;
  // Sensor channel needed by each row, indexed by k, with 0 for none. Elements 23 to 32 have one,
  // and the order is not straight: element 24 uses channel 3 and element 25 channel 2.
  static const int8_t channel_of[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,
                                        0, 0, 0, 0, 0, 0, 1, 3, 2, 4, 5, 6, 7, 8, 17, 18};
  detail_row rows[32];
  for (int k = 0; k < 32; k++) {
    const int e = k + 1;
    const int32_t p = k < 9    ? octl_dc_status
                      : k < 22 ? octl_dc_system_temps
                      : k < 30 ? octl_dc_input_val1
                               : octl_dc_input_val2;
    bool on = true;
    // The element sets in these tests do not overlap, and none of them has a sensor channel, so at
    // most one test decides each row and their order does not matter.
    if (e == 3 || e == 4) on = control == 1;
    if (e == 12 || e == 13 || e == 21 || e == 22) on = control != 1;
    if (e == 2 || e == 11 || e == 15 || e == 17 || e == 19) on = aux;
    if (channel_of[k]) on = Db_getval(rfdc_sensor_channel, g, c, channel_of[k]) != 0;
    rows[k] = {p, e, on};
  }
  Detail_list(13, rows, 32, 2, false);
}

void Rooftop_cr_details() {
  const int32_t u = Node_unit(hvcr_ah_num);
  const bool type0 = Db_getval(hvcr_type, u) == 0;
  // Filled exactly when the type is 0: five head rows, eight discrete ones and four more. Other
  // types end at fifteen.
  detail_row rows[17];
  int n = 0;
  const int32_t head[] = {hvcr_nvospacetemp, hvcr_nvounitstatus_econ, hvcr_nvooutsidetemp,
                          hvcr_nvoco2, hvcr_nvotemp1};
  for (int32_t p : head) rows[n++] = {p, 0, true};
  // The eight rows share one parameter, so the comparison below must include the element to tell
  // them apart.
  for (int e = 1; e <= 8; e++) rows[n++] = {hvcr_nvodiscrete, e, true};
  if (type0) {
    const int32_t tail[] = {hvcr_nvotemp2, hvcr_nvotemp3, hvcr_nvopress1, hvcr_nvopress2};
    for (int32_t p : tail) rows[n++] = {p, 0, true};
  } else {
    rows[n++] = {hvcr_nvounitstatus_pri_heat, 0, true};
    rows[n++] = {hvcr_nvounitstatus_cool, 0, true};
  }
  Detail_list(15, rows, n, 2, false);
}

void Generic_details() {
  const int32_t node = Ctx(DK_OCTL);
  const device_desc_slot* d = Gn_desc(Gn_slot_of_node(node));
  const bool user = Db_getval(octl_gn_user_enable) != 0;
  int32_t count = 0;
  static int16_t shown[300];
  if (d) {
    for (int p = 0; p < d->param_count && p < DEV_PARMS && count < 300; p++)
      if ((user ? d->work_param_hist[p] : d->param_hist[p]) != 1) shown[count++] = p + 1;
    if (count == 300) Log_list_cut("generic device history points", 300);
  }
  Begin(16, count);
  int32_t first, end;
  Page_rows(count, &first, &end);
  for (int32_t k = first; k < end; k++)
    Put_row(k, 16, octl_generic_value, node, shown[k] / 256, shown[k] % 256, true, 3);
}

void Ct_details() {
  const int32_t u = Node_unit(hvac_ct_ah_num);
  detail_row rows[44];
  for (int k = 0; k < 44; k++) {
    int32_t p = hvac_ct_nvotemps;
    bool on = true;
    // Rows 0 to 22 are stages, each enabled by its own relay setting; stage numbers start at 1.
    if (k <= 22) {
      p = hvac_ct_nvostatus;
      on = Db_getval(hvac_ct_stage_rly, u, k + 1) != 0;
    } else if (k == 23) {
      p = hvac_ct_nvostatus;
      on = Db_getval(hvac_ct_gas_valve_enable, u) != 0;
    } else if (k == 24) {
      p = hvac_ct_nvostatus;
      on = Db_getval(hvac_ct_air_flow_control, u) == 1;
    } else if (k <= 38) {
      p = hvac_ct_nvochanvals;
      // Rows 25 to 28 check channels 1 to 4 and rows 29 to 38 check channels 10 to 19; channels 5
      // to 9 have no row.
      const int ch = k <= 28 ? k - 24 : k - 19;
      on = Db_getval(hvac_ct_chan_for_cfg_type, u, ch) != 0;
    }
    // The rows from 39 on keep the temperature parameter and stay enabled, since no branch above
    // applies to them.
    rows[k] = {p, k + 1, on};
  }
  Detail_list(12, rows, 44, 2, false);
}

void Odp_list() {
  const int32_t n = Db_getval(odp_num_of_allocated_odps);
  Begin(255, n);
  int32_t first, end;
  Page_rows(n, &first, &end);
  for (int32_t k = first; k < end; k++) {
    uint8_t a[3] = {};
    Db_geta(a, odp_param_args, k + 1);
    const int32_t p = Db_getval(odp_param_num, k + 1);
    // Here the parameter and all three indices come from the allocated entry itself, so the logged
    // point must match it completely.
    Put_row(k, 255, p, a[0], a[1], a[2], true, 3);
    // Must follow Put_row, which sets this cell to 0.
    Db_putval(k + 1, list_odp, k + 1);
  }
}

// Key 1 starts history and closes the box, key 2 only closes it; with other keys the box stays
// open and nothing changes.
int Answer_activate_history(int key) {
  if (key == '1') {
    Gl_putval(HIST_STATE_RUNNING, hist_state);
    edit_state.erase_messagebox = 1;
    Raise_refresh(4);
  } else if (key == '2') {
    edit_state.erase_messagebox = 1;
    Raise_refresh(4);
  }
  return 0;
}

bool First_entry() { return screen_state.previous_screen != edit_state.current_screen; }

void Prompt_state(bool autocfg) {
  int32_t* cells = screen_state.mmi_cells;
  // The cells are reset only on arrival from another screen. Later calls on the same screen keep
  // them, so a finished action can be recognised.
  if (First_entry()) {
    cells[0] = cells[1] = 0;
    if (autocfg) cells[2] = AUTOCFG_NOT_SELECTED;
    return;
  }
  if (cells[1] != 1) return;
  // The action ran: nothing on the screen may be edited again.
  for (int i = 0; i < edit_state.n_v; i++) {
    // Clears both flags of every field on the screen once cell 1 holds 1.
    edit_state.v_flds[i].E = 0;
    edit_state.v_flds[i].N = 0;
  }
}

void Message_line_of_entry() {
  // Applies only to refresh modes below 5; from 5 on, the message timeout is left alone.
  if (lcd_state.refresh_mode < 5) Set_msg_timeout(0);
}

}  // namespace

void Init_hist_config_list(int) {
  // Eight rows per page is the default for every list; builders that need another size set it
  // later, before their own Begin.
  Call_enter_func(ENF_Set_per_page_to_8);
  // The remainder drops the screen group, so the cases carry only the last four digits.
  switch (Shown() % 10000) {
    case 410: return Board_list(PT_RO, digi_current_value);
    case 411: return Board_list(PT_SI, anlg_current_value);
    case 412: return Board_list(PT_OI, digi_current_value);
    case 413: return Board_list(PT_VO, anlg_current_value);
    case 414: return Board_list(PT_ZMX, 0);
    case 416: return Board_list(PT_RT, 0);
    case 417: return Board_list(PT_EM, 0);
    case 418: return Board_list(PT_CM, 0);
    case 419: return Board_list(PT_HV, 0);
    case 422: return Board_list(PT_SV, 0);
    case 423: return Board_list(PT_DM, 0);
    case 433: return Board_list(PT_DC, 0);
    case 435: return Board_list(PT_CR, 0);
    case 438: return Board_list(PT_GN, 0);
    case 452: return Board_list(PT_CT, 0);
    case 415: return Odp_list();
    case 424: return Case_controller_details();
    case 425: return Dm_details();
    case 426: return Rooftop_details();
    case 427: return Meter_details();
    case 428: {
      Call_enter_func(ENF_Set_per_page_to_4);
      const detail_row rows[] = {{octl_bitz_comp_status, 0, true},
                                 {octl_bitz_loader_1, 0, true},
                                 {octl_bitz_loader_2, 0, true},
                                 {octl_bitz_oil_valve, 0, true}};
      return Detail_list(9, rows, 4, 2, false);
    }
    case 429: {
      screen_state.flds_per_page = 5;
      const detail_row rows[] = {{octl_halvo_output_pct_in, 0, true},
                                 {octl_halvo_output_hz_in, 0, true},
                                 {octl_halvo_drv_current_in, 0, true},
                                 {octl_halvo_run, 0, true},
                                 {octl_halvo_reset, 0, true}};
      return Detail_list(8, rows, 5, 2, false);
    }
    case 431: return Panel_channels();
    case 434: return Dc_details();
    case 437: return Rooftop_cr_details();
    case 440: return Generic_details();
    case 457: return Ct_details();
    default:
      // An unlisted screen gets an empty list: count 0, type 255 and a board-point count of 0 in
      // element 1.
      screen_state.lists.bdpt_list_len = 0;
      Begin(255, 0);
      Db_putval(0, list_mmi_bp, 1);
  }
}

void Init_hist_display_list(int) {
  Gl_putval(0, hist_disp_auto_view);
  screen_state.flds_per_page = 6;
  Db_putval(0, list_count);
  int t = -1;
  const int screen = Shown() % 10000;
  switch (screen) {
    case 436: t = 15; break;
    case 439: t = 16; break;
    case 453: t = 12; break;
    case 460: t = 1; break;
    case 461: t = 2; break;
    case 462: t = 0; break;
    case 463: t = 3; break;
    case 464: t = 4; break;
    case 465: t = 255; break;
    case 466: t = 5; break;
    case 467: t = 6; break;
    case 468: t = 9; break;
    case 469: t = 8; break;
    case 470: t = 7; break;
    case 471: t = 11; break;
    case 472: t = 10; break;
    case 473: t = 13; break;
    // The count is already 0 here, so an unlisted screen shows an empty list.
    default: Db_putval(255, list_nodetype, 1); return;
  }
  Db_putval(t, list_nodetype, 1);
  const bool panels = screen == 470;
  const int32_t logged = Db_getval(hist_num_of_ldps);
  int32_t seen = 0, n = 0;
  // Stops as soon as as many used rows have been seen as there are logged points, so free rows at
  // the end are not visited. Gaps between used rows are skipped and not counted.
  for (int r = 1; r <= DIM_LDP && seen < logged; r++) {
    if (!Hist_row_in_use(r)) continue;
    seen++;
    const int nt = Db_getval(hist_ldp_node_type, r);
    // The panel screen collects types 7 and 14 together, although list_nodetype holds only 7; the
    // row's own type is therefore stored in list_lkup below.
    if (panels ? nt != 7 && nt != 14 : nt != t) continue;
    uint8_t a[3] = {};
    Db_geta(a, hist_ldp_param_args, r);
    n++;
    Db_putval(Db_getval(hist_ldp_param_num, r), list_pnum, n);
    Db_putval(a[0], list_arg1, n);
    Db_putval(a[1], list_arg2, n);
    Db_putval(a[2], list_arg3, n);
    Db_putval(r, list_ldp, n);
    Db_putval(0, list_odp, n);
    if (panels) Db_putval(nt, list_lkup, n);
  }
  // The count is known only after the scan, so the paging call has to follow it.
  Db_putval(n, list_count);
  List_ends_on_page(n);
}

void Check_history_state(int) {
  // The question is asked only on arrival from the history menu, while history is not running,
  // with at least one point logged and at user level 0.
  if (Screen_number(screen_state.previous_screen) != SCR_09_0402) return;
  if (Db_getval(hist_state) == HIST_STATE_RUNNING || Db_getval(hist_num_of_ldps) == 0) return;
  if (User_level() != 0) return;
  Show_messagebox(-1, Answer_activate_history, Get_phrase(PH_ACTIVATE_HISTORY), "");
}

// The auto-configuration prompt also resets its rate choice on entry; the clear prompt has no such
// cell.
void Init_hist_autocfg_prompts(int) { Prompt_state(true); }
void Init_hist_clear_prompts(int) { Prompt_state(false); }

void Retrieve_history_samples(int) {
  Message_line_of_entry();
  // Installed before the first refresh so that later refreshes of the screen can call it.
  screen_state.refresh_callback = Hist_disp_check_start;
  Hist_disp_refresh();
}

void Retrieve_history_stats(int) {
  Message_line_of_entry();
  Hist_stats_request();
}
