// Enter functions that adapt one screen record to the configuration shown.
#include "tests/Mmi/scr_fn_env.h"

#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"

namespace {

// Each test writes database values and cursor dimensions, puts a small screen record into
// edit_state, runs one enter function through Call_enter_func and checks what it changed. Fields
// supplies the field list, On the current and previous screens, and Link a next page that the
// function may keep, redirect or clear; Next reads the result back as a screen number. These
// helpers write shared state that the enter functions change in place, so the case loops set up
// again before each call. TearDown drops the screen pointers so that no later test starts from
// them.
class RefrEnter : public ScrFnTest {
 protected:
  // Replaces the whole field list, so the position of a number in pnums is the index a test later
  // checks in v_flds. Everything but pnum and o starts at zero; rows and phrases are set by the
  // tests that need them.
  void Fields(std::initializer_list<uint16_t> pnums) {
    edit_state.n_v = 0;
    for (uint16_t p : pnums) {
      v_fld f{};
      f.pnum = p;
      f.o = 1;
      edit_state.v_flds[edit_state.n_v++] = f;
    }
  }
  // Leaving out from gives a null previous screen, which is how the cases marked 0 say that no
  // screen came before.
  void On(int32_t number, int32_t from = 0) {
    edit_state.current_screen = Get_screen_rec(Screen_moi(number));
    screen_state.previous_screen = from ? Get_screen_rec(Screen_moi(from)) : nullptr;
  }
  // The header stores the index that Screen_moi returns, not the screen number, so Next has to
  // convert back before a test can compare.
  void Link(int32_t number) {
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(number));
  }
  // Board point bp of node type t sits at node address `node`.
  void Node_point(int t, int bp, int node) { Db_raw_put(bptype_defs[t].pnum[0], node, bp); }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    screen_state.previous_screen = nullptr;
  }
  // An index of 0 means there is no next page and is returned as 0 without looking up a record.
  int32_t Next() {
    return edit_state.scr_hdr.next_page
               ? Screen_number(Get_screen_rec(edit_state.scr_hdr.next_page))
               : 0;
  }
};

TEST_F(RefrEnter, TemperatureControlShowsTheTemperatureSetpoints) {
  edit_state.cur_dim[DK_RK] = 1;
  struct {
    int sensor;
    uint16_t target, cut_in;
  } cases[] = {{1, rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp},
               {4, rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp},
               {0, rfcd_target_temp, rfcd_fan_ci_sp_dleg},
               {3, rfcd_target_temp, rfcd_fan_ci_sp_dleg}};
  for (const auto& c : cases) {
    Db_raw_put(rfcd_cntl_sensor_type, c.sensor, 1);
    // Rebuilt for each sensor because the call swaps pnum in place: without this, sensor 3 would
    // start with the temperature setpoints that sensor 0 left and would pass even if nothing were
    // swapped. The fan count is there to show that unrelated fields keep their number.
    Fields({rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp, rfcd_num_of_fans});
    Call_enter_func(ENF_Update_sensor_type);
    EXPECT_EQ(edit_state.v_flds[0].pnum, c.target) << c.sensor;
    EXPECT_EQ(edit_state.v_flds[1].pnum, c.cut_in) << c.sensor;
    EXPECT_EQ(edit_state.v_flds[2].pnum, rfcd_num_of_fans) << c.sensor;
  }
}

TEST_F(RefrEnter, CondenserPagesPickTheirFanAndPgDn) {
  int32_t* d = edit_state.cur_dim;
  d[DK_RK] = 1;
  // The HVAC condenser page only starts on the first condenser fan.
  On(20703);
  d[DK_FN] = 4;
  Link(10302);
  Call_enter_func(ENF_Set_condenser_and_fan);
  EXPECT_EQ(d[DK_SCCF], 1);
  EXPECT_EQ(d[DK_FN], 4);
  EXPECT_EQ(Next(), 10302);

  struct {
    int32_t from;
    int drive, fan;
    int32_t next;
  } cases[] = {{0, 0, 1, 0}, {10801, 0, 4, 0}, {10803, 2, 4, 10302}, {10804, 2, 1, 10302}};
  // The two results are independent. Coming from 10801 or 10803 keeps fan 4, while 10804 or no
  // previous screen resets it to 1; drive type 2 keeps the link to 10302 and type 0 clears it.
  for (const auto& c : cases) {
    On(10301, c.from);
    d[DK_FN] = 4;
    Db_raw_put(rfcd_inv_cntl_type, c.drive, 1);
    Link(10302);
    Call_enter_func(ENF_Set_condenser_and_fan);
    EXPECT_EQ(d[DK_FN], c.fan) << c.from;
    EXPECT_EQ(Next(), c.next) << c.from << " drive " << c.drive;
  }
}

