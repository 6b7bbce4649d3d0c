// Board-point address codes: encoder, decoders, lookups, texts and the
// conversion of the older coding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "slib/phrase.h"

namespace {

class BpAddrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(db_image, 0, db_image_size);
    Hook_reset_all();
  }
  static void Legacy(int v) { Db_raw_put(bxio_legacy_iotype, v); }
};

TEST_F(BpAddrTest, EncoderGivesTheCodeOfEachForm) {
  struct Case {
    int ptype, node, board, point;
    int code;
    uint8_t kind;
  };
  const Case cases[] = {
      {20, 12, 3, 17, 17312, BPK_RCO},   // rack controller
      {21, 150, 11, 5, 37350, BPK_CTL},  // controller, second board
      {21, 7, 10, 28, 60007, BPK_CTL},
      {22, 0, 0, 7, 65007, BPK_CAL},  // calculated point
      {2, 0, 0, 96, 65096, BPK_CAL},
      {5, 7, 0, 0, 7, 5},              // node device
      {1, 5, 0, 1, 305, 1},            // controller board (legacy setting 0)
      {2, 12, 3, 17, 17312, BPK_RCO},  // SI device points are 17..24
      {0xFF, 99, 9, 28, 28999, BPK_RCO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    bp_addr a;
    ASSERT_TRUE(Db_bp_from_parts(&a, Pt_of_row(c.ptype), c.node, c.board, c.point));
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.bpidx, 0);
  }
  bp_addr a;
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_RCO, 12, 3, 17));
  EXPECT_STREQ(Db_bp_text(&a), "12-3.1");
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_CTL, 150, 11, 5));
  EXPECT_STREQ(Db_bp_text(&a), "150:13");
}

TEST_F(BpAddrTest, EncoderRefusesPartsOutsideTheirForm) {
  struct Case {
    int ptype, node, board, point;
  };
  const Case cases[] = {
      {22, 0, 0, 97},                     // calculated point beyond 96
      {22, 0, 0, 0},   {1, 0, 0, 5},      // calculated point of a relay output
      {5, 200, 0, 0},                     // node beyond 199
      {1, 100, 0, 1},                     // controller board: node 1..99
      {1, 5, 0, 9},                       //   point 1..8
      {1, 12, 3, 17},                     // RO device points are 9..16
      {20, 100, 3, 1},                    // rack controller: node 1..99
      {20, 12, 3, 29}, {21, 200, 10, 1},  // controller: node 1..199
      {20, 12, 12, 1},                    // no board 12
      {5, 12, 3, 9},                      // a node type has no board
      {21, 12, 3, 9},                     // a controller type on a rack-controller board
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.ptype << " " << c.node << " " << c.board << " " << c.point);
    bp_addr a;
    EXPECT_FALSE(Db_bp_from_parts(&a, Pt_of_row(c.ptype), c.node, c.board, c.point));
    EXPECT_EQ(a.ptype, PT_ANY);
    EXPECT_EQ(a.kind, 0xFF);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.node, 0);
  }
}

TEST_F(BpAddrTest, ModuleFormsTakeTheirHintsAndRejectModuleZero) {
  Legacy(1);
  struct Case {
    int ptype, node, point;
    int code;
    uint8_t pt16;
    uint8_t point_out;
  };
  const Case ok[] = {
      {1, 5, 3, 29305, 0, 3},        {1, 5, 83, 29305, 0, 3},  // 80..88: 8-point form
      {0, 5, 103, 30305, 1, 3},                                // 100..116: 16-point form
      {2, 5, 9, 30905, 1, 9},                                  // 9..16 select the 16-point form
      {0xFF, 95, 116, 31695, 1, 16},
  };
  for (const Case& c : ok) {
    SCOPED_TRACE(c.code);
    bp_addr a;
    ASSERT_TRUE(Db_bp_from_parts(&a, Pt_of_row(c.ptype), c.node, 0, c.point));
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.pt16, c.pt16);
    EXPECT_EQ(a.point, c.point_out);
    EXPECT_EQ(a.node, c.node);
  }
  bp_addr a;
  EXPECT_FALSE(Db_bp_from_parts(&a, PT_RO, 5, 0, 12));  // 16 points only for OI and SI
  EXPECT_FALSE(Db_bp_from_parts(&a, PT_SI, 96, 0, 1));  // module addresses 1..95
  EXPECT_FALSE(Db_bp_from_parts(&a, PT_SI, 5, 0, 80));  // hint of point 0
  for (int node : {16, 32, 48, 64, 80}) {               // module number 0 of a group
    for (int t = 0; t <= 3; ++t)
      EXPECT_FALSE(Db_bp_from_parts(&a, Pt_of_row(t), node, 0, 1)) << node << " " << t;
  }
  // Any type has no lookup, so no module check either.
  EXPECT_TRUE(Db_bp_from_parts(&a, PT_ANY, 16, 0, 1));
  // RO modules go up to module 15 of a group, OI only to 8.
  EXPECT_TRUE(Db_bp_from_parts(&a, PT_RO, 15, 0, 1));
  EXPECT_FALSE(Db_bp_from_parts(&a, PT_OI, 9, 0, 1));
}

