// The alarm task and the alarm log: events into rows, the ring, clears by
// source, by hand and of the whole log, suspension, acknowledgement.
#include <string>

#include "alarm_env.h"
#include "platform/log.h"
#include "slib/monitor.h"

namespace {

class AlarmLog : public AlarmTest {
 protected:
  // An alarm event as a field node or another task sends it.
  static void Send(int sub, std::vector<uint8_t> body, int len = 6, int cmdret = 2) {
    msg_buf* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_ALARM, &m), 1);
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_ALARM;
    m->rcvr = Task_addr(1, ALARM_TASK_ID);
    m->cmdret = static_cast<uint8_t>(cmdret);
    m->len = static_cast<uint16_t>(len);
    m->body[0] = static_cast<uint8_t>(sub);
    for (size_t k = 0; k < body.size(); ++k) m->body[k + 1] = body[k];
    ajsend(ALARM_TASK_ID, 3, &m);
    Run_pending_tasks();
  }
  static void Fixed(int t, int i1, int state) {
    Send(12, {uint8_t(state), uint8_t(t), uint8_t(i1), 0, 0});
  }
  static void Config(int r, int state, int v = 0) {
    Send(3, {uint8_t(state), uint8_t(r >> 8), uint8_t(r), uint8_t(v >> 8), uint8_t(v)});
  }
  static void Global_command(int code, int a1, int a2) {
    uint8_t rec[32] = {};
    rec[0] = uint8_t(code);
    rec[4] = uint8_t(a1);
    rec[8] = uint8_t(a2);
    Gl_puta(rec, dbsy_global_command);
  }
};

TEST_F(AlarmLog, FixedAlarmEntersAndClears) {
  Db_putval(3, almm_anlg_sensor_fail, 9);
  Fixed(71, 9, 1);
  EXPECT_EQ(Db_getval(alog_status, 1), 1);
  EXPECT_EQ(Db_getval(alog_config_index, 1), 0xFFFF);
  EXPECT_EQ(Db_getval(alog_class, 1), 2);  // generic points are logged with class 2
  EXPECT_EQ(Db_getval(alog_arg1, 1), 9);
  EXPECT_EQ(Db_getval(almm_anlg_sensor_fail_stat, 9), 1);
  EXPECT_EQ(Db_getval(mst_alog_ref_num), 1);
  EXPECT_EQ(Db_getval(web_alog_ref_num, 1), 1);
  Fixed(71, 9, 1);  // already active
  EXPECT_EQ(Db_getval(alog_count), 1);
  Fixed(71, 9, 0);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_EQ(Db_getval(almm_anlg_sensor_fail_stat, 9), 2);
}

TEST_F(AlarmLog, ClearWith255ClearsEveryRowOfTheType) {
  for (int p : {3, 4, 5}) Fixed(71, p, 1);
  Fixed(72, 1, 1);
  Fixed(71, 0, 255);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(Db_getval(alog_status, row), 0) << row;
  EXPECT_EQ(Db_getval(alog_status, 4), 1);  // another type
  for (int p : {3, 4, 5}) EXPECT_EQ(Db_getval(almm_anlg_sensor_fail_stat, p), 2);
}

TEST_F(AlarmLog, CaseControllerPowerFailIsLoggedCleared) {
  Log_fixed_alarm({alm_type::CC_POWER_FAIL, 7, 0, 0, FIXED_RAISE});
  EXPECT_EQ(Db_getval(alog_count), 1);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_NE(Db_getval(alog_secs_cleared, 1), 0);
  EXPECT_EQ(Db_getval(alma_power_fail_stat, 7), 2);
}

TEST_F(AlarmLog, TheHundredAndFirstAlarmOverwritesRowOne) {
  for (int r = 0; r < 101; ++r) Config_row(r, 73, 1, 2, 0, 0, 0);
  for (int r = 0; r < 100; ++r) Config(r, 1);
  EXPECT_EQ(Db_getval(alog_count), 100);
  EXPECT_EQ(Db_getval(alog_cursor), 0);
  EXPECT_EQ(Db_getval(acfg_in_log, 1), 1);
  Config(100, 1);
  EXPECT_EQ(Db_getval(alog_count), 100);
  EXPECT_EQ(Db_getval(alog_cursor), 1);
  EXPECT_EQ(Db_getval(alog_config_index, 1), 100);
  EXPECT_EQ(Db_getval(acfg_in_log, 1), 0);  // its only row is gone
  EXPECT_EQ(Db_getval(acfg_in_log, 101), 1);
  // Level 1 rows start with dial status 1.
  EXPECT_EQ(Db_getval(alog_dial_status, 1, 3), 1);
}

TEST_F(AlarmLog, MalformedAndUnknownEventsChangeNothing) {
  Config_row(0, 73, 2, 2, 0, 0, 0);
  Send(3, {1, 0, 0, 0, 5}, 7);     // length 7
  Send(3, {1, 0, 0, 0, 5}, 6, 0);  // not "command without answer"
  Send(3, {1, 0x02, 0x00, 0, 5});  // row 512
  Fixed(250, 1, 1);                // no such type
  Db_putval(240, acfg_lookup, 2);
  Db_putval(250, acfg_lookup, 3);
  Config_row(2, 73, 2, 2, 0, 0, 0);
  Db_putval(250, acfg_lookup, 3);
  Config(2, 1);  // its stored type is out of range
  EXPECT_EQ(Db_getval(alog_count), 0);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("alarm type 250 unknown"), std::string::npos) << log;
  EXPECT_NE(log.find("row 2 names alarm type 250"), std::string::npos) << log;
}

