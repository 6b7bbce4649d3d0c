// The refrigeration value screens drawn by the engine: the compressor
// pattern pages (numbers, the current-pattern marker, capacities and the
// icons of each step) and the entries of the rack screen.
#include "tests/Mmi/mmi_env.h"

#include <cstdio>

#include "Database/dimkinds.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/list_phrases.h"
#include "control/base/refrigerant.h"

namespace {

constexpr int SG = 1, RK = 1;

class RefrScreens : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_raw_put(refr_rack_exists, 1, RK);
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, RK);
    Db_raw_put(refr_sctn_grp_index, SG, RK, 1);
    Db_raw_put(rfcp_num_of_comp, 2, SG);
    Db_raw_put(rfcp_num_of_unld, 2, SG, 1);  // bits 0 (itself), 1, 2
    Db_raw_put(rfcp_num_of_unld, 1, SG, 2);  // bits 3 (itself), 4
    edit_state.cur_dim[DK_RK] = RK;
    edit_state.cur_dim[DK_SG] = SG;
  }
  // The pattern page p of the group: the pattern pages follow the group's
  // two settings pages and one page per compressor.
  static void Pattern_page(int p) {
    Go(11025);
    screen_state.page_num = 2 + 3 + p - 1;
    edit_state.cur_dim[DK_SG] = SG;
    Raise_refresh(5);
    Refresh_screen();
  }
  static int Image(int col, int row, int icon) {
    const icon_rec* r = Get_icon_rec(icon);
    const uint16_t code = Cell(col, row).code;
    if (!r || code < r->code || code >= r->code + r->images) return -1;
    return code - r->code;
  }
};

// Automatic patterns: step 2 is the current pattern; compressor 1 with its
// first unloader runs in step 2, both compressors in step 3.
TEST_F(RefrScreens, PatternPageShowsStepsAndTheirCompressors) {
  Db_raw_put(rfcp_max_pattern, 3, SG);
  Db_raw_put(refr_rack_pattern1_index, 2, SG);
  Db_raw_put(refr_rack_pattern1, 0, SG, 1);
  Db_raw_put(refr_rack_pattern1, 0b00011, SG, 2);
  Db_raw_put(refr_rack_pattern1, 0b11111, SG, 3);
  Db_raw_put(refr_rack_pattern2, 0b11111, SG, 2);  // manual patterns: not shown
  Db_raw_put(rfsg_step_capacity, 333, SG, 2);
  Db_raw_put(rfsg_step_capacity2, 999, SG, 2);
  Pattern_page(1);
  EXPECT_NE(Row(1).find("Rack Patterns"), std::string::npos) << Row(1);
  EXPECT_NE(Row(3).find("Automatic patterns"), std::string::npos) << Row(3);
  EXPECT_EQ(Row(4).substr(4, 6), " 1   2") << Row(4);
  EXPECT_EQ(Row(4).substr(12, 2), "  ") << Row(4);  // no third compressor
  struct {
    int row;
    const char* head;  // marker and number
    int comp1, comp2;  // images; -1 none
    int unl1, unl2;    // bottom unloader icons
  } steps[] = {
      {6, "  1", 0, 0, ICO_TWO_OFF_OFF, ICO_ONE_OFF},
      {8, "* 2", 1, 0, ICO_TWO_ON_OFF, ICO_ONE_OFF},
      {10, "  3", 1, 1, ICO_TWO_ON_ON, ICO_ONE_ON},
      {12, "   ", -1, -1, 0, 0},  // past the group's patterns: nothing
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Row(s.row).substr(0, 3), s.head) << s.row;
    EXPECT_EQ(Image(4, s.row, ICO_COMPRESSOR), s.comp1) << s.row;
    EXPECT_EQ(Image(8, s.row, ICO_COMPRESSOR), s.comp2) << s.row;
    if (s.unl1) {
      EXPECT_EQ(Image(6, s.row + 1, s.unl1), 0) << s.row;
      EXPECT_EQ(Image(10, s.row + 1, s.unl2), 0) << s.row;
      // Neither compressor has a third unloader: both top fields are hidden.
      EXPECT_EQ(Cell(6, s.row).code, 0) << s.row;
      EXPECT_EQ(Cell(10, s.row).code, 0) << s.row;
    } else {
      EXPECT_EQ(Cell(6, s.row + 1).code, 0) << s.row;
    }
    EXPECT_EQ(Cell(12, s.row).code, 0) << s.row;  // no third compressor
  }
  EXPECT_EQ(Row(9).substr(0, 4), "33.3") << Row(9);
  EXPECT_EQ(Row(13).substr(0, 4), "    ") << Row(13);
  EXPECT_EQ(Row(21), std::string(40, ' '));  // no more steps
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
}

