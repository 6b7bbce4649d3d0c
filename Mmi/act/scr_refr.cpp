// Actions of the refrigeration menus and status screens: the context
// setters of their entries and rows, the screens Enter opens for the rack,
// condenser and circuit shown, the fields a row rewrites, paging, and the
// fan and pump of the condenser's status pages.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

int32_t Row() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

// The description slot of the generic device at (SG, CT, case), 0 for none;
// *node receives its node: the board point the map holds, which indexes the
// node tables whether or not the node has an address yet.
int32_t Generic_slot(int32_t sg, int32_t ct, int32_t ca, int32_t* node) {
  bp_addr a;
  *node = Db_getbpaddr(&a, rfgn_addr, sg, ct, ca) == DB_AOK ? a.bpidx : 0;
  return *node ? Db_getval(octl_generic_file_idx, *node) : 0;
}

}  // namespace

// Arrival functions: the entry sets the context its screen shows.
// On the pack lists a rack is its own suction group, run by a pack node;
// the suction float page has nothing to show without the float.
void Set_rack(int) {
  int32_t* d = edit_state.cur_dim;
  d[DK_RK] = Db_nth_rack(d, Row() + Get_page_index() * 5);
  Db_putval(d[DK_RK], list_dim1);
  const int32_t s = Screen_number(edit_state.current_screen);
  if (s != SCR_09_0102 && s != SCR_01_0290) return;
  d[DK_SG] = d[DK_RK];
  bp_addr a;
  d[DK_OCTL] = Db_getbpaddr(&a, rfgn_pack, d[DK_SG]) == DB_AOK ? a.bpidx : 0;
  if (s == SCR_01_0290 && Db_getval(rfsg_ovex_use_suct_float, d[DK_SG]) == 0) Set_fld_enter(0);
}
void Set_suction_group(int) {
  edit_state.cur_dim[DK_SG] = Db_nth_sg_of_rack(edit_state.cur_dim, Row());
}
void Set_circuit_and_reset_case(int) {
  int32_t* d = edit_state.cur_dim;
  d[DK_CT] = Row();
  d[DK_CA] = 1;
  if (Db_getval(rfct_type, IDX_CTX, d) == 1) d[DK_SC] = Db_getval(rfct_subc_index, IDX_CTX, d);
  screen_state.lists.current_evaporator = Row();
  Raise_refresh(4);
}

// The main menu is the root of every path: the context starts over.
void Init_main_menu(int) { Reset_cur_dim(); }

namespace {

// The field's Enter screen and the screen to go on to become one screen.
void Enter_and_pending(int32_t number) {
  Set_fld_enter(number);
  if (edit_state.global_v_fld) screen_state.pending_screen_moi = edit_state.global_v_fld->enter;
}

}  // namespace

// The first line of the main and configuration menus: a unit without racks
// goes to the rack configuration first.
void Check_4_no_refrig(int) {
  if (Screen_number(edit_state.current_screen) == SCR_00_0001) Enter_and_pending(SCR_01_0001);
  if (Db_getval(refr_num_of_racks) == 0) Enter_and_pending(SCR_09_0101);
}
void Check_4_no_hvac(int) {
  if (Db_getval(hvac_num_of_ahu) == 0) Enter_and_pending(SCR_02_0002);
}
void Check_4_no_lighting(int) {
  if (Db_getval(lite_num_of_zones) == 0) Enter_and_pending(SCR_03_0301);
}

void Set_per_page_to_5(int) { screen_state.flds_per_page = 5; }
void Set_per_page_to_10(int) { screen_state.flds_per_page = 10; }
void Clear_page_offset(int) { screen_state.page_offset = 0; }

// The compressor picked on a row; on the compressor status page Enter leads
// on to the compressor module only when it proves the compressor.
void Set_compressor(int) {
  edit_state.cur_dim[DK_CP] = Row();
  Raise_refresh(4);
  if (Screen_number(edit_state.current_screen) == SCR_01_0103 && edit_state.global_v_fld &&
      Db_getval(rfcp_proof_type, IDX_CTX, edit_state.cur_dim) != 3)
    edit_state.global_v_fld->enter = 0;
}
// The fan of a row: on the air handler's condenser pages its condenser fan.
void Set_condenser_fan(int) {
  const int32_t s = Screen_number(edit_state.current_screen);
  edit_state.cur_dim[s == SCR_02_0703 || s == SCR_02_0704 ? DK_SCCF : DK_FN] = Row();
}
void Set_wcc_pump(int) {
  edit_state.cur_dim[DK_PP] = Row();
  Raise_refresh(4);
}

