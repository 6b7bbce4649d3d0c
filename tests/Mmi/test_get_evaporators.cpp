// Evaporator lines and names, circuit names and the suction float texts.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/get/refr_names.h"
#include "devices/device_slot.h"
#include "slib/node_link.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

constexpr int SG = 1, CT = 1;

class GetEvap : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    fld.width = 40;
    // Db_raw_put takes the parameter, then the value, then the indices, so this stores group SG at
    // position 1 of rack 1. Db_puts and Db_puta take the value before the parameter.
    Db_raw_put(refr_sctn_grp_index, SG, 1, 1);
    Db_puts("A", refr_racks_id, 1);
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_SG] = SG;
  }
  // A field node of a point type at a network address, on line, named, as
  // the controller map element (g, c, k); returns its board point.
  int Node(int ptype, int32_t map, int c, int k, int addr, const char* name, int status = 1) {
    // Board points are handed out in order from 1. Tests that write to a fixed board point, such
    // as 3 or 4, do not call this helper; mixing both in one test could make two devices share a
    // point.
    const int bp = next_bp++;
    Db_raw_put(bptype_defs[ptype].pnum[0], addr, bp);
    Db_puts(name, octl_name, IDX_BPINDEX, bp);
    // The status table counts point types from one, bptype_defs from zero: type 16 has its status
    // under 17.
    Db_raw_put(dbsy_node_status, status, ptype + 1, addr);
    Db_raw_put(map, bp, SG, c, k);
    return bp;
  }
  void Rows(std::initializer_list<evap_row> rows) {
    // The list starts at entry 1 and ends with an EVAP_END entry that evap_num includes. Two rows
    // fill entries 1 and 2, the end mark goes to 3 and evap_num becomes 3; with no rows the mark
    // is entry 1 and evap_num is 1.
    int n = 1;
    for (const evap_row& r : rows) screen_state.lists.evap_list[n++] = r;
    screen_state.lists.evap_list[n] = {EVAP_END, 0, 0, 0, 0};
    screen_state.lists.evap_num = static_cast<uint16_t>(n);
  }
  std::string Line(int o) {
    fld.o = static_cast<uint16_t>(o);
    return Get(GEF_Get_evaporator_data);
  }
  static void Put_word(uint8_t* rec, int off, int v) {
    // Low byte first, as the unit's records are read: 0x7FFF is stored as FF 7F, and 205 as CD 00.
    rec[off] = static_cast<uint8_t>(v & 0xFF);
    rec[off + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  // The test framework builds a new fixture object for each test, so numbering restarts at 1.
  int next_bp = 1;
};

TEST_F(GetEvap, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_evaporator_data, GEF_Get_evaporator_name, GEF_Get_monitoring_name,
                 GEF_Get_evaporator_address, GEF_Get_evap_list_name, GEF_Get_QXcase_control_sensor,
                 GEF_Get_term_control_sensor, GEF_Get_HVAC_control_sensor, GEF_Get_QX_address,
                 GEF_Get_evap_name})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// A circuit the unit controls without sensors: name and letter, nothing else.
TEST_F(GetEvap, CircuitWithoutSensorsShowsNameAndLetterOnly) {
  Db_raw_put(rfct_fixture_name_num, 0, SG, CT);
  Db_raw_put(rfct_algo_status, 2, SG, CT);
  // The first member selects where the row's data comes from: 0 is the circuit itself, and the
  // tests below use 1 for a subcooler, 2 for a case controller, 5 for a display case unit and 6
  // for a generic device. Group and circuit follow; the last member counts evaporators within a
  // unit from zero.
  Rows({{0, SG, CT, 1, 0}});
  const std::string l = Line(1);
  // The state letter sits at column 23, so a length of 24 means that the line ends right after it,
  // with neither temperature nor target.
  EXPECT_EQ(l.size(), 24u) << l;
  EXPECT_EQ(l.back(), 'T');
  EXPECT_EQ(l.find("n/a"), std::string::npos);
  EXPECT_EQ(l.substr(0, 8), "Meat Box");
}

