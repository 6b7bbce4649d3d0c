// Air handlers run by a CT controller: the temperature record passed on to
// the I/O network task and the day's two schedules sent to the controller.
#include <cstring>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/tasks.h"
#include "tests/control/hvac_env.h"

namespace {

// Drives the two senders for a CT-run air handler and checks the messages they queue, byte by
// byte. Each test fills database fields, calls a sender directly or through a control pass, then
// lets the pending tasks run so that the replaced I/O network procedure copies the messages into
// the shared list below. Both senders keep state in the database: an update flag for the
// temperatures and the date last sent for the schedules. A test that wants a second transmission
// must therefore set the flag or change the date first.
std::vector<msg_buf> io;
// Stores the message by value before releasing the buffer, so the tests can still read it after
// the buffer has gone back to the pool.
void Io_capture(msg_buf* msg) {
  io.push_back(*msg);
  Free_buffer(msg, IOID_TASK_ID);
}

std::vector<uint8_t> Body(const msg_buf& m) { return {m.body, m.body + m.len}; }

class HvacCt : public HvacTest {
 protected:
  static constexpr int BP = 3, NODE = 13;  // the fixture's node point 3 has address 13
  void SetUp() override {
    HvacTest::SetUp();
    io.clear();
    Set_task_procedure(ROW_IOID, Io_capture);
    // The senders stay silent unless the unit's role and the CPU type are both right, so the CPU
    // type is set here for all the tests.
    this_unit_addr = this_QX_addr = 1;
    Db_raw_put(syst_QX_cpu_type, QX);
    Unit(1, 4);
    Node(hvac_ct_addr, BP, 1);
    // The 5 stored here for the node is the value expected in byte 0 of the temperature message.
    Db_raw_put(ndb_node_to_idx, 5, Pt_row(PT_CT) + 1, NODE);
    Today(2026, 12, 14, 2);
  }
  // Leaving out bit_day clears the holiday bits, so the ordinary schedule row applies.
  static void Today(int y, int m, int d, int dow, int bit_day = 0) {
    Db_raw_put(syst_current_year, y);
    Db_raw_put(syst_current_month, m);
    Db_raw_put(syst_current_day, d);
    Db_raw_put(syst_current_dow, dow);
    Db_raw_put(syst_current_bit_day, bit_day);
  }
  // The first word, 0x1234, has no place in the expected message; the four after it and bytes 10
  // and 11 do. Byte 18 gates the send: while it is 0 nothing goes out.
  static void Temps_record(uint8_t received) {
    const parm_def* p = Db_parm_def(hvac_ct_nvotemps);
    uint8_t* r = Db_elem_ptr(p, Db_elem_of(p, BP));
    const int16_t v[] = {0x1234, 720, -15, 685, 701};
    memcpy(r, v, sizeof v);
    r[10] = 0xA1;
    r[11] = 0xB2;
    r[18] = received;
  }
  // Nothing reaches the list until the tasks run. The list is emptied whatever the code asked for,
  // so messages of another code are lost to a later call.
  static std::vector<msg_buf> Sent(func_code fc) {
    Run_pending_tasks();
    std::vector<msg_buf> out;
    for (const msg_buf& m : io)
      if (m.fc == fc) out.push_back(m);
    io.clear();
    return out;
  }
  // Schedule times travel high byte first, unlike the temperature words, which are compared in
  // host order.
  static int Minute(const msg_buf& m, int at) { return m.body[at] << 8 | m.body[at + 1]; }
};

TEST_F(HvacCt, GroupTemperaturesGoToTheIoNetworkTaskOncePerFlag) {
  Db_raw_put(syst_current_day_min, 845);
  Temps_record(0);
  Db_raw_put(hvac_ct_group_temp_update, 1, 1);
  Ct_send_group_temps(1);
  EXPECT_TRUE(Sent(FC_NV_BROADCAST).empty());  // nothing received yet: the flag stays
  EXPECT_EQ(Db_getval(hvac_ct_group_temp_update, 1), 1);

  Temps_record(1);
  // One failure is enough for the single temperature message; the next call finds a buffer again.
  Msgbuf_inject_alloc_failures(1);
  Ct_send_group_temps(1);
  EXPECT_TRUE(Sent(FC_NV_BROADCAST).empty());  // no buffer: the flag stays
  EXPECT_EQ(Db_getval(hvac_ct_group_temp_update, 1), 1);

  Ct_send_group_temps(1);
  const std::vector<msg_buf> m = Sent(FC_NV_BROADCAST);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].sndr, 1 * 256 + 204);
  EXPECT_EQ(m[0].rcvr, 1 * 256 + 213);
  EXPECT_EQ(m[0].trans, 12);
  EXPECT_EQ(m[0].cmdret, 4);
  EXPECT_EQ(m[0].flags, Msg_flags(0, 3));
  const int16_t a = 720, b = -15, c = 685, d = 701;
  const uint16_t minute = 845;
  // Starting from zeros also checks that the bytes not set below go out as 0.
  std::vector<uint8_t> golden(34, 0);
  golden[0] = 5;
  memcpy(&golden[2], &a, 2);
  memcpy(&golden[4], &b, 2);
  memcpy(&golden[6], &c, 2);
  memcpy(&golden[8], &d, 2);
  golden[10] = 0xA1, golden[11] = 0xB2;
  memcpy(&golden[12], &minute, 2);
  golden[14] = 2, golden[15] = 1;
  EXPECT_EQ(Body(m[0]), golden);
  EXPECT_EQ(Db_getval(hvac_ct_group_temp_update, 1), 0);
  Ct_send_group_temps(1);
  EXPECT_TRUE(Sent(FC_NV_BROADCAST).empty());

  // Weekday 7 goes out as 0.
  Db_raw_put(syst_current_dow, 7);
  Db_raw_put(hvac_ct_group_temp_update, 1, 1);
  Ct_send_group_temps(1);
  const std::vector<msg_buf> sunday = Sent(FC_NV_BROADCAST);
  ASSERT_EQ(sunday.size(), 1u);
  EXPECT_EQ(sunday[0].body[14], 0);
}