TEST_F(RefrEnter, EvaporativeCondenserOfFewFansLiftsItsPumpIcons) {
  edit_state.cur_dim[DK_RK] = 1;
  Db_raw_put(rfcd_cond_style, 2, 1);
  for (int fans : {8, 11}) {
    Db_raw_put(rfcd_num_of_fans, fans, 1);
    On(10312);
    // Both fields start on row 12, but only the one numbered 777 may move: to row 10 with 8 fans,
    // not at all with 11. The fan count beside it proves that the row as a whole is not shifted.
    Fields({777, rfcd_num_of_fans});
    edit_state.v_flds[0].row = 12;
    edit_state.v_flds[1].row = 12;
    Call_enter_func(ENF_Set_condenser_and_fan);
    EXPECT_EQ(edit_state.v_flds[0].row, fans < 11 ? 10 : 12) << fans;
    EXPECT_EQ(edit_state.v_flds[1].row, 12) << fans;
  }
}

TEST_F(RefrEnter, CompressorPagesLeadToTheModuleOrDrivePage) {
  int32_t* d = edit_state.cur_dim;
  d[DK_SG] = 1;
  d[DK_CP] = 2;
  // Compressor 2 of group 1 refers to board points 3 and 4, the same points the loop gives a node
  // address through Node_point. An address of 0 leaves the compressor without that module or
  // drive.
  Db_raw_put(rfcp_bitz, 3, 1, 2);
  Db_raw_put(rfcp_halvo_comp, 4, 1, 2);
  struct {
    int module_node, proof, drive_node, drive;
    int32_t status_next;
    bool drive_page_next;
  } cases[] = {
      {0, 0, 0, 0, 0, false},    {5, 3, 0, 0, 10118, false}, {5, 2, 0, 0, 0, false},
      {0, 3, 6, 2, 10116, true}, {5, 3, 6, 2, 10118, true},  {0, 0, 6, 1, 0, false},
      {0, 0, 0, 2, 0, false},
  };
  // The module page 10118 needs both a module node and proof type 3, and it wins when a drive
  // qualifies too. The drive page 10116 needs a drive node and drive type 2; a node of 6 with type
  // 1, or type 2 without a node, leads nowhere. The second function applies the same drive
  // condition but only keeps or clears the existing link.
  for (const auto& c : cases) {
    Node_point(9, 3, c.module_node);
    Node_point(8, 4, c.drive_node);
    Db_raw_put(rfcp_proof_type, c.proof, 1, 2);
    Db_raw_put(rfcp_inv_cntl_type, c.drive, 1, 2);
    Link(10104);
    Call_enter_func(ENF_Set_pg_dn_comp_status);
    EXPECT_EQ(Next(), c.status_next) << c.module_node << c.proof << c.drive_node << c.drive;
    Link(10117);
    Call_enter_func(ENF_Stop_pg_dn_no_halvo);
    EXPECT_EQ(Next() != 0, c.drive_page_next) << c.drive_node << c.drive;
  }
}

TEST_F(RefrEnter, CompressorStatusStartsOnTheFirstCompressorAndStopsAtAnInverter) {
  int32_t* d = edit_state.cur_dim;
  d[DK_SG] = 1;
  Db_raw_put(rfcp_num_of_comp, 3, 1);
  struct {
    int32_t from;
    int inverter_of;  // the compressor with an inverter, 0 none
    int32_t cp;
    bool next;
  } cases[] = {{0, 0, 1, true}, {0, 3, 1, false}, {10802, 0, 3, true}, {0, 4, 1, true}};
  for (const auto& c : cases) {
    // Writes one compressor more than the group's three, which also removes the inverter of the
    // previous case. An inverter on compressor 4 lies outside the group and must not stop PgDn,
    // whereas one on compressor 3 does.
    for (int i = 1; i <= 4; i++) Db_raw_put(rfcp_inv_cntl_type, i == c.inverter_of ? 1 : 0, 1, i);
    On(10102, c.from);
    // Starts away from compressor 1 so that the reset is visible; only the arrival from 10802
    // keeps 3.
    d[DK_CP] = 3;
    Link(11024);
    Call_enter_func(ENF_Init_compressor_stat_screen);
    EXPECT_EQ(d[DK_CP], c.cp) << c.from;
    EXPECT_EQ(Next() != 0, c.next) << c.inverter_of;
  }
}