// Manual patterns read the second pattern set and its capacities; the
// second page begins at step 8.
TEST_F(RefrScreens, ManualPatternsAndTheSecondPage) {
  Db_raw_put(refr_manual_patterns, 1, SG);
  Db_raw_put(rfcp_max_pattern2, 9, SG);
  Db_raw_put(refr_rack_pattern1_index, 9, SG);
  Db_raw_put(refr_rack_pattern1, 0b11111, SG, 8);
  Db_raw_put(refr_rack_pattern2, 0b01000, SG, 8);
  Db_raw_put(rfsg_step_capacity, 333, SG, 8);
  Db_raw_put(rfsg_step_capacity2, 125, SG, 8);
  Db_raw_put(rfsg_step_capacity2, 250, SG, 9);
  Pattern_page(1);
  EXPECT_NE(Row(3).find("Manual patterns"), std::string::npos) << Row(3);
  EXPECT_NE(Row(21).find("More steps"), std::string::npos) << Row(21);
  EXPECT_NE(edit_state.scr_hdr.next_page, 0);
  Pattern_page(2);
  EXPECT_EQ(Row(6).substr(0, 3), "  8") << Row(6);
  EXPECT_EQ(Row(8).substr(0, 3), "* 9") << Row(8);
  EXPECT_EQ(Row(9).substr(0, 4), "25.0") << Row(9);  // the last step's capacity
  EXPECT_EQ(Row(10).substr(0, 3), "   ") << Row(10);
  EXPECT_EQ(Row(12).substr(0, 3), "   ") << Row(12);
  EXPECT_EQ(Image(4, 6, ICO_COMPRESSOR), 0);
  EXPECT_EQ(Image(8, 6, ICO_COMPRESSOR), 1);
  EXPECT_EQ(Image(10, 7, ICO_ONE_OFF), 0);
  EXPECT_EQ(Row(7).substr(0, 4), "12.5") << Row(7);
}

// The suction status shows the saturated temperature of the pressure target
// beside it, in the display's temperature unit.
TEST_F(RefrScreens, SuctionStatusShowsTheTargetsSaturatedTemperature) {
  Db_raw_put(refr_refrigerant, 3, RK);
  Db_putfval(20.0f, rfsg_target_psi, SG);
  for (int unit : {3, 0}) {
    Db_raw_put(syst_mmiunits_temp, unit);
    Go(10102);
    float t = Sat_temp_from_psig(3, 20.0f);
    if (unit != 3) t = (t - 32.0f) / 1.8f;
    char want[16];
    std::snprintf(want, sizeof want, "%.1f", t);
    EXPECT_NE(Row(4).substr(33).find(want), std::string::npos) << unit << ": " << Row(4);
  }
}

