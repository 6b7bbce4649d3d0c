// The adjustment rows, the evaporator and case-controller lists, the
// board-point and node lists, the flash file list and the exit functions,
// each from a small configuration written straight into the database.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/parm_def.h"
#include "Mmi/act/adj_lists.h"
#include "Mmi/act/evap_lists.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"
#include "history/hist.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/test_dir.h"

void Init_hvac_RO_adj(int);
void Init_refr_cond_RO_adj(int);
void Init_refr_subcool_SI_adj(int);
void Init_refr_SI_adj(int);
void Init_bdpt_LP(int);
void Init_alrm_bdpt_RO(int);
void Init_bdpt_RO(int);
void Init_bdpt_SI(int);
void Init_bdpt_16(int);
void Init_energy_config(int);
void Init_hist_config_list(int);
void Init_hist_display_list(int);
void Init_bdpt_LP(int);
void Init_generic_alarm_config(int);
void Init_dump_valve_schedules(int);
void Init_bdpt_CT(int);
void Init_bdpt_CR(int);
void Init_misc_points(int);
void Adjust_hist_start_secs(int);
void Popup_ether_Cfg_leave_warn(int);
void Ombra200_select_exit(int);
void Init_ombra200_select_node(int);
void Set_Ombra200_rscn_chan_select(int);
void Get_rscn_Ombra200_chan_select(int);
void Get_ombra200_ip_addr(int);
void Snmp_select_exit(int);
// The addresses found configured on entry to the screen, one byte each, 0xFF for an unused place.
// The rescan test fills it by hand, as it calls the exit function without the entry function.
extern uint8_t cfg_snmps[120];
// Set to 1 by Snmp_select_exit when the configured set has changed. It is a global outside the
// database, so the test clears it before each call and once more at the end.
extern uint8_t send_rescan_msg;
void Handle_if_rack_deleted(int);

namespace {

class ActLists : public MmiTest {
 protected:
  // Puts the board-point tables of all point types back to their defaults, so that no point counts
  // as allocated until a test assigns one. The loop relies on these tables having consecutive
  // parameter numbers.
  void SetUp() override {
    MmiTest::SetUp();
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
    // Needed although the member has an initializer: one test calls SetUp again between its cases
    // and must start from point 1 each time.
    next_bp = 1;
  }
  int next_bp = 1;
  // A configured point of the map's type in element (a, b, c).
  int Assign(int32_t map, int a, int b = 1, int c = 1) {
    // A point is recorded in two places: the map element names the board point, and the table of
    // the map's point type gets an entry for that board point. The first point assigned is number
    // 1 with table value 101, the second number 2 with 102.
    const parm_def* pd = Db_parm_def(map);
    const int bp = next_bp++;
    Db_raw_put(map, bp, a, b, c);
    // Pt_row turns the point type into an offset from the first table, the same consecutive layout
    // SetUp walks.
    Db_raw_put(dbsy_digi_oi_bdpt_num + Pt_row(pd->ptype), 100 + bp, bp);
    return bp;
  }
  // Makes rk the last rack and the current one, with its suction groups in slots counted from 1:
  // Rack(1, {2}) puts group 2 in slot 1 of rack 1. A shorter list leaves old slots behind but
  // lowers the count that covers them.
  static void Rack(int rk, std::vector<int> groups) {
    Db_raw_put(refr_num_of_racks, rk);
    Db_raw_put(refr_rack_exists, 1, rk);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, static_cast<int>(groups.size()), rk);
    for (size_t i = 0; i < groups.size(); i++)
      Db_raw_put(refr_sctn_grp_index, groups[i], rk, static_cast<int>(i) + 1);
    edit_state.cur_dim[DK_RK] = rk;
  }
  // Describes circuit ct of suction group sg. The type indexes count_of directly, so it must be 0
  // to 6.
  static void Circuit(int sg, int ct, int type, int rows) {
    // The circuit count is raised but not lowered, so describing an earlier circuit again does not
    // cut off later ones.
    if (Db_getval(rfct_num_of_circuits, sg) < ct) Db_raw_put(rfct_num_of_circuits, ct, sg);
    Db_raw_put(rfct_type, type, sg, ct);
    // The parameter that holds the number of rows for each circuit type. A 0 marks a type without
    // one (1 and 3), for which the rows argument is ignored.
    static const int32_t count_of[7] = {rfct_num_of_sensors_per_circ, 0,
                                        rfzmx_num_of_mirexas_in_circ, 0,
                                        rfdm_num_of_dm_in_circ,       rfdc_num_of_dc_in_circ,
                                        rfgn_num_of_gn_in_circ};
    if (count_of[type]) Db_raw_put(count_of[type], rows, sg, ct);
  }
  // The explicit rows of one map parameter: its second indices in order.
  static std::vector<int> Rows_of(int32_t pnum) {
    // Rows of other parameters are skipped, so a test can check one kind of point in a list that
    // mixes several.
    std::vector<int> v;
    for (int i = 0; i < screen_state.lists.bdpt_list_len; i++)
      if (screen_state.lists.bdpt_list[i].pnum == static_cast<uint32_t>(pnum))
        v.push_back(screen_state.lists.bdpt_list[i].idx2);
    return v;
  }
  // Makes the screen current without running its entry function; the test calls that itself once
  // the page state is set.
  static void Show(int32_t number) {
    edit_state.current_screen = Get_screen_rec(Find_screen_moi(number));
  }
};

