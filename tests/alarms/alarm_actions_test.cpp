// Alarm outputs: levels, time rules, stop rules and relays held by several
// units.
#include "alarm_env.h"
#include "slib/alarm_msgs.h"

namespace {

class AlarmActions : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    // A logger setting that selects no alarm: no notification reaches the
    // unit's own network list, so the warning follows the actions alone.
    Db_putval(13, acfg_logger);
    relay_point_ = Relay(1);
    Db_putval(1, acfg_action_sel, 1, 1);  // relay 1 always, for action 1
  }
  // Alarm relay r on a configured relay output of this unit; its point.
  static int Relay(int r) {
    EXPECT_EQ(Db_putval(BP_ALLOC, glob_alarm_relay, r), DB_AOK);
    const int b = Db_getval(glob_alarm_relay, r);
    EXPECT_EQ(Db_putval(301, dbsy_digi_ro_bdpt_num, IDX_BPINDEX, b), DB_AOK);
    EXPECT_EQ(Db_checkbp(glob_alarm_relay, r), b);
    return b;
  }
  int Relay_on() { return Db_getval(digi_current_value, IDX_BPINDEX, relay_point_); }
  void Raise(int r, int level) {
    Config_row(r, 73, level, 2, 0, 0, 0, 1);
    Log_config_alarm(r, 10, 13, 1);
    Run_pending_tasks();
  }
  void Clear(int r) {
    Log_config_alarm(r, 0, 13, 0);
    Run_pending_tasks();
  }
  int relay_point_ = 0;
};

TEST_F(AlarmActions, OnlyLevelsTwoToFourSwitch) {
  for (int level : {1, 5, 2, 4}) {
    Raise(level, level);
    const bool on = level >= 2 && level <= 4;
    EXPECT_EQ(Relay_on(), on ? 1 : 0) << level;
    EXPECT_EQ(Db_getval(alog_alarm_warning), on ? 1 : 0) << level;
    Clear(level);
    EXPECT_EQ(Relay_on(), 0) << level;
    EXPECT_EQ(Db_getval(alog_alarm_warning), 0) << level;
  }
}

TEST_F(AlarmActions, DurationZeroNeverSwitches) {
  Db_putval(0, acfg_action_dur, 1);
  Raise(0, 3);
  EXPECT_EQ(Relay_on(), 0);
}

TEST_F(AlarmActions, StopRuleTwoHoldsUntilTheAlarmClears) {
  Db_putval(2, acfg_action_stop, 1);
  Db_putval(10, acfg_action_dur, 1);
  Db_putval(0, acfg_action_dur_uom, 1);  // 10 s
  Raise(0, 2);
  EXPECT_EQ(Relay_on(), 1);
  Run_seconds(30);
  EXPECT_EQ(Relay_on(), 1);
  Clear(0);
  EXPECT_EQ(Relay_on(), 0);
}

TEST_F(AlarmActions, StopRuleZeroEndsWithTheDuration) {
  Db_putval(0, acfg_action_stop, 1);
  Db_putval(10, acfg_action_dur, 1);
  Db_putval(0, acfg_action_dur_uom, 1);
  Raise(0, 2);
  Run_seconds(5);
  EXPECT_EQ(Relay_on(), 1);
  Run_seconds(10);
  EXPECT_EQ(Relay_on(), 0);
}

TEST_F(AlarmActions, StartDelay) {
  Db_putval(20, acfg_action_dly, 1);
  Raise(0, 2);
  EXPECT_EQ(Relay_on(), 0);
  Run_seconds(25);
  EXPECT_EQ(Relay_on(), 1);
}

TEST_F(AlarmActions, ARelayHeldByTwoUnitsStaysOnUntilBothRelease) {
  Remote_relay_command(3, 1, 1, 0);  // unit 3 holds relay 1
  EXPECT_EQ(Relay_on(), 1);
  Raise(0, 2);  // and this unit
  Clear(0);
  EXPECT_EQ(Relay_on(), 1);
  Remote_relay_command(3, 1, 0, 1);
  EXPECT_EQ(Relay_on(), 0);
  EXPECT_EQ(Db_getval(acfg_action_comp_state, 1), 0);
}

TEST_F(AlarmActions, RelayCommandsFromTheNetwork) {
  // A 769 message as another unit's alarm task sends it.
  auto send = [](int unit, int len, int r, int state, int reason) {
    msg_buf* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    Msg_data_header(m, FC_RELAY_COMMAND, uint16_t(unit * 256 + 209), 256 + 209, 0, 2);
    m->len = uint16_t(len);
    m->body[0] = uint8_t(r);
    m->body[1] = uint8_t(state);
    m->body[2] = uint8_t(reason);
    ajsend(ALARM_TASK_ID, 3, &m);
    Run_pending_tasks();
  };
  send(12, 3, 1, 1, 0);  // no such unit
  send(4, 4, 1, 1, 0);   // wrong length
  send(4, 3, 11, 1, 0);  // no such relay
  EXPECT_EQ(Relay_on(), 0);
  send(4, 3, 1, 1, 0);
  EXPECT_EQ(Relay_on(), 1);
  send(4, 3, 1, 0, 4);  // re-trigger: off now, the sender switches it on again
  EXPECT_EQ(Relay_on(), 0);
  EXPECT_EQ(Db_getval(acfg_action_comp_state, 1), 1);
}

TEST_F(AlarmActions, BuildingHoursGate) {
  Db_putval(3, syst_current_dow);
  Db_putval(700, syst_building_hours_open, 3);
  const struct {
    int close, now_min, rule;
    bool open;
  } cases[] = {
      {2100, 7 * 60, 2, true},    {2100, 21 * 60, 2, true},  {2100, 21 * 60 + 1, 2, false},
      {0, 23 * 60 + 59, 2, true}, {2100, 6 * 60, 3, true},   {2100, 12 * 60, 3, false},
      {2100, 12 * 60, 1, true},   {2100, 12 * 60, 0, false}, {2100, 12 * 60, 4, false},
  };
  for (const auto& c : cases) {
    Db_putval(c.close, syst_building_hours_closed, 3);
    Db_putval(c.now_min, syst_current_day_min);
    EXPECT_EQ(Building_hours_gate(c.rule), c.open) << c.close << " " << c.now_min << " " << c.rule;
  }
}

TEST_F(AlarmActions, ClearingTheLogSwitchesEverythingOff) {
  Raise(0, 2);
  EXPECT_EQ(Relay_on(), 1);
  Clear_alarm_log(1);
  Run_pending_tasks();
  EXPECT_EQ(Relay_on(), 0);
  EXPECT_NE(Log_capture_take().find("Alarm Relay Off"), std::string::npos);
}

}  // namespace
