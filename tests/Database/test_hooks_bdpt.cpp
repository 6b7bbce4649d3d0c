// The address-code hook: allocation, addressing and freeing of board points.
#include <string>
#include <vector>

#include "Database/hooks/hooks.h"
#include "runtime_fixture.h"

namespace {
std::vector<int> deleted_ldps, cleared_log_rows;
void Note_ldp(int ldp) { deleted_ldps.push_back(ldp); }
void Note_log_row(int row) { cleared_log_rows.push_back(row); }
bool Type_parms(int alm, int32_t* setting, int32_t* status) {
  if (alm != 7) return false;
  *setting = almg_generic_rivo;
  *status = almg_generic_rivo_stat;
  return true;
}
}  // namespace

class BdptHookTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    deleted_ldps.clear();
    cleared_log_rows.clear();
    hist_link.delete_ldp = &Note_ldp;
    hook_link = {};
    hook_link.clear_alarm_log_entry = &Note_log_row;
    hook_link.alarm_type_parms = &Type_parms;
  }
  void TearDown() override {
    hook_link = {};
    RuntimeTest::TearDown();
  }
  static int32_t Code_pnum(int t) { return bptype_defs[t].pnum[0]; }
  static int Put_code(int t, int32_t j, int32_t code) {
    return Db_putval(code, Code_pnum(t), IDX_BPINDEX, j);
  }
  static int32_t Code(int t, int32_t j) { return Db_getval(Code_pnum(t), IDX_BPINDEX, j); }
  // Allocates point j of type t and gives it an address (0: none).
  static void Point(int t, int32_t j, int32_t code) {
    ASSERT_EQ(Put_code(t, j, 0), DB_AOK);
    if (code) {
      ASSERT_EQ(Put_code(t, j, code), DB_AOK);
    }
  }
};

constexpr int OI = 0, RO = 1, SI = 2, GN = 16;

TEST_F(BdptHookTest, AddressesThatClashOrComeTooEarlyAreRefused) {
  Point(OI, 1, 505);
  Point(SI, 1, 19204);  // rack controller node 4, module 2, device point 19
  Point(OI, 4, 5204);   // the same module, device point 5
  struct row {
    const char* what;
    int t;
    int32_t j, code, first;  // first: the code the point holds before
    int result;
  };
  const row cases[] = {
      {"unallocated point given an address", OI, 7, 305, BP_FREE, DB_BPALLO},
      {"a second on/off input at 505", OI, 2, 505, 0, DB_VAL},
      {"on/off input at the terminal of the sensor input", OI, 3, 3204, 0, DB_VAL},
      {"sensor input at the terminal of the on/off input", SI, 2, 21204, 0, DB_VAL},
      {"an invalid code", OI, 5, 29999 + 3000, 0, DB_VAL},
      {"a free terminal", OI, 6, 6204, 0, DB_AOK},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    if (r.first == 0) {
      ASSERT_EQ(Put_code(r.t, r.j, 0), DB_AOK);
    }
    Log_capture_take();
    EXPECT_EQ(Put_code(r.t, r.j, r.code), r.result);
    EXPECT_EQ(Code(r.t, r.j), r.result == DB_AOK ? r.code : r.first);
    const std::string log = Log_capture_take();
    if (r.result != DB_AOK) {
      EXPECT_NE(log.find("_bdpt_num[" + std::to_string(r.j) + "] refused: "), std::string::npos)
          << log;
    }
  }
  // A forced write passes without checks.
  EXPECT_EQ(Db_forceval(505, Code_pnum(OI), IDX_BPINDEX, 2), DB_AOK);
}

TEST_F(BdptHookTest, TheBoardLimitCountsBoardsNotPoints) {
  // 99 controller boards with a sensor input each and 21 rack-controller
  // nodes with an on/off input each: 120 boards.
  for (int32_t n = 1; n <= 99; ++n) Set_code(SI, n, 200 + 100 * 1 + n);
  for (int32_t n = 1; n <= 21; ++n) Set_code(OI, n, 1000 * 1 + 100 * 1 + n);
  Set_code(OI, 22, 1000 * 2 + 100 * 1 + 2);  // a second point on node 2
  Set_code(OI, 23, 0);
  Db_rebuild_io_tables();
  ASSERT_EQ(Db_getval(dbsy_board_count_total), 120);
  EXPECT_EQ(Put_code(OI, 1, 1000 * 1 + 100 * 1 + 30), DB_AOK) << "the only point of its board";
  EXPECT_EQ(Put_code(OI, 22, 1000 * 2 + 100 * 1 + 31), DB_VAL) << "one of two points";
  EXPECT_EQ(Put_code(OI, 23, 1000 * 3 + 100 * 1 + 32), DB_VAL) << "a point without address";
  EXPECT_EQ(Put_code(OI, 23, 65000 + 5), DB_AOK) << "a calculated point";
  EXPECT_EQ(Put_code(OI, 22, 1000 * 4 + 100 * 1 + 2), DB_AOK) << "a board in use";
}