TEST_F(BpAddrTest, SixteenPointModuleKindComesFromTheModuleSetting) {
  Legacy(1);
  const parm_def* pd = Db_parm_def(bxio_cfg16_chan_typ);
  ASSERT_NE(pd, nullptr);
  if (pd->ndims < 1) GTEST_SKIP() << "bxio_cfg16_chan_typ has no module index in this dictionary";
  Db_raw_put(bxio_cfg16_chan_typ, 3, 5);
  bp_addr a;
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_OI, 5, 0, 3));
  EXPECT_EQ(a.code, 30305);
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_RO, 5, 0, 3));  // relay outputs stay on 8 points
  EXPECT_EQ(a.code, 29305);
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_OI, 6, 0, 3));
  EXPECT_EQ(a.code, 29306);
}

TEST_F(BpAddrTest, DecoderSplitsEachRange) {
  struct Case {
    int ptype;
    int code;
    uint8_t kind, node, board, point, pt16;
  };
  const Case cases[] = {
      {1, 305, 1, 5, 0, 1, 0},
      {1, 29305, 1, 5, 0, 3, 0},
      {0, 30905, 0, 5, 0, 9, 1},
      {0xFF, 17312, BPK_RCO, 12, 3, 17, 0},
      {0xFF, 37350, BPK_CTL, 150, 11, 5, 0},
      {0xFF, 33001, BPK_CTL, 1, 10, 1, 0},
      {22, 65096, BPK_CAL, 0, 0, 96, 0},
      {16, 199, 16, 199, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    bp_addr a;
    ASSERT_TRUE(Db_bp_from_code(&a, Pt_of_row(c.ptype), c.code));
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.node, c.node);
    EXPECT_EQ(a.board, c.board);
    EXPECT_EQ(a.point, c.point);
    EXPECT_EQ(a.pt16, c.pt16);
    EXPECT_EQ(a.code, c.code);
  }
  // Codes in no range, parts that do not fit, types outside the rules.
  struct Bad {
    int ptype;
    int code;
  };
  const Bad bad[] = {{5, 0},        {0xFF, 0},     {0xFF, 200},   {0xFF, 300},   {0xFF, 1000},
                     {0xFF, 1100},  {0xFF, 29100}, {0xFF, 29196}, {0xFF, 31696}, {0xFF, 32999},
                     {0xFF, 33000}, {0xFF, 33400}, {0xFF, 60400}, {0xFF, 65000}, {0xFF, 65097},
                     {0xFF, 65500}, {2, 7},  // a node address for an analog type
                     {5, 305},               // a board address for a node type
                     {5, 100},               // node types up to their maximum address 99
                     {1, 17312},             // device point 17 is not a relay output
                     {1, 65007}};            // calculated points are OI or SI
  for (const Bad& b : bad) {
    bp_addr a;
    EXPECT_FALSE(Db_bp_from_code(&a, Pt_of_row(b.ptype), b.code)) << b.ptype << " " << b.code;
    EXPECT_EQ(a.kind, 0xFF);
  }
}