// The stored value is a code, not a number of fans: 1 stands for six, 2 for eight and 3 for three.
// All eight outputs are assigned, so the code alone limits the rows.
TEST_F(ActLists, CondenserFansOfAnAirHandlerFollowTheCountCode) {
  struct Case {
    int code, rows;
  } cases[] = {{1, 6}, {2, 8}, {3, 3}, {0, 0}};
  for (const Case& c : cases) {
    // Starts each case from a fresh fixture, so the eight points are assigned again from number 1.
    SetUp();
    edit_state.cur_dim[DK_AH] = 1;
    for (int i = 1; i <= 8; i++) Assign(hvac_cond_out, 1, i);
    Db_raw_put(hvac_num_cond_fans, c.code, 1);
    Init_hvac_RO_adj(0);
    EXPECT_EQ(Rows_of(hvac_cond_out).size(), static_cast<size_t>(c.rows)) << c.code;
    EXPECT_EQ(screen_state.flds_per_page, 10);
  }
}

// Six cooling stages are configured and assigned, yet control method 3 lists four. Of the four
// auxiliary stages configured, type 1 lists 1 to 4, type 2 lists the gas valve alone, and type 3
// lists the gas valve and then stages 2 to 4, the valve standing in for the first stage.
TEST_F(ActLists, CoolingStagesAndAuxHeatOfAnAirHandler) {
  edit_state.cur_dim[DK_AH] = 1;
  for (int i = 1; i <= 6; i++) {
    Assign(hvcl_cool_stages_outp, 1, i);
    Assign(hvht_aux_heat_stages, 1, i);
  }
  Assign(hvht_gas_valve, 1);
  Db_raw_put(hvac_cntl_mthd, 3, 1);
  Db_raw_put(hvcl_num_of_cool_stages, 6, 1);
  Db_raw_put(hvht_num_of_aux_heat_stages, 4, 1);
  struct Case {
    int aux;
    bool gas;
    std::vector<int> stages;
  } cases[] = {{1, false, {1, 2, 3, 4}}, {2, true, {}}, {3, true, {2, 3, 4}}, {0, false, {}}};
  for (const Case& c : cases) {
    Db_raw_put(hvht_aux_type, c.aux, 1);
    Init_hvac_RO_adj(0);
    EXPECT_EQ(Rows_of(hvcl_cool_stages_outp), (std::vector<int>{1, 2, 3, 4}));  // method 3
    EXPECT_EQ(Rows_of(hvht_gas_valve).size(), c.gas ? 1u : 0u) << c.aux;
    EXPECT_EQ(Rows_of(hvht_aux_heat_stages), c.stages) << c.aux;
  }
}

// Seven fans in pairs give 7 / 2 = 3 rows. Eight outputs are assigned, so the limit comes from the
// fan count and not from missing points.
TEST_F(ActLists, PairedAirCooledFansListHalfRoundedDown) {
  Rack(1, {1});
  for (int i = 1; i <= 8; i++) Assign(rfcd_fan_outp, 1, i);
  Db_raw_put(rfcd_cond_style, 1, 1);
  Db_raw_put(rfcd_num_of_fans, 7, 1);
  Db_raw_put(rfcd_air_paired_fans, 1, 1);
  Init_refr_cond_RO_adj(0);
  EXPECT_EQ(Rows_of(rfcd_fan_outp), (std::vector<int>{1, 2, 3}));
  // Style 0 (no condenser) lists nothing.
  Db_raw_put(rfcd_cond_style, 0, 1);
  // The second call must also drop the three rows of the first, as both build into the same table.
  Init_refr_cond_RO_adj(0);
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 0);
}

// Both circuits name subcooler 2, so its single temperature point appears twice: rows follow
// circuits and are not merged by point.
TEST_F(ActLists, ASharedSubcoolerIsListedForEachCircuit) {
  Rack(1, {1});
  Circuit(1, 1, 0, 1);
  Circuit(1, 2, 0, 1);
  Db_raw_put(rfct_subc_index, 2, 1, 1);
  Db_raw_put(rfct_subc_index, 2, 1, 2);
  Assign(rfsc_temp, 2, 1, 1);
  Init_refr_subcool_SI_adj(0);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, 2);
  EXPECT_EQ(screen_state.lists.bdpt_list[0].pnum, static_cast<uint32_t>(rfsc_temp));
  // The index kept is that of the subcooler, 2, not that of the group or circuit that led to it.
  EXPECT_EQ(screen_state.lists.bdpt_list[1].idx1, 2);
}

