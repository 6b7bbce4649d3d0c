// The enter functions of the board-point and node list screens: owner-
// filtered point lists and node lists as tables, and the lists built by hand
// (lighting panels, shared photocells, alarm relays, miscellaneous points).
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

// Selects which number Arg() hands to the list builder together with the owner filter. ARG_NONE
// goes with filters that hold no %02d.
enum arg_kind : uint8_t { ARG_NONE, ARG_RACK, ARG_99, ARG_AH, ARG_EM };

// One row of settings for Run_owner_list. The filter holds owner codes separated by '|', and a
// %02d in it stands for the number that arg selects, so RK%02d with rack 3 means RK03.
struct owner_list {
  int per_page;
  point_type ptype;
  const char* filter;
  arg_kind arg;
  bool node_type;  // the point type also goes to list_nodetype
};

// Reads the screen context at the moment of the call, so the rack, air handler or meter must
// already be set in cur_dim when the screen's enter function runs.
int32_t Arg(arg_kind a) {
  switch (a) {
    case ARG_RACK: return edit_state.cur_dim[DK_RK];
    case ARG_99: return 99;
    case ARG_AH: return edit_state.cur_dim[DK_AH];
    case ARG_EM: return edit_state.cur_dim[DK_EM];
    default: return 0;
  }
}

// Shared body of the owner-filtered screens. The page size is stored before the list is built, so
// the new list never pages by the size of the screen before.
void Run_owner_list(const owner_list& l) {
  screen_state.flds_per_page = l.per_page;
  Build_bdpt_list(l.ptype, l.filter, Arg(l.arg), true);
  if (l.node_type) Gl_putval(Pt_row(l.ptype), list_nodetype, 2);
}

// Node lists: every allocated point of a type, 12 per page; PgDn ends on
// the page of the last point.
void Run_node_list(point_type ptype) {
  Call_enter_func(ENF_Set_per_page_to_12);
  uint8_t list[601] = {};
  Db_getbp(list, ptype, "");
  // list[0] is the count and the points start at list[1]. Copying from 0 up to and including the
  // count puts the count in row 1 and point i in row i + 1: three points fill rows 1 to 4, and an
  // empty list still writes its 0 over the old count.
  for (int i = 0; i <= list[0]; i++) Db_putval(list[i], list_mmi_bp, i + 1);
  screen_state.lists.bdpt_list_len = list[0];
  Gl_putval(Pt_row(ptype), list_nodetype, 2);
  List_ends_on_page(list[0]);
}

// Owner of row i of a compressor-module or drive list, in evap_list row i.
void Set_owner(int i, int group, int section) {
  // Rows count from 1 here, as in the point list, and rows beyond the table are dropped instead of
  // written past its end.
  if (i < 1 || i > EVAP_LIST_MAX) return;
  screen_state.lists.evap_list[i].group = static_cast<uint8_t>(group);
  // A negative section means the owner has none; the field then keeps its value, since a cast of
  // -1 would store 255.
  if (section >= 0) screen_state.lists.evap_list[i].section = static_cast<uint8_t>(section);
}

// Point of list row i, counted from 1. The shift by one skips the count in row 1 of list_mmi_bp.
int32_t Row_bp(int i) { return Db_getval(list_mmi_bp, i + 1); }

// Finds each listed module's owner by searching the map backwards: the map gives a point for group
// j and section k, and the match gives j and k for the point. It needs bdpt_list_len and
// list_mmi_bp of the current list, so it runs after Run_owner_list. Set_Bitzer_unit later reads
// group and section from the same evap_list rows.
void Annotate_compressors(int32_t map) {
  for (int i = 1; i <= screen_state.lists.bdpt_list_len; i++) {
    const int32_t p = Row_bp(i);
    for (int j = 1; j <= 5; j++)
      for (int k = 1; k <= 9; k++)
        if (Db_getval(map, j, k) == p) Set_owner(i, j, k);
  }
}

// The leak detectors' pairing rule, shown once per program run.
bool leak_notice_shown;

}  // namespace

// Set along with leak_notice_shown, but visible outside this source, which the flag in the unnamed
// namespace is not.
uint8_t yoko_msg;

