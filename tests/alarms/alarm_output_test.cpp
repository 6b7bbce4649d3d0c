// Alarm printing and dial-out: the two machines driven by the links' reply
// codes, the lines they send, the waits, the alarms of a failing modem and
// the output event log.
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_output.h"
#include "alarms/alarm_text.h"

namespace {

class AlarmOutput : public AlarmTest {
 protected:
  // What the serial and modem tasks receive.
  static std::vector<msg_buf>& link() {
    static std::vector<msg_buf> l;
    return l;
  }
  static void Serial(msg_buf* m) {
    if (m && m->kind == MSG_DATA) link().push_back(*m);
    Free_buffer(m, R232_TASK_ID);
  }
  static void Modem(msg_buf* m) {
    if (m && m->kind == MSG_DATA) link().push_back(*m);
    Free_buffer(m, MODM_TASK_ID);
  }
  void SetUp() override {
    AlarmTest::SetUp();
    Init_moi_names();
    this_unit_addr = this_QX_addr = 0;  // a unit standing alone
    link().clear();
    Set_task_procedure(ROW_R232, Serial);
    Set_task_procedure(ROW_MODM, Modem);
    alm_lang = 0;
  }
  void TearDown() override {
    Set_task_procedure(ROW_R232, nullptr);
    Set_task_procedure(ROW_MODM, nullptr);
    AlarmTest::TearDown();
  }
  // A network row from unit 2: point text, address and name text.
  static void Net_row(const char* point, const char* addr, uint32_t tripped, uint8_t arg) {
    msg_buf m{};
    m.len = NOTIFY_LEN_NEW;
    m.body[NR_UNIT] = 2;
    m.body[NR_TYPE_LO] = 72;
    m.body[NR_FLAGS] = NRF_ACTIVE;
    m.body[NR_ARGS] = arg;
    for (int k = 0; k < 4; ++k) m.body[NR_TRIPPED + k] = static_cast<uint8_t>(tripped >> (8 * k));
    char line[41];
    snprintf(line, sizeof line, "%-34.34s%-6.6s", point, addr);
    memcpy(m.body + NR_POINT, line, 40);
    memcpy(m.body + NR_NAME, "  Velkor:2", 10);
    Network_alarm_message(&m);
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> v;
    for (const msg_buf& m : link())
      if (m.fc == FC_LINE) v.emplace_back(reinterpret_cast<const char*>(m.body));
    return v;
  }
  // Answers every print line with 'S' until the job stops sending.
  static void Print_all() {
    Print_routing_tick();
    Printer_output_event('R');
    for (size_t sent = 0; Lines().size() > sent;) {
      sent = Lines().size();
      Printer_output_event('S');
    }
  }
  static int Last_event() {
    const int cursor = Db_getval(almi_cursor);
    return Db_getval(almi_stat, cursor == 1 ? OUTPUT_EVENT_ROWS : cursor - 1);
  }
};

TEST_F(AlarmOutput, EmptyListEndsThePrintAtOnce) {
  Db_putval(1, comm_start_printing);
  Print_routing_tick();
  ASSERT_EQ(link().size(), 1u);
  EXPECT_EQ(link()[0].fc, FC_PRINT_START);
  EXPECT_EQ(link()[0].rcvr, 210);
  EXPECT_EQ(link()[0].len, 2);
  EXPECT_EQ(link()[0].body[1], DEST_PRINTER);
  EXPECT_EQ(Last_event(), OEV_ATTEMPT_LOCAL);
  Printer_output_event('R');
  EXPECT_EQ(Last_event(), OEV_CONNECT_OK);
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(AlarmOutput, PrintLinesNewestFirstAndModeTwoOnlyUnprinted) {
  Net_row("Test Alarm        Velkor Unit", " 2", 0, 1);
  Net_row("High case temp    Meat case", "01-1.2", 0, 2);
  Db_putval(1, comm_start_printing);
  Print_all();
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  char expected[OUTPUT_LINE_SIZE];
  snprintf(expected, sizeof expected, "\r\n%-33.33s %-4.4s:%s\r\n", "High case temp    Meat case",
           Alarm_phrase(PH_ADDR), "01-1.2");
  EXPECT_EQ(lines[0], expected);
  char date[ALARM_TEXT_SIZE], time[ALARM_TEXT_SIZE];
  Format_alarm_date(date, 0, 0);
  Format_alarm_time(time, 0, 0);
  std::string field(50, ' ');
  field.replace(0, 8, date);
  field.replace(9, 7, time);
  field.replace(22, 10, "  Velkor:2");
  EXPECT_EQ(lines[1], "   " + field + "\r\n");
  EXPECT_NE(lines[2].find("Test Alarm"), std::string::npos);
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_SENT + 1), 0);  // reset for the next job
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_PRINTED + 1), 1);

  // The print timer ends the job; after the destination's wait a new row
  // arrives and mode 2 prints it alone.
  Run_seconds(3);
  Net_row("Low case temp     Dairy", "01-2", 0, 3);
  link().clear();
  Db_putval(2, comm_start_printing);
  Print_all();
  lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Low case temp"), std::string::npos);
}

