// Conditions of racks, suction groups and compressors.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/mmi_task.h"
#include "slib/tasks.h"

namespace {

class VisRacks : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CP] = 1;
  }
  // Rack 1 with groups g1, g2 (in that order).
  void Rack_groups(int g1, int g2) {
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
    Db_raw_put(refr_sctn_grp_index, g1, 1, 1);
    Db_raw_put(refr_sctn_grp_index, g2, 1, 2);
  }
  // Two compressors alike in group 1.
  void Two_compressors() {
    Db_raw_put(rfcp_num_of_comp, 2, 1);
    for (int c = 1; c <= 2; c++) {
      Db_raw_put(rfcp_btus, 200, 1, c);
      Db_raw_put(rfcp_num_of_unld, 1, 1, c);
    }
  }
};

// Five racks a page: the rows up to the last rack are shown, and the row of
// the last rack and those after it clear the next-page link, so PgDn stays
// on a page that lists every rack (five fill it) instead of turning to an
// empty one.
TEST_F(VisRacks, RackRowsAndTheNextPageLink) {
  struct {
    int racks, page, row;
    bool shown, link_kept;
  } cases[] = {{3, 1, 1, true, true},   {3, 1, 3, true, false},  {3, 1, 4, false, false},
               {3, 1, 5, false, false}, {3, 2, 1, false, false}, {5, 1, 4, true, true},
               {5, 1, 5, true, false},  {0, 1, 1, false, false}};
  for (const auto& c : cases) {
    Db_raw_put(refr_num_of_racks, c.racks);
    Page(c.page, 10);  // five a page whatever the screen holds
    fld.o = static_cast<uint16_t>(c.row);
    edit_state.scr_hdr.next_page = 6400;
    EXPECT_EQ(Vis(VIF_Number_of_racks), c.shown) << c.racks << ": " << c.page << "/" << c.row;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.link_kept ? 6400 : 0)
        << c.racks << ": " << c.page << "/" << c.row;
  }
  for (int racks = 0; racks <= 5; racks++) {
    Db_raw_put(refr_num_of_racks, racks);
    EXPECT_EQ(Vis(VIF_Less_than_max_racks), racks < 5) << racks;
  }
}

// The low side of a two-stage rack: its first group when marked, else the second.
TEST_F(VisRacks, LowStageOnTwoStageRacks) {
  Rack_groups(3, 4);
  struct {
    int two_stage, first_marked, group;
    bool low_stage;
  } cases[] = {
      {0, 1, 3, true},  {0, 1, 4, true},   // no two-stage control: every group
      {1, 1, 3, false}, {1, 1, 4, true},   // first group marked: it is the low side
      {1, 0, 3, true},  {1, 0, 4, false},  // unmarked: the second is
  };
  for (const auto& c : cases) {
    Db_raw_put(refr_two_stage_cntl_enabl, c.two_stage, 1);
    Db_raw_put(rfsg_low_side, c.first_marked, 3);
    edit_state.cur_dim[DK_SG] = c.group;
    Db_raw_put(rfcp_dsch_psi_sfty_enabl, 1, 1);
    EXPECT_EQ(Vis(VIF_Low_stage), c.low_stage) << c.two_stage << c.first_marked << c.group;
    EXPECT_EQ(Vis(VIF_Disch_press_safety_not_low_stage), c.low_stage);
  }
}

TEST_F(VisRacks, EvenRackNeedsAlikeCompressorsWithoutInverter) {
  struct {
    const char* what;
    int comps, inverter_of_2, btus_2, unloaders_2;
    bool even;
  } cases[] = {
      {"alike", 2, 0, 200, 1, true},           {"one compressor", 1, 0, 200, 1, false},
      {"inverter", 2, 1, 200, 1, false},       {"one unloader more", 2, 0, 200, 2, false},
      {"other capacity", 2, 0, 201, 1, false},
  };
  for (const auto& c : cases) {
    Two_compressors();
    Db_raw_put(rfcp_num_of_comp, c.comps, 1);
    Db_raw_put(rfcp_inv_cntl_type, c.inverter_of_2, 1, 2);
    Db_raw_put(rfcp_btus, c.btus_2, 1, 2);
    Db_raw_put(rfcp_num_of_unld, c.unloaders_2, 1, 2);
    EXPECT_EQ(Vis(VIF_Even_rack), c.even) << c.what;
  }
}

