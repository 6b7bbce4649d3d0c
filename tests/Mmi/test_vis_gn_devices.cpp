// Conditions of water-cooled condensers, generic devices, generic suction
// packs, rescan and file screens, device points, rail heat, monitored
// circuits, vendor rooftop units and the I/O module check.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/objects/moi_tables.h"
#include "tests/Mmi/gn_env.h"

namespace {

class VisGnDevices : public GnTest {
 protected:
  bool Row(int id, int page, int row) {
    Page(page, screen_state.flds_per_page);
    fld.o = static_cast<uint16_t>(row);
    return Vis(id);
  }
  bool Next_page_cleared() { return edit_state.scr_hdr.next_page == 0; }
};

// Every condition of these families runs its own function.
TEST_F(VisGnDevices, TheirIdsRunTheirOwnFunctions) {
  std::vector<int> ids = {4302, 4303, 4304, 4305, 4306, 4307, 4308, 4309, 4310, 4311,
                          4312, 4313, 4314, 5062, 5063, 5064, 5065, 5066, 5067};
  for (int id = 4984; id <= 5043; id++) ids.push_back(id);
  for (int id :
       {5044, 5045, 5046, 5047, 5048, 5049, 5051, 5052, 5053, 5054, 5055, 5056, 5057, 5058, 5059,
        5060, 5061, 5125, 5164, 5126, 5127, 5122, 5123, 5163, 5124, 5135, 5068, 5150, 5151, 5069,
        5070, 5071, 5118, 5119, 5072, 5073, 5074, 5075, 5077, 5076, 5078, 5079, 5080, 5081, 5082,
        5083, 5084, 5085, 5086, 5087, 5088, 5103, 5104, 5089, 5090, 5091, 5092, 5093, 5094, 5095,
        5096, 5097, 5098, 5099, 5100, 5101, 5102, 5105, 5106, 5107, 5108, 5109, 5110, 5111, 5160,
        5161, 5162, 5165, 5166, 5167, 5168, 5169, 5170, 5174, 5175, 5176, 5188, 5192, 5177, 5178,
        5179, 5180, 5181, 5182, 5183, 5184, 5185, 5193, 5194, 5195, 5196, 5197})
    ids.push_back(id);
  for (int id : ids) EXPECT_FALSE(Is_stand_in(id)) << id;
}

// A node's mismatch mark counts for the node in the context only; a node
// outside the table is no device.
TEST_F(VisGnDevices, MismatchOfTheContextsNode) {
  Db_raw_put(octl_generic_mismatch, 1, 3);
  for (int node : {0, 2, 3, 4, 121}) {
    edit_state.cur_dim[DK_OCTL] = node;
    EXPECT_EQ(Vis(VIF_Generic_device_mismatch), node == 3) << node;
  }
}

// 12 parameters at 10 a page.
TEST_F(VisGnDevices, ParameterRowsOverTwoPages) {
  Db_raw_put(octl_generic_num_param_list, 12, 1);
  screen_state.flds_per_page = 10;
  for (int page = 1; page <= 2; page++)
    for (int row = 1; row <= 10; row++) {
      const bool listed = (page - 1) * 10 + row <= 12;
      EXPECT_EQ(Row(VIF_Number_of_params, page, row), listed) << page << "/" << row;
      EXPECT_EQ(Row(VIF_Not_Number_of_generic_parameters, page, row), page == 2 && row >= 3)
          << page << "/" << row;
    }
  edit_state.scr_hdr.next_page = 7;
  EXPECT_FALSE(Row(VIF_Number_of_generic_parameters, 2, 3));
  EXPECT_TRUE(Next_page_cleared());
}

// The kind of each row's parameter by its letter and list.
TEST_F(VisGnDevices, ParameterKindsOfTheRows) {
  edit_state.cur_dim[DK_DFILE] = SLOT + 1;
  Parm(5, 'B', 'R', 0);
  Parm(6, 'F', 'R', 3);
  Parm(7, 'I', 'R', 0);
  Parm(8, 'B', 'R', 0, 1);  // a list parameter is never boolean
  const int params[] = {5, 6, 7, 8};
  for (int r = 1; r <= 4; r++) Db_raw_put(octl_generic_param_list, params[r - 1], r);
  Db_raw_put(octl_generic_num_param_list, 4, 1);
  screen_state.flds_per_page = 10;
  struct {
    int row;
    bool b, f, i, l;
  } cases[] = {{1, true, false, false, false},
               {2, false, true, false, false},
               {3, false, false, true, false},
               {4, false, false, false, true},
               {5, false, false, false, false}};
  for (const auto& k : cases) {
    EXPECT_EQ(Row(VIF_Is_this_generic_bparam, 1, k.row), k.b) << k.row;
    EXPECT_EQ(Row(VIF_Is_this_generic_fparam, 1, k.row), k.f) << k.row;
    EXPECT_EQ(Row(VIF_Is_this_generic_iparam, 1, k.row), k.i) << k.row;
    EXPECT_EQ(Row(VIF_Is_this_generic_lparam, 1, k.row), k.l) << k.row;
    EXPECT_EQ(Row(VIF_Is_not_generic_lparam, 1, k.row), k.row <= 4 && !k.l) << k.row;
  }
}

// Row 5 is the first case of the second group of four, row 8 its fourth.
TEST_F(VisGnDevices, CasesOfAGenericEvaporator) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  edit_state.cur_dim[DK_CA] = 1;
  Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
  device_desc_slot& d = device_slots[SLOT];
  const uint16_t count = 4, parm = 9;
  std::memcpy(d.designations.shared, &count, 2);
  std::memcpy(d.designations.shared + 2, &parm, 2);
  struct {
    int cases, row;
    bool shown;
  } cases[] = {{1, 5, true},  {1, 6, false}, {4, 8, true},
               {3, 8, false}, {0, 5, false}, {9, 8, true}};
  for (const auto& k : cases) {
    Value(9, k.cases);
    EXPECT_EQ(Row(VIF_Number_of_gn_evap_cases, 1, k.row), k.shown) << k.cases << " " << k.row;
  }
  Db_raw_put(octl_generic_file_idx, 0, NODE);  // no description: never
  Value(9, 4);
  EXPECT_FALSE(Row(VIF_Number_of_gn_evap_cases, 1, 1));
}