// Of 300 rows added the first 255 stay. A further call returns 255 and leaves the last row alone,
// which the distinctive index 9 shows.
TEST_F(ActLists, TheTableHolds255Rows) {
  screen_state.lists.bdpt_list_len = 0;
  for (int i = 0; i < 300; i++) Add_adj_row(rfct_case_temp, 1, 1, i % 15 + 1);
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 255);
  EXPECT_EQ(Add_adj_row(rfct_case_temp, 9, 9, 9), 255);
  EXPECT_NE(screen_state.lists.bdpt_list[254].idx1, 9);
}

// The circuit has three sensors, but a sensor without a board point gives no row. Once the second
// is assigned, the single row keeps sensor number 2 rather than its position in the list.
TEST_F(ActLists, UnassignedPointsGiveNoRows) {
  Rack(1, {1});
  Circuit(1, 1, 0, 3);
  Init_refr_SI_adj(0);
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 0);
  Assign(rfct_case_temp, 1, 1, 2);
  Init_refr_SI_adj(0);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, 1);
  EXPECT_EQ(screen_state.lists.bdpt_list[0].idx3, 2);
}

// Evaporator rows are numbered from 1 and closed by an EVAP_END row that evap_num includes, so an
// empty rack has evap_num 1.
TEST_F(ActLists, EvaporatorRowsOfARack) {
  Rack(1, {});
  screen_state.page_num = 1;
  // Any value but 0 would do: the function clears next_page when no page follows, and the test has
  // to see that happen.
  edit_state.scr_hdr.next_page = 9;
  Prepare_evaporator_list(0);
  EXPECT_EQ(screen_state.lists.evap_num, 1);
  EXPECT_EQ(screen_state.lists.evap_list[1].type, EVAP_END);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  Rack(1, {2});
  Circuit(2, 1, 0, 2);
  Circuit(2, 2, 3, 4);  // an electronic controller: no rows
  Circuit(2, 3, 1, 0);  // a subcooler circuit: one row, section 0
  Prepare_evaporator_list(0);
  // Two rows of circuit 1, none of circuit 2, one of circuit 3 and the end row make 4.
  ASSERT_EQ(screen_state.lists.evap_num, 4);
  EXPECT_EQ(screen_state.lists.evap_list[1].section, 1);
  EXPECT_EQ(screen_state.lists.evap_list[2].section, 2);
  EXPECT_EQ(screen_state.lists.evap_list[3].circuit, 3);
  EXPECT_EQ(screen_state.lists.evap_list[3].section, 0);
  EXPECT_EQ(screen_state.lists.evap_list[4].type, EVAP_END);
}

// Ten rows a page: with 13 rows the first page leads on, the second ends.
TEST_F(ActLists, EvaporatorListPagesTenRows) {
  Rack(1, {1});
  Circuit(1, 1, 0, 8);
  Circuit(1, 2, 0, 5);
  for (int page : {1, 2}) {
    screen_state.page_num = page;
    // Cleared on each pass so that the second page is worked out from page_num and not from what
    // the first call left.
    screen_state.page_offset = 0;
    edit_state.scr_hdr.next_page = 9;
    Prepare_evaporator_list(0);
    // 8 + 5 = 13 rows and the end row. The total covers the whole list whichever page is shown.
    EXPECT_EQ(screen_state.lists.evap_num, 14);
    EXPECT_EQ(screen_state.flds_per_page, 10);
    EXPECT_EQ(edit_state.scr_hdr.next_page, page == 1 ? 9 : 0) << page;
  }
}

// Five groups of 40 circuits with 15 sections are 3000 rows, and the end row makes 3001. As rows
// start at 1, the end row sits at index 3001, so the table needs 3002 places.
TEST_F(ActLists, AFullRackFitsTheEvaporatorTable) {
  Rack(1, {1, 2, 3, 4, 5});
  for (int sg = 1; sg <= 5; sg++)
    for (int ct = 1; ct <= 40; ct++) Circuit(sg, ct, 0, 15);
  Prepare_evaporator_list(0);
  EXPECT_EQ(screen_state.lists.evap_num, 3001);
  EXPECT_EQ(screen_state.lists.evap_list[3000].section, 15);
  EXPECT_EQ(screen_state.lists.evap_list[3001].type, EVAP_END);
}