TEST_F(VisRacks, CompressorWalksOfTheGroup) {
  Two_compressors();
  Db_raw_put(rfcp_num_of_unld, 0, 1, 1);
  Db_raw_put(rfcp_num_of_unld, 0, 1, 2);
  Db_raw_put(rfcp_num_of_unld, 2, 1, 3);  // beyond the group's compressors
  EXPECT_FALSE(Vis(VIF_At_least_one_unloader));
  Db_raw_put(rfcp_num_of_unld, 1, 1, 2);
  EXPECT_TRUE(Vis(VIF_At_least_one_unloader));
  EXPECT_FALSE(Vis(VIF_Suction_inverter_ctrl_this_SG));
  Db_raw_put(rfcp_inv_cntl_type, 1, 1, 2);
  EXPECT_TRUE(Vis(VIF_Suction_inverter_ctrl_this_SG));
  EXPECT_FALSE(Vis(VIF_Suction_inverter_ctrl_not_this_SG));
  // Unloaders with the discharge safety on a group that is not the low side.
  Db_raw_put(rfcp_dsch_psi_sfty_enabl, 1, 1);
  EXPECT_TRUE(Vis(VIF_Any_unloaders_in_SG));
  Db_raw_put(rfcp_num_of_unld, 0, 1, 2);
  EXPECT_FALSE(Vis(VIF_Any_unloaders_in_SG));
}

TEST_F(VisRacks, RackWalksReadEachGroupOfTheRack) {
  Rack_groups(2, 5);
  edit_state.scr_hdr.next_page = 6400;
  EXPECT_FALSE(Vis(VIF_Screw_compressor_on_rack));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  Db_raw_put(rfcp_type, 1, 3);  // a group of another rack
  EXPECT_FALSE(Vis(VIF_Screw_compressor_on_rack));
  Db_raw_put(rfcp_type, 1, 5);
  edit_state.scr_hdr.next_page = 6400;
  EXPECT_TRUE(Vis(VIF_Screw_compressor_on_rack));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6400);
  EXPECT_FALSE(Vis(VIF_Allow_if_bitzer_on_rack));
  Db_raw_put(rfcp_proof_type, 3, 2);
  EXPECT_TRUE(Vis(VIF_Allow_if_bitzer_on_rack));
  EXPECT_FALSE(Vis(VIF_Floating_suction_on_all_cases_any));
  Db_raw_put(rfsg_float_on_type, 4, 5);
  EXPECT_TRUE(Vis(VIF_Floating_suction_on_all_cases_any));
}

TEST_F(VisRacks, OilPagesEndWithTheLastOilOutput) {
  struct {
    int page, fan, heater;
    bool more;
  } cases[] = {{1, 0, 0, false}, {1, 1, 0, true}, {1, 0, 1, true},
               {2, 1, 0, false}, {2, 0, 1, true}, {3, 1, 1, false}};
  for (const auto& c : cases) {
    Db_raw_put(rfcp_oil_fan_cntl_enabl, c.fan, 1);
    Db_raw_put(rfcp_oil_htr_cntl_enabl, c.heater, 1);
    Page(c.page, 5);
    edit_state.scr_hdr.next_page = 6400;
    EXPECT_EQ(Vis(VIF_Anymore_oil_pages), c.more) << c.page << c.fan << c.heater;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.more ? 6400 : 0);
  }
  EXPECT_FALSE(Vis(VIF_Adaptive_suction_control));
  EXPECT_EQ(Db_getval(1107), 0);  // the number stays undefined
}

TEST_F(VisRacks, FloatingSuctionKinds) {
  struct {
    int type;
    bool on_qx, on_zmx, floating, all, not_all, with_case;
  } cases[] = {{0, false, false, false, false, false, false},
               {1, true, false, true, false, true, true},
               {2, false, true, true, false, true, true},
               {3, true, false, true, false, true, false},
               {4, false, false, true, true, false, true}};
  for (const auto& c : cases) {
    Db_raw_put(rfsg_float_on_type, c.type, 1);
    EXPECT_EQ(Vis(VIF_Float_suction_on_QX), c.on_qx) << c.type;
    EXPECT_EQ(Vis(VIF_Float_suction_on_ZMX), c.on_zmx) << c.type;
    EXPECT_EQ(Vis(VIF_Floating_suction), c.floating) << c.type;
    EXPECT_EQ(Vis(VIF_Floating_suction_and_not_OVEX), c.floating) << c.type;
    EXPECT_EQ(Vis(VIF_Floating_suction_on_all_cases), c.all) << c.type;
    EXPECT_EQ(Vis(VIF_Floating_suction_but_not_all_cases), c.not_all) << c.type;
    EXPECT_EQ(Vis(VIF_Floating_suction_with_case), c.with_case) << c.type;
  }
}