void Init_refr_bdpt_OI(int) { Run_owner_list({8, PT_OI, "RK00|RK%02d", ARG_RACK, false}); }
// Passes a fixed 99 instead of the current rack, so the list does not change with the rack in the
// context.
void Init_refr_bdpt_OI_case_lights(int) {
  Run_owner_list({2, PT_OI, "RK00|RK%02d", ARG_99, false});
}
void Init_refr_bdpt_SI(int) { Run_owner_list({8, PT_SI, "RK00|RK%02d", ARG_RACK, false}); }
void Init_refr_bdpt_RO(int) { Run_owner_list({8, PT_RO, "RK00|RK%02d|AB", ARG_RACK, false}); }
void Init_refr_bdpt_VO(int) { Run_owner_list({8, PT_VO, "RK00|RK%02d", ARG_RACK, false}); }
void Init_refr_bdpt_CM_12(int) {
  Run_owner_list({12, PT_CM, "RK00|RK%02d", ARG_RACK, false});
  Annotate_compressors(rfcp_bitz);
}
void Init_refr_bdpt_CM_16(int) {
  Run_owner_list({16, PT_CM, "RK00|RK%02d", ARG_RACK, false});
  Annotate_compressors(rfcp_bitz);
}
// A drive may belong to a compressor or to a condenser, so both maps are searched for every row.
void Init_refr_bdpt_HV_12(int) {
  Run_owner_list({12, PT_HV, "RK00|RK%02d", ARG_RACK, false});
  for (int i = 1; i <= screen_state.lists.bdpt_list_len; i++) {
    const int32_t p = Row_bp(i);
    for (int j = 1; j <= DIM_SG; j++) {
      for (int k = 1; k <= 9; k++)
        if (Db_getval(rfcp_halvo_comp, j, k) == p) Set_owner(i, j, k);
      // Condenser drives are stored as group 45 + j without a section: the condenser of j = 2
      // becomes group 47.
      if (Db_getval(rfcd_halvo_cond, j) == p) Set_owner(i, 45 + j, -1);
    }
  }
}
// Air handler drives are marked in the same way with 50 + j, so air handler 3 is stored as group
// 53.
void Init_hvac_bdpt_HV_12(int) {
  Run_owner_list({12, PT_HV, "AH00|AH%02d", ARG_AH, false});
  for (int i = 1; i <= screen_state.lists.bdpt_list_len; i++)
    for (int j = 1; j <= DIM_AH; j++)
      if (Db_getval(hvfn_inv_halvo, j) == Row_bp(i)) Set_owner(i, 50 + j, -1);
}
void Init_hvac_bdpt_OI(int) { Run_owner_list({8, PT_OI, "AH00|AH%02d", ARG_AH, false}); }
void Init_hvac_bdpt_RO(int) { Run_owner_list({8, PT_RO, "AH00|AH%02d|AB", ARG_AH, false}); }
void Init_hvac_bdpt_SI(int) { Run_owner_list({8, PT_SI, "AH00|AH%02d", ARG_AH, false}); }
void Init_hvac_bdpt_VO(int) { Run_owner_list({8, PT_VO, "AH00|AH%02d", ARG_AH, false}); }
// With a page size of 0 the page term in offset + page * flds_per_page vanishes, and a field's row
// is its item offset alone.
void Init_dem_bdpt_OI(int) { Run_owner_list({0, PT_OI, "EM", ARG_NONE, false}); }
void Init_emon_bdpt_SI(int) { Run_owner_list({0, PT_SI, "EM00|EM%02d", ARG_EM, false}); }
void Init_lite_bdpt_OI(int) { Run_owner_list({8, PT_OI, "LZ", ARG_NONE, false}); }
void Init_lite_bdpt_RO(int) { Run_owner_list({8, PT_RO, "LZ|AB", ARG_NONE, false}); }
void Init_lite_bdpt_VO(int) { Run_owner_list({8, PT_VO, "LZ", ARG_NONE, false}); }
void Init_ovr_bdpt_OI(int) { Run_owner_list({16, PT_OI, "OV", ARG_NONE, false}); }
void Init_leak_bdpt_OI(int) { Run_owner_list({16, PT_OI, "LK", ARG_NONE, false}); }
void Init_leak_bdpt_RO(int) { Run_owner_list({16, PT_RO, "LK", ARG_NONE, false}); }
void Init_bdpt_OI(int) { Run_owner_list({12, PT_OI, "", ARG_NONE, true}); }
void Init_bdpt_RO(int) { Run_owner_list({12, PT_RO, "", ARG_NONE, true}); }
void Init_bdpt_SI(int) { Run_owner_list({12, PT_SI, "", ARG_NONE, true}); }
void Init_bdpt_VO(int) { Run_owner_list({12, PT_VO, "", ARG_NONE, true}); }

