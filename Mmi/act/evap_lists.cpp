/*
 * Turns the refrigeration setup into the row lists that the evaporator, case controller and
 * suction float screens page through. The builders walk from the rack's suction groups to their
 * circuits and on to the sections, clamping most counts before they loop so that a bad setting
 * cannot run past a limit. Evaporator and case controller rows go into the shared
 * screen_state.lists, while the suction float rows go into database list cells.
 * Prepare_evaporator_list has to run before Store_sensor_number, which takes the row chosen by the
 * operator and makes it the current context.
 */
#include "Mmi/act/evap_lists.h"

#include <cstring>
#include <utility>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/adj_lists.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/device_slot.h"

namespace {

// MAX_SECTIONS limits the sections taken from one circuit; MLC_ITEMS is the size of the sort
// buffer in Build_mlc_list, which stops gathering when it is full.
constexpr int MAX_SECTIONS = 15, MLC_ITEMS = 600;
constexpr uint16_t ICON_COND_FAN = 6224;

// Rows of one circuit in the evaporator list.
int Rows_of_circuit(int sg, int ct, int type) {
  // Type 1 has one row whatever the setup says; type 3 and unknown types have none.
  switch (type) {
    case 0: return Db_getval(rfct_num_of_sensors_per_circ, sg, ct);
    case 1: return 1;
    case 2: return Db_getval(rfzmx_num_of_mirexas_in_circ, sg, ct);
    case 3: return 0;
    case 4: return Db_getval(rfdm_num_of_dm_in_circ, sg, ct);
    case 5: return Db_getval(rfdc_num_of_dc_in_circ, sg, ct);
    case 6: return Db_getval(rfgn_num_of_gn_in_circ, sg, ct);
    default: return 0;
  }
}

int Clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

}  // namespace

void Prepare_evaporator_list(int) {
  // Rows start at 1 and evap_num is the next free index, so the list holds evap_num - 1 rows.
  screen_state.lists.evap_num = 1;
  const int rk = edit_state.cur_dim[DK_RK];
  const int groups = Clamp(Db_getval(refr_num_of_sctn_grps_per_rack, rk), 5);
  bool cut = false;
  for (int i = 1; i <= groups; i++) {
    const int s = Db_getval(refr_sctn_grp_index, rk, i);
    if (s < 1) continue;
    const int circuits = Clamp(Db_getval(rfct_num_of_circuits, s), DIM_CT);
    for (int c = 1; c <= circuits; c++) {
      const int t = Db_getval(rfct_type, s, c);
      const int m = Clamp(Rows_of_circuit(s, c, t), MAX_SECTIONS);
      for (int k = 1; k <= m; k++) {
        // The break leaves only the section loop; later circuits meet the same test and add
        // nothing, so evap_num stops at EVAP_LIST_MAX + 1.
        if (screen_state.lists.evap_num > EVAP_LIST_MAX) {
          cut = true;
          break;
        }
        // The one row of a type 1 circuit carries section 0, while the sections of other types
        // count from 1.
        screen_state.lists.evap_list[screen_state.lists.evap_num++] = {
            static_cast<uint8_t>(t), static_cast<uint8_t>(s), static_cast<uint8_t>(c),
            static_cast<uint8_t>(t == 1 ? 0 : k), 0};
      }
    }
  }
  if (cut) Log_list_cut("evaporator list", EVAP_LIST_MAX);
  // In a full list the end mark lands at index EVAP_LIST_MAX + 1, so the array needs two elements
  // more than EVAP_LIST_MAX.
  screen_state.lists.evap_list[screen_state.lists.evap_num].type = EVAP_END;
  screen_state.flds_per_page = 10;
  List_ends_on_page(screen_state.lists.evap_num - 1);
}

void Store_sensor_number(int) {
  // Rows 1 to evap_num - 1 are valid; for any other choice the context stays as it was.
  if (screen_state.lists.current_evaporator < 1 ||
      screen_state.lists.current_evaporator >= screen_state.lists.evap_num)
    return;
  const evap_row& r = screen_state.lists.evap_list[screen_state.lists.current_evaporator];
  edit_state.cur_dim[DK_SG] = r.group;
  edit_state.cur_dim[DK_CT] = r.circuit;
  edit_state.cur_dim[DK_CA] = r.section;
  // With termination type 2 the first field bound to the analog value is bound to the digital one
  // instead; bnum and pnum have to change together.
  if (Db_getval(rfct_defr_term_type, r.group, r.circuit) != 2) return;
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.bnum != rfct_anlg_defr_term) continue;
    f.bnum = rfct_digi_defr_term;
    f.pnum = digi_current_value;
    break;
  }
}

