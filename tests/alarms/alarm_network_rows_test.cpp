// The network alarm list row by row: a row is written with one put and read
// with one get, so a change costs one change stamp and one trace line, and
// the stored bytes are the notification's body as received.
#include <cstring>
#include <string>

#include "Database/engine/dict.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_output.h"
#include "alarms/alarm_text.h"
#include "platform/log.h"
#include "slib/monitor.h"

namespace {

class NetworkRows : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    Init_moi_names();
    this_unit_addr = this_QX_addr = 0;
    alm_lang = 0;
    Set_task_procedure(ROW_R232, [](msg_buf* m) { Free_buffer(m, R232_TASK_ID); });
  }
  void TearDown() override {
    iPcMon = 0;
    Log_capture_take();
    Set_task_procedure(ROW_R232, nullptr);
    AlarmTest::TearDown();
  }
  // Change stamp (change count) of the network list.
  static int Stamp() { return Db_raw_get(quik_prc, Db_pidx(alog_network_data) + 1); }
  // Trace lines that name the network list in what was logged since the last call.
  static int Row_lines() {
    const std::string log = Log_capture_take();
    const std::string name = Db_parm_name(Db_pidx(alog_network_data));
    int n = 0;
    for (size_t at = log.find(name); at != std::string::npos; at = log.find(name, at + 1)) ++n;
    return n;
  }
  static msg_buf New_alarm(uint8_t unit, uint8_t arg) {
    msg_buf m{};
    m.kind = MSG_DATA;
    m.len = NOTIFY_LEN_NEW;
    for (int k = 0; k < NOTIFY_LEN_NEW; ++k) m.body[k] = static_cast<uint8_t>(k * 7 + 1);
    m.body[NR_UNIT] = unit;
    m.body[NR_FLAGS] = NRF_ACTIVE;
    m.body[NR_ARGS] = arg;
    m.body[NR_SENT] = m.body[NR_PRINTED] = 0;
    memcpy(m.body + NR_POINT, "Case 1\0", 7);
    return m;
  }
  static void Trace_on() {
    iPcMon = 100;
    MonReads = MonWrites = 1;
    Log_capture_take();
  }
};

TEST_F(NetworkRows, ANewAlarmIsOneStampAndOneTraceLineAndKeepsItsBytes) {
  const msg_buf m = New_alarm(2, 5);
  const int before = Stamp();
  Trace_on();
  Network_alarm_message(&m);
  EXPECT_EQ(Row_lines(), 1);
  EXPECT_EQ(Stamp(), before + 1);
  // Stored as before: element (row, k + 1) is body byte k.
  for (int k = 0; k < NOTIFY_LEN_NEW; ++k)
    ASSERT_EQ(Db_getval(alog_network_data, 1, k + 1), m.body[k]) << "byte " << k;
  uint8_t row[NOTIFY_LEN_NEW];
  Trace_on();
  ASSERT_EQ(Network_row_get(row, 1), DB_AOK);
  EXPECT_EQ(Row_lines(), 1);
  EXPECT_EQ(memcmp(row, m.body, NOTIFY_LEN_NEW), 0);
}

TEST_F(NetworkRows, AnAcknowledgementRewritesOnlyTheMatchingRow) {
  const msg_buf a = New_alarm(2, 5), b = New_alarm(3, 6);
  Network_alarm_message(&a);
  Network_alarm_message(&b);
  msg_buf ack = a;
  ack.len = NOTIFY_LEN_ACKED;
  ack.body[NR_FLAGS] = NRF_ACTIVE | NRF_ACKED;
  const int before = Stamp();
  Network_alarm_message(&ack);
  EXPECT_EQ(Stamp(), before + 1);
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_FLAGS + 1), NRF_ACTIVE | NRF_ACKED);
  EXPECT_EQ(Db_getval(alog_network_data, 2, NR_FLAGS + 1), NRF_ACTIVE);
  EXPECT_EQ(Db_getval(alog_network_data, 1, NR_POINT + 1), 'C');  // the rest stays
}

// Printing a row marks it printed and sent in one write; the end of the job
// clears the sent mark of each row it printed, one write a row.
TEST_F(NetworkRows, PrintingMarksEachRowInOneWrite) {
  const msg_buf a = New_alarm(2, 5), b = New_alarm(3, 6);
  Network_alarm_message(&a);
  Network_alarm_message(&b);
  Gl_putval(1, comm_start_printing);
  char line[OUTPUT_LINE_SIZE];
  int before = Stamp();
  ASSERT_TRUE(Next_output_line(line, true));  // first line of the newest row
  EXPECT_EQ(Stamp(), before);
  ASSERT_TRUE(Next_output_line(line, true));  // its second line: the row is done
  EXPECT_EQ(Stamp(), before + 1);
  EXPECT_EQ(Db_getval(alog_network_data, 2, NR_PRINTED + 1), 1);
  EXPECT_EQ(Db_getval(alog_network_data, 2, NR_SENT + 1), 1);
  ASSERT_TRUE(Next_output_line(line, true));
  ASSERT_TRUE(Next_output_line(line, true));
  before = Stamp();
  EXPECT_FALSE(Next_output_line(line, true));  // nothing left: the job ends
  EXPECT_EQ(Stamp(), before + 2);
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(Db_getval(alog_network_data, r, NR_SENT + 1), 0);
    EXPECT_EQ(Db_getval(alog_network_data, r, NR_PRINTED + 1), 1);
  }
}

}  // namespace