// The rack screen enters each group's overview, drives, oil and float with
// that group as the context.
TEST_F(RefrScreens, RackScreenEntersTheGroupsPages) {
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, RK);
  Db_raw_put(refr_sctn_grp_index, 3, RK, 2);
  Db_raw_put(rfsg_name, 0, 3);
  Go(10002);
  // Each group's name, compressors and overview on one line, its drive, oil
  // and float on the next: the second group on rows 13 and 14.
  EXPECT_NE(Row(13).find("Overview"), std::string::npos) << Row(13);
  EXPECT_EQ(Row(15).find("Overview"), std::string::npos) << Row(15);
  struct {
    int row, col;
    int32_t screen;
  } entries[] = {
      {13, 17, 10103}, {13, 28, 10801}, {14, 17, 10116}, {14, 23, 10115}, {14, 33, 10262}};
  for (const auto& e : entries) {
    Go(10002);
    int at = -1;
    for (int i = 0; i < edit_state.n_v; i++)
      if (edit_state.v_flds[i].row == e.row && edit_state.v_flds[i].col == e.col) at = i;
    ASSERT_GE(at, 0) << e.col;
    edit_state.current_location = static_cast<uint8_t>(at);
    edit_state.global_v_fld = &edit_state.v_flds[at];
    Call_arrival_func(edit_state.v_flds[at].arf);
    Enter_key(1);
    Refresh_screen();
    EXPECT_EQ(Screen_number(edit_state.current_screen), e.screen) << e.col;
    EXPECT_EQ(edit_state.cur_dim[DK_SG], 3) << e.col;
    edit_state.cur_dim[DK_SG] = SG;
  }
  // On the float, Enter on a circuit's name opens its status page; the
  // group's summary row above it opens nothing.
  Db_raw_put(rfct_num_of_circuits, 1, 3);
  edit_state.cur_dim[DK_SG] = 3;
  Go(10262);
  ASSERT_EQ(edit_state.global_v_fld->row, 4);
  Process_key(KEY_ENTER);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10262);
  Process_key(KEY_DOWN);
  ASSERT_EQ(edit_state.global_v_fld->row, 5);
  Process_key(KEY_ENTER);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10209);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 1);

  // A subcooler chosen on a list opens its own settings page.
  Db_raw_put(rfct_type, 1, 3, 1);
  screen_state.lists.current_evaporator = 0;
  screen_state.lists.evap_list[0] = {1, 3, 1, 1, 0};
  Go(10215);
  for (int i = 0; i < 8 && edit_state.global_v_fld->row != 15; i++) Process_key(KEY_DOWN);
  ASSERT_EQ(edit_state.global_v_fld->row, 15);
  Process_key(KEY_ENTER);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10216);
}

}  // namespace

namespace {

// A circuit's settings show the case controllers' target, valve and model
// only for a circuit of case controllers; the others leave those settings
// at their defaults (a solenoid valve, a MirexD).
TEST_F(RefrScreens, CircuitSettingsShowCaseControllerLinesOfCaseControllersOnly) {
  constexpr int CT = 1;
  Db_raw_put(rfct_num_of_circuits, 1, SG);
  Db_raw_put(rfct_temp_cntl_enabl, 1, SG, CT);
  Db_raw_put(rfzmx_type, 1, SG, CT);
  Db_raw_put(rfzmx_valve_type, 0, SG, CT);
  edit_state.cur_dim[DK_CT] = CT;
  const struct {
    int type;
    bool controllers;
  } cases[] = {{0, false}, {2, true}, {4, false}, {6, false}};
  for (const auto& c : cases) {
    Db_raw_put(rfct_type, c.type, SG, CT);
    Go(10211);
    const std::string range = Row(9), valve = Row(12), model = Row(13);
    EXPECT_EQ(range.find("Target \u00B1 range") != std::string::npos, c.controllers)
        << c.type << ": " << range;
    EXPECT_EQ(valve.find("Valve") != std::string::npos, c.controllers) << c.type << ": " << valve;
    EXPECT_EQ(model.find(Get_list_phrase(LIS_CASE_TYPE, 1)) != std::string::npos, c.controllers)
        << c.type << ": " << model;
  }
}

}  // namespace

