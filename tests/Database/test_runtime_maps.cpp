// Owner maps, saved values and tags of the board points, and the board-point
// runtime tables rebuilt from the address codes.
#include <algorithm>

#include "runtime_fixture.h"

namespace {

// Owner record of a board point of a class (0 analog, 1 digital, 2 node).
void Set_owner(int cls, int32_t point, int32_t pnum, int32_t d1, int32_t d2, int32_t d3) {
  static const int32_t tabs[3][4] = {
      {boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3},
      {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3},
      {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3},
  };
  const int32_t v[4] = {pnum, d1, d2, d3};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Db_putval(v[i], tabs[cls][i], point), DB_AOK);
}

std::string Tag(int t, int32_t j) {
  char tag[32] = {};
  Db_gets(tag, bptype_defs[t].pnum[1], IDX_BPINDEX, j);
  return tag;
}

}  // namespace

class BpMapsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_EQ(Db_putval(2, refr_sctn_grp_index, 1, 2), DB_AOK);  // group 2 sits on rack 1
  }
};

TEST_F(BpMapsTest, OwnedPointsComeBackWithTheirSavedValuesAndTags) {
  // Analog point 7: a case temperature sensor of group 2, circuit 5, case 1,
  // with its alarm rows saved.
  Set_code(2, 7, 0);
  Set_owner(0, 7, rfct_case_temp, 2, 5, 1);
  const int32_t saved[4][2] = {{boot_data_7161, almr_hi_case_temp},
                               {boot_data_7162, almr_lo_case_temp},
                               {boot_data_7173, almr_lo_case_dual},
                               {boot_data_7174, almr_hi_case_dual}};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Db_putval(11 + i, saved[i][0], 7), DB_AOK);
  // Digital point 4: a box door switch; node point 3: a case controller.
  Set_code(0, 4, 0);
  Set_owner(1, 4, rfct_box_door, 1, 2, 3);
  ASSERT_EQ(Db_putval(21, boot_data_7176, 4), DB_AOK);
  Set_code(4, 3, 12);
  Set_owner(2, 3, rfzmx_addr, 3, 1, 2);
  ASSERT_EQ(Db_putval(1, boot_data_1455, 3), DB_AOK);
  ASSERT_EQ(Db_putval(1, boot_data_1456, 3), DB_AOK);
  // Analog point 9: allocated, neither configured nor owned.
  Set_code(2, 9, 0);

  Db_restore_bp_maps(true);
  EXPECT_EQ(Db_getval(rfct_case_temp, 2, 5, 1), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Db_getval(saved[i][1], 2, 5, 1), 11 + i) << i;
  EXPECT_EQ(Db_getval(almr_hi_case_temp, 2, 5, 2), 0xFFFF);  // other cases keep "no row"
  EXPECT_EQ(Tag(2, 7), "RK01SG02CT05CA01");
  EXPECT_EQ(Db_getval(rfct_box_door, 1, 2, 3), 4);
  EXPECT_EQ(Db_getval(almr_box_door_open, 1, 2, 3), 21);
  EXPECT_EQ(Db_getval(rfzmx_addr, 3, 1, 2), 3);
  EXPECT_EQ(Db_getval(rfzmx_monitor_disc_b_enable, 3, 1, 2), 1);
  EXPECT_EQ(Db_getval(rfzmx_monitor_disc_c_enable, 3, 1, 2), 1);
  EXPECT_EQ(Db_getval(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 9), BP_FREE);
  EXPECT_EQ(Db_getval(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 7), 0);  // owned: kept
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(BpMapsTest, WithoutTagsNeitherTagsNorFreeing) {
  Set_code(2, 7, 0);
  Set_owner(0, 7, rfct_case_temp, 2, 5, 1);
  Set_code(2, 9, 0);
  Db_restore_bp_maps(false);
  EXPECT_EQ(Db_getval(rfct_case_temp, 2, 5, 1), 7);
  EXPECT_EQ(Tag(2, 7), "");
  EXPECT_EQ(Db_getval(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 9), 0);
}