TEST_F(RefrEnter, PackCircuitsListThePackDevicesShown) {
  edit_state.cur_dim[DK_SG] = 2;
  Db_raw_put(rfct_num_of_circuits, 11, 2);
  screen_state.lists.group_selection = 3;
  edit_state.mmi_grids[0].cur_row = 5;
  struct {
    int category, show;
  } devices[] = {{1, 1}, {2, 1}, {3, 0}, {3, 1}, {0, 1}};
  Db_raw_put(octl_generic_devlist_num, 5);
  // Devices are stored from index 1 but listed by an index from 0. Of the five, the shown ones of
  // categories 1 and 3 remain, k = 0 and k = 3, so the list holds 0 and 3; the hidden device of
  // category 3 is skipped, as are categories 2 and 0.
  for (int k = 0; k < 5; k++) {
    Db_raw_put(octl_generic_devlist_category, devices[k].category, k + 1, 1);
    Db_raw_put(octl_generic_devlist_show, devices[k].show, k + 1);
  }
  Page(1, 0);
  Link(11201);
  Call_enter_func(ENF_Config_pack_circuits);
  EXPECT_EQ(screen_state.total_pages, 2);
  EXPECT_EQ(screen_state.flds_per_page, 10);
  EXPECT_NE(Next(), 0);
  EXPECT_EQ(screen_state.lists.group_selection, 0);
  EXPECT_EQ(edit_state.mmi_grids[0].cur_row, 0);
  EXPECT_EQ(Db_getval(octl_generic_list_num, 1), 2);
  EXPECT_EQ(Db_getval(octl_generic_list_idx, 1), 0);
  EXPECT_EQ(Db_getval(octl_generic_list_idx, 2), 3);
  EXPECT_EQ(Db_getval(octl_generic_list_type, 1), 1);
}

TEST_F(RefrEnter, MenuCellsHoldRacksAboveTheirGroups) {
  // Racks 1 and 3 exist; rack 1 has groups 1 and 2, rack 3 group 4.
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_rack_exists, 1, 3);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 3);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 2, 1, 2);
  Db_raw_put(refr_sctn_grp_index, 4, 3, 1);
  // The filler 99 tells cells that were cleared from cells that were never written: 1 to 31 must
  // be overwritten, with 0 where empty, and 32 must be left alone.
  for (int k = 0; k < MMI_CELLS; k++) screen_state.mmi_cells[k] = 99;
  Call_enter_func(ENF_Prepare_refrig_menu_cells);
  int32_t want[32] = {};
  // A rack stands 15 cells before its first group: rack 1 in cell 1 with groups in 16 and 17, rack
  // 3 in cell 4 with its group in 19. Cells 3 and 18 stay empty between the racks.
  want[1] = 1, want[4] = 3, want[16] = 1, want[17] = 2, want[19] = 4;
  for (int k = 1; k <= 31; k++) EXPECT_EQ(screen_state.mmi_cells[k], want[k]) << "cell " << k;
  EXPECT_EQ(screen_state.mmi_cells[32], 99);
}

TEST_F(RefrEnter, CircuitsTenAPage) {
  edit_state.cur_dim[DK_SG] = 1;
  struct {
    int circuits, page;
    int32_t pages;
    bool next;
  } cases[] = {{10, 1, 1, false}, {11, 1, 2, true}, {11, 2, 2, false}, {0, 1, 1, false}};
  // The page count rounds up, so 11 circuits need two pages, and it never falls below one, even
  // for no circuits. The link survives only while a later page remains: on page 1 of 2, but not on
  // page 2.
  for (const auto& c : cases) {
    Db_raw_put(rfct_num_of_circuits, c.circuits, 1);
    Page(c.page, 0);
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(10201));
    Fields({rfct_type});
    Call_enter_func(ENF_Config_circuits);
    EXPECT_EQ(screen_state.total_pages, c.pages) << c.circuits;
    EXPECT_EQ(screen_state.flds_per_page, 10);
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.next) << c.circuits << " page " << c.page;
  }
}