namespace {

// How many pages of screen NN-NNNN lead straight to the one being built: PgDn
// pushes each page of a chain, so the fan and pump pages count themselves
// on the stack, whichever page the chain started from, and a page shown again
// by PgUp counts the same.
int32_t Same_pages_before(int32_t number) {
  const int moi = Screen_moi(number);
  int32_t n = 0;
  for (int i = screen_state.scr_depth - 1; i >= 0 && screen_state.scr_stack[i].screen == moi; i--)
    n++;
  return n;
}

}  // namespace

// Enter functions of the evaporative condenser's fan and pump pages: the
// fan (pump) a page shows is its place among the fan (pump) pages.
void Init_evap_cond_fan_stat(int) {
  const int32_t fan = 1 + Same_pages_before(SCR_01_0314);
  edit_state.cur_dim[DK_FN] = fan;
  edit_state.cur_dim[DK_2] = fan;
}
void Init_evap_cond_water_pump_stat(int) {
  edit_state.cur_dim[DK_PP] = 1 + Same_pages_before(SCR_01_0315);
}

// The evaporator list's rows: the row chosen becomes the context, and Enter
// opens the status screen of its kind of controller.
void Set_evaporator_number(int) {
  const int32_t k = Get_page_index() * 10 + Row();
  screen_state.lists.current_evaporator = k;
  if (k < 1 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return;
  const evap_row& r = screen_state.lists.evap_list[k];
  edit_state.cur_dim[DK_SG] = r.group;
  edit_state.cur_dim[DK_CT] = r.circuit;
  if (r.type == 1)
    edit_state.cur_dim[DK_SC] = Db_getval(rfct_subc_index, IDX_CTX, edit_state.cur_dim);
  else edit_state.cur_dim[DK_CA] = r.section;
}

namespace {

// Enter opens the status screen of the controller of evaporator row k.
void Status_screen_of_row(int32_t k) {
  v_fld* f = edit_state.global_v_fld;
  if (!f || k < 0 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return;
  const evap_row& r = screen_state.lists.evap_list[k];
  edit_state.cur_dim[DK_SG] = r.group;
  edit_state.cur_dim[DK_CT] = r.circuit;
  edit_state.cur_dim[DK_CA] = r.section;
  int32_t screen = -1;
  switch (r.type) {
    case 0: screen = SCR_01_0209; break;
    case 1: screen = SCR_01_0215; break;
    case 2:
      screen = Db_getval(rfzmx_type, r.group, r.circuit) == 2 ? SCR_01_1100 : SCR_01_0202;
      break;
    case 3: screen = 0; break;
    case 4: screen = SCR_01_0210; break;
    case 5: screen = SCR_01_0228; break;
    case 6: {
      // A device with a description opens its detail screen.
      int32_t node;
      screen = Generic_slot(r.group, r.circuit, r.section, &node) ? SCR_01_1078 : 0;
      break;
    }
    default: return;
  }
  f->enter = static_cast<uint16_t>(screen ? Find_screen_moi(screen) : 0);
}

}  // namespace

void Change_status_screen(int) {
  if (screen_state.lists.current_evaporator >= 1)
    Status_screen_of_row(screen_state.lists.current_evaporator);
}

// The circuit status screen's entry to its first controller: row 0 holds
// the context's circuit, as a single chosen evaporator.
void Change_circuit_status_screen(int) {
  const int32_t g = edit_state.cur_dim[DK_SG], c = edit_state.cur_dim[DK_CT];
  screen_state.lists.evap_list[0] = {static_cast<uint8_t>(Db_getval(rfct_type, g, c)),
                                     static_cast<uint8_t>(g), static_cast<uint8_t>(c), 1, 0};
  screen_state.lists.current_evaporator = 0;
  Status_screen_of_row(0);
}

namespace {

int32_t* Dims() { return edit_state.cur_dim; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Rk(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_RK]); }
bool Is(int id) { return Condition_holds(id); }
int32_t Nth_group(int32_t n) { return Db_nth_sg_of_rack(edit_state.cur_dim, n); }

// The overview page of a rack's condenser: 0 when it has none, -1 for a
// style no page shows (Enter stays as drawn).
int32_t Overview_of_style(int32_t style, bool fan_style_page) {
  switch (style) {
    case 0: return 0;
    case 1: return Rk(rfcd_air_paired_fans) ? SCR_01_0801 : SCR_01_0803;
    case 2: return fan_style_page && Rk(rfcd_fan_style) == 1 ? SCR_01_0803 : SCR_01_0802;
    case 3: return fan_style_page ? -1 : SCR_01_0804;
    default: return -1;
  }
}

// Every field of the screen with one of two bnums gets another bnum and,
// when o is given, another o.
void Rebind_fields(int32_t from_a, int32_t from_b, int32_t to, int32_t o = -1) {
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.bnum != from_a && f.bnum != from_b) continue;
    f.bnum = static_cast<uint16_t>(to);
    if (o >= 0) f.o = static_cast<uint16_t>(o);
  }
}
// The output fields of the compressor lines (bnums past the compressor's).
void Rebind_outputs(int32_t to) {
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].bnum > 1800) edit_state.v_flds[i].bnum = static_cast<uint16_t>(to);
}

}  // namespace