TEST_F(VisGnDevices, WaterSupplyOfAnyRackAndConstantConditions) {
  for (int rk = 1; rk <= 5; rk++) {
    edit_state.cur_dim[DK_RK] = rk;
    EXPECT_TRUE(Vis(VIF_WCC_this_rk_ctrls_wtr_or_none)) << rk;
  }
  Db_raw_put(rfcd_wcc_ctrl_water_supply, 1, 3);
  edit_state.cur_dim[DK_RK] = 2;
  EXPECT_FALSE(Vis(VIF_WCC_this_rk_ctrls_wtr_or_none));
  edit_state.cur_dim[DK_RK] = 3;
  EXPECT_TRUE(Vis(VIF_WCC_this_rk_ctrls_wtr_or_none));
  EXPECT_FALSE(Vis(VIF_OVEX_config));
  EXPECT_TRUE(Vis(VIF_OVEX_config_not));
  EXPECT_TRUE(Vis(VIF_Rescan_show_channels));
  EXPECT_FALSE(Vis(VIF_Rescan_show_io_only));
  EXPECT_FALSE(Vis(VIF_Need_silence));
}

TEST_F(VisGnDevices, WhatTheModelSupports) {
  edit_state.cur_dim[DK_OCTL] = NODE;
  EXPECT_FALSE(Vis(VIF_Support_defrost));
  device_slots[SLOT].designations.defrost_parm = 12;
  device_slots[SLOT].designations.inject_on_parm = 13;
  EXPECT_TRUE(Vis(VIF_Support_defrost));
  EXPECT_TRUE(Vis(VIF_Support_shutdown));
  EXPECT_FALSE(Vis(VIF_Support_light));
  // Cleaning is offered by its control parameter alone (the mode is only
  // written first when given).
  EXPECT_FALSE(Vis(VIF_Support_cleaning));
  device_slots[SLOT].designations.clean_mode_parm = 15;
  EXPECT_FALSE(Vis(VIF_Support_cleaning));
  device_slots[SLOT].designations.clean_ctrl_parm = 14;
  EXPECT_TRUE(Vis(VIF_Support_cleaning));
  EXPECT_TRUE(Vis(VIF_Support_schedule));
  std::strcpy(device_slots[SLOT].device_name, "KRT470-918");
  EXPECT_FALSE(Vis(VIF_Support_schedule));
  Db_raw_put(octl_generic_file_idx, 0, NODE);
  EXPECT_FALSE(Vis(VIF_Support_defrost));
  EXPECT_FALSE(Vis(VIF_Support_cleaning));
}

