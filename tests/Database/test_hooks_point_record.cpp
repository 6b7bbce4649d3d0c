// Point-record hooks: node names, history arrival, switching statistics and
// cycle counts, broadcast settings, calibration, calculated points queued.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/bp_addr.h"
#include "Database/hooks/hooks.h"
#include "runtime_fixture.h"

namespace {

// Checks what a write to a point record sets off, both in the database and in the tasks reached
// through hook_link. SetUp replaces those links with fakes that record their arguments in the
// variables below, and a test then writes a value and compares the records, flags and statistics.
// Several hooks act differently by unit_type, so tests switch it between QX and JX, and TearDown
// puts it back. Points must be given their addresses before their values are written, since the
// address decides which node, board or calculated point is affected.
struct call {
  int alm, i1, i2, i3, value;
};
// These live at namespace scope so that the lambdas in SetUp can reach them without a capture.
std::vector<call> checks;
std::vector<int> refreshes;
// The current_screen lambda reads this at the time of the call, so a test can change screens
// between two writes.
int32_t screen = 0;
// A row of type uint16_t and a count of type uint8_t cannot be -1, so these values show that the
// fake has not run.
int cycle_row = -1, cycle_count_in = -1;

// Stores 777 at the cursor and moves the cursor on by one without wrapping it, which leaves the
// wrap to the caller. Returning count + 4 gives a result that plain counting would not: 2 becomes
// 6.
int Fake_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times) {
  cycle_row = row;
  cycle_count_in = count;
  times[*cursor] = 777;
  *cursor = static_cast<uint8_t>(*cursor + 1);
  return count + 4;
}

}  // namespace

class PointRecordTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    checks.clear();
    refreshes.clear();
    // Everything is cleared first, so links that are not set below hold no function from an
    // earlier test.
    hook_link = {};
    hook_link.alarm_cycle_count = &Fake_cycle_count;
    hook_link.alarm_check = [](int alm, int i1, int i2, int i3, int v) {
      checks.push_back({alm, i1, i2, i3, v});
    };
    hook_link.current_screen = [] { return screen; };
    hook_link.request_refresh = [](int mode) { refreshes.push_back(mode); };
  }
  void TearDown() override {
    hook_link = {};
    // A failed ASSERT leaves a test body at once, possibly while the role is still JX. Restoring
    // it here keeps the next test in the expected role.
    unit_type = QX;
    RuntimeTest::TearDown();
  }
  // The first parameter of each point type's definition holds its address code, so one helper
  // serves inputs, relays, sensors and variable outputs alike.
  static int Put_code(int t, int32_t j, int32_t code) {
    return Db_putval(code, bptype_defs[t].pnum[0], IDX_BPINDEX, j);
  }
  static int32_t Code(int t, int32_t j) {
    return Db_getval(bptype_defs[t].pnum[0], IDX_BPINDEX, j);
  }
  // Allocates point j of type t and gives it an address (0: none).
  static void Point(int t, int32_t j, int32_t code) {
    // The write of 0 comes first so that the point exists before it gets a real address. An ASSERT
    // failing here ends this helper only, and the calling test goes on.
    ASSERT_EQ(Put_code(t, j, 0), DB_AOK);
    if (code) {
      ASSERT_EQ(Put_code(t, j, code), DB_AOK);
    }
  }
  // Lets the engine build the address code from node, board and point. EXPECT is used because
  // ASSERT cannot appear in a function that returns a value.
  static int32_t Parts(int t, int32_t node, int32_t board, int32_t point) {
    bp_addr a;
    EXPECT_TRUE(Db_bp_from_parts(&a, Pt_of_row(t), node, board, point));
    return a.code;
  }
  // Bits count from 0 while calculated points count from 1, so calculated point 5 is bit 4.
  static bool Pending(int k) { return Cal_bit_test(Db_elem_ptr(&Def(dbsy_calc_pt_pending), 0), k); }
};

// Row numbers into bptype_defs, passed as t to the helpers above.
constexpr int OI = 0, RO = 1, SI = 2, VO = 3;