void Set_rack_via_cell(int) {
  const int32_t o = Row();
  Dims()[DK_RK] = o >= 0 && o < MMI_CELLS ? screen_state.mmi_cells[o] : 0;
  Dims()[DK_SG] = Nth_group(1);
}
void Set_suction_and_screen(int) {
  Dims()[DK_SG] = Nth_group(Row());
  if (edit_state.global_v_fld)
    edit_state.global_v_fld->enter = static_cast<uint16_t>(screen_state.pending_screen_moi);
}
void Set_suction_and_overview(int) {
  Dims()[DK_SG] = Nth_group(Row());
  const int32_t s = Overview_of_style(Ctx(rfcd_cond_style), false);
  if (s >= 0) Set_fld_enter(s);
}
void Set_overview_if_1_suction(int) {
  if (Ctx(refr_num_of_sctn_grps_per_rack) != 1) return;
  Dims()[DK_SG] = Nth_group(1);
  const int32_t s = Overview_of_style(Ctx(rfcd_cond_style), true);
  if (s >= 0) Set_fld_enter(s);
}
// A rack of several suction groups asks for the group first (01-1001) and
// then opens the screen the field named.
void Set_suction_screen(int) {
  v_fld* f = edit_state.global_v_fld;
  if (Ctx(refr_num_of_sctn_grps_per_rack) > 1 && f) {
    const int pick = Screen_moi(SCR_01_1001);
    if (f->enter != pick) screen_state.pending_screen_moi = f->enter;
    f->enter = static_cast<uint16_t>(pick);
    Raise_refresh(4);
    return;
  }
  Dims()[DK_SG] = Nth_group(1);
}
void Check_have_evaps(int) {
  uint8_t sum = 0;
  const int32_t groups = Db_getval(refr_num_of_sctn_groups);
  for (int32_t n = 1; n <= groups; n++)
    sum = static_cast<uint8_t>(sum + Db_getval(rfct_num_of_circuits, Nth_group(n)));
  if (sum == 0) Set_fld_enter(0);
}
void Check_have_compressors(int) {
  if (Db_getval(rfcp_num_of_comp, Dims()[DK_SG]) == 0) Set_fld_enter(0);
}
void Check_have_heat_reclaim(int) {
  if (Rk(rfhr_cntl_enabl) == 0) Set_fld_enter(0);
}

// The circuit of a ten-line list: Enter opens the page of its kind of
// control; a list field of the page picks another circuit.
void Set_circuit(int) {
  int32_t* d = Dims();
  d[DK_CT] = Row() + (screen_state.page_num - 1) * 10;
  Set_stack_callback(Select_circuit_item);
  switch (Ctx(rfct_type)) {
    case 0: Set_fld_enter(SCR_01_1026); break;
    case 1: Set_fld_enter(SCR_01_1028); break;
    case 2: Set_fld_enter(Ctx(rfzmx_type) == 2 ? SCR_01_1019 : SCR_01_1040); break;
    case 4: Set_fld_enter(SCR_01_1080); break;
    case 5: Set_fld_enter(SCR_01_1090); break;
    case 6:
      if (Screen_number(edit_state.current_screen) == SCR_01_1201) {
        d[DK_CA] = 1;
        bp_addr a;
        d[DK_OCTL] = Db_getbpaddr(&a, rfgn_addr, IDX_CTX, d) == DB_AOK ? a.bpidx : 0;
        const int32_t slot = d[DK_OCTL] ? Db_getval(octl_generic_file_idx, d[DK_OCTL]) : 0;
        Set_fld_enter(slot ? SCR_01_1203 : 0);
        for (grid_rec& g : edit_state.mmi_grids) g.cur_row = g.top_row = 0;
        d[DK_DFILE] = slot;
      } else Set_fld_enter(SCR_01_1072);
      break;
    default: Set_fld_enter(0); break;
  }
}