TEST_F(BpAddrTest, DecoderLooksUpTheBoardPoint) {
  // Controller board: the type's index parameter at [node][point].
  Db_raw_put(dbsy_digi_ro_bp_index, 4, 5, 1);
  bp_addr a;
  ASSERT_TRUE(Db_bp_from_code(&a, PT_RO, 305));
  EXPECT_EQ(a.bpidx, 4);
  // Node device at [node].
  Db_raw_put(dbsy_octl_rt_bp_index, 9, 7);
  ASSERT_TRUE(Db_bp_from_node(&a, PT_RT, 7));
  EXPECT_EQ(a.bpidx, 9);
  // Module forms share the entry; it counts only when the point's own code matches.
  Db_raw_put(dbsy_anlg_si_bp_index, 7, 5, 9);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 30905, 7);
  ASSERT_TRUE(Db_bp_from_code(&a, PT_SI, 30905));
  EXPECT_EQ(a.bpidx, 7);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 29305, 7);  // another code
  ASSERT_TRUE(Db_bp_from_code(&a, PT_SI, 30905));
  EXPECT_EQ(a.bpidx, 0);
  // Rack controller, controller and calculated point tables.
  Db_raw_put(dbsy_rco_bp_index, 11, 12, 3, 17);
  ASSERT_TRUE(Db_bp_from_code(&a, PT_SI, 17312));
  EXPECT_EQ(a.bpidx, 11);
  Db_raw_put(dbsy_ctl_bp_index, 12, 150, 2, 5);  // board 11 is the second board
  ASSERT_TRUE(Db_bp_from_code(&a, PT_OI, 37350));
  EXPECT_EQ(a.bpidx, 12);
  Db_raw_put(dbsy_cal_bp_index, 13, 7);
  ASSERT_TRUE(Db_bp_from_code(&a, PT_SI, 65007));
  EXPECT_EQ(a.bpidx, 13);
  // Any type: no lookup.
  ASSERT_TRUE(Db_bp_from_code(&a, PT_ANY, 17312));
  EXPECT_EQ(a.bpidx, 0);
}

TEST_F(BpAddrTest, EncoderOfTheFormsOwnTypeTakesTheDevicePointsType) {
  Db_raw_put(dbsy_rco_bp_index, 11, 12, 3, 17);
  bp_addr a;
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_RCO, 12, 3, 17));
  EXPECT_EQ(a.bpidx, 11);
  EXPECT_EQ(a.ptype, PT_SI);  // device point 17 is an SI
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_RCO, 12, 3, 18));
  EXPECT_EQ(a.bpidx, 0);
  EXPECT_EQ(a.ptype, PT_RCO);  // nothing there: the type given stays
  // A calculated point of type Cal takes its point type from the table.
  Db_raw_put(dbsy_cal_node_type, 2, 7);
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_CAL, 0, 0, 7));
  EXPECT_EQ(a.ptype, PT_SI);
  Db_raw_put(dbsy_cal_node_type, 0xFF, 8);
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_CAL, 0, 0, 8));
  EXPECT_EQ(a.ptype, PT_CAL);
}

TEST_F(BpAddrTest, FromBoardPointReadsTheStoredCodeWithoutChecks) {
  Db_raw_put(dbsy_anlg_si_bdpt_num, 17312, 9);
  bp_addr a;
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_SI, 9));
  EXPECT_EQ(a.kind, BPK_RCO);
  EXPECT_EQ(a.node, 12);
  EXPECT_EQ(a.board, 3);
  EXPECT_EQ(a.point, 17);
  EXPECT_EQ(a.bpidx, 9);
  EXPECT_EQ(a.ptype, PT_SI);
  EXPECT_STREQ(Db_bp_text(&a), "12-3.1");
  // Free: invalid, but the board point and type given are kept.
  Db_raw_put(dbsy_anlg_si_bdpt_num, BP_FREE, 10);
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_SI, 10));
  EXPECT_EQ(a.kind, 0xFF);
  EXPECT_EQ(a.bpidx, 10);
  EXPECT_EQ(a.ptype, PT_SI);
  // Allocated, not configured.
  Db_raw_put(dbsy_octl_rt_bdpt_num, 0, 3);
  EXPECT_TRUE(Db_bp_from_bpidx(&a, PT_RT, 3));
  EXPECT_EQ(a.kind, 5);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 0, 11);
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_SI, 11));
  EXPECT_EQ(a.kind, 0xFF);
  // Outside the type's board points, or a type without address codes.
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_SI, 0));
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_SI, 256));
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_RT, 121));
  EXPECT_FALSE(Db_bp_from_bpidx(&a, PT_RCO, 1));
}

TEST_F(BpAddrTest, TextForms) {
  const std::string cal = std::string(Get_phrase(447)).substr(0, 2);
  struct Case {
    int legacy;
    int ptype;
    int code;
    std::string text;
  };
  const Case cases[] = {
      {0, 0xFF, 17312, "12-3.1"},
      {0, 0xFF, 37350, "150:13"},  // second board: points 9..16
      {0, 0xFF, 33105, "105:1"},
      {0, 22, 65007, cal + "-07"},
      {0, 5, 7, "  7"},
      {0, 16, 150, "150"},  // GN prints addresses above 99
      {0, 1, 305, "05-1"},
      {0, 1, 29305, "05-3"},  // the setting, not the code, picks the layout
      {1, 1, 29305, "105-3"},
      {1, 0, 30905, "105-09"},
      {1, 0xFF, 29348, "300-3"},  // module 16 of group 3 prints as 00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Legacy(c.legacy);
    bp_addr a;
    ASSERT_TRUE(Db_bp_from_code(&a, Pt_of_row(c.ptype), c.code));
    EXPECT_EQ(Db_bp_text(&a), c.text);
  }
  // The free code.
  bp_addr a;
  Legacy(0);
  Db_bp_from_code(&a, PT_ANY, BP_FREE);
  EXPECT_STREQ(Db_bp_text(&a), "00-0.0");
  Legacy(2);
  EXPECT_STREQ(Db_bp_text(&a), "00-0.0");
  Legacy(1);
  EXPECT_STREQ(Db_bp_text(&a), "000-0");
}