// State letters of a case controller and the target: shown or "n/a".
TEST_F(GetEvap, CaseControllerLettersAndTarget) {
  const int bp = Node(4, rfzmx_addr, CT, 1, 7, "Dairy 1");
  Db_raw_put(rfzmx_type, 1, SG, CT);
  // Temperatures are stored in tenths: 355 is shown as 35.5 and the target 340 as 34.0.
  Db_raw_put(octl_case_temp, 355, bp);
  Db_raw_put(octl_target_temp, 340, bp);
  Rows({{2, SG, CT, 1, 0}});
  // The status picks the letter, and both 4 and 17 give D. The one row without a target combines
  // status 3 with method 0; status 2 has a blank letter but still shows its target.
  struct {
    int status, method;
    char letter;
    bool target;
  } cases[] = {{4, 1, 'D', true},  {17, 1, 'D', true}, {9, 1, 'M', true},
               {3, 0, 'I', false}, {12, 2, 'S', true}, {2, 1, ' ', true}};
  for (const auto& c : cases) {
    Db_raw_put(octl_regulator_status, c.status, bp);
    Db_raw_put(rfzmx_temp_cntl_mthd, c.method, SG, CT);
    const std::string l = Line(1);
    // This must be fatal: substr(31) throws when the line is shorter than 31 characters, and l[23]
    // would read past its end.
    ASSERT_GE(l.size(), 31u) << l;
    EXPECT_EQ(l.substr(0, 7), "Dairy 1");
    EXPECT_EQ(l[23], c.letter) << c.status;
    EXPECT_EQ(l.substr(24, 6), "  35.5");
    // The target is checked from column 31 with its degree sign, the byte B0. "n/a" carries no
    // such sign, so that case is compared from the end of the line.
    if (c.target) EXPECT_EQ(l.substr(31, 8), "   34.0\xB0") << l;
    else EXPECT_EQ(l.substr(l.size() - 7), "    n/a") << l;
  }
  // A temperature below zero keeps a blank between the letter and its sign.
  Db_raw_put(octl_regulator_status, 4, bp);
  // -178 becomes "-17.8", five characters in the six columns from 24 to 29, which leaves column 24
  // blank.
  Db_raw_put(octl_case_temp, -178, bp);
  EXPECT_EQ(Line(1).substr(23, 7), "D -17.8") << Line(1);
}

TEST_F(GetEvap, SubcoolerWithTwoValvesLosesItsLastCharacter) {
  Db_raw_put(rfct_type, 1, SG, CT);
  // The name is found in steps: the circuit points to subcooler 2, whose first output is board
  // point 3, and that point's digi_name is the text.
  Db_raw_put(rfct_subc_index, 2, SG, CT);
  const int bp = 3;
  Db_raw_put(bptype_defs[1].pnum[0], 1, bp);
  Db_puts("Subcool 2A", digi_name, IDX_BPINDEX, bp);
  Db_raw_put(rfsc_outp, bp, 2, 1);
  Rows({{1, SG, CT, 0, 0}});
  // The name getter works on the chosen row, not on the field's line number, so the choice has to
  // be set before the call.
  screen_state.lists.current_evaporator = 1;
  // With two valves the final A is replaced by a blank, so the name keeps its ten characters; with
  // one valve it stays whole.
  for (auto [valves, name] : {std::pair{1, "Subcool 2A"}, {2, "Subcool 2 "}}) {
    Db_raw_put(rfsc_num_of_valves, valves, 2);
    EXPECT_EQ(Get(GEF_Get_evaporator_name), name);
  }
}

// A display case unit: "-2" names the second evaporator and its words.
TEST_F(GetEvap, DisplayCaseUnitSecondEvaporator) {
  const int bp = Node(13, rfdc_addr, CT, 1, 9, "DCU 9");
  uint8_t temps[24] = {}, st[30] = {};
  // Both records hold one word per evaporator, the first at offset 0 and the second at offset 2.
  // Temperatures 100 and 205 therefore show as 10.0 and 20.5, and the second target, 200, as 20.0.
  Put_word(temps, 0, 100);
  Put_word(temps, 2, 205);
  Put_word(st, 0, 0x7FFF);
  Put_word(st, 2, 200);
  // This one bit gives the letter D on both rows, as the state belongs to the unit and not to a
  // single evaporator.
  st[18] = 0x02;  // defrosting
  Db_puta(temps, octl_dc_system_temps, IDX_BPINDEX, bp);
  Db_puta(st, octl_dc_status, IDX_BPINDEX, bp);
  Rows({{5, SG, CT, 1, 0}, {5, SG, CT, 1, 1}});
  const std::string first = Line(1), second = Line(2);
  EXPECT_EQ(first.substr(0, 6), "DCU 9 ");
  EXPECT_EQ(second.substr(0, 7), "DCU 9-2");
  EXPECT_EQ(second.substr(23, 7), "D  20.5");
  EXPECT_EQ(second.substr(31, 7), "   20.0");
  EXPECT_EQ(first.substr(23, 7), "D  10.0");
  EXPECT_EQ(first.substr(31, 7), "    0.0");  // no target: 0x7FFF leaves 0
  // With this control value the list name numbers the first evaporator too, giving "-1", whereas
  // its data line above carries no suffix.
  Db_raw_put(rfdc_aux_refr_control, 3, SG, CT);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_evap_list_name), "DCU 9-1");
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_evap_list_name), "DCU 9-2");
}