TEST_F(PointRecordTest, LineOneOfADescriptionNamesTheNode) {
  // Line two is written first and must leave the name empty; line one then supplies it.
  ASSERT_EQ(Db_puts("Line two", octl_description, 5, 2), DB_AOK);
  char name[32] = {};
  Db_geta(name, octl_name, IDX_BPINDEX, 5);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(Db_puts("Deli coil", octl_description, 5, 1), DB_AOK);
  Db_geta(name, octl_name, IDX_BPINDEX, 5);
  EXPECT_STREQ(name, "Deli coil");
  ASSERT_EQ(Db_putval(1, octl_hist_gas_temp, IDX_BPINDEX, 5), DB_AOK);
  EXPECT_EQ(Db_getval(octl_hist_data_received, IDX_BPINDEX, 5), 1);
}

TEST_F(PointRecordTest, NodeOutputsAreMarkedForSending) {
  struct row {
    const char* what;
    int t;
    int32_t j, code, value;
    int32_t pnum, i1, i2;  // the flag expected set
  };
  // With a module the flag is indexed by node and module, for example 7 and 3. Without one the
  // code is 200 + 100 * 2 + 7 = 407 or 200 + 100 * 1 + 9 = 309, the node is its last digit, and
  // the flag's second index is 1.
  const row cases[] = {
      {"relay on node 7, module 3", RO, 4, Parts(RO, 7, 3, 9), 1, dbsy_dev_mod_pending, 7, 3},
      {"relay on node 7 without a module", RO, 5, 200 + 100 * 2 + 7, 1, dbsy_ro_node_pending, 7, 1},
      {"variable output on node 8, module 2", VO, 6, Parts(VO, 8, 2, 25), 55, dbsy_dev_mod_pending,
       8, 2},
      {"variable output on node 9 without a module", VO, 7, 200 + 100 * 1 + 9, 55,
       dbsy_vo_node_pending, 9, 1},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    Point(r.t, r.j, r.code);
    // The flag must still be clear after addressing, or the check below could not tell that the
    // value write set it.
    ASSERT_EQ(Db_getval(r.pnum, r.i1, r.i2), 0);
    const int32_t value_pnum = r.t == RO ? digi_current_value : anlg_current_value;
    ASSERT_EQ(Db_putval(r.value, value_pnum, IDX_BPINDEX, r.j), DB_AOK);
    EXPECT_EQ(Db_getval(r.pnum, r.i1, r.i2), 1);
  }
}