TEST_F(BpMapsTest, DamagedOwnerRecordsAreSkippedWithOneLogLine) {
  struct bad {
    int32_t pnum, d1, d2, d3;
  } const cases[] = {
      {rfct_case_temp, 6, 5, 1},           // group beyond its bound
      {rfct_case_temp, 2, 41, 1},          // circuit beyond its bound
      {rfct_case_temp, 2, 5, 16},          // case beyond its bound
      {refr_num_of_sctn_groups, 1, 0, 0},  // not a map parameter
      {rfct_box_door, 1, 1, 1},            // a map of the digital class
      {9000, 1, 0, 0},                     // no such parameter
      {mis_si, 1, 2, 0},                   // more indices than dimensions
  };
  const int n = sizeof cases / sizeof cases[0];
  for (int i = 0; i < n; ++i) {
    Set_code(2, 20 + i, 0);
    Set_owner(0, 20 + i, cases[i].pnum, cases[i].d1, cases[i].d2, cases[i].d3);
    ASSERT_EQ(Db_putval(99, boot_data_7161, 20 + i), DB_AOK);
  }
  const std::vector<uint8_t> before(db_image, db_image + db_image_size);
  Db_restore_bp_maps(false);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), db_image)) << "nothing written";
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("7 owner records skipped"), std::string::npos) << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

// ---- Board-point runtime tables ----------------------------------------------

class BpAllocRebuildTest : public RuntimeTest {
 protected:
  static std::vector<uint8_t> Info(int cls, int32_t j) {
    return Bytes(dbsy_point_info, cls + 1, j);
  }
  static std::vector<uint8_t> Listed(int n) { return Bytes(dbsy_point_list, n); }
  static std::vector<uint8_t> Module(int n) { return Bytes(dbsy_module_list, n); }
  static int32_t Count(int plane, int io, int node) {
    return Db_getval(dbsy_point_count, plane + 1, io + 1, node);
  }
  static int32_t Count_mod(int plane, int module, int node) {
    return Db_getval(dbsy_point_count_mod, plane + 1, module, node);
  }
  static int32_t Boards(int io) { return Db_getval(dbsy_board_count, io + 1); }
};

using bytes = std::vector<uint8_t>;

TEST_F(BpAllocRebuildTest, SensorInputAndRackControllerPoint) {
  // Analog point 5: an SI at node 3, point 5 of a controller board; digital
  // point 3: an OI at node 4, module 2, device point 7 of a rack controller.
  Set_code(2, 5, 200 + 100 * 5 + 3);
  Set_code(0, 3, 1000 * 7 + 100 * 2 + 4);
  Db_raw_put(syst_current_on_sec, 4242);
  Db_rebuild_bp_alloc();

  EXPECT_EQ(Db_getval(dbsy_anlg_si_bp_index, 3, 5), 5);
  EXPECT_EQ(Db_getval(dbsy_rco_bp_index, 4, 2, 7), 3);
  EXPECT_EQ(Count(0, 2, 3), 1);
  EXPECT_EQ(Count(1, 2, 3), 1);
  EXPECT_EQ(Count(0, 20, 4), 1);
  EXPECT_EQ(Count(1, 20, 4), 1);
  EXPECT_EQ(Count_mod(0, 2, 4), 1);
  EXPECT_EQ(Count_mod(1, 2, 4), 1);
  EXPECT_EQ(Boards(2), 1);
  EXPECT_EQ(Boards(20), 1);
  EXPECT_EQ(Db_getval(dbsy_board_count_total), 2);
  // Digital types are walked first: the rack controller's module comes first.
  EXPECT_EQ(Module(1), (bytes{20, 4, 2}));
  EXPECT_EQ(Module(2), (bytes{2, 3, 0}));
  EXPECT_EQ(Module(3), (bytes{0, 0, 0}));
  EXPECT_EQ(Info(0, 5), (bytes{2, 2, 5, 0, 3, 0, 5, 0}));
  EXPECT_EQ(Info(1, 3), (bytes{0, 20, 3, 0, 4, 2, 7, 0}));
  EXPECT_EQ(Listed(1), Info(1, 3));
  EXPECT_EQ(Listed(2), Info(0, 5));
  EXPECT_EQ(Listed(3), (bytes(8, 0)));
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 1, 5), 2);
  EXPECT_EQ(Db_getval(dbsy_nclass_iotyp, 1, 5), 2);
  EXPECT_EQ(Db_getval(dbsy_nclass_iotyp, 2, 3), 20);
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 1, 6), 0xFF);
  EXPECT_EQ(Db_getval(dbsy_bpconfig_on_sec), 4242);
}