void Init_leak_bdpt_SI(int) {
  Run_owner_list({8, PT_SI, "LK", ARG_NONE, false});
  // The flag is set only once a detector with a yoko zone is found. Until then each visit searches
  // again, so a zone configured later still brings up the notice.
  if (leak_notice_shown) return;
  const int n = Db_getval(glob_leak_number_of_detectors);
  for (int d = 1; d <= n; d++) {
    if (!Db_getval(glob_leak_yoko_zone, d)) continue;
    leak_notice_shown = true;
    yoko_msg = 1;
    Show_messagebox(-1, Close_box_on_digit, Get_phrase(MPH_HGM_sensor_pairs_must_be_loc_ETC), "");
    break;
  }
}

void Init_bdpt_16(int) { Run_node_list(PT_ZMX); }
void Init_bdpt_RTC(int) { Run_node_list(PT_RT); }
void Init_bdpt_EM(int) { Run_node_list(PT_EM); }
void Init_bdpt_CM(int) { Run_node_list(PT_CM); }
void Init_bdpt_GN(int) { Run_node_list(PT_GN); }
void Init_bdpt_HV(int) { Run_node_list(PT_HV); }
void Init_bdpt_DM(int) { Run_node_list(PT_DM); }
void Init_bdpt_DC(int) { Run_node_list(PT_DC); }