TEST_F(PointRecordTest, SwitchingStatisticsInEitherRoleCycleAlarmsInTheUnit) {
  Point(OI, 4, 305);
  Db_raw_put(syst_current_time, 1234);
  Db_raw_put(syst_current_tot_sec, 99);
  // Slot 1: a count row of an on/off input; slot 2: an "on" row, not counted.
  Db_raw_put(digi_alarm_count, 2, 4);
  // The map stores alarm rows counted from 0 while the acfg tables are read from 1, so row 20 is
  // configured at index 21 and row 30 at 31. Level 11 makes slot 1 a count row, and level 9 makes
  // slot 2 the "on" row.
  Db_raw_put(almm_digi_alarm_index, 20, 4, 1);
  Db_raw_put(acfg_node_type, 0, 21);
  Db_raw_put(acfg_level, 11, 21);
  Db_raw_put(acfg_lookup, 84, 21);
  Db_raw_put(almm_digi_alarm_index, 30, 4, 2);
  Db_raw_put(acfg_node_type, 0, 31);
  Db_raw_put(acfg_level, 9, 31);
  Db_raw_put(almm_digi_cyc_count, 2, 4, 1);
  // Cursor 9 is the last of the ring's ten slots, so the next entry forces a wrap.
  Db_raw_put(almm_digi_cyc_index, 9, 4, 1);

  // Switching on stamps the time but completes no cycle, so no alarm check may follow.
  ASSERT_EQ(Db_putval(1, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Db_getval(digi_stat_last_on_time, IDX_BPINDEX, 4), 1234);
  EXPECT_EQ(Db_getval(digi_last_change, IDX_BPINDEX, 4), 99);
  EXPECT_TRUE(checks.empty());

  // In the JX role the off switch still counts a cycle and stamps its time, but the cycle alarm is
  // left alone.
  unit_type = JX;
  ASSERT_EQ(Db_putval(0, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Db_getval(digi_stat_cyc_today, IDX_BPINDEX, 4), 1);
  EXPECT_EQ(Db_getval(digi_stat_last_off_time, IDX_BPINDEX, 4), 1234);
  EXPECT_TRUE(checks.empty());

  unit_type = QX;
  // The input is off by now, so it has to go on again before another off can complete the second
  // cycle.
  ASSERT_EQ(Db_putval(1, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  ASSERT_EQ(Db_putval(0, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Db_getval(digi_stat_cyc_today, IDX_BPINDEX, 4), 2);
  // The fake saw the stored row 20 and the old count 2; its answer, 2 + 4 = 6, must be stored as
  // the new count. It wrote 777 at position 9 counted from 0, which is index 10 here, and its
  // cursor of 10 must be stored as 0.
  EXPECT_EQ(cycle_row, 20);
  EXPECT_EQ(cycle_count_in, 2);
  EXPECT_EQ(Db_getval(almm_digi_cyc_count, 4, 1), 6);
  EXPECT_EQ(Db_raw_get(almm_digi_cyc_secs, 4, 1, 10), 777);  // the ring's last slot
  EXPECT_EQ(Db_raw_get(almm_digi_cyc_index, 4, 1), 0);       // wrapped within the ring
  // Two slots are configured but one check is made, because slot 2 is no count row. The check
  // carries alarm 84 from acfg_lookup, then the input, the slot and the new count.
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].alm, 84);
  EXPECT_EQ(checks[0].i1, 4);
  EXPECT_EQ(checks[0].i2, 1);
  EXPECT_EQ(checks[0].value, 6);
}

TEST_F(PointRecordTest, OverrideInputOffStartsTheDelayWithinTheTable) {
  struct row {
    const char* what;
    int32_t p;
    int32_t timer;  // expected alma_override_timer of the point (0: none)
    bool logged;
  };
  // Input 9 has a delay of 3, giving a timer of 3 * 60 = 180. Input 130 lies past the table's 120
  // entries, so it must be logged and start no timer.
  const row cases[] = {
      {"input 9 of circuit 2-4", 9, 180, false},
      {"input 130, beyond the timer table", 130, 0, true},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    Point(OI, r.p, 0);
    Db_raw_put(rfct_type, 2, 2, 4);
    Db_raw_put(rfct_alarm_override_enabled, 1, 2, 4);
    Db_raw_put(rfct_alarm_override_oi_bpidx, r.p, 2, 4);
    if (r.p <= 120) Db_raw_put(alma_delay_after_override, 3, r.p);
    // The input has to be on first, so that the later write of 0 is a real change to off. Taking
    // the log in between throws away anything the on switch wrote.
    ASSERT_EQ(Db_putval(1, digi_current_value, IDX_BPINDEX, r.p), DB_AOK);
    Log_capture_take();
    ASSERT_EQ(Db_putval(0, digi_current_value, IDX_BPINDEX, r.p), DB_AOK);
    const std::string log = Log_capture_take();
    if (r.timer) {
      EXPECT_EQ(Db_raw_get(alma_override_timer, r.p), r.timer);
    }
    EXPECT_EQ(log.find("input 130") != std::string::npos, r.logged) << log;
  }
  // No table entry beyond 120 was touched.
  for (int32_t k = 1; k <= 120; ++k)
    if (k != 9) {
      // Untouched entries keep their idle value of 1000000. Entry 9 is left out because the first
      // row started it.
      EXPECT_EQ(Db_raw_get(alma_override_timer, k), 1000000) << k;
    }
}

TEST_F(PointRecordTest, BroadcastSettingOfAPoint) {
  Point(SI, 2, 65005);              // calculated point 5: no node
  Point(SI, 3, 200 + 100 * 2 + 6);  // board 6
  Point(VO, 4, 200 + 100 * 1 + 6);  // board 6, output
  // Without a node the point loses its address on entering or leaving the
  // received state.
  ASSERT_EQ(Db_putval(2, anlg_bcast, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_override_status, IDX_BPINDEX, 2), 4);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 2), 2);
  EXPECT_EQ(Code(SI, 2), 0);
  // The address was lost on entering, so it is put back and the tables are rebuilt. Otherwise the
  // code of 0 checked after leaving would prove nothing.
  Set_code(SI, 2, 65005);
  Db_rebuild_io_tables();
  ASSERT_EQ(Db_putval(0, anlg_bcast, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_override_status, IDX_BPINDEX, 2), 0);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 2), 0);
  EXPECT_EQ(Code(SI, 2), 0);

  // With a node it keeps it; the tables follow.
  ASSERT_EQ(Db_putval(2, anlg_bcast, IDX_BPINDEX, 3), DB_AOK);
  ASSERT_EQ(Db_putval(0, anlg_bcast, IDX_BPINDEX, 3), DB_AOK);
  EXPECT_EQ(Code(SI, 3), 200 + 100 * 2 + 6);

  // A received input alone on its board: leaving the received state at the
  // board limit would add a board.
  ASSERT_EQ(Put_code(VO, 4, BP_FREE), DB_AOK);
  ASSERT_EQ(Db_putval(2, anlg_bcast, IDX_BPINDEX, 3), DB_AOK);
  Db_rebuild_io_tables();
  // The total is set straight to the limit: one more board would make 121, so the change must be
  // refused and both setting and receive status stay at 2. With 119 the same change reaches
  // exactly 120 and passes.
  Db_raw_put(dbsy_board_count_total, 120);
  Log_capture_take();
  EXPECT_EQ(Db_putval(1, anlg_bcast, IDX_BPINDEX, 3), DB_VAL);
  EXPECT_NE(Log_capture_take().find("anlg_bcast[3] refused: board limit"), std::string::npos);
  EXPECT_EQ(Db_getval(anlg_bcast, IDX_BPINDEX, 3), 2);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 3), 2);
  Db_raw_put(dbsy_board_count_total, 119);
  EXPECT_EQ(Db_putval(1, anlg_bcast, IDX_BPINDEX, 3), DB_AOK);
}

