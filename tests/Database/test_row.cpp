// Rows of parallel-column tables read and written in one call: every column
// written as its own put would be, one change count per column, one trace line.
#include <string>

#include "Database/engine/db_row.h"
#include "engine_fixture.h"
#include "platform/log.h"

class RowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Db_list_text_hook = nullptr;
    Db_putdefault(syst_param_monitor_level, IDX_ALL);
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Log_capture(false);
    EngineTest::TearDown();
  }
  static int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
  }
  static int32_t Stamp(int32_t pnum) { return Db_raw_get(quik_prc, Db_pidx(pnum) + 1); }
};

TEST_F(RowTest, APutWritesEveryColumnAndEveryDestinationOfASecondIndexedOne) {
  const db_row_col row[] = {{alog_status, 1, false},
                            {alog_lookup, 42, false},
                            {alog_secs_tripped, 123456, false},
                            {alog_dial_flags, 2, true}};
  ASSERT_EQ(Gl_put_row(row, 4, 7), DB_AOK);
  EXPECT_EQ(Db_getval(alog_status, 7), 1);
  EXPECT_EQ(Db_getval(alog_lookup, 7), 42);
  EXPECT_EQ(Db_getval(alog_secs_tripped, 7), 123456);
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(Db_getval(alog_dial_flags, 7, d), 2) << d;
  EXPECT_EQ(Db_getval(alog_lookup, 6), 0);  // only its row
  EXPECT_EQ(Db_getval(alog_dial_flags, 8, 1), 0);
  // A global put: every changed element goes to the other units, as with Gl_putval.
  EXPECT_EQ(Glput_entries(), 3 + 8);
  glput_state.gp_len = 0;
  ASSERT_EQ(Gl_put_row(row, 4, 7), DB_AOK);
  EXPECT_EQ(Glput_entries(), 0);  // nothing changed, nothing sent
  // A local row put sends nothing.
  const db_row_col local[] = {{alog_lookup, 43, false}};
  ASSERT_EQ(Db_put_row(OP_PUTVAL, local, 1, 7), DB_AOK);
  EXPECT_EQ(Db_getval(alog_lookup, 7), 43);
  EXPECT_EQ(Glput_entries(), 0);
}

TEST_F(RowTest, EachChangedColumnCountsOneChangeWhateverItsElements) {
  Db_raw_put(quik_prl, 1, Db_pidx(alog_status) + 1);
  Db_raw_put(quik_prl, 1, Db_pidx(alog_dial_flags) + 1);
  Db_raw_put(quik_prl, 1, Db_pidx(alog_lookup) + 1);
  const int32_t s0 = Stamp(alog_status), f0 = Stamp(alog_dial_flags), l0 = Stamp(alog_lookup);
  const db_row_col row[] = {{alog_status, 1, false},
                            {alog_dial_flags, 1, true},
                            {alog_lookup, 0, false}};  // unchanged: not counted
  ASSERT_EQ(Gl_put_row(row, 3, 3), DB_AOK);
  EXPECT_EQ(Stamp(alog_status), s0 + 1);
  EXPECT_EQ(Stamp(alog_dial_flags), f0 + 1);
  EXPECT_EQ(Stamp(alog_lookup), l0);
}