TEST_F(BpAllocRebuildTest, ReceivedPointsCountInPlaneZeroOnly) {
  Set_code(2, 5, 200 + 100 * 1 + 6);
  ASSERT_EQ(Db_putval(2, anlg_bcast, IDX_BPINDEX, 5), DB_AOK);
  // A relay output counts as the unit's own even when it is received.
  Set_code(1, 8, 200 + 100 * 2 + 7);
  ASSERT_EQ(Db_putval(2, digi_bcast, IDX_BPINDEX, 8), DB_AOK);
  Db_rebuild_bp_alloc();
  EXPECT_EQ(Count(0, 2, 6), 1);
  EXPECT_EQ(Count(1, 2, 6), 0);
  EXPECT_EQ(Boards(2), 0);
  EXPECT_EQ(Info(0, 5)[3], 2);
  EXPECT_EQ(Count(1, 1, 7), 1);
  EXPECT_EQ(Boards(1), 1);
  EXPECT_EQ(Db_getval(dbsy_board_count_total), 1);
  EXPECT_EQ(Module(1), (bytes{1, 7, 0}));
}

TEST_F(BpAllocRebuildTest, ControllersNodesCalculatedPointsAndUnconfiguredPoints) {
  Set_code(2, 1, 32000 + 1000 * 17 + 200 * 1 + 150);  // Ctl node 150, board 11, SI device point 17
  Set_code(16, 2, 150);  // a generic device at the same node: no second board
  Set_code(16, 3, 151);
  Set_code(0, 4, 65000 + 9);  // digital calculated point 9
  Set_code(0, 5, 0);          // allocated, not configured
  ASSERT_EQ(Db_putval(1, mis_ro, 3), DB_AOK);
  Set_code(1, 1, 200 + 100 * 1 + 1);  // relay output 1, driven by control point 3
  ASSERT_EQ(Db_putval(5, cal_formula_units, 12), DB_AOK);  // analog point 12 without a board point
  ASSERT_EQ(Db_putval('-', cal_formula_style, 12), DB_AOK);
  Db_rebuild_bp_alloc();

  EXPECT_EQ(Db_getval(dbsy_ctl_bp_index, 150, 2, 17), 1);
  EXPECT_EQ(Count(0, 16, 150), 1);
  EXPECT_EQ(Count(1, 21, 150), 1);
  EXPECT_EQ(Count_mod(1, 11, 150), 1);
  EXPECT_EQ(Boards(21), 1);
  EXPECT_EQ(Boards(16), 2);  // the controller's and node 151's
  EXPECT_EQ(Db_getval(dbsy_octl_gn_bp_index, 150), 2);
  EXPECT_EQ(Db_getval(dbsy_octl_gn_bp_index, 151), 3);
  EXPECT_EQ(Info(2, 3), (bytes{16, 16, 3, 0, 151, 0, 0, 0}));
  EXPECT_EQ(Db_getval(dbsy_cal_bp_index, 9), 4);
  EXPECT_EQ(Db_getval(dbsy_cal_node_type, 9), 0);
  EXPECT_EQ(Info(1, 4), (bytes{0, 22, 4, 0, 0, 0, 9, 9}));
  EXPECT_EQ(Info(1, 5), (bytes{0, 0xFF, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Db_getval(dbsy_nclass_iotyp, 2, 5), 0xFF);
  EXPECT_EQ(Info(1, 1)[7], CAL_RO_FIRST + 3);  // 97 + k for mis_ro[k] (k from 0)
  EXPECT_EQ(Db_getval(dbsy_cal_node_type, 12), 2);
  EXPECT_EQ(Boards(22), 2);
  // Listed: the calculated point 9, relay output 1, the Ctl input, the two
  // generic devices, then the calculated point without board point.
  EXPECT_EQ(Listed(6), (bytes{2, 22, 0, 2, 0, 0, 12, 12}));
  EXPECT_EQ(Db_getval(dbsy_board_count_total), 3);
}

TEST_F(BpAllocRebuildTest, CodesThatDoNotFitTheirTypeAreNotConfigured) {
  const struct {
    int t;
    int32_t code;
  } cases[] = {
      {2, 7},                       // a node address for a board point
      {5, 305},                     // a controller board for a node point
      {5, 17312},                   // a rack controller for a node point
      {2, 1000 * 3 + 100 * 2 + 4},  // an OI device point for an SI
      {1, 65003},                   // a calculated point as a relay output
      {3, 200 + 100 * 8 + 3},       // point 8 of a VO board of 4
      {0, 200},                     // no form at all
      {16, 0},                      // node type, allocated, not configured
  };
  int32_t j = 1;
  for (const auto& c : cases) Set_code(c.t, j++, c.code);
  Db_rebuild_bp_alloc();
  j = 1;
  for (const auto& c : cases) {
    const int cls = bptype_defs[c.t].pclass;
    EXPECT_EQ(Info(cls, j)[1], 0xFF) << c.code;
    EXPECT_EQ(Info(cls, j)[0], c.t) << c.code;
    ++j;
  }
  EXPECT_EQ(Listed(1), bytes(8, 0));
  EXPECT_EQ(Db_getval(dbsy_board_count_total), 0);
}

TEST_F(BpAllocRebuildTest, PointsBeyondTheListKeepTheirInformationOnly) {
  // 255 OI, 255 SI and 255 VO inputs over the same analog points: 765
  // configured points for a list of 726.
  for (int32_t j = 1; j <= 255; ++j) {
    const int32_t node = (j - 1) / 8 + 1, point = (j - 1) % 8 + 1;
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * point + node, j);
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * point + node, j);
    Db_raw_put(dbsy_anlg_vo_bdpt_num, 200 + 100 * ((j - 1) % 2 + 1) + (j - 1) / 2 % 99 + 1, j);
  }
  Db_rebuild_bp_alloc();
  EXPECT_EQ(Listed(BP_LIST_MAX)[0], 3);
  EXPECT_EQ(Listed(BP_LIST_MAX)[2], 726 - 510);
  // The 727th: its information entry is that of a VO input, but no map holds it.
  const std::vector<uint8_t> info = Info(0, 217);
  EXPECT_EQ(info[0], 3);
  EXPECT_EQ(info[1], 3);
  EXPECT_EQ(info[2], 217);
  EXPECT_NE(Db_getval(dbsy_anlg_vo_bp_index, info[4], info[6]), 217);
  EXPECT_EQ(Db_getval(dbsy_anlg_vo_bp_index, Info(0, 216)[4], Info(0, 216)[6]), 216);
}