// A generic device's rows: none without a description or when hidden; a
// multi-section device counts the sections its section-count parameter holds
// (0 or no such parameter: one); any other the circuit's device count.
TEST_F(ActLists, GenericDeviceSectionsComeFromItsDescription) {
  // Each case gives the description slot, the two category values, the number of the section-count
  // parameter and its value, then the sections expected and whether the device counts as
  // multi-section.
  struct {
    int slot, cat1, cat2, parm, value, expect, multi;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0},    // no description
      {2, 2, 1, 7, 3, 0, 0},    // hidden category
      {2, 0, 0, 7, 3, 5, 0},    // one section each: the circuit's count
      {2, 0, 1, 7, 3, 3, 1},    // three sections
      {2, 0, 1, 7, 0, 1, 1},    // the count reads 0
      {2, 0, 1, 0, 3, 1, 1},    // the description names no count
      {2, 0, 1, 301, 3, 1, 1},  // a parameter beyond the device's
  };
  // The device belongs to group 1, circuit 2, which Num_evap_sections takes as (0, 1) because it
  // counts both from 0.
  const int node = Assign(rfgn_addr, 1, 2, 1);
  Db_raw_put(rfgn_num_of_gn_in_circ, 5, 1, 2);
  for (const auto& k : cases) {
    // The slot is stored counting from 1: value 2 selects device_slots[1], and 0 means no
    // description.
    Db_raw_put(octl_generic_file_idx, k.slot, node);
    Db_raw_put(octl_generic_category, k.cat1, 2, 1);
    Db_raw_put(octl_generic_category, k.cat2, 2, 2);
    const uint16_t w = static_cast<uint16_t>(k.parm);
    // The number of the section-count parameter is two bytes at offset 2 of the shared
    // designations, copied in the machine's own byte order.
    std::memcpy(device_slots[1].designations.shared + 2, &w, 2);
    // Parameters 0 and 301 have no element to hold a value, so for those cases nothing is written.
    if (k.parm >= 1 && k.parm <= DEV_PARMS) Db_raw_put(octl_generic_value, k.value, node, k.parm);
    // Starts at a value the function does not give, so the check proves it is set even when no
    // sections are returned.
    int multi = -1;
    EXPECT_EQ(Num_evap_sections(0, 1, &multi), k.expect)
        << k.slot << " " << k.cat2 << " " << k.parm;
    EXPECT_EQ(multi, k.multi) << k.parm;
  }
  // The slots lie outside the database, so this test puts back the one it changed.
  device_slots[1] = {};
  // The last argument may be null when the caller does not need the multi-section answer.
  EXPECT_EQ(Num_evap_sections(0, 0, nullptr), 0);  // circuit 1 has no device
}

// In this list node_type carries a flag and not a device type: 1 on the first row of a circuit, 0
// on the rest. Circuits of three and two controllers give 1 0 0 1 0.
TEST_F(ActLists, CaseControllerListFlagsTheFirstOfEachCircuit) {
  Rack(1, {1});
  Circuit(1, 1, 2, 3);
  Circuit(1, 2, 2, 2);
  Build_case_controller_list(2);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, 5);
  const int first[] = {1, 0, 0, 1, 0};
  for (int i = 0; i < 5; i++) EXPECT_EQ(screen_state.lists.bdpt_list[i].node_type, first[i]) << i;
}

// The group's own row comes first with the all-ok time 7, whatever its size. Then come the cases
// with a time, 90 before 30, and last those at 0 in circuit and case order.
TEST_F(ActLists, SuctionFloatListLargestFirstThenTheCasesWithoutFigures) {
  Db_raw_put(rfct_mlc_time_length, 1);
  Db_raw_put(rfct_num_of_circuits, 2, 1);
  Db_raw_put(rfct_type, 0, 1, 1);
  Db_raw_put(rfct_type, 4, 1, 2);
  Db_raw_put(rfdm_num_of_dm_in_circ, 3, 1, 2);
  Db_raw_put(rfct_mlc_today_min, 30, 1, 2, 1);
  Db_raw_put(rfct_mlc_today_min, 90, 1, 2, 3);
  Db_raw_put(rfct_mlc_today_min_all_ok, 7, 1);
  Build_mlc_list(1);
  // Type 255 marks the group's row. The cases of circuit 1 (type 0) show as 2 and those of circuit
  // 2 (type 4) as 11. Circuit 1 is given no sensor count here and still has one row.
  struct Row {
    int type, circ, cas, time;
  } want[] = {{255, 0, 0, 7}, {11, 2, 3, 90}, {11, 2, 1, 30}, {2, 1, 1, 0}, {11, 2, 2, 0}};
  ASSERT_EQ(Db_getval(list_count), 5);
  for (int r = 0; r < 5; r++) {
    EXPECT_EQ(Db_getval(list_nodetype, r + 1), want[r].type) << r;
    EXPECT_EQ(Db_getval(list_circ, r + 1), want[r].circ) << r;
    EXPECT_EQ(Db_getval(list_case, r + 1), want[r].cas) << r;
    EXPECT_EQ(Db_getval(list_time, r + 1), want[r].time) << r;
  }
}

// Panel 3 names board point 2, so the second row gets panel 3; no panel names board point 1, which
// gets 6 instead. Rows start at element 2 of the list_ parameters.
TEST_F(ActLists, PanelControllerWithoutAPanelGetsNumberSix) {
  Db_raw_put(dbsy_octl_ch_bdpt_num, 7, 1);
  Db_raw_put(dbsy_octl_ch_bdpt_num, 8, 2);
  Db_raw_put(lite_ch_addr, 2, 3);
  Init_bdpt_LP(0);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, 2);
  EXPECT_EQ(Db_getval(list_arg1, 2), 6);
  EXPECT_EQ(Db_getval(list_arg1, 3), 3);
  EXPECT_EQ(Db_getval(list_nodetype, 2), 14);
  EXPECT_EQ(edit_state.cur_dim[DK_CH], 3);
}