// A generic device's line: temperature, target and state as its device
// description designates them; without a description 0, 0 and "0".
TEST_F(GetEvap, GenericDeviceLineFromItsDescription) {
  const int bp = Node(16, rfgn_addr, CT, 1, 30, "Gen 30");
  Rows({{6, SG, CT, 1, 0}});
  // The device has no description index yet, so the state columns 20 to 23 hold a plain 0.
  EXPECT_EQ(Line(1).substr(20, 4), "0   ") << Line(1);
  device_desc_slot& d = device_slots[2];
  std::memset(&d, 0, sizeof d);
  // The stored index counts from one, the slots from zero: 3 leads to device_slots[2]. An index of
  // 0 means no description.
  Db_raw_put(octl_generic_file_idx, 3, bp);
  d.designations.case_temp_parm[0] = 20;
  // Designations carry parameter numbers that index octl_generic_value directly, but param_list
  // starts at zero, so parameter 21 has its entry at 20. Value lists count from one as well: list
  // 1 is text_list[0].
  d.designations.reg_status_parm[0] = 21;
  d.param_list[20] = 1;  // parameter 21 shows through value list 1
  d.text_list[0].count = 2;
  d.text_list[0].value[0] = 0, d.text_list[0].value[1] = 5;
  std::snprintf(d.text_list[0].text[0], sizeof d.text_list[0].text[0], "Cooling");
  std::snprintf(d.text_list[0].text[1], sizeof d.text_list[0].text[1], "Defrost");
  Db_raw_put(octl_generic_value, 385, bp, 20);
  Db_raw_put(octl_generic_value, 350, bp, 4);
  Db_raw_put(octl_generic_value, 300, bp, 5);
  // For the last device id below, parameter 11 decides where the target is: the value 2 selects
  // parameter 5, which holds 300, or 30.0. The other id takes parameter 4, which holds 350, or
  // 35.0.
  Db_raw_put(octl_generic_value, 2, bp, 11);
  struct {
    const char* id;
    int32_t state;
    int list;
    const char* shown;
    // The state is cut to three characters and a blank: value 5 matches the list's second entry,
    // "Defrost", and shows as "Def ".
    const char* target;
  } cases[] = {
      {"ABC_0100", 5, 1, "Def ", "35.0"},
      {"ABC_0100", 7, 1, "erx ", "35.0"},       // a value the list lacks
      {"ABC_0100", 7, 0, "7   ", "35.0"},       // no list: the number
      {"KRT470-918_01", 0, 1, "Coo ", "30.0"},  // parameter 11 = 2: target in parameter 5
  };
  for (const auto& c : cases) {
    std::snprintf(d.device_id, sizeof d.device_id, "%s", c.id);
    d.param_list[20] = static_cast<uint8_t>(c.list);
    Db_raw_put(octl_generic_value, c.state, bp, 21);
    const std::string l = Line(1);
    EXPECT_EQ(l.substr(20, 4), c.shown) << l;
    EXPECT_EQ(l.substr(24, 5), " 38.5") << l;
    // The search starts at column 29, behind the case temperature, so that only the target can
    // match.
    EXPECT_NE(l.find(c.target, 29), std::string::npos) << l;
  }
  // The slots are global, so the description is wiped again to keep it from other tests.
  std::memset(&d, 0, sizeof d);
}

TEST_F(GetEvap, RowsPastTheListShowNothing) {
  Rows({});
  EXPECT_EQ(Line(1), "");
  Page(2, 10);
  EXPECT_EQ(Line(1), "");
  // A choice far outside the list must be checked against its length before it is used as an
  // index.
  screen_state.lists.current_evaporator = 5000;
  EXPECT_EQ(Get(GEF_Get_evaporator_name), "");
}