// One page a compressor, counted by the screen's own pages below it on the
// stack: reached by PgDn through the group's three settings pages a
// two-compressor group shows compressors 1 and 2, never a third.
TEST_F(RefrEnter, CompressorPagesCountTheirOwnPages) {
  edit_state.cur_dim[DK_SG] = 1;
  const int comp = Screen_moi(11005), settings = Screen_moi(11017), menu = Screen_moi(11002);
  struct {
    int compressors;
    std::vector<int> below;  // the stack, bottom first
    int32_t cp, next;
  } cases[] = {{2, {menu}, 1, 11005},
               {2, {menu, comp}, 2, 11023},
               {2, {menu, Screen_moi(11004), Screen_moi(11041), settings}, 1, 11005},
               {2, {menu, Screen_moi(11004), Screen_moi(11041), settings, comp}, 2, 11023},
               {1, {menu, Screen_moi(11004), settings}, 1, 11023},
               {2, {comp, settings, comp, comp, comp}, 2, 11023},
               {0, {menu, settings}, 7, 0}};
  for (const auto& c : cases) {
    Db_raw_put(rfcp_num_of_comp, c.compressors, 1);
    screen_state.current_screen_moi = comp;
    screen_state.scr_depth = 0;
    for (int s : c.below) screen_state.scr_stack[screen_state.scr_depth++].screen = s;
    // The page number follows the full stack depth, so it is too large whenever other screens lie
    // below. With menu, two pages and settings beneath, it is 5, yet compressor 1 must be shown.
    Page(screen_state.scr_depth + 1, 0);
    // 7 is no compressor of the group; it must be replaced in each case except the one without
    // compressors, where it stays and the link is cleared.
    edit_state.cur_dim[DK_CP] = 7;
    Link(11005);
    Call_enter_func(ENF_Config_compressors);
    EXPECT_EQ(edit_state.cur_dim[DK_CP], c.cp) << c.compressors << " depth " << c.below.size();
    EXPECT_EQ(Next(), c.next) << c.compressors << " depth " << c.below.size();
  }
  screen_state.scr_depth = 0;
}

TEST_F(RefrEnter, FloatingSuctionSourceOfAnotherKindIsCleared) {
  edit_state.cur_dim[DK_SG] = 1;
  struct {
    int type, stored, kept;
    uint8_t token;
  } cases[] = {{2, 300, 0, TKN_INT},
               {2, 12, 12, TKN_INT},
               {3, 12, 0, TKN_BDPT},
               {3, 300, 300, TKN_BDPT},
               {1, 65010, 0, TKN_BDPT}};
  // A stored source survives only if it suits the type: 12 stays under type 2 and 300 under type
  // 3, but swapped they become 0. The field's token follows the type even when the value is
  // cleared.
  for (const auto& c : cases) {
    Db_raw_put(rfsg_float_on_type, c.type, 1);
    Db_raw_put(rfsg_float_on_bdpt, c.stored, 1);
    Fields({rfsg_float_on_bdpt});
    Call_enter_func(ENF_Prepare_floating_suction);
    EXPECT_EQ(Db_getval(rfsg_float_on_bdpt, 1), c.kept) << c.type << " " << c.stored;
    EXPECT_EQ(edit_state.v_flds[0].token, c.token) << c.type;
  }
}

TEST_F(RefrEnter, RooftopUnitsKeepNoVariableSpeedFan) {
  edit_state.cur_dim[DK_AH] = 2;
  Db_raw_put(hvac_cntl_mthd, 1, 2);
  Db_raw_put(hvfn_fan_type, 3, 2);
  Fields({hvfn_fan_type});
  edit_state.v_flds[0].phrase = 7197;
  Call_enter_func(ENF_Prepare_AH_fan_cnfg);
  EXPECT_EQ(Db_getval(hvfn_fan_type, 2), 0);
  EXPECT_EQ(edit_state.v_flds[0].phrase, 7199);
  // Some of these ids, such as ENF_Set_oil_focus, are not called by the tests above; for them this
  // loop says nothing about their effect.
  for (int id : {ENF_Update_sensor_type, ENF_Update_sensor_and_pg_dn, ENF_Set_WCC_next_cfg_pg,
                 ENF_Config_compressors, ENF_Set_oil_focus, ENF_Prepare_floating_suction,
                 ENF_Init_single_comp_config, ENF_Config_circuits, ENF_Config_MXA_circuits,
                 ENF_Set_subcooler_dim, ENF_Prepare_AH_fan_cnfg, ENF_Set_condenser_and_fan,
                 ENF_Init_compressor_stat_screen, ENF_Set_pg_dn_comp_status,
                 ENF_Stop_pg_dn_no_halvo, ENF_Config_pack_circuits, ENF_Prepare_refrig_menu_cells})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