TEST_F(HvacCt, ScheduleTimesInMinutes) {
  // Times are stored as hhmm and sent as minutes. In the first row -130 is minus 90 minutes, so
  // opening at 7:00 (420) gives 330, and 200 after closing at 23:00 gives 1380 + 120 = 1500, which
  // may pass midnight. In the third, 1440 + 1439 = 2879 is over the limit and 360 - 480 is
  // negative, so both become 0.
  struct row {
    int type, on, off, open, close, start, stop;
  } rows[] = {
      {11, -130, 200, 700, 2300, 330, 1500},  // relative to the building hours
      {10, -15, 2330, 700, 2300, 0, 1410},    // a negative absolute time goes out as 0
      {11, 2400, -800, 2359, 600, 0, 0},      // beyond 2359 minutes, and below 0
      {10, 630, 2400, 0, 0, 390, 1440},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.on << " " << r.off);
    // A zero year makes the stored date differ from today; without it the second row would send
    // nothing.
    Db_raw_put(hvac_ct_year, 0, 1);
    Db_raw_put(hvac_ct_sched_type, r.type, 1, 1, 2);
    Db_raw_put(hvac_ct_schedule2_on_times, r.on, 1, 1, 3);
    Db_raw_put(hvac_ct_schedule2_off_times, r.off, 1, 1, 3);
    Db_raw_put(syst_building_hours_open, r.open, 3);
    Db_raw_put(syst_building_hours_closed, r.close, 3);
    Ct_send_schedules(1, NODE);
    const std::vector<msg_buf> m = Sent(FC_CT);
    ASSERT_EQ(m.size(), 2u);
    // Two header bytes come first, then four per weekday, on before off. Day 3 therefore starts at
    // 2 + 4 * 2 = 10, with its off time at 12.
    EXPECT_EQ(Minute(m[1], 2 + 4 * 2), r.start);
    EXPECT_EQ(Minute(m[1], 4 + 4 * 2), r.stop);
  }
}

// Bytes of both messages, to the controller's node, in wire order.
TEST_F(HvacCt, SchedulesGoldenBytes) {
  for (int d = 1; d <= 7; ++d) {
    Db_raw_put(hvac_ct_schedule1_on_times, 600 + d, 1, 1, d);
    Db_raw_put(hvac_ct_schedule1_off_times, 2200, 1, 1, d);
  }
  Db_raw_put(hvac_ct_schedule2_on_times, 1230, 1, 1, 7);
  Ct_send_schedules(1, NODE);
  const std::vector<msg_buf> m = Sent(FC_CT);
  ASSERT_EQ(m.size(), 2u);
  // 601 is 6:01, or 361 minutes = 0x0169, and 2200 is 1320 = 0x0528.
  const std::vector<uint8_t> s1 = {0x02, 0xBC, 0x01, 0x69, 0x05, 0x28, 0x01, 0x6A, 0x05, 0x28,
                                   0x01, 0x6B, 0x05, 0x28, 0x01, 0x6C, 0x05, 0x28, 0x01, 0x6D,
                                   0x05, 0x28, 0x01, 0x6E, 0x05, 0x28, 0x01, 0x6F, 0x05, 0x28};
  std::vector<uint8_t> s2(30, 0);
  s2[0] = 0x02, s2[1] = 0xC6, s2[26] = 0x02, s2[27] = 0xEE;  // Sunday 12:30 = 750
  EXPECT_EQ(Body(m[0]), s1);
  EXPECT_EQ(Body(m[1]), s2);
  for (const msg_buf& x : m) {
    EXPECT_EQ(x.rcvr, 1 * 256 + NODE);
    EXPECT_EQ(x.sndr, 1 * 256 + 204);
    EXPECT_EQ(x.trans, 0);
  }
  // Sending stores the date, which is what holds back a second transmission that day.
  EXPECT_EQ(Db_getval(hvac_ct_year, 1), 2026);
  EXPECT_EQ(Db_getval(hvac_ct_month, 1), 12);
  EXPECT_EQ(Db_getval(hvac_ct_day, 1), 14);
}