void Set_condenser_status_screen(int) {
  const bool air = Is(VIF_Condenser_air_cooled);
  Set_fld_enter(Is(VIF_Condenser_water_cooled)   ? SCR_01_0317
                : air && Rk(rfcd_fan_style) == 2 ? SCR_01_0313
                : Is(VIF_Cond_multi_fan)         ? SCR_01_0301
                : Is(VIF_Condenser_evaporative)  ? SCR_01_0313
                : air                            ? SCR_01_0301
                                                 : 0);
}
void Set_condenser_settings_screen(int) {
  const bool evaporative = Is(VIF_Condenser_evaporative);
  if (Is(VIF_Ctrl_method_target)) Set_fld_enter(evaporative ? SCR_01_0320 : SCR_01_0303);
  else if (evaporative) Set_fld_enter(Is(VIF_Cond_multi_fan) ? SCR_01_0326 : SCR_01_0319);
  else Set_fld_enter(Rk(rfcd_fan_style) == 2 ? SCR_01_0319 : SCR_01_0304);
}
void Set_condenser_maint_screen(int) {
  Set_fld_enter(Is(VIF_Cond_multi_fan)           ? SCR_01_0312
                : Is(VIF_Condenser_evaporative)  ? SCR_01_0316
                : Is(VIF_Condenser_water_cooled) ? SCR_01_0329
                                                 : SCR_01_0312);
}

// The fan and pump lines of the evaporative condenser share their fields.
void Set_cond_fan(int) {
  Dims()[DK_FN] = Row();
  Rebind_fields(rfcd_evap_pump_outp, rfcd_evap_pump_outp, rfcd_fan_outp);
}
void Set_pump(int) {
  Dims()[DK_PP] = Row();
  Rebind_fields(rfcd_fan_outp, rfcd_fan_outp, rfcd_evap_pump_outp);
}
void Set_pump1_bd_pt(int) {
  Rebind_fields(rfcd_fan_outp, rfcd_evap_pump_outp, rfcd_evap_pump_outp, 1);
  Dims()[DK_PP] = 1;
}
void Set_pump2_bd_pt(int) {
  Rebind_fields(rfcd_fan_outp, rfcd_evap_pump_outp, rfcd_evap_pump_outp, 2);
  Dims()[DK_PP] = 2;
}
void Set_fan_bd_pt1(int) {
  Rebind_fields(rfcd_fan_outp, rfcd_evap_pump_outp, rfcd_fan_outp, 1);
  Dims()[DK_FN] = 1;
}
void Set_fan_bd_pt2(int) {
  Rebind_fields(rfcd_fan_outp, rfcd_evap_pump_outp, rfcd_fan_outp, 2);
  Dims()[DK_FN] = 2;
}
void Set_oil_pump(int) {
  Dims()[DK_CP] = 0;
  Rebind_outputs(rfcp_oil_pump);
}
void Set_oil_fan(int) {
  Dims()[DK_CP] = 0;
  Rebind_outputs(rfcp_oil_fan);
}
void Set_compressor_with_oil_can(int i) {
  Set_compressor(i);
  Rebind_outputs(rfcp_outp);
}
// The fixture names offered follow the fixture type of the circuit.
void Set_fixture_list(int) {
  static const uint16_t lists[] = {LIS_FREEZER_FIXTURE_NAMES, LIS_MULTI_DECK_NAME,
                                   LIS_SINGLE_DECK_NAME,      LIS_REACH_IN_NAME,
                                   LIS_SERVICE_FIXTURE_NAME,  LIS_MISCELLANEOUS_FIXTURE_NAME};
  const int32_t t = Ctx(rfct_fixture_type_num);
  if (edit_state.global_v_fld && t >= 0 && t < 6) edit_state.global_v_fld->phrase = lists[t];
}