TEST_F(BpAddrTest, TextsOfPartialAddressesEndEarly) {
  Legacy(0);
  bp_addr a = {};
  a.kind = BPK_RCO;
  a.node = 12;
  a.board = 0;
  a.point = 3;
  EXPECT_STREQ(Db_bp_text(&a), "12- .");  // no board yet
  a.board = 3;
  a.point = 0;
  EXPECT_STREQ(Db_bp_text(&a), "12-3.");  // no point yet
  a.kind = BPK_RCO_RAW;
  a.point = 7;
  EXPECT_STREQ(Db_bp_text(&a), "12-3.7");
  a.kind = BPK_CTL;
  a.board = 10;
  a.point = 0;
  EXPECT_STREQ(Db_bp_text(&a), "012:");
  a.kind = BPK_CTL_NODE1;
  a.board = 1;
  a.point = 4;
  EXPECT_STREQ(Db_bp_text(&a), "112:4");
  a.kind = BPK_CTL_NODE2;
  EXPECT_STREQ(Db_bp_text(&a), "112:04");
  a.kind = 1;
  a.board = 0;
  a.point = 0;
  EXPECT_STREQ(Db_bp_text(&a), "12-");
  Legacy(1);
  a.node = 5;
  EXPECT_STREQ(Db_bp_text(&a), "105-");
  a.pt16 = 1;
  EXPECT_STREQ(Db_bp_text(&a), "105-0");
  a.pt16 = 0;
  a.board = 103;  // group and module given directly
  a.node = 2;
  a.point = 6;
  EXPECT_STREQ(Db_bp_text(&a), "203-6");
}

TEST_F(BpAddrTest, ConversionOfTheOlderCoding) {
  struct Case {
    int ptype;
    int32_t in, out;
  };
  const Case cases[] = {
      {1, 507, 905},  // controller board node 5 point 7
      {1, 10000, 65500}, {1, 0, 0},     {2, 65500, 65500},
      {3, 502, 405},     {3, 503, 0},    // analog outputs have two points per board
      {1, 509, 0},       {1, 7, 0},      // node 0
      {2, 27123, 17312},                 // old rack controller: device point 17, node 12, board 3
      {1, 27123, 0},                     // device point 17 is not a relay output
      {2, 10123, 0},                     // device point 0
      {2, 39123, 0},                     // device point 29
      {2, 27120, 0},                     // board 0
      {0, 45005, 37050},                 // old controller form: node 50, point 5
      {1, 45005, 0},     {0, 40005, 0},  // node 0
      {3, 45029, 0},                     // point 29
      {2, 50007, 65007},                 // calculated point
      {2, 50097, 0},     {5, 700, 7},    // node device
      {5, 10700, 0},     {20, 507, 0},   // no point type of this kind
  };
  for (const Case& c : cases)
    EXPECT_EQ(Db_bp_convert_old(Pt_of_row(c.ptype), c.in), c.out) << c.ptype << " " << c.in;
}