TEST_F(HvacCt, HolidayRowServesEveryWeekday) {
  for (int d = 1; d <= 7; ++d) {
    Db_raw_put(hvac_ct_schedule1_on_times, 100, 1, 4, d);  // row 4: holiday 3
    Db_raw_put(hvac_ct_schedule1_on_times, 200, 1, 1, d);  // row 1: ordinary days
    Db_raw_put(syst_building_hours_open, 700, d);
  }
  Db_raw_put(hvac_ct_sched_type, 11, 1, 4, 1);
  Db_raw_put(hvac_ct_sched_type, 11, 1, 1, 1);
  Db_raw_put(syst_hol_open_time, 900, 3);
  struct row {
    int high_byte, minute;
  } rows[] = {{4, 600}, {6, 540}, {0, 540}};
  // High byte 4 has just the third bit set, which selects holiday 3: 1:00 after its 9:00 opening
  // is 600. With two bits set (6) or none, row 1 counts from the weekday's 7:00 and gives 2:00
  // later, 540. The low byte stays the same and does not affect the choice.
  for (const row& r : rows) {
    SCOPED_TRACE(r.high_byte);
    Db_raw_put(hvac_ct_year, 0, 1);
    Db_raw_put(syst_current_bit_day, r.high_byte << 8 | 0x04);
    Ct_send_schedules(1, NODE);
    const std::vector<msg_buf> m = Sent(FC_CT);
    ASSERT_EQ(m.size(), 2u);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(Minute(m[0], 2 + 4 * (d - 1)), r.minute) << d;
  }
}

TEST_F(HvacCt, SchedulesOncePerDayRetriedAfterAFailure) {
  Db_raw_put(syst_current_day_min, 23 * 60 + 59);
  Ct_send_schedules(1, NODE);
  EXPECT_EQ(Sent(FC_CT).size(), 2u);
  Ct_send_schedules(1, NODE);
  EXPECT_TRUE(Sent(FC_CT).empty());  // already sent today

  Today(2026, 12, 15, 3);  // the next day's first run
  // Two failures, one for each schedule message, so that neither gets a buffer.
  Msgbuf_inject_alloc_failures(2);
  Ct_send_schedules(1, NODE);
  EXPECT_TRUE(Sent(FC_CT).empty());
  EXPECT_EQ(Db_getval(hvac_ct_day, 1), 14);  // neither left: tried again
  Ct_send_schedules(1, NODE);
  EXPECT_EQ(Sent(FC_CT).size(), 2u);
  EXPECT_EQ(Db_getval(hvac_ct_day, 1), 15);

  // The same day of another year is another day.
  Today(2027, 12, 15, 4);
  Ct_send_schedules(1, NODE);
  EXPECT_EQ(Sent(FC_CT).size(), 2u);
}

TEST_F(HvacCt, TheRemoteWindowSendsNothing) {
  Temps_record(1);
  struct role {
    uint8_t type;
    int cpu;
  } roles[] = {{JX, QX}, {QX, 0}};
  // Each row breaks one of the two conditions, the unit's role or the CPU type, and either alone
  // must stop both senders.
  for (const role& r : roles) {
    unit_type = r.type;
    Db_raw_put(syst_QX_cpu_type, r.cpu);
    // Set again for each role, so that a temperature message is due and the silence comes from the
    // role.
    Db_raw_put(hvac_ct_group_temp_update, 1, 1);
    Ct_send_group_temps(1);
    Ct_send_schedules(1, NODE);
    Run_pending_tasks();
    EXPECT_TRUE(io.empty());
  }
  // unit_type is a global, so it is put back for the tests that follow.
  unit_type = QX;
}

// In the pass: the schedules reach the node's address.
TEST_F(HvacCt, ThePassSendsToTheControllersAddress) {
  Db_putval(1, syst_hvac_algo_interval);
  Run_control();
  Run_seconds(1);
  const std::vector<msg_buf> m = Sent(FC_CT);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].rcvr, 1 * 256 + NODE);
}

}  // namespace
