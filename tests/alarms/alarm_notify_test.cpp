// Notifications between units: the three bodies byte by byte, where they go,
// and the network alarm list that keeps them.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dim_sizes.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_text.h"

namespace {

// Checks what a unit tells other units about its alarms: the new, acknowledged and cleared bodies,
// the choice of receiver, and the list that stores received notifications. The fixture replaces
// the RS-485 link task with a recorder, so a test raises an alarm, runs the pending tasks and then
// inspects the copied messages. Tests of the receiving side skip the link and hand made-up
// messages straight to the list. The recorder's store is static and outlives a test, so SetUp
// empties it.
class AlarmNotify : public AlarmTest {
 protected:
  // What leaves for other units (the RS-485 link task takes it).
  static std::vector<msg_buf>& sent() {
    static std::vector<msg_buf> s;
    return s;
  }
  static void Link_recorder(msg_buf* m) {
    // The message is copied before its buffer is freed, so the tests can still read it after the
    // task has returned.
    if (m) sent().push_back(*m);
    Free_buffer(m, R485_TASK_ID);
  }
  void SetUp() override {
    AlarmTest::SetUp();
    Init_moi_names();
    sram_language = 0;
    alm_lang = 0;
    sent().clear();
    Set_task_procedure(ROW_R485, Link_recorder);
  }
  // The test alarm (type 72, unit 1) raised; its log row.
  static int Raise_test_alarm(int action = 1) {
    Db_putval(action, alms_test_alarm_action);
    // The cursor is read before the raise, while it still points at the row about to be filled.
    // The result counts from 0, so database access needs row + 1.
    const int row = Db_getval(alog_cursor) % DIM_ALRMS;
    Log_fixed_alarm({alm_type::TEST_ALARM, 1, 0, 0, FIXED_RAISE});
    Run_pending_tasks();
    return row;
  }
  static std::vector<msg_buf> Notifications(const std::vector<msg_buf>& v) {
    std::vector<msg_buf> n;
    for (const msg_buf& m : v)
      if (m.fc == FC_ALARM_NOTIFY) n.push_back(m);
    return n;
  }
  static std::string Field(const msg_buf& m, int at, int n) {
    // A text that fills its field has no terminating zero inside it, so the length is bounded by
    // n.
    return std::string(reinterpret_cast<const char*>(m.body + at),
                       strnlen(reinterpret_cast<const char*>(m.body + at), n));
  }
};

TEST_F(AlarmNotify, BodiesByteByByte) {
  const int row = Raise_test_alarm();
  // Four different bytes make the order visible: the body must carry them low byte first, as 78 56
  // 34 12.
  const uint32_t tripped = 0x12345678;
  Db_putval(static_cast<int32_t>(tripped), alog_secs_tripped, row + 1);
  Db_putval(7, alog_arg2, row + 1);
  Db_putval(9, alog_arg3, row + 1);
  msg_buf m{};

  Build_alarm_notify(&m, row, 1);
  ASSERT_EQ(m.len, 125);
  const uint8_t head[11] = {1, 72, 0, 1, 1, 7, 9, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(memcmp(m.body, head, sizeof head), 0);
  char text[ALARM_TEXT_SIZE];
  EXPECT_EQ(Field(m, NR_POINT, NR_POINT_LEN),
            std::string(Alarm_point_text(text, row, 0)).substr(0, 40));
  EXPECT_EQ(m.body[51], 0);
  // A blank and the value text, the unit's name from the 13th character on.
  std::string name = std::string(" ") + Alarm_text(text, row);
  name = name.substr(0, 12) + Alarm_phrase(PH_PRODUCT) + ":1";
  EXPECT_EQ(Field(m, NR_NAME, NR_NAME_LEN), name.substr(0, 24));
  EXPECT_EQ(m.body[76], 0);
  std::string value = Alarm_phrase(PH_IF_ON);  // check kind 9: the whole limit text
  // The limit text is padded to 29 characters, so the status label starts at a fixed column.
  value.resize(29, ' ');
  value += std::string(Alarm_phrase(PH_STAT)) + ":";
  EXPECT_EQ(Field(m, NR_VALUE, NR_VALUE_LEN), value);
  for (int k = 117; k < 125; ++k) EXPECT_EQ(m.body[k], 0) << k;

  // Unlike the trip time, the acknowledging user goes out high byte first: 0x0205 becomes 02 05.
  // The flags change from 1 to 3.
  Db_putval(0x0205, alog_acknowledge, row + 1);
  Build_alarm_notify(&m, row, 1);
  ASSERT_EQ(m.len, 9);
  const uint8_t acked[9] = {1, 72, 0, 3, 1, 7, 9, 0x02, 0x05};
  EXPECT_EQ(memcmp(m.body, acked, sizeof acked), 0);
  // The message is reused, and byte 9 held 0x34 of the trip time, so the builder must have zeroed
  // the byte after the shorter body.
  EXPECT_EQ(m.body[9], 0);

  // The acknowledgement is still stored, yet the cleared status decides the form: 7 bytes without
  // a user, and flags 2.
  Db_putval(0, alog_status, row + 1);
  Build_alarm_notify(&m, row, 1);
  ASSERT_EQ(m.len, 7);
  const uint8_t cleared[7] = {1, 72, 0, 2, 1, 7, 9};
  EXPECT_EQ(memcmp(m.body, cleared, sizeof cleared), 0);
  EXPECT_EQ(m.body[7], 0);
}

TEST_F(AlarmNotify, LoggerOrConnectedUnit) {
  // No logger: the connected unit, here this unit itself, whose list fills.
  Raise_test_alarm();
  auto own = Notifications(data());
  ASSERT_EQ(own.size(), 1u);
  // An address is unit * 256 + task, so this is task 209 on unit 1.
  EXPECT_EQ(own[0].sndr, 256 + 209);
  EXPECT_EQ(own[0].rcvr, 256 + 209);
  EXPECT_EQ(own[0].cmdret, 2);
  EXPECT_EQ(own[0].flags & 3, 3);
  EXPECT_EQ(Db_getval(alog_network_count), 1);
  EXPECT_TRUE(Notifications(sent()).empty());

  // Logger 1: every alarm to the logger unit, none without an action.
  Db_putval(1, acfg_logger);
  Db_putval(3, acfg_logger_addr);
  // An alarm that is already active is not logged again, so it has to be cleared before the next
  // raise.
  Log_fixed_alarm({alm_type::TEST_ALARM, 1, 0, 0, FIXED_CLEAR});
  Run_pending_tasks();
  Raise_test_alarm(0);
  EXPECT_TRUE(Notifications(sent()).size() == 1u);  // the clear, with action 1
  Log_fixed_alarm({alm_type::TEST_ALARM, 1, 0, 0, FIXED_CLEAR});
  Run_pending_tasks();
  sent().clear();
  Raise_test_alarm(1);
  auto logged = Notifications(sent());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rcvr, 3 * 256 + 209);
  EXPECT_EQ(logged[0].len, 125);
}

TEST_F(AlarmNotify, ActionSelectsTheLogger) {
  const int row = Raise_test_alarm(10);  // action 10 folds to 2
  // Each case sets a single selection element for action 2. Logger 3 ignores element 1 but follows
  // element 2, and logger 12 follows element 9 but not 10. A rule of 2 selects just as 1 does.
  struct {
    int logger, component, rule;
    bool selected;
  } cases[] = {
      {0, 0, 0, false}, {1, 0, 0, true},  {2, 0, 1, true},   {3, 0, 1, false},
      {3, 1, 2, true},  {12, 8, 1, true}, {12, 9, 1, false}, {13, 0, 1, false},
  };
  for (const auto& c : cases) {
    // Wiping the column keeps a rule from an earlier case from selecting the alarm.
    for (int n = 1; n <= 21; ++n) Db_putval(0, acfg_action_sel, n, 2);
    Db_putval(c.rule, acfg_action_sel, c.component + 1, 2);
    Db_putval(c.logger, acfg_logger);
    EXPECT_EQ(Alarm_action_selected(row), c.selected) << c.logger << " " << c.component;
  }
  // Without an action the row is refused even under logger 1, which otherwise needs no rule.
  Db_putval(0, alog_action, row + 1);
  Db_putval(1, acfg_logger);
  EXPECT_FALSE(Alarm_action_selected(row));
}

msg_buf Network_msg(int len, uint8_t unit, uint8_t type, uint8_t flags, uint8_t arg) {
  msg_buf m{};
  m.kind = MSG_DATA;
  m.fc = FC_ALARM_NOTIFY;
  m.len = static_cast<uint16_t>(len);
  m.body[NR_UNIT] = unit;
  m.body[NR_TYPE_LO] = type;
  m.body[NR_FLAGS] = flags;
  m.body[NR_ARGS] = arg;
  return m;
}

TEST_F(AlarmNotify, LastAcknowledgementTurnsTheWarningOff) {
  const msg_buf a = Network_msg(125, 2, 72, NRF_ACTIVE, 1),
                b = Network_msg(125, 3, 67, NRF_ACTIVE, 3);
  Network_alarm_message(&a);
  Network_alarm_message(&b);
  EXPECT_EQ(Db_getval(alog_alarm_warning), 1);
  // Taking the log also empties it, so each later search sees only what was logged since.
  EXPECT_NE(Log_capture_take().find("Alarm Relay On"), std::string::npos);
  // An update for an alarm not in the list changes nothing.
  const msg_buf other = Network_msg(9, 4, 72, NRF_ACTIVE | NRF_ACKED, 1);
  Network_alarm_message(&other);
  const msg_buf ack_a = Network_msg(9, 2, 72, NRF_ACTIVE | NRF_ACKED, 1);
  Network_alarm_message(&ack_a);
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_FLAGS + 1), NRF_ACTIVE | NRF_ACKED);
  EXPECT_EQ(Db_getval(alog_alarm_warning), 1);
  EXPECT_EQ(Log_capture_take().find("Alarm Relay Off"), std::string::npos);
  // Alarm b was never acknowledged. Its clear leaves no active row waiting for an acknowledgement,
  // which turns the warning off.
  const msg_buf clear_b = Network_msg(7, 3, 67, 0, 3);
  Network_alarm_message(&clear_b);
  EXPECT_EQ(Db_getval(alog_network_data, 2, NR_FLAGS + 1), 0);
  EXPECT_EQ(Db_getval(alog_alarm_warning), 0);
  EXPECT_NE(Log_capture_take().find("Alarm Relay Off"), std::string::npos);
  // Other lengths are not notifications.
  const msg_buf odd = Network_msg(8, 5, 72, NRF_ACTIVE, 1);
  Network_alarm_message(&odd);
  EXPECT_EQ(Db_getval(alog_network_count), 2);
}

TEST_F(AlarmNotify, TheListIsARingOfAHundred) {
  for (int k = 1; k <= 101; ++k) {
    // The argument numbers the alarms, showing which one each row holds: the 101st replaces row 1,
    // while row 2 keeps the second.
    const msg_buf m = Network_msg(125, 2, 72, NRF_ACTIVE, static_cast<uint8_t>(k));
    Network_alarm_message(&m);
  }
  EXPECT_EQ(Db_getval(alog_network_count), 100);
  EXPECT_EQ(Db_getval(alog_network_index), 1);
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_ARGS + 1), 101);
  EXPECT_EQ(Db_getval(alog_network_data, 2, NR_ARGS + 1), 2);
}

}  // namespace