TEST_F(RowTest, OneTraceLineForTheRowWhileTheHooksOwnPutsKeepTheirs) {
  iPcMon = 100;
  const db_row_col row[] = {
      {alog_status, 1, false}, {alog_lookup, 9, false}, {alog_dial_flags, 1, true}};
  ASSERT_EQ(Gl_put_row(row, 3, 2), DB_AOK);
  const std::string line = Log_capture_take();
  EXPECT_EQ(Lines(line), 1) << line;
  EXPECT_EQ(line.rfind("ROW ", 0), 0u) << line;
  EXPECT_NE(line.find("alog_status=1"), std::string::npos) << line;
  EXPECT_NE(line.find("alog_lookup=9"), std::string::npos) << line;
  // The same writes one by one trace a line each.
  Gl_putval(0, alog_status, 2);
  Gl_putval(0, alog_lookup, 2);
  EXPECT_EQ(Lines(Log_capture_take()), 2);
  // A column whose hook puts another parameter: that put still traces its own line.
  const db_row_col rack[] = {{refr_refrigerant, 5, false}};
  ASSERT_EQ(Db_put_row(OP_PUTVAL, rack, 1, 1), DB_AOK);
  const std::string two = Log_capture_take();
  EXPECT_EQ(Lines(two), 2) << two;
  EXPECT_NE(two.find(Db_parm_name(Db_pidx(rfcd_max_sat_temp_sp))), std::string::npos) << two;
  EXPECT_NE(two.find("ROW PIV (1) = refr_refrigerant=5"), std::string::npos) << two;
  // Reads trace one line too, and none while reads are not watched.
  db_row_col back[] = {{alog_lookup, -1, false}, {alog_dial_flags, -1, true}};
  ASSERT_EQ(Db_get_row(back, 2, 2), DB_AOK);
  EXPECT_EQ(Lines(Log_capture_take()), 1);
  MonReads = 0;
  ASSERT_EQ(Db_get_row(back, 2, 2), DB_AOK);
  EXPECT_EQ(Log_capture_take(), "");
  // Nothing at all with the monitor off.
  iPcMon = 0;
  ASSERT_EQ(Gl_put_row(row, 3, 2), DB_AOK);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(RowTest, AFailingColumnIsReportedAndTheOthersAreStillWritten) {
  iPcMon = 50;                                        // errors only
  const db_row_col row[] = {{alog_status, 9, false},  // outside 0..1
                            {alog_lookup, 17, false}};
  EXPECT_EQ(Gl_put_row(row, 2, 4), DB_VAL);
  EXPECT_EQ(Db_getval(alog_status, 4), 0);
  EXPECT_EQ(Db_getval(alog_lookup, 4), 17);
  const std::string line = Log_capture_take();
  EXPECT_EQ(Lines(line), 1) << line;
  EXPECT_EQ(line.rfind("ERROR(VAL): ROW ", 0), 0u) << line;
  // A read of an unknown parameter or a row past the table gives 0 and the failure.
  db_row_col bad[] = {{alog_lookup, -1, false}, {1020, -1, false}};
  EXPECT_EQ(Db_get_row(bad, 2, 4), DB_PNUM);
  EXPECT_EQ(bad[0].value, 17);
  EXPECT_EQ(bad[1].value, 0);
  db_row_col past[] = {{alog_lookup, -1, false}};
  EXPECT_NE(Db_get_row(past, 1, 101), DB_AOK);
  EXPECT_EQ(past[0].value, 0);
}

TEST_F(RowTest, ADeviceRowGivesEachColumnTheIndexesItHas) {
  // Two indexes, none, and a column of no parameter, read and written as one row.
  ASSERT_EQ(Db_putval(2, alms_io_comm_error_stat, 3, 17), DB_AOK);
  ASSERT_EQ(Db_putval(1, alms_io_network_fail_stat), DB_AOK);
  db_row_col c[] = {
      {alms_io_comm_error_stat, -1, false}, {0, -1, false}, {alms_io_network_fail_stat, -1, false}};
  ASSERT_EQ(Db_get_device_row(c, 3, 3, 17, 99), DB_AOK);
  EXPECT_EQ(c[0].value, 2);
  EXPECT_EQ(c[1].value, 0);
  EXPECT_EQ(c[2].value, 1);
  c[0].value = 1;
  c[2].value = 0;
  ASSERT_EQ(Db_put_device_row(OP_GL_PUTVAL, c, 3, 3, 17, 99), DB_AOK);
  EXPECT_EQ(Db_getval(alms_io_comm_error_stat, 3, 17), 1);
  EXPECT_EQ(Db_getval(alms_io_comm_error_stat, 3, 16), 0);  // only its element
  EXPECT_EQ(Db_getval(alms_io_network_fail_stat), 0);
  // One trace line naming the indexes; the column of no parameter is left out.
  iPcMon = 100;
  ASSERT_EQ(Db_get_device_row(c, 3, 3, 17, 99), DB_AOK);
  const std::string line = Log_capture_take();
  EXPECT_EQ(Lines(line), 1) << line;
  EXPECT_EQ(line.rfind("ROW GEIV(3,17) = alms_io_comm_error_stat=1 alms_io_network_fail_stat=0", 0),
            0u)
      << line;
}

TEST_F(RowTest, ATenthsColumnIsWrittenAsItsFloatPutWritesIt) {
  for (int32_t tenths : {1, -1, 355, -32768, 32767}) {
    db_row_col c[] = {{alog_trip_value, tenths, false}};
    c[0].tenths = true;
    ASSERT_EQ(Gl_put_row(c, 1, 4), DB_AOK) << tenths;
    const int32_t by_row = Db_raw_get(alog_trip_value, 4);
    ASSERT_EQ(Gl_putfval(static_cast<float>(tenths) / 10.0f, alog_trip_value, 5), DB_AOK);
    EXPECT_EQ(by_row, Db_raw_get(alog_trip_value, 5)) << tenths;
    EXPECT_EQ(by_row, tenths) << tenths;
  }
}