TEST_F(BpAllocRebuildTest, ModuleListNeverWrittenPastItsEnd) {
  // 99 OI boards, 99 SI boards and 120 node devices: 318 modules for 226.
  for (int32_t j = 1; j <= 99; ++j) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, 300 + j, j);
    Db_raw_put(dbsy_anlg_si_bdpt_num, 300 + j, j);
    Db_raw_put(dbsy_octl_zmx_bdpt_num, j, j);
  }
  for (int32_t j = 100; j <= 120; ++j) Db_raw_put(dbsy_octl_rt_bdpt_num, j - 99, j);
  Db_rebuild_bp_alloc();
  EXPECT_EQ(Module(MODULE_LIST_MAX), (bytes{4, 28, 0}));  // 99 OI, 99 SI, 28 ZMX
  // What lies behind the list holds what the rebuild put there, not the 92
  // module entries beyond it (the point counts follow the list in memory).
  for (int32_t node = 1; node <= 199; ++node)
    ASSERT_EQ(Count(0, 0, node), node <= 99 ? 1 : 0) << node;
  EXPECT_EQ(Db_getval(dbsy_board_count_total), 255);  // counted, kept at the u8 limit
  EXPECT_NE(Log_capture_take().find("92 boards and nodes"), std::string::npos);
}