void Init_condenser_stat_screen(int) {
  const int32_t n = Screen_number(edit_state.current_screen);
  if (n == SCR_02_0703 || n == SCR_02_0704) return;
  if (Db_getval(rfcd_air_paired_fans, edit_state.cur_dim[DK_RK])) {
    for (int i = 0; i < Num_v_flds(); i++) {
      v_fld& f = edit_state.v_flds[i];
      if (f.phrase != ICON_COND_FAN || !f.N || f.token == TKN_ME) continue;
      // Two fans share one icon: odd numbers 1, 3, 5 become 1, 2, 3, and the even fields get
      // VIF_no_func as their condition.
      if (f.o % 2) f.o = static_cast<uint16_t>((f.o + 1) / 2);
      else f.vif = VIF_no_func;
    }
  }
  // Only the four screens in this number range need the circuit rows built below.
  if (n < SCR_01_0801 || n > SCR_01_0804) return;
  const int s = edit_state.cur_dim[DK_SG];
  const int circuits = Clamp(Db_getval(rfct_num_of_circuits, s), DIM_CT);
  for (int j = 1; j <= circuits; j++) {
    // Row j describes circuit j, so the row index doubles as the circuit number.
    evap_row& r = screen_state.lists.evap_list[j];
    r.type = static_cast<uint8_t>(Db_getval(rfct_type, s, j));
    r.group = static_cast<uint8_t>(s);
    r.circuit = static_cast<uint8_t>(j);
    r.section = r.type == 1 ? 0 : 1;
  }
  screen_state.lists.evap_list[circuits + 1].type = EVAP_END;
}

int Count_evap_list_rows() {
  int rows = 0;
  const int racks = Clamp(Db_getval(refr_num_of_racks), 5);
  int seen = 0;
  // Rack numbers may have gaps, so the loop runs until it has seen as many existing racks as are
  // configured: with racks 1 and 3 it passes over 2 and stops after 3.
  for (int rk = 1; rk <= 5 && seen < racks; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    seen++;
    const int groups = Clamp(Db_getval(refr_num_of_sctn_grps_per_rack, rk), 5);
    for (int i = 1; i <= groups; i++) {
      const int s = Db_getval(refr_sctn_grp_index, rk, i);
      if (s < 1) continue;
      const int circuits = Clamp(Db_getval(rfct_num_of_circuits, s), DIM_CT);
      for (int c = 1; c <= circuits; c++) {
        const int t = Db_getval(rfct_type, s, c);
        // Num_evap_sections is called with group and circuit counted from 0, hence the - 1. Types
        // above 6 count as one row here, although Rows_of_circuit gives them none.
        if (t == 6) rows += Num_evap_sections(s - 1, c - 1, nullptr);
        else if (t == 1 || t > 6) rows += 1;
        else rows += Rows_of_circuit(s, c, t);
      }
    }
  }
  return rows;
}

void Build_case_controller_list(int t) {
  static const struct {
    int32_t count, row;
  } by_type[7] = {{0, 0},
                  {0, 0},
                  {rfzmx_num_of_mirexas_in_circ, rfzmx_addr},
                  {0, 0},
                  {rfdm_num_of_dm_in_circ, rfdm_addr},
                  {rfdc_num_of_dc_in_circ, rfdc_addr},
                  {rfgn_num_of_gn_in_circ, rfgn_addr}};
  Call_enter_func(ENF_Set_per_page_to_8);
  // Emptied before the type is tested, so a type without a list shows no rows instead of those of
  // the last list.
  screen_state.lists.bdpt_list_len = 0;
  std::memcpy(screen_state.local_dim, edit_state.cur_dim, sizeof screen_state.local_dim);
  // A zero row parameter marks the types that have no case controllers: 0, 1 and 3.
  if (t < 0 || t > 6 || !by_type[t].row) return;
  bool cut = false;
  const int groups = Clamp(Db_getval(refr_num_of_sctn_grps_per_rack, edit_state.cur_dim[DK_RK]), 5);
  for (int n = 1; n <= groups; n++) {
    const int sg = Db_nth_sg_of_rack(edit_state.cur_dim, n);
    if (sg < 1) continue;
    const int circuits = Clamp(Db_getval(rfct_num_of_circuits, sg), DIM_CT);
    for (int c = 1; c <= circuits; c++) {
      if (Db_getval(rfct_type, sg, c) != t) continue;
      const int count = Clamp(Db_getval(by_type[t].count, sg, c), MAX_SECTIONS);
      for (int k = 1; k <= count; k++) {
        if (screen_state.lists.bdpt_list_len >= BDPT_LIST_MAX) {
          cut = true;
          break;
        }
        // Nothing in this loop advances bdpt_list_len, so the slot is marked before Add_adj_row is
        // called. For type 2 only the first section of a circuit gets 1; for the other types each
        // one does.
        screen_state.lists.bdpt_list[screen_state.lists.bdpt_list_len].node_type =
            t == 2 ? (k == 1) : 1;
        Add_adj_row(by_type[t].row, sg, c, k);
      }
    }
  }
  if (cut) Log_list_cut("case controller list", BDPT_LIST_MAX);
  List_ends_on_page(screen_state.lists.bdpt_list_len);
}

void Init_smart_case_list(int) { Build_case_controller_list(2); }
void Init_DEGM_case_list(int) { Build_case_controller_list(4); }
void Init_DCU_case_list(int) { Build_case_controller_list(5); }
void Init_Generic_case_list(int) { Build_case_controller_list(6); }

