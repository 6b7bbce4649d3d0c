// The broadcast buffer behind global puts: entries, flushes, the message.
#include "engine_fixture.h"
#include "slib/msgbuf.h"

namespace {
msg_buf last_msg;
int msgs = 0;
void Capture_dbif(msg_buf* m) {
  last_msg = *m;
  ++msgs;
  Free_buffer(m, 200);
}
}  // namespace

class GlputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tasking_reset();
    saved_ = task_table[ROW_DBIF].proc;
    Set_task_procedure(ROW_DBIF, &Capture_dbif);
    msgs = 0;
  }
  void TearDown() override {
    Set_task_procedure(ROW_DBIF, saved_);
    Tasking_reset();
    EngineTest::TearDown();
  }
  task_proc saved_ = nullptr;
};

TEST_F(GlputTest, FlushSendsOneMessageToTheOwnDatabaseTask) {
  const int live = Msgbuf_live_count();
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 2), DB_AOK);
  ASSERT_EQ(Gl_putval(300, refr_rack_alarm_time_remaining, 1), DB_AOK);
  const uint16_t len = gp_len;
  ASSERT_EQ(len, 6 + 7);
  Send_glput();
  while (Run_pending_task()) {
  }
  EXPECT_EQ(gp_len, 0);
  ASSERT_EQ(msgs, 1);
  EXPECT_EQ(last_msg.fc, 829);
  EXPECT_EQ(last_msg.len, len);
  EXPECT_EQ(last_msg.rcvr & 0xFF, 200);
  EXPECT_EQ(last_msg.sndr, last_msg.rcvr);
  // {pnum, type 3 (s16) << 4 | 1, index 1, 300}
  uint16_t v;
  std::memcpy(&v, last_msg.body + 6 + 5, 2);
  EXPECT_EQ(last_msg.body[6 + 2], 0x31);
  EXPECT_EQ(v, 300);
  // Nothing pending: nothing sent.
  Send_glput();
  while (Run_pending_task()) {
  }
  EXPECT_EQ(msgs, 1);
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(GlputTest, AFullBufferIsSentBeforeTheNextEntry) {
  int puts = 0;
  // Six-byte entries: 88 fill 528 bytes exactly; the 89th sends them first.
  for (int i = 0; i < 89; ++i, ++puts) ASSERT_EQ(Gl_putval(1 + i % 2, refr_refrigerant, 1), DB_AOK);
  while (Run_pending_task()) {
  }
  EXPECT_EQ(msgs, 1);
  EXPECT_EQ(last_msg.len, 528);
  EXPECT_EQ(gp_len, 6);
}

TEST_F(GlputTest, FewerThanTwoUnitsEmptyTheBuffer) {
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 2), DB_AOK);
  ASSERT_GT(gp_len, 0);
  Db_raw_put(syst_num_of_connected_units, 1);
  Send_glput();
  while (Run_pending_task()) {
  }
  EXPECT_EQ(gp_len, 0);
  EXPECT_EQ(msgs, 0);
}

TEST_F(GlputTest, TextAndRecordEntriesCarryTheirLength) {
  gp_len = 0;
  const char name[16] = "Dairy";
  if (Def(syst_auth_cs_name).max < 0xFF) GTEST_SKIP() << "dictionary: string characters limited";
  ASSERT_EQ(Gl_puts(name, syst_auth_cs_name, 1), DB_AOK);
  // {pnum, 5 << 4 | 1, index, length 5, "Dairy"}
  EXPECT_EQ(gp_buf[2], 0x51);
  EXPECT_EQ(gp_buf[5], 5);
  EXPECT_EQ(0, std::memcmp(gp_buf + 6, "Dairy", 5));
  EXPECT_EQ(gp_len, 11);
}