TEST_F(BdptHookTest, LegacyInterfaceBoardsTakeTheirChannelForm) {
  Db_raw_put(bxio_legacy_iotype, 1);
  // As after loading a database: board 7 holds an eight-channel address and
  // a sixteen-channel sensor input.
  Set_code(SI, 1, 29000 + 100 * 2 + 7);
  Set_code(SI, 2, 30000 + 100 * 5 + 7);
  Db_rebuild_io_tables();
  Log_capture_take();
  Check_board_channels(7);
  EXPECT_EQ(Db_getval(bxio_cfg16_chan_typ, 7), 1);
  EXPECT_EQ(Log_capture_take(), "BXI16 error: CHAN8=1, OI16=0, SI16=1\n");
  // Board 8 with sixteen-channel on/off inputs only: typed 3, counted.
  Point(OI, 1, 30000 + 100 * 3 + 8);
  EXPECT_EQ(Db_getval(bxio_cfg16_chan_typ, 8), 3);
  EXPECT_GE(Db_getval(bxio_cfg16_counters, 1, 8), 1);
  struct row {
    int t;
    int32_t j, code;
    int result;
  };
  const row cases[] = {
      {SI, 3, 30000 + 100 * 9 + 7, DB_VAL},  // sixteen-channel form on an eight-channel board
      {SI, 3, 29000 + 100 * 4 + 8, DB_VAL},  // eight-channel form on a sixteen-channel board
      {SI, 3, 30000 + 100 * 3 + 8, DB_VAL},  // channel 3 of board 8 used by an on/off input
      {SI, 3, 30000 + 100 * 4 + 8, DB_AOK},
  };
  Point(SI, 3, 0);
  for (const row& r : cases) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(Put_code(r.t, r.j, r.code), r.result);
  }
  EXPECT_EQ(Db_getval(bxio_cfg16_chan_typ, 8), 4);
}

TEST_F(BdptHookTest, AllocationResetsThePointsRecord) {
  struct row {
    int t;
    int32_t j, pnum, value;
  };
  const row cases[] = {
      {SI, 9, anlg_value_type, 7},      {SI, 9, anlg_bcast, 1},    {RO, 9, digi_value_type, 14},
      {RO, 9, digi_stat_cyc_today, 55}, {GN, 9, octl_group_id, 3},
  };
  for (const row& r : cases) Db_raw_put(r.pnum, r.value, r.j);
  for (const row& r : cases) {
    SCOPED_TRACE(r.pnum);
    if (Code(r.t, r.j) == BP_FREE) {
      ASSERT_EQ(Put_code(r.t, r.j, 0), DB_AOK);
    }
    EXPECT_EQ(Db_raw_get(r.pnum, r.j), parm_defs[Db_pidx(r.pnum)].dflt);
  }
  EXPECT_TRUE(deleted_ldps.empty());
  EXPECT_TRUE(cleared_log_rows.empty());
}

TEST_F(BdptHookTest, FreeingDeletesThePointsHistoryAlarmsAndNodeLists) {
  Point(GN, 4, 17);
  // Logged point 3 reads generic node 4; logged point 5 another node.
  Db_raw_put(hist_num_of_ldps, 2);
  const uint8_t mine[3] = {4, 1, 1}, other[3] = {6, 1, 1};
  for (int32_t ldp : {3, 5}) {
    Db_raw_put(hist_ldp_create_time, 1000, ldp);
    Db_raw_put(hist_ldp_node_type, GN, ldp);
    ASSERT_EQ(Db_puta(ldp == 3 ? mine : other, hist_ldp_param_args, ldp), DB_AOK);
  }
  // Configuration row 11 belongs to the node, row 12 to another one.
  for (int32_t r : {11, 12}) {
    Db_raw_put(acfg_node_type, GN, r);
    Db_raw_put(acfg_bpindex, r == 11 ? 4 : 6, r);
    Db_raw_put(acfg_enable, 1, r);
  }
  // Log rows: 21 of row 11, 22 of row 12, 23 of the node's generic alarm 7.
  for (int32_t r : {21, 22, 23}) Db_raw_put(alog_status, 1, r);
  Db_raw_put(alog_config_index, 11, 21);
  Db_raw_put(alog_config_index, 12, 22);
  Db_raw_put(alog_lookup, 7, 23);
  Db_raw_put(alog_arg1, 4, 23);
  Db_raw_put(octl_init_list, 9, 4);
  Db_raw_put(octl_upload_list, 9, 4);
  Db_raw_put(almg_generic_rivo, 2, 4, 150);

  ASSERT_EQ(Put_code(GN, 4, BP_FREE), DB_AOK);
  EXPECT_EQ(deleted_ldps, std::vector<int>{3});
  EXPECT_EQ(Db_raw_get(acfg_node_type, 11), parm_defs[Db_pidx(acfg_node_type)].dflt);
  EXPECT_EQ(Db_raw_get(acfg_enable, 11), parm_defs[Db_pidx(acfg_enable)].dflt);
  EXPECT_EQ(Db_raw_get(acfg_node_type, 12), GN);
  EXPECT_EQ(cleared_log_rows, (std::vector<int>{20, 22}));
  EXPECT_EQ(Db_raw_get(octl_init_list, 4), 0);
  EXPECT_EQ(Db_raw_get(octl_upload_list, 4), 0);
  EXPECT_EQ(Db_raw_get(almg_generic_rivo, 4, 150), 0);
}