// The network-wide relay and sensor lists: every allocated point of the
// type whatever owns it, twelve a page; the last page clears PgDn.
TEST_F(ActLists, RelayAndSensorListsHoldEveryPointOfTheirType) {
  // Fourteen relays take two pages of twelve, the second holding two; the two sensors fit on one.
  // No point is given an owner, as allocation alone must list it.
  for (int i = 1; i <= 14; i++) Db_raw_put(dbsy_digi_ro_bdpt_num, 100 + i, i);
  for (int i = 1; i <= 2; i++) Db_raw_put(dbsy_anlg_si_bdpt_num, 300 + i, i);
  struct Case {
    int32_t screen;
    void (*enter)(int);
    int page, rows;
    bool pgdn;
  } cases[] = {
      {80207, Init_bdpt_RO, 1, 14, true},
      {80207, Init_bdpt_RO, 2, 14, false},
      {80208, Init_bdpt_SI, 1, 2, false},
  };
  for (const Case& c : cases) {
    const screen_rec* rec = Get_screen_rec(Find_screen_moi(c.screen));
    ASSERT_NE(rec, nullptr) << c.screen;
    // Ties the direct call below to the screen: its record must name the same entry function, or
    // the test would check a function the screen does not run.
    EXPECT_EQ(rec->enter_fn, c.enter == Init_bdpt_RO ? ENF_Init_bdpt_RO : ENF_Init_bdpt_SI);
    Show(c.screen);
    screen_state.page_num = c.page;
    screen_state.page_offset = 0;
    // The screen leads to itself as its next page. The entry function can clear that link, which
    // takes PgDn away on the last page.
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Find_screen_moi(c.screen));
    c.enter(0);
    EXPECT_EQ(screen_state.flds_per_page, 12) << c.screen;
    EXPECT_EQ(screen_state.lists.bdpt_list_len, c.rows) << c.screen;
    // Element 1 of list_mmi_bp holds the number of rows, so the rows themselves begin at element
    // 2.
    EXPECT_EQ(Db_getval(list_mmi_bp, 1), c.rows) << c.screen;
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.pgdn) << c.screen << " page " << c.page;
  }
}

// A list whose rows end on the page shown leaves no PgDn to an empty page:
// the case controllers' points (twelve a page; eight a page to log), the
// meters (sixteen a page on their status menu), a rack's sensor adjustments,
// a node's fixed detail rows to log (four and five, a page each), and lists
// with no rows: logged points to display, lighting panels, the alarms of a
// device without its description, the points of the HVAC unit controllers
// and of the Carrier units; a rack's dump-valve schedules (two a page; none
// shown while the valve is not on schedule, written here as a negative count).
TEST_F(ActLists, AListEndingOnItsPageHasNoPageAfter) {
  // The three numbers are the case controllers, meters and dump-valve schedules configured; pgdn
  // tells whether a next page must remain. Pairs such as 12 and 13 controllers at twelve a page
  // test the exact edge.
  struct Case {
    int32_t screen;
    void (*enter)(int);
    int cases, meters, scheds;
    bool pgdn;
  } cases[] = {
      {110404, Init_bdpt_16, 12, 0, 0, false},
      {110404, Init_bdpt_16, 13, 0, 0, true},
      {120505, Init_energy_config, 0, 16, 0, false},
      {120505, Init_energy_config, 0, 17, 0, true},
      {10902, Init_refr_SI_adj, 0, 0, 0, false},
      {90414, Init_hist_config_list, 8, 0, 0, false},
      {90414, Init_hist_config_list, 9, 0, 0, true},
      {90428, Init_hist_config_list, 0, 0, 0, false},
      {90429, Init_hist_config_list, 0, 0, 0, false},
      {90473, Init_hist_display_list, 0, 0, 0, false},
      {90421, Init_bdpt_LP, 0, 0, 0, false},
      {41008, Init_generic_alarm_config, 0, 0, 0, false},
      {80228, Init_bdpt_CT, 0, 0, 0, false},
      {80233, Init_bdpt_CR, 0, 0, 0, false},
      {10305, Init_dump_valve_schedules, 0, 0, 2, false},
      {10305, Init_dump_valve_schedules, 0, 0, 3, true},
      {10305, Init_dump_valve_schedules, 0, 0, -4, false},
  };
  for (const Case& c : cases) {
    // All 255 entries are freed first, because a later case may have fewer controllers than the
    // one before it, as 0 after 13.
    for (int i = 1; i <= 255; i++) Db_putdefault(dbsy_octl_zmx_bdpt_num, IDX_BPINDEX, i);
    for (int i = 1; i <= c.cases; i++) Db_raw_put(dbsy_octl_zmx_bdpt_num, 100 + i, i);
    Db_raw_put(emon_num_of_meters, c.meters);
    Rack(1, {1});
    Db_raw_put(rfcd_evap_dump_vlv_sched_enabl, c.scheds > 0, 1);
    // The count is stored even while schedules are off: -4 writes four schedules with the enable
    // at 0, so an empty list there comes from the enable alone.
    Db_raw_put(rfcd_evap_dump_vlv_num_scheds, c.scheds < 0 ? -c.scheds : c.scheds, 1);
    Show(c.screen);
    screen_state.page_num = 1;
    screen_state.page_offset = 0;
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Find_screen_moi(c.screen));
    c.enter(0);
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.pgdn)
        << c.screen << " with " << c.cases + c.meters + c.scheds;
  }
}