TEST_F(AlarmOutput, PrinterFailuresWaitSixtySeconds) {
  Net_row("Test Alarm", " 2", 0, 1);
  Db_putval(1, comm_start_printing);
  Print_routing_tick();
  Printer_output_event('Q');
  EXPECT_EQ(Last_event(), OEV_BUSY);
  EXPECT_EQ(Db_getval(comm_phone_dial_delay, DEST_PRINTER + 1), 60);
  EXPECT_EQ(Db_getval(comm_start_printing), 1);  // asked for still, after the wait
  link().clear();
  Print_routing_tick();
  EXPECT_TRUE(link().empty());
  Db_putval(65535, comm_phone_dial_delay, DEST_PRINTER + 1);
  Print_routing_tick();
  ASSERT_EQ(link().size(), 1u);
  Printer_output_event('D');
  EXPECT_EQ(Last_event(), OEV_NO_RESPONSE);
  EXPECT_EQ(Db_getval(comm_phone_dial_delay, DEST_PRINTER + 1), 60);
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
}

TEST_F(AlarmOutput, DueRowsStartACallAndModemFailuresWait) {
  Net_row("Test Alarm", " 2", 0, 1);
  Log_fixed_alarm({alm_type::TEST_ALARM, 0, 0, 0, FIXED_RAISE});
  Run_pending_tasks();
  Db_putval(2, alog_dial_flags, 1, 2);  // row 1 due for phone 2
  EXPECT_EQ(Current_dial_index(), -1);  // nobody is called before the call
  link().clear();
  Print_routing_tick();
  ASSERT_EQ(link().size(), 1u);
  EXPECT_EQ(link()[0].fc, FC_DIAL);
  EXPECT_EQ(link()[0].rcvr, 212);
  EXPECT_EQ(link()[0].body[0], 2);
  EXPECT_EQ(Current_dial_index(), 1);
  EXPECT_EQ(Last_event(), OEV_ATTEMPT);
  Modem_output_event('A');
  Run_pending_tasks();
  EXPECT_EQ(Last_event(), OEV_CONNECT_FAIL);
  EXPECT_EQ(Db_getval(comm_phone_dial_delay, 2), 300);
  EXPECT_EQ(Db_getval(erro_alarm_fault), 5);
  EXPECT_EQ(Current_dial_index(), -1);  // the failed call is over
  link().clear();
  Print_routing_tick();  // waiting
  EXPECT_TRUE(link().empty());
}

TEST_F(AlarmOutput, ModemErrorsRaiseTheirAlarmsAndAnAcceptedLineClearsThem) {
  Db_putval(2, alms_modem_fail);
  Db_putval(2, alms_no_dialtone);
  Net_row("Test Alarm", " 2", 0, 1);
  Modem_output_event(DIAL_START_EVENT);
  Modem_output_event('1');
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alms_modem_fail_stat), 1);
  EXPECT_EQ(Last_event(), OEV_STREAM_ERROR);
  EXPECT_EQ(Db_getval(erro_alarm_fault), 7);
  Modem_output_event('B');
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alms_no_dialtone_stat), 1);
  EXPECT_EQ(Last_event(), OEV_NO_DIAL_TONE);
  Db_putval(65535, comm_phone_dial_delay, 1);
  link().clear();
  Modem_output_event(DIAL_START_EVENT);
  Modem_output_event('@');
  Run_pending_tasks();
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Db_getval(alms_modem_fail_stat), 2);
  EXPECT_EQ(Db_getval(alms_no_dialtone_stat), 2);
  // Every line answered (the list holds the two alarms of this unit too):
  // the call hangs up after 5 s.
  for (size_t sent = 0; Lines().size() > sent;) {
    sent = Lines().size();
    Modem_output_event('0');
  }
  EXPECT_EQ(Lines().size(), 2u * Db_getval(alog_network_count));
  Run_seconds(6);
  ASSERT_FALSE(link().empty());
  EXPECT_EQ(link().back().fc, FC_HANG_UP);
}

TEST_F(AlarmOutput, FinishedJobServesItsDueRows) {
  Log_fixed_alarm({alm_type::TEST_ALARM, 0, 0, 0, FIXED_RAISE});
  Run_pending_tasks();
  ASSERT_EQ(Db_getval(alog_network_count), 1);  // notified to itself
  Db_putval(2, alog_dial_flags, 1, 8);
  Print_routing_tick();
  EXPECT_EQ(Db_getval(comm_start_printing), 2);
  Print_all();
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Db_getval(alog_dial_flags, 1, 8), 1);
  EXPECT_EQ(Db_getval(alog_secs_dialed, 1, 8), Alarm_now());
}

