// Enter functions of the evaporator and pack overview grids, the generic
// devices' detail grids and the generic evaporator status page: the row
// list of the overview, the grid set-up and the parameter rows.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/page_bar.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/shared/gn_grid_pages.h"
#include "Mmi/shared/gn_sections.h"
#include "devices/node_reply.h"
#include "devices/rivo_view.h"

namespace {

constexpr int LIST_GRID = 1, NODE_GRID = 0;
constexpr int ATTR_EVEN = 0, ATTR_ODD = 1, ATTR_CURSOR = 18, ATTR_HEAD = 9;
constexpr int PAGE_FRAME_STYLE = 10, PAGE_CURRENT_STYLE = 4;  // the page tab's lines

// Gives the number of list rows for a circuit, chosen by its type. Only type 6 can set mult; an
// unknown type gives 0, which keeps the circuit out of the list.
int Rows_of(int sg, int ct, int* mult) {
  *mult = 0;
  switch (Db_getval(rfct_type, sg, ct)) {
    case 0: return Db_getval(rfct_num_of_sensors_per_circ, sg, ct);
    case 1: return 1;
    case 2: return Db_getval(rfzmx_num_of_mirexas_in_circ, sg, ct);
    case 4: return Db_getval(rfdm_num_of_dm_in_circ, sg, ct);
    case 5: return Db_getval(rfdc_num_of_dc_in_circ, sg, ct);
    case 6: return Num_evap_sections(sg - 1, ct - 1, mult);
    default: return 0;
  }
}

// The evaporator grid's list over every configured rack: one position per
// section, at most 376.
int Build_evap_grid_list() {
  int q = 0, ordinal = 0, seen = 0;
  const int racks = Db_getval(refr_num_of_racks);
  // Rack numbers may have gaps, so the loop ends on the count of racks found. With two racks
  // numbered 1 and 4, it skips 2 and 3 and stops after 4.
  for (int rk = 1; rk <= 5 && seen < racks; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    seen++;
    const int groups = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int i = 1; i <= groups && i <= 5; i++) {
      const int sg = Db_getval(refr_sctn_grp_index, rk, i);
      if (sg < 1 || sg > 5) continue;
      const int circuits = Db_getval(rfct_num_of_circuits, sg);
      for (int ct = 1; ct <= circuits && ct <= 40; ct++) {
        int mult = 0;
        const int rows = Rows_of(sg, ct, &mult);
        // Numbers circuits, not rows, and skips circuits without rows. A circuit with three
        // sections followed by one with a single section gives 1, 1, 1, 2.
        if (rows > 0) ordinal++;
        // The caps on group (5), circuit (40) and section (15) also keep these numbers within the
        // uint8_t fields.
        for (int e = 1; e <= rows && e <= 15 && q < EVAP_GRID_ROWS; e++)
          screen_state.lists.evap_grid[q++] = {static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                               static_cast<uint8_t>(e), static_cast<uint8_t>(mult),
                                               ordinal};
      }
    }
  }
  screen_state.lists.evap_grid_count = static_cast<uint16_t>(q);
  return q;
}

void List_grid(int total, std::initializer_list<std::pair<int, int>> columns) {
  grid_rec* g = &edit_state.mmi_grids[LIST_GRID];
  // Must run before Init_grid, which receives the new total: a changed total can only be noticed
  // while the old one is still stored. With an unchanged total and no reset request, the scroll
  // position is kept.
  if (g->reset || g->total != total) Reset_grid_scroll(g);
  Init_grid(g, 38, 15, 1, static_cast<int>(columns.size()), total, ATTR_EVEN, ATTR_ODD, ATTR_CURSOR,
            ATTR_HEAD, 1, 0, 1, nullptr);
  int c = 0;
  // The widths given by the callers fill the grid's 38 columns: 3+12+7+16 for evaporators and
  // 3+12+6+7+10 for packs.
  for (const auto& [w, h] : columns) Set_grid_column(g, c++, w, h);
  edit_state.view_rivo_rw = 0;
  screen_state.lists.group_selection = 0;
}

// The link's connection number is 0-based and the database index 1-based. Without a connection
// callback, index 1 is used.
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