// One relay is configured, yet all ten rows are listed. Element 1 holds the count, so alarm relay
// 3 is in element 4 with its board point 5.
TEST_F(ActLists, AlarmRelaysAlwaysTenRows) {
  Db_raw_put(glob_alarm_relay, 5, 3);
  Init_alrm_bdpt_RO(0);
  EXPECT_EQ(Db_getval(list_count), 10);
  EXPECT_EQ(Db_getval(list_mmi_bp, 1), 10);
  EXPECT_EQ(Db_getval(list_mmi_bp, 4), 5);
  EXPECT_EQ(Db_getval(list_bpindex, 4), 5);
}

// Nine relays are configured, but the detail screen lists just the current one: relay 5 on board
// point 4. A flds_per_page of 0 means the screen is not paged.
TEST_F(ActLists, MiscRelayDetailShowsOneRowAndNeverPages) {
  Db_raw_put(mis_ro_count, 9);
  Db_raw_put(mis_ro, 4, 5);
  edit_state.cur_dim[DK_MISRO] = 5;
  Show(110107);
  Init_misc_points(0);
  EXPECT_EQ(Db_getval(list_count), 1);
  EXPECT_EQ(Db_getval(list_mmi_bp, 2), 4);
  EXPECT_EQ(Db_getval(list_arg1, 2), 5);
  EXPECT_EQ(screen_state.flds_per_page, 0);
}

// With 30 samples on the graph the start moves on by 18 samples. At rate 3 a sample is 60 seconds,
// so it goes from 108000 to 108000 + 1080 = 109080.
TEST_F(ActLists, HistoryStartMovesByTheSamplesLeft) {
  Db_raw_put(hist_disp_display_rate, 3);
  Db_raw_put(hist_disp_graph_num_of_samples, 30);
  Db_putval(108000, hist_disp_start_time);  // on the grid of every rate
  Show(100502);
  v_fld f{};
  edit_state.global_v_fld = &f;
  edit_state.key_pressed = KEY_ESC;
  Adjust_hist_start_secs(0);
  // The field is a local of this test, so the shared pointer must not outlive it.
  edit_state.global_v_fld = nullptr;
  EXPECT_EQ(Db_getval(hist_disp_start_time), 108000 + 18 * Hist_rate_secs(3));
  EXPECT_EQ(18 * Hist_rate_secs(3), 1080);
}

// The first call finds nothing changed and must queue no dialog. Changing the DNS setting alone is
// enough for the second to queue the warning.
TEST_F(ActLists, NetworkLeaveWarningOnlyWhenASettingDiffers) {
  Show(80506);
  Popup_ether_Cfg_leave_warn(0);
  EXPECT_EQ(screen_state.queued_dialog.screen, nullptr);
  Db_putval(1, ethe_using_dns);
  Popup_ether_Cfg_leave_warn(0);
  EXPECT_EQ(Screen_number(screen_state.queued_dialog.screen), 990204);
  // The queue is global state, so the dialog is taken out again for the tests that follow.
  screen_state.queued_dialog = queued_dialog_rec{};
}

// Rows 1, 2, 4, 5 and 6 are marked and there are four places, so the fifth marked row is dropped.
// Place 4 starts with an old gateway that must be overwritten by row 5.
TEST_F(ActLists, FiveGatewaysChosenStoreFour) {
  // A gateway chosen before that is no longer marked loses its place.
  const uint8_t stale[6] = {9, 9, 9, 9, 9, 9};
  Db_putval(0x0A0000FF, rscn_ip_gw_addr, 4);
  Db_puta(stale, rscn_ip_neuron_id, 4);
  Db_putval(6, list_count);
  for (int row = 1; row <= 6; row++) {
    Db_putval(row == 3 ? 0 : 1, list_arg2, row);
    Db_putval(row - 1, list_arg1, row);                        // the gateway list's entry, from 0
    Db_putval(0x0A000100 + row, rscn_ip_gw_ndb_ip_addr, row);  // 10.0.1.row
    // The last byte carries the row number, so the checks can tell that an address and its neuron
    // id were taken from the same row.
    const uint8_t id[6] = {0x80, 1, 2, 3, 4, static_cast<uint8_t>(row)};
    Db_puta(id, rscn_ip_gw_list_neuron_id, row);
  }
  Ombra200_select_exit(0);
  const int want[] = {1, 2, 4, 5};
  for (int k = 1; k <= 4; k++) {
    EXPECT_EQ(Db_getval(rscn_ip_gw_addr, k), 0x0A000100 + want[k - 1]) << k;
    uint8_t id[6] = {};
    Db_geta(id, rscn_ip_neuron_id, k);
    EXPECT_EQ(id[0], 0x80) << k;
    EXPECT_EQ(id[5], want[k - 1]) << k;
  }
}