// With 2 compressors the step pages begin at page 5, 7 steps a page, each
// step on a pair of screen lines from line 6 (its number, then its
// capacity): a field shows while its pair's step is one of the patterns.
TEST_F(VisRacks, PatternStepOfAFieldByPageAndScreenLine) {
  Db_raw_put(rfcp_num_of_comp, 2, 1);
  struct {
    int page, line, step;
  } cases[] = {{5, 6, 1}, {5, 7, 1}, {5, 8, 2}, {5, 9, 2}, {5, 19, 7}, {6, 7, 8}};
  for (const auto& c : cases) {
    Page(c.page, 5);
    fld.row = static_cast<uint8_t>(c.line);
    for (int max : {c.step - 1, c.step}) {
      Db_raw_put(rfcp_max_pattern, max, 1);
      EXPECT_EQ(Vis(VIF_Number_of_steps), c.step <= max) << c.page << "/" << c.line << " " << max;
    }
  }
  // Manual patterns count the second setting.
  Page(5, 5);
  fld.row = 7;
  Db_raw_put(rfcp_max_pattern, 0, 1);
  Db_raw_put(rfcp_max_pattern2, 1, 1);
  EXPECT_FALSE(Vis(VIF_Number_of_steps));
  Db_raw_put(refr_manual_patterns, 1, 1);
  EXPECT_TRUE(Vis(VIF_Number_of_steps));
  // A further step page while its first step is within the patterns.
  Db_raw_put(refr_manual_patterns, 0, 1);
  for (int max : {7, 8}) {
    Db_raw_put(rfcp_max_pattern, max, 1);
    edit_state.scr_hdr.next_page = 6400;
    EXPECT_EQ(Vis(VIF_More_steps), max == 8);
    EXPECT_EQ(edit_state.scr_hdr.next_page, max == 8 ? 6400 : 0);
  }
  edit_state.scr_hdr.next_page = 6400;
  EXPECT_TRUE(Vis(VIF_Allow_manual_patterns));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6400);
}

TEST_F(VisRacks, GroupCountsAndModuleRows) {
  Db_raw_put(refr_num_of_sctn_groups, 2);
  fld.o = 1;
  EXPECT_TRUE(Vis(VIF_Suction_group_count));
  fld.o = 2;
  EXPECT_FALSE(Vis(VIF_Suction_group_count));  // strictly less
  // Compressor modules: twelve rows a page against the modules configured.
  Db_raw_put(dbsy_board_count, 13, 10);
  struct {
    int page, row;
    bool shown;
  } cases[] = {{1, 1, true}, {1, 12, true}, {2, 1, true}, {2, 2, false}};
  for (const auto& c : cases) {
    Page(c.page, 5);
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_Number_of_bitzers), c.shown) << c.page << "/" << c.row;
  }
}

TEST_F(VisRacks, NeutralZoneGivesWayToASuctionDrive) {
  Db_raw_put(rfsg_use_neutral_zone, 1, 1);
  EXPECT_FALSE(Vis(VIF_Is_Neutral_Zone_not_Enabled));
  Db_raw_put(rfcp_inv_cntl_type, 2, 1, 1);
  EXPECT_TRUE(Vis(VIF_Is_Neutral_Zone_not_Enabled));
  EXPECT_TRUE(Vis(VIF_Is_not_Neutral_Zone_and_inverter));
  screen_state.back_door_open = 1;
  Db_raw_put(rfcp_num_of_comp, 1, 1);
  EXPECT_FALSE(Vis(VIF_Is_Back_Door_and_Neutral_Zone));  // the group has a drive
  Db_raw_put(rfcp_inv_cntl_type, 0, 1, 1);
  EXPECT_TRUE(Vis(VIF_Is_Back_Door_and_Neutral_Zone));
  EXPECT_FALSE(Vis(VIF_Is_Back_Door_not_Neutral_Zone));
  screen_state.back_door_open = 0;
}

TEST_F(VisRacks, OilFailureHidesCopelandInTheRemoteWindowRole) {
  const uint8_t role = unit_type;
  Db_raw_put(rfcp_status, 12, 1, 1);
  Db_raw_put(rfcp_oil_mntr_enabl, 1, 1);
  Db_raw_put(rfcp_oil_mntr_digi_inp_enabl, 2, 1);
  unit_type = QX;
  EXPECT_TRUE(Vis(VIF_Comp_oil_failure));
  unit_type = JX;
  EXPECT_FALSE(Vis(VIF_Comp_oil_failure));
  Db_raw_put(rfcp_oil_mntr_digi_inp_enabl, 0, 1);
  EXPECT_TRUE(Vis(VIF_Comp_oil_failure));
  Db_raw_put(rfcp_status, 4, 1, 1);
  EXPECT_FALSE(Vis(VIF_Comp_oil_failure));
  unit_type = role;
  EXPECT_FALSE(Vis(VIF_Is_Single_Comp));
  EXPECT_TRUE(Vis(VIF_Isnt_Single_Comp));
}

}  // namespace