namespace {

// A status shows the text of every state its equipment reports: the
// compressor's 21, an air-cooled condenser's 7 and its fans' 11, a
// water-cooled condenser's 13 and its tower fan's 12.
TEST_F(RefrScreens, StatusesShowEveryTextOfTheirLists) {
  const char* const compressor[] = {"Shutdown On Error",
                                    "Manual On",
                                    "Manual Off",
                                    "On",
                                    "Off",
                                    "Turning On:Vfy",
                                    "Turning Off:Vfy",
                                    "Off-Resetting Inv",
                                    "Off-Resetting Oil",
                                    "On-No Response",
                                    "Off-No Response",
                                    "Locked On",
                                    "Locked Off on Oil",
                                    "On-Resetting Oil",
                                    "Shutdown Lo Suct",
                                    "Shutdown Hi Disch",
                                    "Shutdown Hi Temp",
                                    "Shutdown On Phase",
                                    "Shutdown by high side",
                                    "Shutdown Lo Disch",
                                    "Shutdown on OI Calc"};
  edit_state.cur_dim[DK_CP] = 1;
  for (int s = 0; s <= 20; s++) {
    Db_raw_put(rfcp_status, s, SG, 1);
    Go(10118);
    const std::string row = Row(3), want = compressor[s];
    EXPECT_EQ(row.substr(39 - want.size(), want.size()), want) << s << ": " << row;
  }
  const char* const air[] = {"Start Up",
                             "System Satisfied",
                             "Maintaining Capacity",
                             "Increasing Capacity",
                             "Decreasing Capacity",
                             "Shutdown On Phase",
                             "High Pressure"};
  const char* const fan[] = {"Off",
                             "Turning Off:Vfy",
                             "Off-No Response",
                             "On",
                             "Turning On:Vfy",
                             "On-No Response",
                             "Manual On",
                             "Manual Off",
                             "On-Split",
                             "On-Minimum Run",
                             "Off-Split"};
  Db_raw_put(rfcd_cond_style, 1, RK);
  Db_raw_put(rfcd_num_of_fans, 2, RK);
  for (int s = 0; s <= 10; s++) {
    Db_raw_put(rfcd_algo_status, s % 7, RK);
    Db_raw_put(rfcd_fan_status, s, RK, 2);
    Go(10301);
    const std::string row = Row(3), want = air[s % 7];
    EXPECT_EQ(row.substr(39 - want.size(), want.size()), want) << s << ": " << row;
    const std::string fans = Row(7), want_fan = fan[s];
    EXPECT_EQ(fans.substr(0, 4 + want_fan.size()), "  2 " + want_fan) << s << ": " << fans;
  }
  const char* const condenser[] = {
      "Maintaining Capacity",   "At Min Capacity",    "Decreasing Capacity",
      "Increasing Capacity",    "At Max Capacity",    "Mix Valve In Ovrd",
      "Pump flow check delay",  "Pump On-No Flow",    "Pump Switch-No Flow",
      "High pressure override", "High temp override", "Off (not configured)",
      "Off (pump override)"};
  const char* const tower_fan[] = {"Off",        "Off-Verifying", "Off-No Response",
                                   "On",         "On-Verifying",  "On-No Response",
                                   "Manual Off", "Manual On",     "Remote Off",
                                   "Remote On",  "Locked Off",    "Locked On"};
  Db_raw_put(rfcd_cond_style, 3, RK);
  Db_raw_put(rfcd_wcc_ctrl_cooling_tower, 1, RK);
  Db_raw_put(rfcd_wcc_tower_fan_control, 0, RK);
  for (int s = 0; s <= 12; s++) {
    Db_raw_put(rfcd_algo_status, s, RK);
    Db_raw_put(rfcd_wcc_tower_fan_status, s % 12, RK);
    Go(10317);
    const std::string row = Row(3), want = condenser[s];
    EXPECT_EQ(row.substr(39 - want.size(), want.size()), want) << s << ": " << row;
    const std::string fan = Row(11), want_fan = tower_fan[s % 12];
    EXPECT_EQ(fan.substr(39 - want_fan.size(), want_fan.size()), want_fan) << s << ": " << fan;
  }
}

}  // namespace