// With no rows at all the exit function still has to empty the four places, both address and
// neuron id; otherwise a gateway given up would stay in use.
TEST_F(ActLists, NoGatewayMarkedClearsAllFour) {
  const uint8_t stale[6] = {9, 9, 9, 9, 9, 9};
  for (int k = 1; k <= 4; k++) {
    Db_putval(0x0A000001 + k, rscn_ip_gw_addr, k);
    Db_puta(stale, rscn_ip_neuron_id, k);
  }
  Db_putval(0, list_count);
  Ombra200_select_exit(0);
  for (int k = 1; k <= 4; k++) {
    EXPECT_EQ(Db_getval(rscn_ip_gw_addr, k), 0) << k;
    // Starts with a byte that is not 0, so six zeros afterwards must have been read from the
    // database.
    uint8_t id[6] = {1};
    Db_geta(id, rscn_ip_neuron_id, k);
    EXPECT_EQ(std::count(id, id + 6, 0), 6) << k;
  }
}

// The rescan is asked for only when the set of configured controllers
// differs from the one found on entry, over all 120 entries.
TEST_F(ActLists, SnmpRescanOnlyWhenTheConfiguredSetChanged) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> configured;  // entry, address
    std::vector<int> on_entry;
    bool rescan;
  };
  // The sets are compared by address, whatever the entry or order: 17 and 40 match 40 and 17. The
  // swapped case has two addresses on both sides, so comparing counts would miss it. Entry 120
  // checks that the search reaches the end.
  const Case cases[] = {
      {"nothing either way", {}, {}, false},
      {"same set, other entries", {{3, 17}, {119, 40}}, {40, 17}, false},
      {"one added beyond entry 10", {{3, 17}, {120, 41}}, {17}, true},
      {"one removed", {{3, 17}}, {17, 41}, true},
      {"one swapped", {{3, 17}, {90, 42}}, {17, 41}, true},
  };
  EXPECT_EQ(Dim_bound(smgt_cfged_node_addr, 0), 120);
  Db_putdefault(smgt_cfged_node_addr, IDX_ALL);
  EXPECT_EQ(Db_getval(smgt_cfged_node_addr, 120), 0xFF);  // free until configured
  for (const Case& c : cases) {
    // Frees the whole table, so no address of the case before is still configured.
    for (int i = 1; i <= 120; i++) Db_putval(0xFF, smgt_cfged_node_addr, i);
    for (auto [i, a] : c.configured) Db_putval(a, smgt_cfged_node_addr, i);
    std::memset(cfg_snmps, 0xFF, sizeof cfg_snmps);
    for (size_t i = 0; i < c.on_entry.size(); i++)
      cfg_snmps[i] = static_cast<uint8_t>(c.on_entry[i]);
    send_rescan_msg = 0;
    Snmp_select_exit(0);
    EXPECT_EQ(send_rescan_msg, c.rescan ? 1 : 0) << c.what;
  }
  send_rescan_msg = 0;
}

// No groups are written for rack 2, so it counts as deleted. Its label goes, and the current rack
// becomes 0 so that nothing still refers to it.
TEST_F(ActLists, ARackLeftWithoutGroupsLosesItsLabel) {
  Db_puts("Rack A", refr_racks_id, 2);
  edit_state.cur_dim[DK_RK] = 2;
  Handle_if_rack_deleted(0);
  char t[24];
  Db_gets(t, refr_racks_id, 2);
  EXPECT_STREQ(t, "");
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 0);
}

