// One alarm from start to end with the tasks running: an analog input above
// its limit past the trip delay, found by the boolean-logic task's point
// checks, raises its row and switches its relay; back below the limit it
// clears and releases the relay; the console acknowledges the row.
#include <string>

#include "alarm_env.h"
#include "control/calc/bool_task.h"
#include "service/console.h"

namespace {

class AlarmScenario : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    Bool_task_reset();
    Bool_install_task();
  }
  void TearDown() override {
    Bool_task_reset();
    AlarmTest::TearDown();
  }
  static bool Console(std::string text) { return Run_command_text(0, text.data()); }
  static int Relay_on() { return Db_getval(digi_current_value, glob_alarm_relay, 1); }
};

TEST_F(AlarmScenario, RaiseSwitchClearReleaseAcknowledge) {
  // Analog input 1 at 45.2, its first entry row 0: type 73, level 2, above
  // 40.0 for one minute, action 1. Relay 1 on relay output 1 for action 1.
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Db_putval(301, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  Db_putfval(45.2f, anlg_current_value, IDX_BPINDEX, 1);
  Config_row(0, 73, 2, 2, 40.0, 1, 1);
  Db_putval(0, almm_anlg_alarm_index, 1, 1);
  Db_putval(1, anlg_alarm_count, IDX_BPINDEX, 1);
  ASSERT_EQ(Db_putval(BP_ALLOC, glob_alarm_relay, 1), DB_AOK);
  ASSERT_EQ(Db_putval(401, dbsy_digi_ro_bdpt_num, glob_alarm_relay, 1), DB_AOK);
  Db_putval(1, acfg_action_sel, 1, 1);
  Send_start(BOOL_TASK_ID);

  Run_seconds(70);
  EXPECT_EQ(Db_getval(alog_status, 1), 0) << "raised before the delay ran out";
  EXPECT_NE(Db_getval(acfg_trip_timer, 1), TRIP_IDLE) << "delay not started";
  Run_seconds(25);
  ASSERT_EQ(Db_getval(alog_status, 1), 1);
  EXPECT_EQ(Db_getval(alog_count), 1);
  EXPECT_EQ(Db_getfval(alog_trip_value, 1), 45.2f);
  EXPECT_EQ(Db_getval(acfg_in_log, 1), 1);
  EXPECT_EQ(Relay_on(), 1);

  Db_putfval(39.0f, anlg_current_value, IDX_BPINDEX, 1);
  Run_seconds(16);  // the next pass of the point checks
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_EQ(Db_getval(acfg_in_log, 1), 2);
  EXPECT_EQ(Relay_on(), 0);
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0);

  ASSERT_TRUE(Console("PUTW " + std::to_string(alog_acknowledge) + " 1 = 7"));
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 7);
  EXPECT_NE(Db_getval(alog_secs_acked, 1), 0);
  EXPECT_EQ(Db_getval(alog_count), 1) << "acknowledging keeps the row";
}

}  // namespace