// Users of levels 0..3 may see the settings view.
bool May_see_settings() { return Db_getval(syst_auth_level, This_uconn()) <= 3; }

int remembered_right = -1;  // the right of the last visit to the evaporator grid, -1 none
gn_read_cycle stat_reads;   // the status page's reads

// Shared set-up of the detail and configuration grids for the node found through map. The page is
// made valid and selected before the rows are counted and the grid and page bar are set up.
void Node_grid(int32_t map, int visible) {
  const int node = Gn_node_ctx(map);
  edit_state.cur_dim[DK_BPIDX] = node;
  const int pages = Num_node_grid_pages();
  // The page can be left over from a device with more pages: page 4 of a device that has 3 falls
  // back to page 0, and the group selection with it.
  if (Grid_page() >= pages) {
    Set_grid_page(0);
    screen_state.lists.group_selection = 0;
  }
  Select_grid_page(Grid_page());
  const int total = Count_grid_rows(map);
  grid_rec* g = &edit_state.mmi_grids[NODE_GRID];
  Init_grid(g, 38, visible, 1, 2, total, ATTR_EVEN, ATTR_ODD, ATTR_CURSOR, ATTR_HEAD, 1, 0, 0,
            nullptr);
  Set_grid_column(g, 0, 20, FPH_Description);
  Set_grid_column(g, 1, 18, FPH_Value);
  Setup_page_bar(pages, Grid_page(), Grid_page_tab_width(pages), PAGE_FRAME_STYLE, 0,
                 PAGE_CURRENT_STYLE, Grid_tab_style(), Grid_page_callback);
}

// Without the settings right the view is forced back to 0 and the grid gets two more rows, so 10
// becomes 12 and 16 becomes 18.
void Detail_grid(int32_t map, int rows, bool remember) {
  const bool right = May_see_settings();
  if (!right) edit_state.view_rivo_rw = 0;
  if (remember) {
    // A changed right changes the grid's height, so the old scroll position is dropped. The first
    // visit, still at -1, resets nothing.
    if (remembered_right >= 0 && remembered_right != (right ? 1 : 0))
      Reset_grid_scroll(&edit_state.mmi_grids[NODE_GRID]);
    remembered_right = right ? 1 : 0;
  }
  screen_state.auto_nav_up = 1;
  Node_grid(map, right ? rows : rows + 2);
}

// Selects view 1 without testing the right. The list's enable marks and first dimension are
// cleared before the device's files are listed, and the upload is offered once the grid is set up.
void Config_grid(int32_t map) {
  edit_state.view_rivo_rw = 1;
  Gl_putval(0, list_enable, IDX_ALL);
  Gl_putval(0, list_dim1);
  List_udf_files_for_device();
  Node_grid(map, 13);
  Offer_gn_upload(map);
}

}  // namespace

void Init_evap_list_grid(int) {
  // The builder also fills the shared evaporator list, so the grid's total and the stored entries
  // come from the same pass.
  List_grid(Build_evap_grid_list(),
            {{3, FPH_ID}, {12, FPH_Description}, {7, FPH_Value}, {16, FPH_Status}});
  if (edit_state.cur_dim[DK_SECT] < 1) edit_state.cur_dim[DK_SECT] = 1;
  update_rivo_now = 1;
}

void Init_pack_list_grid(int) {
  int packs = 0;
  // A group counts as a pack only when its node resolves to a description slot.
  for (int sg = 1; sg <= DIM_SG; sg++)
    if (Gn_slot_of_node(Db_checkbp(rfgn_pack, sg)) >= 0) packs++;
  List_grid(packs,
            {{3, FPH_ID}, {12, FPH_Description}, {6, FPH_P0}, {7, FPH_P0_Ref}, {10, FPH_Status}});
  update_rivo_now = 1;
}

void Init_evap_detail_grid(int) {
  const bool tall = Screen_number(edit_state.current_screen) == SCR_01_0283;
  Detail_grid(rfgn_addr, tall ? 16 : 10, true);
}
void Init_pack_detail_grid(int) { Detail_grid(rfgn_pack, 9, false); }
void Init_pack_config_grid(int) { Config_grid(rfgn_pack); }
void Init_evap_config_grid(int) { Config_grid(rfgn_addr); }