TEST_F(GetEvap, AddressOfTheChosenEvaporator) {
  Node(11, rfdm_addr, CT, 1, 12, "DM 12");
  // The second row is a plain circuit without a device, so its address comes out as 0, not as the
  // 12 of the row before.
  Rows({{4, SG, CT, 1, 0}, {0, SG, 2, 1, 0}});
  screen_state.lists.current_evaporator = 1;
  Call_get_func(GEF_Get_evaporator_address);
  EXPECT_EQ(edit_state.fld_val_buf.value, 12);
  screen_state.lists.current_evaporator = 2;
  Call_get_func(GEF_Get_evaporator_address);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
}

// ---- suction float texts --------------------------------------------------------

class FloatTexts : public GetEvap {
 protected:
  void SetUp() override {
    GetEvap::SetUp();
    // 0xFF lets the float texts through; the value 3 in the first test puts the scan message in
    // their place.
    Db_raw_put(syst_io_network_status, 0xFF);
    Db_raw_put(rfct_mlc_time_length, 1);
  }
  std::string Status() {
    char t[80];
    Format_suction_float_status(t, sizeof t, 1, SG, nullptr);
    return t;
  }
  void Pack_with_cases(int included, int offline) {
    Db_raw_put(refr_type_of_rack, 2, 1);
    Db_raw_put(rfsg_mlc_num_cases_included, included, SG);
    Db_raw_put(rfsg_mlc_num_cases_offline, offline, SG);
    // The limit of 5 is above the highest number of offline cases used here, 3, so the countdown
    // below starts because all included cases are offline, not because this limit is reached.
    Db_raw_put(rfsg_num_cases_off_for_no_po, 5, SG);
  }
};

TEST_F(FloatTexts, Headlines) {
  Db_raw_put(syst_io_network_status, 3);
  EXPECT_EQ(Status(), "No float - I/O scan in progress");
  Db_raw_put(syst_io_network_status, 0xFF);
  EXPECT_EQ(Status(), "Float up (all satisfied)");
  // Having no cases matters only once the rack has type 2: the check just before had none either
  // and still reported a float.
  Pack_with_cases(0, 0);
  EXPECT_EQ(Status(), "No float - No cases selected");
  Pack_with_cases(3, 1);
  EXPECT_EQ(Status(), "Float up (all satisfied)");
}

// All included cases offline: the float stops after the delay, counting down.
TEST_F(FloatTexts, AllCasesOfflineCountDown) {
  Pack_with_cases(3, 3);
  Db_raw_put(rfsg_offline_dly_for_no_po, 30, SG);
  // The remaining time is the delay less the minutes already past: 30 - 0 = 30, then 30 - 12 = 18.
  for (auto [past, text] : {std::pair{0, "Floating up (stop float in 30 minutes)"},
                            {12, "Floating up (stop float in 18 minutes)"}}) {
    Db_raw_put(rfsg_mins_past_offline_thresh, past, SG);
    EXPECT_EQ(Status(), text);
  }
}

TEST_F(FloatTexts, PackControllerStates) {
  Pack_with_cases(3, 0);
  const int bp = 4;
  Db_raw_put(bptype_defs[16].pnum[0], 40, bp);
  // The group refers to its pack controller by board point 4; from there the address 40 leads to
  // the node status under type 17.
  Db_raw_put(rfgn_pack, bp, SG);
  char t[40];
  for (auto [status, text] : {std::pair{2, " Pack Startup"}, {0, " Pack Offline"}}) {
    Db_raw_put(dbsy_node_status, status, 17, 40);
    // False tells the caller that the text already holds the row's final state. Startup and
    // offline differ here, but share one headline.
    EXPECT_FALSE(Format_float_row_state(t, sizeof t, 1, SG, 0));
    EXPECT_STREQ(t, text);
    EXPECT_EQ(Status(), "No float - Pack offline");
  }
  Db_raw_put(dbsy_node_status, 1, 17, 40);
  EXPECT_TRUE(Format_float_row_state(t, sizeof t, 1, SG, 0));
}