namespace {

// The kind of controller of the chosen evaporator row, -1 for none.
int32_t Evap_row_type() {
  const int32_t k = screen_state.lists.current_evaporator;
  if (k < 0 || k >= screen_state.lists.evap_num || k > EVAP_LIST_MAX) return -1;
  return screen_state.lists.evap_list[k].type;
}

}  // namespace

// Put functions of the evaporator lists and condenser pages: Enter opens the
// page that fits the chosen evaporator or the rack's condenser.
void Change_evap_setting_screen(int) {
  switch (Evap_row_type()) {
    case 0: Set_fld_enter(SCR_01_0211); break;
    case 1: Set_fld_enter(SCR_01_0216); break;
    case 2: Set_fld_enter(SCR_01_0204); break;
    default: break;
  }
}
void Change_evap_serv_screen(int) {
  static const int32_t by_type[] = {SCR_01_0212, SCR_01_0220, SCR_01_0205,
                                    0,           SCR_01_0255, SCR_01_0235};
  const int32_t t = Evap_row_type();
  if (t >= 0 && t < 6) Set_fld_enter(by_type[t]);
}
void Change_condenser_status_screen(int i) { Set_condenser_status_screen(i); }
void Change_condenser_settings_screen(int) {
  const bool evaporative = Is(VIF_Condenser_evaporative);
  Set_fld_enter(Is(VIF_Condenser_water_cooled) ? SCR_01_0318
                : Is(VIF_Ctrl_method_target)   ? (evaporative ? SCR_01_0320 : SCR_01_0303)
                : evaporative                  ? SCR_01_0319
                                               : SCR_01_0304);
}
void Change_condenser_serv_screen(int) {
  Set_fld_enter(Is(VIF_Condenser_evaporative)    ? SCR_01_0321
                : Is(VIF_Condenser_air_cooled)   ? SCR_01_0308
                : Is(VIF_Condenser_water_cooled) ? SCR_01_0321
                                                 : 0);
}
void Go_to_pending_screen(int) {
  if (edit_state.global_v_fld)
    edit_state.global_v_fld->enter = static_cast<uint16_t>(screen_state.pending_screen_moi);
}

// A circuit line of a circuit list: the circuit becomes the one chosen
// evaporator (row 0) and Enter opens the status page of its controller.
void Change_evap_status_screen(int) {
  int32_t* d = Dims();
  const int32_t k = Get_page_index() * screen_state.flds_per_page + Row();
  const bool in_list = k >= 1 && k <= 600;
  d[DK_CT] = in_list ? Db_getval(list_circ, k) : 0;
  d[DK_CA] = in_list ? Db_getval(list_case, k) : 0;
  const int32_t sg = d[DK_SG], ct = d[DK_CT];
  const int32_t type = Db_getval(rfct_type, sg, ct);
  evap_row& row0 = screen_state.lists.evap_list[0];
  row0 = {static_cast<uint8_t>(type), static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
          static_cast<uint8_t>(d[DK_CA]), 0};
  screen_state.lists.current_evaporator = 0;
  if (ct == 0 || d[DK_CA] == 0) {
    Set_fld_enter(0);
    return;
  }
  switch (type) {
    case 0: Set_fld_enter(SCR_01_0209); return;
    case 2: Set_fld_enter(Db_getval(rfzmx_type, sg, ct) == 2 ? SCR_01_1100 : SCR_01_0202); return;
    case 4: Set_fld_enter(SCR_01_0210); return;
    case 5: Set_fld_enter(SCR_01_0228); return;
    case 6: break;
    default: Set_fld_enter(0); return;
  }
  int32_t node = 0;
  const int32_t slot = Generic_slot(sg, ct, 1, &node);
  if (!node || !slot) {
    Set_fld_enter(0);
    return;
  }
  d[DK_OCTL] = node;
  d[DK_DFILE] = slot;
  const bool sections = (Db_getval(octl_generic_category, slot, 2) & 1) != 0;
  if (Db_getval(syst_use_ovex_screens)) {
    if (sections) d[DK_CA] = 1;
    Set_fld_enter(sections ? SCR_01_0282 : SCR_01_0281);
    return;
  }
  if (sections) {
    d[DK_CA] = 1;
    row0.section = 1;
  }
  Set_fld_enter(Generic_slot(sg, ct, d[DK_CA], &node) ? SCR_01_1078 : 0);
}