TEST_F(BpAddrTest, LookupsByPointType) {
  EXPECT_EQ(Db_board_point_num(3, 17), 1);
  EXPECT_EQ(Db_board_point_num(10, 13), 5);
  EXPECT_EQ(Db_board_point_num(11, 5), 13);
  EXPECT_EQ(Db_board_point_num(12, 5), 0);
  EXPECT_EQ(Db_board_point_num(1, 29), 0);
  EXPECT_EQ(Db_board_point_base(2, 3), 19);
  EXPECT_EQ(Db_board_point_base(1, 9), 9);
  EXPECT_EQ(Db_board_point_base(4, 1), 0);
  EXPECT_EQ(Db_board_of_point16(9), 11);
  EXPECT_EQ(Db_board_of_point16(17), 0);
  EXPECT_EQ(Db_board_of_point28(25), 3);
  EXPECT_EQ(Db_board_of_point28(29), 0xFF);
  EXPECT_EQ(Db_pt_class(PT_SI), PC_ANALOG);
  EXPECT_EQ(Db_pt_class(PT_GN), PC_NODE);
  EXPECT_EQ(Db_pt_class(Pt_of_row(17)), 0xFF);
  EXPECT_EQ(Db_pt_valid_point(PT_GN, 150), 150);
  EXPECT_EQ(Db_pt_valid_point(PT_RT, 150), 0);
  EXPECT_EQ(Db_pt_valid_point(Pt_of_row(23), 1), 0);
  Legacy(0);
  EXPECT_EQ(Db_pt_valid_point2(PT_OI, 9), 0);  // controller boards: 8 points
  EXPECT_EQ(Db_pt_valid_point2(PT_VO, 2), 2);
  Legacy(1);
  EXPECT_EQ(Db_pt_valid_point2(PT_OI, 16), 16);  // modules: 16 points
  EXPECT_EQ(Db_pt_valid_point2(PT_VO, 5), 0);
  EXPECT_EQ(Db_pt_valid_point2(PT_RCO, 28), 28);
}

TEST_F(BpAddrTest, GetBpAddrDecodesTheBoardPointOfAMapElement) {
  // Any map parameter of an analog point type.
  int32_t map = 0;
  for (int i = 0; i < parm_count && !map; ++i)
    if (parm_defs[i].index_mode == IM_MAP && parm_defs[i].ptype == PT_SI && parm_defs[i].ndims >= 1)
      map = parm_defs[i].pnum;
  if (!map) GTEST_SKIP() << "no SI map parameter in this dictionary";
  const parm_def* md = Db_parm_def(map);
  Db_store_int(md, 0, 9);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 17312, 9);
  bp_addr a;
  const int32_t ones[3] = {1, 1, 1};
  int r = -1;
  switch (md->ndims) {
    case 1: r = Db_getbpaddr(&a, map, ones[0]); break;
    case 2: r = Db_getbpaddr(&a, map, ones[0], ones[1]); break;
    default: r = Db_getbpaddr(&a, map, ones[0], ones[1], ones[2]); break;
  }
  EXPECT_EQ(r, DB_AOK);
  EXPECT_EQ(a.bpidx, 9);
  EXPECT_EQ(a.code, 17312);
  EXPECT_EQ(a.kind, BPK_RCO);
}

}  // namespace

namespace {

void SetText(int32_t pnum, const char* text, int32_t i1, int32_t i2 = 1) {
  const parm_def* pd = Db_parm_def(pnum);
  ASSERT_NE(pd, nullptr);
  const int32_t e = Db_elem_of(pd, i1, i2);
  ASSERT_GE(e, 0);
  std::memset(Db_elem_ptr(pd, e), 0, pd->esize);
  std::memcpy(Db_elem_ptr(pd, e), text, std::strlen(text));
}

TEST_F(BpAddrTest, DeviceNameOfABoardPoint) {
  char out[32];
  // A rooftop unit's controller: the name of its air handler.
  Db_raw_put(octl_rtc_ah_num, 2, 3);
  SetText(hvac_unit_name, "Roof 2", 2);
  Db_bp_device_name(out, sizeof out, PT_RT, 3);
  EXPECT_STREQ(out, "Roof 2");
  // Thermostats and circuit controllers: the unit they serve, per board point.
  Db_raw_put(hvac_ct_ah_num, 4, 6);
  SetText(hvac_unit_name, "Sales floor", 4);
  Db_bp_device_name(out, sizeof out, PT_CT, 6);
  EXPECT_STREQ(out, "Sales floor");
  Db_raw_put(hvcr_ah_num, 2, 8);
  Db_bp_device_name(out, sizeof out, PT_CR, 8);
  EXPECT_STREQ(out, "Roof 2");
  // A generic device: its description.
  SetText(octl_description, "Fridge bank", 4, 1);
  Db_bp_device_name(out, sizeof out, PT_GN, 4);
  EXPECT_STREQ(out, "Fridge bank");
  // Anything else: the type's name parameter at the board point.
  SetText(anlg_name, "Suction 1", 7);
  Db_bp_device_name(out, sizeof out, PT_SI, 7);
  EXPECT_STREQ(out, "Suction 1");
  // The result is cut to the caller's room.
  Db_bp_device_name(out, 5, PT_SI, 7);
  EXPECT_STREQ(out, "Suct");
  Db_bp_device_name(out, sizeof out, Pt_of_row(17), 1);
  EXPECT_STREQ(out, "");
}

}  // namespace