// A circuit row excluded from the float: no state, no share.
TEST_F(FloatTexts, ExcludedCircuitRowAndShares) {
  Pack_with_cases(3, 0);
  // The format functions count rows from 0 and the list parameters from 1, so row 1 below reads
  // entry 2.
  Db_raw_put(list_circ, CT, 2);
  Db_raw_put(list_case, 1, 2);
  Db_raw_put(list_time, 1500, 2);
  Db_raw_put(rfct_mlc_include_circuit, 0, SG, CT);
  char t[40];
  EXPECT_FALSE(Format_float_row_state(t, sizeof t, 1, SG, 1));
  EXPECT_STREQ(t, "");
  Format_float_share(t, sizeof t, SG, 1);
  EXPECT_STREQ(t, "N/A");
  Db_raw_put(rfct_mlc_include_circuit, 1, SG, CT);
  // The share is the row's minutes divided by the period, a day of 1440 minutes for length 1 and a
  // week of 10080 for length 2. 720 of 1440 is 50%, 1008 of 10080 is 10%, and 1500 of 1440 is held
  // at 100%. Length 0 gives no period to divide by and yields 0.0%.
  struct {
    int length, minutes;
    const char* share;
  } cases[] = {{1, 1500, "100.0%"}, {1, 720, "50.0%"}, {2, 1008, "10.0%"}, {0, 720, "0.0%"}};
  for (const auto& c : cases) {
    Db_raw_put(rfct_mlc_time_length, c.length);
    Db_raw_put(list_time, c.minutes, 2);
    Format_float_share(t, sizeof t, SG, 1);
    EXPECT_STREQ(t, c.share) << c.length << " " << c.minutes;
  }
}

// A user-named fixture shows its own name in the circuit name and the float.
TEST_F(FloatTexts, UserNamedFixture) {
  int user = -1;
  // The position of the user-defined entry is looked up instead of fixed, so the test survives a
  // reordered fixture list. The ASSERT stops it before -1 could be stored as a fixture number.
  for (int i = 0; i < 60 && user < 0; i++)
    if (Get_list_phrase_id(LIS_CASE_FIXTURE_NAME, i) == FPH_User_Def) user = i;
  ASSERT_GE(user, 0);
  Db_raw_put(rfct_fixture_name_num, user, SG, CT);
  Db_puts("Sushi", rfct_edited_name, SG, CT);
  // The suffix "AB1" is made of the rack's id A from SetUp, the group's id, and circuit number 1.
  Db_raw_put(rfsg_sctn_grps_id, 1, SG);
  char t[60];
  Circuit_display_name(t, sizeof t, SG, CT);
  EXPECT_STREQ(t, "Sushi AB1");
  Db_raw_put(rfct_mlc_circuit, CT, SG);
  Db_raw_put(rfct_mlc_case, 1, SG);
  EXPECT_EQ(Status(), "Float based on Sushi AB1");
}

// A generic device's row: its description's name for the case, and a share
// only when the device has a description.
TEST_F(FloatTexts, GenericDeviceRows) {
  Db_raw_put(rfct_type, 6, SG, CT);
  const int bp = Node(16, rfgn_addr, CT, 1, 30, "Gen 30");
  Db_raw_put(list_nodetype, 16, 1);
  Db_raw_put(list_circ, CT, 1);
  Db_raw_put(list_case, 1, 1);
  Db_raw_put(list_time, 720, 1);
  Db_raw_put(rfct_mlc_include_circuit, 1, SG, CT);
  char t[40];
  Format_float_share(t, sizeof t, SG, 0);
  // Everything else the share needs is already in place, so N/A here comes from the absent
  // description index alone.
  EXPECT_STREQ(t, "N/A");
  Db_raw_put(octl_generic_file_idx, 2, bp);
  Format_float_share(t, sizeof t, SG, 0);
  EXPECT_STREQ(t, "50.0%");
  Format_float_row_name(t, sizeof t, 1, SG, 0, nullptr);
  EXPECT_STREQ(t, "Gen 30");
  // Descriptions are stored per board point and case. Until case 1 has one, the row falls back to
  // the node's own name.
  Db_puts("Island 4", octl_description, bp, 1);
  Format_float_row_name(t, sizeof t, 1, SG, 0, nullptr);
  EXPECT_STREQ(t, "Island 4");
}

// A generic device's description is found by its board point, not by its
// network address.
TEST_F(GetEvap, ExpansionValveOfAGenericDeviceByItsBoardPoint) {
  Db_raw_put(rfct_num_of_circuits, 1, SG);
  Db_raw_put(rfct_type, 6, SG, CT);
  // Board point 1 and address 30 differ on purpose: a lookup by address would read entry 30, which
  // stays empty, and the second check would fail.
  const int bp = Node(16, rfgn_addr, CT, 1, 30, "Gen 30");
  EXPECT_FALSE(Vis(VIF_Is_ZMX_Or_Dcu_And_Eev));
  Db_raw_put(octl_generic_file_idx, 3, bp);
  EXPECT_TRUE(Vis(VIF_Is_ZMX_Or_Dcu_And_Eev));
}

}  // namespace