// 10 relays at 6 a page: the link is cleared on page 2 (2 x 6 > 9) only.
TEST_F(VisGnDevices, RailHeatRelaysOverTwoPages) {
  Db_raw_put(rail_relay_count, 10);
  screen_state.flds_per_page = 6;
  for (int page = 1; page <= 2; page++)
    for (int row = 1; row <= 6; row++) {
      edit_state.scr_hdr.next_page = 7;
      EXPECT_EQ(Row(VIF_Number_of_rail_heat_relays, page, row), (page - 1) * 6 + row <= 10);
      EXPECT_EQ(Next_page_cleared(), page == 2) << page << "/" << row;
    }
}

TEST_F(VisGnDevices, CarrierHeatRowsAndMuntersShutdownRows) {
  edit_state.cur_dim[DK_AH] = 2;
  Db_raw_put(hvgn_addr, NODE, 2);
  struct {
    int value, row;
    bool shown;
  } cases[] = {{1, 17, true},  {2, 17, true},  {1, 18, false}, {2, 18, true},
               {0, 17, false}, {3, 17, false}, {2, 16, false}, {2, 19, false}};
  for (const auto& k : cases) {
    Value(84, k.value);
    EXPECT_EQ(Row(VIF_Carrier_UPC_Heat_info, 1, k.row), k.shown) << k.value << " " << k.row;
  }
  for (int status = 0; status <= 3; status++) {
    Db_raw_put(hvac_status, status, 2);
    for (int row = 1; row <= 5; row++)
      EXPECT_EQ(Row(VIF_Shutdown_Mun, 1, row), row == status + 1) << status << " " << row;
  }
}

TEST_F(VisGnDevices, BuildOptionIsSetForEveryValueButZeroAnd255) {
  for (int v : {0, 1, 2, 128, 254, 255}) {
    Db_raw_put(syst_Velkor_hardware_info, v);
    EXPECT_EQ(Vis(VIF_Is_not_build_option_0), v != 0 && v != 255) << v;
  }
}