void Init_lite_bdpt_SI(int) {
  Call_enter_func(ENF_Set_per_page_to_8);
  uint8_t zone[601] = {}, shared[601] = {};
  Db_getbp(zone, PT_SI, "LZ");
  Db_getbp(shared, PT_SI, "SF");
  const int n = zone[0];
  const int m = shared[0] > 11 ? 11 : shared[0];  // at most 8 photocells are shared
  for (int i = 0; i <= n; i++) Db_putval(zone[i], list_mmi_bp, i + 1);
  int rows = n;
  // Shared inputs follow directly after the zone's own. With 5 zone inputs the first shared one is
  // row 6 of the list, stored at index 7.
  for (int k = 1; k <= m && rows < 599; k++) Db_putval(shared[k], list_mmi_bp, ++rows + 1);
  // Replaces the count copied from zone[0], which left out the shared inputs: 5 and 2 give 7.
  Db_putval(rows, list_mmi_bp, 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(rows);
  List_ends_on_page(rows);
  Restore_bdpt_list_cursor();
}

// Builds one list from two node types, lighting panels first. Set_LP_unit reads it back:
// list_nodetype 7 makes list_arg1 a DK_LP number, any other type a DK_CH number, so the three
// lists must stay aligned row by row.
void Init_bdpt_LP(int) {
  screen_state.flds_per_page = Screen_number(edit_state.current_screen) == SCR_08_0225 ? 12 : 10;
  uint8_t lp[601] = {}, ch[601] = {};
  Db_getbp(lp, PT_LP, "");
  Db_getbp(ch, PT_CH, "");
  const int a = lp[0];
  const int b = ch[0] > 7 ? 7 : ch[0];  // at most 5 panel controllers exist
  int rows = 0;
  for (int i = 1; i <= a; i++) {
    rows++;
    Db_putval(lp[i], list_mmi_bp, rows + 1);
    Db_putval(rows, list_arg1, rows + 1);
    Db_putval(7, list_nodetype, rows + 1);
  }
  bool matched = false;
  for (int i = 1; i <= b; i++) {
    rows++;
    Db_putval(ch[i], list_mmi_bp, rows + 1);
    Db_putval(14, list_nodetype, rows + 1);
    // 6 remains when no lite_ch_addr entry holds this node. It lies outside the 1 to 5 accepted
    // below, so such a node never becomes the current channel panel.
    int panel = 6;
    for (int r = 1; r <= DIM_CH; r++)
      if (Db_getval(lite_ch_addr, r) == ch[i]) {
        panel = r;
        break;
      }
    Db_putval(panel, list_arg1, rows + 1);
    // Only the first node with a known panel sets the context; later ones are listed without
    // changing it.
    if (panel <= 5 && !matched) {
      matched = true;
      edit_state.cur_dim[DK_CH] = panel;
    }
  }
  Db_putval(rows, list_mmi_bp, 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(rows);
  List_ends_on_page(rows);
}

namespace {

// Copies all ten entries in order, whatever they hold, so row i always stands for entry i of the
// map.
void Fixed_ten(int32_t map) {
  for (int i = 1; i <= 10; i++) {
    const int32_t bp = Db_getval(map, i);
    Db_putval(bp, list_mmi_bp, i + 1);
    Db_putval(bp, list_bpindex, i + 1);
  }
  Db_putval(10, list_mmi_bp, 1);
  Db_putval(10, list_count);
  screen_state.lists.bdpt_list_len = 10;
}

}  // namespace

void Init_alrm_bdpt_RO(int) { Fixed_ten(glob_alarm_relay); }
void Init_alrm_bdpt_OI(int) { Fixed_ten(glob_oab_enable_oi); }

// Fills the list from the screen's own number: 110203 splits into 11 and 203, which selects the
// sensor inputs. Screens outside group 11 leave the lists untouched.
void Init_misc_points(int) {
  const int32_t number = Screen_number(edit_state.current_screen);
  if (number / 10000 != 11) return;
  const int nnnn = number % 10000;
  struct {
    int32_t map, count;
  } src{0, 0};
  int per = 8, single = 0;
  switch (nnnn) {
    case 102:
    case 202:
    case 311: src = {mis_ro, mis_ro_count}; break;
    case 103:
    case 203:
    case 313: src = {mis_si, mis_si_count}; break;
    case 104:
    case 204:
    case 312: src = {mis_oi, mis_oi_count}; break;
    case 105:
    case 205: src = {mis_vo, mis_vo_count}; break;
    // Lists just the point in the context. A nonzero single makes the loop run once and takes the
    // place of the row number, so no count parameter is needed.
    case 107: src = {mis_ro, 0}, single = edit_state.cur_dim[DK_MISRO], per = 0; break;
    case 108: src = {mis_vo, 0}, single = edit_state.cur_dim[DK_MISVO], per = 0; break;
    // The board-point lists page by 8 like the others: left to the page
    // size of the screen before, their rows would not match the lines.
    case 210: screen_state.flds_per_page = per, Build_bdpt_list(PT_RO, "MS|AB", 0, true); return;
    case 211: screen_state.flds_per_page = per, Build_bdpt_list(PT_SI, "MS", 0, true); return;
    case 212: screen_state.flds_per_page = per, Build_bdpt_list(PT_OI, "MS", 0, true); return;
    case 213: screen_state.flds_per_page = per, Build_bdpt_list(PT_VO, "MS", 0, true); return;
    default: return;
  }
  // The same maps serve screens of two layouts: 103 shows sensor inputs 8 to a page, 203 and 313
  // show them 10 to a page.
  if ((nnnn >= 202 && nnnn <= 205) || (nnnn >= 311 && nnnn <= 313)) per = 10;
  screen_state.flds_per_page = per;
  int e = single ? 1 : Db_getval(src.count);
  // Row 1 holds the count, so 599 points end at index 600, the last row List_row reads.
  if (e > 599) e = 599;
  for (int i = 1; i <= e; i++) {
    const int n = single ? single : i;
    const int32_t bp = Db_getval(src.map, n);
    Db_putval(bp, list_mmi_bp, i + 1);
    Db_putval(bp, list_bpindex, i + 1);
    // Stores the point's number, not its row; on the single-point screens the two differ.
    Db_putval(n, list_arg1, i + 1);
  }
  Db_putval(e, list_arg1, 1);
  Db_putval(e, list_mmi_bp, 1);
  Db_putval(e, list_count);
  // Held at 255 because the cast to a byte would turn 256 into 0. list_count keeps the full
  // number.
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(e > 255 ? 255 : e);
  List_ends_on_page(e);
}

// The points of an invalid I/O setup, found anew: the sensor inputs and the
// on/off inputs, 14 rows a page.
void Init_invalid_points(int) {
  screen_state.flds_per_page = 14;
  // Called for its effect, not its answer: the check fills the two lists whose counts are read
  // next, so it has to come first.
  Condition_holds(VIF_check_invalid_io_setup);
  const int32_t n = Db_getval(list_mmi_bp, 1) + Db_getval(list_bpindex, 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(n > 255 ? 255 : n);
  Db_putval(n, list_count);
  List_ends_on_page(n);
}

void Prepare_AH_list(int) {
  screen_state.page_offset = 0;
  screen_state.flds_per_page = 10;
  // Drops the next page once this one reaches the last unit. With 20 air handlers page 2 is the
  // last (20 >= 20); with 21 it leads on to page 3.
  if (screen_state.page_num * 10 >= Db_getval(hvac_num_of_ahu)) edit_state.scr_hdr.next_page = 0;
}