// The status page of the current evaporator's generic device: its case
// temperatures, set points, status values and main switch.
void Init_gn_stat_list(int) {
  const int32_t e = screen_state.lists.current_evaporator;
  int node = 0;
  if (e >= 0 && e <= EVAP_LIST_MAX) {
    const evap_row& r = screen_state.lists.evap_list[e];
    node = Db_checkbp(rfgn_addr, r.group, r.circuit, r.section);
  }
  // Entered without a chosen row: the context's device.
  if (!node) node = Gn_node_ctx(rfgn_addr);
  const int s = Gn_slot_of_node(node);
  edit_state.cur_dim[DK_OCTL] = node;
  edit_state.cur_dim[DK_DFILE] = s + 1;
  screen_state.flds_per_page = 14;
  Set_mmi_comm_flags('*', 1);
  // Without a slot there is no description to take parameters from. The list is emptied and the
  // function leaves before any read, with the file context at 0.
  if (s < 0) {
    Db_putval(0, octl_generic_num_param_list, 1);
    return;
  }
  const device_desc_slot& d = device_slots[s];
  const device_designations& g = d.designations;
  if (lcd_state.refresh_mode >= 4) {
    // Primary, secondary, status and main status: the secondary ones show
    // their value without a list.
    const uint16_t parms[] = {
        g.case_temp_parm[0],     g.case_temp_parm[1],     g.case_temp_parm[2],
        g.case_temp_parm[3],     g.case_setpoint_parm[0], g.case_setpoint_parm[1],
        g.case_setpoint_parm[2], g.case_setpoint_parm[3], g.status_nsb_parm,
        g.status_fan_parm,       g.status_ash_parm,       g.status_light_parm,
        g.status_door_parm,      d.main_switch_parm};
    int k = 0;
    for (int i = 0; i < 14; i++) {
      const int p = parms[i];
      // Advances even for an unassigned parameter, so each of the 14 entries keeps its fixed
      // position on the page.
      ++k;
      Db_putval(p, octl_generic_param_list, k);
      const bool secondary = i >= 4 && i < 8;
      // Parameter numbers start at 1 and the list lookup at 0, so parameter 9 is looked up as 8.
      // An unassigned number or a set point gives 0, which clears both drop-list entries below.
      const int l = p >= 1 && p <= DEV_PARMS && !secondary ? Gn_list_number(s, p - 1) : 0;
      Db_putval(l ? s + 1 : 0, octl_generic_drop_list_file, k);
      Db_putval(l, octl_generic_drop_list_idx, k);
    }
    Db_putval(k, octl_generic_num_param_list, 1);
  }
  if (stat_reads.Due()) {
    // The sensors the device has: W2 names the parameter holding the count,
    // W1 is the most it may have.
    const int w1 = Designation_word(g, 0), w2 = Designation_word(g, 1);
    // With W1 at 3, a reported count of 6 is cut to 3; a W1 of 0 sets no limit. A W2 of 0 means
    // one sensor. A reported count of 0 leaves only the status values and main switch to read.
    int sensors = w2 >= 1 && w2 <= DEV_PARMS ? static_cast<int>(Gn_value(node, w2)) : 1;
    if (w2 == 0) sensors = 1;
    if (sensors > w1 && w1 > 0) sensors = w1;
    const int first = sensors < 4 ? sensors : 4;
    // Room for the largest case: four temperatures, four set points and six status and switch
    // parameters make 14. Adding another parameter below needs a larger array.
    int params[14], n = 0;
    auto add = [&](int p) {
      if (p >= 1 && p <= DEV_PARMS) params[n++] = p;
    };
    for (int i = 0; i < first; i++) add(g.case_temp_parm[i]);
    for (int i = 0; i < first; i++) add(g.case_setpoint_parm[i]);
    for (int p : {g.status_nsb_parm, g.status_fan_parm, g.status_ash_parm, g.status_light_parm,
                  g.status_door_parm, d.main_switch_parm})
      add(p);
    Gn_read_params(params, n, node);
  }
  // Called on each pass that has a slot, whether or not a read was due.
  stat_reads.Finish();
}