void Init_generic_list_for_evap(int) {
  Build_case_controller_list(6);
  const int multi =
      Db_getval(rfgn_is_multi_evap, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT]) ? 1 : 0;
  const int n = Db_getval(octl_generic_devlist_num);
  int i = 0;
  for (int d = 1; d <= n && i < 120; d++) {
    if (!(Db_getval(octl_generic_devlist_category, d, 1) & 1)) continue;
    if (!Db_getval(octl_generic_devlist_show, d)) continue;
    if ((Db_getval(octl_generic_devlist_category, d, 2) & 1) != multi) continue;
    i++;
    // Stores the device index from 0 at a row counted from 1: if devices 2 and 5 pass the three
    // tests, rows 1 and 2 hold 1 and 4.
    Gl_putval(d - 1, octl_generic_list_idx, i);
  }
  Gl_putval(i, octl_generic_list_num, 1);
  Gl_putval(0, octl_generic_list_type, 1);
}

bool Mlc_item_exists(const int32_t* items, int count, int circuit, int case_no) {
  for (int i = 0; i < count; i++)
    if (((items[i] >> 8) & 0xFF) == circuit && (items[i] & 0xFF) == case_no) return true;
  return false;
}

// Writes the group's summary row first, then the cases that have a figure, ordered by it, and last
// the remaining configured cases with figure 0.
void Build_mlc_list(int s) {
  int32_t figures = rfct_mlc_month_avg, summary = rfct_mlc_month_avg_all_ok;
  switch (Db_getval(rfct_mlc_time_length)) {
    case 1: figures = rfct_mlc_today_min, summary = rfct_mlc_today_min_all_ok; break;
    case 2: figures = rfct_mlc_week_avg, summary = rfct_mlc_week_avg_all_ok; break;
    default: break;
  }
  static int32_t items[MLC_ITEMS];
  int n = 0;
  for (int c = 1; c <= DIM_CT && n < MLC_ITEMS; c++)
    for (int k = 1; k <= MAX_SECTIONS && n < MLC_ITEMS; k++) {
      const int32_t v = Db_getval(figures, s, c, k);
      // Packs the figure above circuit and case so that one integer sort orders by figure first:
      // figure 5, circuit 2, case 3 gives 328195. The figure has to fit in 16 signed bits.
      if (v) items[n++] = v * 65536 + c * 256 + k;
    }
  RSORT(items, static_cast<uint32_t>(n), sizeof items[0], Compare_ints);
  // Turns the sorted order end for end; this also reverses circuits and cases with equal figures,
  // as they are part of the sorted value.
  for (int i = 0, j = n - 1; i < j; i++, j--) std::swap(items[i], items[j]);
  // Clears the figures of all 600 rows, so none from a longer earlier list stays behind the new
  // end.
  Db_putval(0, list_time, IDX_RANGE, 1, 600);
  int row = 0;
  auto put_row = [&](int type, int c, int k, int32_t figure) {
    if (row >= 600) return false;
    Db_putval(type, list_nodetype, row + 1);
    Db_putval(c, list_circ, row + 1);
    Db_putval(k, list_case, row + 1);
    Db_putval(figure, list_time, row + 1);
    row++;
    return true;
  };
  put_row(255, 0, 0, Db_getval(summary, s));
  static const int code_of_type[7] = {2, 255, 4, 10, 11, 13, 16};
  // A type outside the table gets 255, the same code as the summary row.
  auto code = [](int t) { return t >= 0 && t <= 6 ? code_of_type[t] : 255; };
  for (int i = 0; i < n; i++) {
    const int c = (items[i] >> 8) & 0xFF, k = items[i] & 0xFF;
    put_row(code(Db_getval(rfct_type, s, c)), c, k, items[i] >> 16);
  }
  bool cut = false;
  const int circuits = Clamp(Db_getval(rfct_num_of_circuits, s), DIM_CT);
  for (int c = 1; c <= circuits; c++) {
    const int t = Db_getval(rfct_type, s, c);
    int cases = 0;
    switch (t) {
      case 0: cases = 1; break;
      case 2: cases = Db_getval(rfzmx_type, s, c) == 2 ? 0 : Rows_of_circuit(s, c, t); break;
      case 4:
      case 5: cases = Rows_of_circuit(s, c, t); break;
      case 6: {
        cases = Num_evap_sections(s - 1, c - 1, nullptr);
        // A section count outside 1 to 4 is taken as one case, so the circuit still gets a row.
        if (cases < 1 || cases > 4) cases = 1;
        break;
      }
      default: break;
    }
    for (int k = 1; k <= Clamp(cases, MAX_SECTIONS); k++)
      if (!Mlc_item_exists(items, n, c, k) && !put_row(code(t), c, k, 0)) cut = true;
  }
  if (cut) Log_list_cut("suction float list", 600);
  // Written after the rows are in place; the count includes the summary row.
  Db_putval(row, list_count);
}

// The suction float screens: the float list of the context's group, 15 a
// page.
void Init_MLC_screen(int) {
  screen_state.flds_per_page = 15;
  Build_mlc_list(edit_state.cur_dim[DK_SG]);
}