TEST_F(AlarmLog, SuspensionDropsRaisesButLetsClearsPass) {
  Config_row(0, 73, 2, 2, 0, 0, 0);
  Db_putval(2, almm_anlg_sensor_fail, 4);
  Config(0, 1);
  Fixed(71, 4, 1);
  Db_putval(1, acfg_suspend);
  Config_row(1, 73, 2, 2, 0, 0, 0);
  Config(1, 1);         // dropped
  Fixed(71, 5, 1);      // dropped
  Send(16, {4, 0xFF});  // a compressor-protection report: dropped whole
  EXPECT_EQ(Db_getval(alog_count), 2);
  Config(0, 0);
  Fixed(71, 4, 0);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_EQ(Db_getval(alog_status, 2), 0);
}

TEST_F(AlarmLog, RowClearByCommandRecord) {
  for (int r = 0; r < 7; ++r) {
    Config_row(r, 73, 2, 2, 0, 0, 0);
    Config(r, 1);
  }
  Db_raw_put(syst_auth_acct_level, 4, 1);  // stored as it is: no login session
  Global_command(11, 20, 5);
  EXPECT_EQ(Db_getval(alog_status, 6), 0);
  EXPECT_EQ(Db_getval(alog_status, 5), 1);
  EXPECT_EQ(Db_getval(alog_cleared_by, 6), 4);
  EXPECT_EQ(Db_getval(acfg_in_log, 6), 2);  // configuration row 5 of log row 6
  // The record is left negated, so the same command runs again.
  int32_t code = 0;
  std::memcpy(&code, Db_elem_ptr(&parm_defs[Db_pidx(dbsy_global_command)], 0), 4);
  EXPECT_EQ(code, -11);
  // An out-of-range row is reported and clears nothing.
  Global_command(11, 20, 100);
  EXPECT_NE(Log_capture_take().find("row 100 unknown"), std::string::npos);
  // Any other sub-code clears the whole log and every fixed alarm's state.
  Db_putval(1, alms_test_alarm_stat);
  Global_command(11, 1, 0);
  EXPECT_EQ(Db_getval(alog_count), 0);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_EQ(Db_getval(acfg_in_log, 1), 0);
  EXPECT_EQ(Db_getval(alms_test_alarm_stat), 0);
  // Codes outside 1..31 are refused.
  uint8_t bad[32] = {40};
  EXPECT_EQ(Db_puta(bad, dbsy_global_command), DB_VAL);
}

TEST_F(AlarmLog, AcknowledgementStampsAndRefusesFFFF) {
  Config_row(0, 73, 2, 2, 0, 0, 0);
  Config(0, 1);
  EXPECT_EQ(Db_putval(7, alog_acknowledge, 1), DB_AOK);
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 7);
  EXPECT_NE(Db_getval(alog_secs_acked, 1), 0);
  Clock_advance_ms(5000);
  EXPECT_EQ(Db_putval(0xFFFF, alog_acknowledge, 1), DB_VAL);
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 7);  // the former user stays
}

TEST_F(AlarmLog, TestAlarmClearsItself) {
  Fixed(72, 1, 1);
  EXPECT_EQ(Db_getval(alms_test_alarm_stat), 1);
  Run_seconds(40);
  EXPECT_EQ(Db_getval(alms_test_alarm_stat), 2);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
}

}  // namespace

namespace {

class AlarmLogTrace : public AlarmLog {
 protected:
  void TearDown() override {
    iPcMon = 0;
    Log_capture(false);
    AlarmLog::TearDown();
  }
};

int Count(const std::string& s, const std::string& part) {
  int n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// A new log row is one write: one trace line holds all its columns.
TEST_F(AlarmLogTrace, AnEnteredRowIsWrittenInOneCall) {
  Db_putval(3, almm_anlg_sensor_fail, 9);
  Db_putdefault(syst_param_monitor_level, IDX_ALL);
  Log_capture(true);
  Log_capture_take();
  iPcMon = 100;
  MonReads = 0;
  Fixed(71, 9, 1);
  iPcMon = 0;
  const std::string trace = Log_capture_take();
  EXPECT_EQ(Count(trace, "alog_secs_tripped"), 1) << trace;
  EXPECT_EQ(Count(trace, "alog_dial_flags"), 1) << trace;
  const size_t at = trace.find("ROW PGIV(1) =");
  ASSERT_NE(at, std::string::npos) << trace;
  const std::string line = trace.substr(at, trace.find('\n', at) - at);
  for (const char* col : {"alog_config_index=65535", "alog_status=1", "alog_lookup=71",
                          "alog_arg1=9", "alog_dial_flags=1", "alog_action="})
    EXPECT_NE(line.find(col), std::string::npos) << col << " in " << line;
  MonReads = 1;
}