// Module channels: analog inputs above 20 and digital inputs above 4 on a
// module whose type is blank or "00" are suspicious; the low channels never.
TEST_F(VisGnDevices, InvalidIoSetupIgnoresTheLowChannels) {
  constexpr int node = 7, board = 1;
  Db_raw_put(ndb_rco_module_index, 2, node, board);
  uint8_t rec[16] = {'x', '0', '0'};
  Db_puta(rec, ndb_rco_mdidx_type_string, 3);
  int b = 1;
  std::vector<int> si_expected, oi_expected;
  for (int c = min_devpt[2]; c <= max_devpt[2]; c++, b++) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 1000 * c + 100 * board + node, b);
    if (c > 20) si_expected.push_back(b);
  }
  int d = 1;
  for (int c = min_devpt[0]; c <= max_devpt[0]; c++, d++) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, 1000 * c + 100 * board + node, d);
    if (c > 4) oi_expected.push_back(d);
  }
  for (int k = b; k <= 255; k++) Db_raw_put(dbsy_anlg_si_bdpt_num, 65500, k);
  for (int k = d; k <= 255; k++) Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, k);
  EXPECT_EQ(Vis(VIF_check_invalid_io_setup), !si_expected.empty() || !oi_expected.empty());
  ASSERT_EQ(Db_getval(list_mmi_bp, 1), static_cast<int32_t>(si_expected.size()));
  for (size_t i = 0; i < si_expected.size(); i++)
    EXPECT_EQ(Db_getval(list_mmi_bp, static_cast<int>(i) + 2), si_expected[i]);
  ASSERT_EQ(Db_getval(list_bpindex, 1), static_cast<int32_t>(oi_expected.size()));
  for (size_t i = 0; i < oi_expected.size(); i++)
    EXPECT_EQ(Db_getval(list_bpindex, static_cast<int>(i) + 2), oi_expected[i]);
  // Any other module type: nothing is suspicious.
  rec[1] = 'A';
  Db_puta(rec, ndb_rco_mdidx_type_string, 3);
  EXPECT_FALSE(Vis(VIF_check_invalid_io_setup));
  EXPECT_EQ(Db_getval(list_mmi_bp, 1), 0);
}

// The invalid I/O setup page lists what its enter function finds: the
// sensor inputs, then the on/off inputs, each row the point's name, address
// and the type of its node (the page's value functions; a module's channel
// shows its point's type, the list naming no module type); the rows end
// with the points.
TEST_F(VisGnDevices, InvalidIoSetupPageListsThePointsFound) {
  constexpr int node = 7, board = 1;
  Db_raw_put(ndb_rco_module_index, 2, node, board);
  uint8_t rec[16] = {'x', '0', '0'};
  Db_puta(rec, ndb_rco_mdidx_type_string, 3);
  for (int k = 1; k <= 255; k++) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 65500, k);
    Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, k);
  }
  const int si = 1000 * (min_devpt[2] + 7) + 100 * board + node;
  const int oi = 1000 * (min_devpt[0] + 7) + 100 * board + node;
  ASSERT_GT(min_devpt[2] + 7, 20);
  ASSERT_GT(min_devpt[0] + 7, 4);
  Db_raw_put(dbsy_anlg_si_bdpt_num, si, 3);
  Db_raw_put(dbsy_digi_oi_bdpt_num, oi, 5);
  Db_puts("Probe X", anlg_name, IDX_BPINDEX, 3);
  Db_puts("Door X", digi_name, IDX_BPINDEX, 5);
  Db_raw_put(list_mmi_bp, 0, 1);  // nothing found before the page is entered
  Db_raw_put(list_bpindex, 0, 1);
  Call_enter_func(ENF_Init_invalid_points);
  const struct {
    int row, gef;
    std::string text;
    int value;
  } cases[] = {{1, GEF_Get_bp_name_fid, "Probe X", 0}, {1, GEF_Get_bp_pt_fid, "", si},
               {1, GEF_Get_bp_type_fid, "SI", 0},      {2, GEF_Get_bp_name_fid, "Door X", 0},
               {2, GEF_Get_bp_pt_fid, "", oi},         {2, GEF_Get_bp_type_fid, "OI", 0}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Row(VIF_Have_a_bdpt, 1, c.row)) << c.row;
    const std::string t = Get(c.gef);
    if (c.gef == GEF_Get_bp_pt_fid) EXPECT_EQ(edit_state.fld_val_buf.value, c.value) << c.row;
    else EXPECT_EQ(t, c.text) << c.row << "/" << c.gef;
  }
  EXPECT_FALSE(Row(VIF_Have_a_bdpt, 1, 3));
}

}  // namespace