class FlashFiles : public MmiTest {
 protected:
  std::string dir;
  // The directory is stored with a trailing slash, so a file name can be put straight after it.
  void SetUp() override {
    MmiTest::SetUp();
    dir = Make_test_dir("flashlist");
    std::snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir,
                  "%s/", dir.c_str());
  }
  void TearDown() override {
    Remove_test_dir(dir);
    tagged_text_state.device_file_dir[0] = 0;
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a listing looks for it.
  void File(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
  // Reads as many names as the stored count says, since names of an earlier listing may remain
  // beyond it.
  static std::vector<std::string> Listed() {
    std::vector<std::string> v;
    for (int k = 1; k <= Db_getval(octl_dir_result_num, 1); k++) {
      char t[24];
      Db_gets(t, octl_dir_result, k, 1);
      v.push_back(t);
    }
    return v;
  }
};

// b.edf comes before C.cfx, which byte order would reverse. A name of 20 characters with its
// extension is listed and one of 21 is not; x.gdf and page.htm are left out by their extensions.
TEST_F(FlashFiles, MasksOrderWithoutCaseAndNameLength) {
  for (const char* n : {"C.cfx", "b.edf", "A.txt", "x.gdf", "page.htm", "logo.lgo", "tx01_002.upd",
                        "device.lst", "abcdefghijklmnop.txt", "abcdefghijklmnopq.txt"})
    File(n);
  List_flash_files(0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.txt", "abcdefghijklmnop.txt", "b.edf", "C.cfx",
                                                "device.lst", "logo.lgo", "tx01_002.upd"}));
}

TEST_F(FlashFiles, NamesThatCouldAddressElsewhereAreNotListed) {
  for (const char* n : {"a\\b.txt", "..x.txt", "bad\x01.txt", "tab\t.txt", "ok.txt"}) File(n);
  List_flash_files(0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ok.txt"}));
}

// Of 250 files 200 are listed, in sorted order. The test does not say which 200, so it does not
// depend on the order the directory gives them in.
TEST_F(FlashFiles, At200NamesTheListIsCut) {
  for (int i = 0; i < 250; i++) {
    char n[24];
    std::snprintf(n, sizeof n, "f%03d.txt", i);
    File(n);
  }
  List_flash_files(0);
  EXPECT_EQ(Db_getval(octl_dir_result_num, 1), 200);
  const std::vector<std::string> v = Listed();
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

// An argument of 1 sets the count to 0 and leaves the texts stored, so a reader must go by the
// count and not by whether a text is present.
TEST_F(FlashFiles, ClearOnlyKeepsTheTexts) {
  File("A.txt");
  List_flash_files(0);
  List_flash_files(1);
  EXPECT_EQ(Db_getval(octl_dir_result_num, 1), 0);
  char t[24];
  Db_gets(t, octl_dir_result, 1, 1);
  EXPECT_STREQ(t, "A.txt");
}

// The folder is removed while its path stays set, so opening it fails; that must give a count of 0
// and not an error.
TEST_F(FlashFiles, AMissingDirectoryListsNothing) {
  Remove_test_dir(dir);
  List_flash_files(0);
  EXPECT_EQ(Db_getval(octl_dir_result_num, 1), 0);
}

// The interface-module list as its entry function builds it, shown, chosen
// and stored by the same rows: the third module chosen on its own row is the
// first gateway.
TEST_F(ActLists, TheModuleListIsBuiltShownChosenAndStoredByTheSameRows) {
  for (int v = 1; v <= 3; v++) {
    const uint8_t id[6] = {0x80, 0, 0, 0, 0, static_cast<uint8_t>(v)};
    Db_puta(id, rscn_ip_gw_list_neuron_id, v);
    Db_putval(0x0A000100 + v, rscn_ip_gw_ndb_ip_addr, v);  // 10.0.1.v
  }
  lcd_state.refresh_mode = 5;  // a new screen: nothing chosen yet
  Init_ombra200_select_node(0);
  ASSERT_EQ(Db_getval(list_count), 3);
  v_fld f{};
  edit_state.global_v_fld = &f;
  // Runs a value function for row o and returns its text. The buffer is emptied first, so text
  // from the previous call cannot pass for this one's.
  const auto shown = [&](void (*get)(int), int o) {
    f.o = static_cast<uint16_t>(o);
    edit_state.fld_val_buf = {};
    get(0);
    return std::string(edit_state.fld_val_buf.text);
  };
  EXPECT_EQ(shown(Get_ombra200_ip_addr, 1), "10.0.1.1");
  EXPECT_EQ(shown(Get_ombra200_ip_addr, 3), "10.0.1.3");
  EXPECT_EQ(shown(Get_rscn_Ombra200_chan_select, 3), " ");
  f.o = 3;
  // The choice is made through the field's item offset, 3 here. The checks after it make sure that
  // row 3 is marked and row 2 is not.
  Set_Ombra200_rscn_chan_select(0);
  EXPECT_EQ(shown(Get_rscn_Ombra200_chan_select, 3), "X");
  EXPECT_EQ(shown(Get_rscn_Ombra200_chan_select, 2), " ");
  edit_state.global_v_fld = nullptr;
  Ombra200_select_exit(0);
  // Marked rows fill the gateway places from the first, so row 3 lands in place 1 and place 2 is
  // empty.
  EXPECT_EQ(Db_getval(rscn_ip_gw_addr, 1), 0x0A000103);
  EXPECT_EQ(Db_getval(rscn_ip_gw_addr, 2), 0);
  uint8_t id[6] = {};
  Db_geta(id, rscn_ip_neuron_id, 1);
  EXPECT_EQ(id[5], 3);
}

}  // namespace