// A destination with a dial-out schedule in use is called only while one of
// its schedules in use holds (weekdays, or holidays on a holiday, and
// [start, stop) of the day, over midnight when the stop is earlier); its due
// rows wait until then. Without a schedule in use it is called at any time.
TEST_F(AlarmOutput, ADestinationIsCalledOnlyWithinItsSchedules) {
  constexpr int MON = 1 << 1, SAT = 1 << 6, HOLIDAY_2 = 1 << 9;
  constexpr int WEEKDAYS = 0x3E;
  const struct {
    const char* what;
    int kind, start, stop, days, hdays;  // schedule 2 of phone 2
    int kind3, start3, stop3;            // schedule 3 (weekdays)
    int bit_day, now;
    bool called;
  } cases[] = {
      {"no schedule in use", 0, 800, 1700, WEEKDAYS, 0, 0, 0, 0, SAT, 300, true},
      {"before the start", 1, 800, 1700, WEEKDAYS, 0, 0, 0, 0, MON, 759, false},
      {"at the start", 1, 800, 1700, WEEKDAYS, 0, 0, 0, 0, MON, 800, true},
      {"at the stop", 1, 800, 1700, WEEKDAYS, 0, 0, 0, 0, MON, 1700, false},
      {"another weekday", 1, 800, 1700, WEEKDAYS, 0, 0, 0, 0, SAT, 1000, false},
      {"a holiday not in the mask", 1, 800, 1700, WEEKDAYS, 0x01, 0, 0, 0, HOLIDAY_2, 1000, false},
      {"a holiday in the mask", 1, 800, 1700, WEEKDAYS, 0x02, 0, 0, 0, HOLIDAY_2, 1000, true},
      {"over midnight, late", 1, 2200, 600, 0x7F, 0, 0, 0, 0, MON, 2330, true},
      {"over midnight, early", 1, 2200, 600, 0x7F, 0, 0, 0, 0, MON, 559, true},
      {"over midnight, by day", 1, 2200, 600, 0x7F, 0, 0, 0, 0, MON, 1200, false},
      {"start at the stop: the whole day", 1, 0, 0, 0x7F, 0, 0, 0, 0, SAT, 1234, true},
      {"a second schedule holds", 1, 800, 1000, WEEKDAYS, 0, 1, 1200, 1300, MON, 1230, true},
      {"neither holds", 1, 800, 1000, WEEKDAYS, 0, 1, 1200, 1300, MON, 1100, false},
      {"times of a schedule not in use", 0, 800, 1000, WEEKDAYS, 0, 1, 1200, 1300, MON, 900, false},
  };
  Net_row("Test Alarm", " 2", 0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Db_putval(c.kind, comm_phone_sched_type, 2, 2);
    Db_putval(c.start, comm_phone_sched_start, 2, 2);
    Db_putval(c.stop, comm_phone_sched_stop, 2, 2);
    Db_putval(c.days, comm_phone_sched_days, 2, 2);
    Db_putval(c.hdays, comm_phone_sched_hdays, 2, 2);
    Db_putval(c.kind3, comm_phone_sched_type, 2, 3);
    Db_putval(c.start3, comm_phone_sched_start, 2, 3);
    Db_putval(c.stop3, comm_phone_sched_stop, 2, 3);
    Db_putval(WEEKDAYS, comm_phone_sched_days, 2, 3);
    Db_putval(c.bit_day, syst_current_bit_day);
    Db_putval(c.now, syst_current_time);
    Db_putval(2, alog_dial_flags, 1, 2);  // row 1 due for phone 2
    Db_putval(65535, comm_phone_dial_delay, 2);
    Alarm_output_reset();
    link().clear();
    Print_routing_tick();
    const bool called = !link().empty() && link()[0].fc == FC_DIAL && link()[0].body[0] == 2;
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(Db_getval(alog_dial_flags, 1, 2), 2);  // still due until served
  }
}

TEST_F(AlarmOutput, EventLogWraps) {
  Db_putval(1000, almi_cursor);
  Db_putval(999, almi_count);
  Log_output_event(OEV_BUSY);
  EXPECT_EQ(Db_getval(almi_stat, 1000), OEV_BUSY);
  EXPECT_EQ(Db_getval(almi_secs, 1000), Alarm_now());
  EXPECT_EQ(Db_getval(almi_cursor), 1);
  EXPECT_EQ(Db_getval(almi_count), 1000);
  Log_output_event(OEV_CONNECT_OK);
  EXPECT_EQ(Db_getval(almi_stat, 1), OEV_CONNECT_OK);
  EXPECT_EQ(Db_getval(almi_cursor), 2);
  EXPECT_EQ(Db_getval(almi_count), 1000);
}

}  // namespace