TEST_F(PointRecordTest, CalculatedPointsQueuedAndCalibrated) {
  Point(SI, 2, 65005);  // the output of calculated point 5
  Db_raw_put(cal_point_value, 100, 5);
  struct row {
    const char* what;
    int role;
    int32_t override_status;
    int32_t calibration;  // tenths
    int32_t expected;     // anlg_current_value, tenths
  };
  // The calculated value is 100 tenths, so a calibration of 15 gives 115 and one of -20 gives 80.
  // The three rows between must keep 115; had their calibration been applied they would show 125,
  // 135 and 145. Override status 0 or 1 lets the unit apply it, while 2, 5 or the JX role does
  // not.
  const row cases[] = {
      {"unit, not overridden", QX, 0, 15, 115},
      {"overridden by hand", QX, 2, 25, 115},
      {"overridden, other kind", QX, 5, 35, 115},
      {"operator window", JX, 0, 45, 115},
      {"unit again", QX, 1, -20, 80},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    Db_raw_put(anlg_override_status, r.override_status, 2);
    unit_type = static_cast<uint8_t>(r.role);
    // The table holds tenths but the put takes a real number, so 15 is passed as 1.5.
    ASSERT_EQ(Db_putfval(r.calibration / 10.0f, anlg_calibration, IDX_BPINDEX, 2), DB_AOK);
    unit_type = QX;
    EXPECT_EQ(Db_raw_get(anlg_current_value, 2), r.expected);
  }
  // An override of the point asks for its calculation again.
  std::memset(Db_elem_ptr(&Def(dbsy_calc_pt_pending), 0), 0,
              4 * Db_elem_count(&Def(dbsy_calc_pt_pending)));
  ASSERT_EQ(Db_putval(2, anlg_override_status, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_TRUE(Pending(4));
  // Exactly one bit may be set: the override queues calculated point 5 and no other.
  EXPECT_EQ(Bits(dbsy_calc_pt_pending), 1);
}

TEST_F(PointRecordTest, StatusScreensOfARoomControllerRedrawOnItsStatusByte) {
  // The ninth byte, rec[8], is the status byte. A refresh needs both a change in that byte and a
  // status screen showing: the second write alters only rec[0], and the third alters rec[8] but on
  // screen 10001.
  uint8_t rec[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  screen = 20231;
  ASSERT_EQ(Db_puta(rec, octl_rtc_current_value3, IDX_BPINDEX, 3), DB_AOK);
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0], 5);
  rec[0] = 99;  // another byte
  ASSERT_EQ(Db_puta(rec, octl_rtc_current_value3, IDX_BPINDEX, 3), DB_AOK);
  EXPECT_EQ(refreshes.size(), 1u);
  screen = 10001;
  rec[8] = 1;
  ASSERT_EQ(Db_puta(rec, octl_rtc_current_value3, IDX_BPINDEX, 3), DB_AOK);
  EXPECT_EQ(refreshes.size(), 1u);
}

TEST_F(PointRecordTest, ChangeFlagsOfTheControlTasks) {
  Db_raw_put(anlg_ao_predef_value, 7, 2);
  // hooks_state outlives a single test, so the flags are cleared before the writes that should
  // raise them.
  hooks_state.stepParmChngd = hooks_state.AoPredefParmChngd = hooks_state.bDefrostChanged = 0;
  ASSERT_EQ(Db_putval(30, anlg_step_rate, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(hooks_state.stepParmChngd, 1);
  // Type 4 keeps the predefined value of 7, while the change to type 2 further down resets it to
  // 0.
  ASSERT_EQ(Db_putval(4, anlg_ao_predef_type, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(Db_raw_get(anlg_ao_predef_value, 2), 7);
  EXPECT_EQ(hooks_state.AoPredefParmChngd, 1);
  ASSERT_EQ(Db_putval(2, anlg_ao_predef_type, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(Db_raw_get(anlg_ao_predef_value, 2), 0);
}

TEST_F(PointRecordTest, SensorTypeOnASixteenChannelBoardCountsAConfigurationChange) {
  Db_raw_put(bxio_legacy_iotype, 1);
  // The codes come to 30507 and 29206; in both the last two digits give the board, 7 and 6.
  Point(SI, 1, 30000 + 100 * 5 + 7);  // sixteen-channel board 7, sensor inputs only
  Point(SI, 2, 29000 + 100 * 2 + 6);  // eight-channel board 6
  // Addressing the sensor must already have set the board's channel type to 2, which the counting
  // rows rely on.
  ASSERT_EQ(Db_getval(bxio_cfg16_chan_typ, 7), 2);
  struct row {
    const char* what;
    int role;
    int32_t j, board, counted;
  };
  const row cases[] = {
      {"sixteen-channel board", QX, 1, 7, 1},
      {"eight-channel board", QX, 2, 6, 0},
      {"operator window", JX, 1, 7, 0},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    // Addressing the points may have moved the counter already, so the rows compare the difference
    // and not the total.
    const int32_t before = Db_getval(bxio_cfg16_counters, 1, r.board);
    unit_type = static_cast<uint8_t>(r.role);
    // Adding 1 to the present type makes every row a real change, even though the first and last
    // rows use the same point.
    ASSERT_EQ(Db_putval(Db_getval(anlg_value_type, IDX_BPINDEX, r.j) + 1, anlg_value_type,
                        IDX_BPINDEX, r.j),
              DB_AOK);
    unit_type = QX;
    EXPECT_EQ(Db_getval(bxio_cfg16_counters, 1, r.board) - before, r.counted);
  }
}
