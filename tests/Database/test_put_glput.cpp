// The broadcast buffer behind global puts: entries, flushes, the message.
#include <vector>

#include "engine_fixture.h"
#include "slib/msgbuf.h"

namespace {
msg_buf last_msg;
int msgs = 0;
// Takes the place of the database task's own procedure. The message is copied before its buffer is
// given back, so tests can read last_msg after the buffer is gone and the count of live buffers
// stays even.
void Capture_dbif(msg_buf* m) {
  last_msg = *m;
  ++msgs;
  Free_buffer(m, DBIF_TASK_ID);
}
}  // namespace

// Each test starts with reset tasking and a zero message count. The task table is global, so the
// procedure found there is put back afterwards; otherwise later tests would still run the capture.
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
  // Taken before anything is queued; the same count at the end shows that sending and capturing
  // kept no buffer.
  const int live = Msgbuf_live_count();
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 2), DB_AOK);
  ASSERT_EQ(Gl_putval(300, refr_rack_alarm_time_remaining, 1), DB_AOK);
  const uint16_t len = glput_state.gp_len;
  // Parameter number 2 bytes, type 1, index 2, then the value: 5 fits one byte, 300 needs two.
  ASSERT_EQ(len, 6 + 7);
  Send_glput();
  // The capture runs as a task, so pending work is run until none is left before msgs and last_msg
  // are read.
  while (Run_pending_task()) {
  }
  EXPECT_EQ(glput_state.gp_len, 0);
  ASSERT_EQ(msgs, 1);
  EXPECT_EQ(last_msg.fc, FC_GLPUT_FLUSH);
  EXPECT_EQ(last_msg.len, len);
  EXPECT_EQ(last_msg.rcvr & 0xFF, 200);
  EXPECT_EQ(last_msg.sndr, last_msg.rcvr);
  // {pnum, type 3 (s16) << 4 | 1, index 1, 300}
  uint16_t v;
  // Skips the first entry (6 bytes) and the second one's number, type and index (5). The value
  // then starts at the odd offset 11, hence memcpy.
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
  // The puts alternate between 1 and 2 because a global put of an unchanged value queues nothing.
  int puts = 0;
  // Six-byte entries: 88 fill 528 bytes exactly; the 89th sends them first.
  for (int i = 0; i < 89; ++i, ++puts) ASSERT_EQ(Gl_putval(1 + i % 2, refr_refrigerant, 1), DB_AOK);
  while (Run_pending_task()) {
  }
  EXPECT_EQ(msgs, 1);
  EXPECT_EQ(last_msg.len, 528);
  // Just the 89th entry is left waiting.
  EXPECT_EQ(glput_state.gp_len, 6);
}

TEST_F(GlputTest, FewerThanTwoUnitsEmptyTheBuffer) {
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 2), DB_AOK);
  ASSERT_GT(glput_state.gp_len, 0);
  // Lowered only after the put: with one unit the put itself would queue nothing and there would
  // be nothing to discard.
  Db_raw_put(syst_num_of_connected_units, 1);
  Send_glput();
  while (Run_pending_task()) {
  }
  EXPECT_EQ(glput_state.gp_len, 0);
  EXPECT_EQ(msgs, 0);
}

TEST_F(GlputTest, TextAndRecordEntriesCarryTheirLength) {
  glput_state.gp_len = 0;
  const char name[16] = "Dairy";
  if (Def(syst_auth_cs_name).max < 0xFF) GTEST_SKIP() << "dictionary: string characters limited";
  ASSERT_EQ(Gl_puts(name, syst_auth_cs_name, 1), DB_AOK);
  // {pnum, 5 << 4 | 1, index, length 5, "Dairy"}
  EXPECT_EQ(glput_state.gp_buf[2], 0x51);
  EXPECT_EQ(glput_state.gp_buf[5], 5);
  EXPECT_EQ(0, std::memcmp(glput_state.gp_buf + 6, "Dairy", 5));
  // 2 + 1 + 2 + 1 + 5: the zeros filling up name[16] are not sent.
  EXPECT_EQ(glput_state.gp_len, 11);
}

// Every entry applies on the receiving side with the plain put of its type
// and stores exactly what was put; the receiver broadcasts nothing again.
TEST_F(GlputTest, EntriesApplyWithThePutOfTheirType) {
  struct Case {
    const char* what;
    int32_t pnum;
    int form;
    // Bytes of the int32_t, float or text that the form reads, low byte first: {0x40, 0x9C} is
    // 40000 and {0x00, 0x00, 0x48, 0x41} is 12.5f. The rest is zero.
    uint8_t value[16];
    std::vector<db_arg> ix;
    int type;
  };
  const Case cases[] = {
      {"u8", refr_refrigerant, FORM_INT, {4}, {2}, GLPUT_BYTE},
      {"s32 small",
       refr_rack_alarm_time_remaining,
       FORM_INT,
       {0xFB, 0xFF, 0xFF, 0xFF},
       {1},
       GLPUT_SWORD},
      {"s32 word", refr_rack_alarm_time_remaining, FORM_INT, {0x40, 0x9C}, {1}, GLPUT_WORD},
      {"s32 wide", refr_rack_alarm_time_remaining, FORM_INT, {0x70, 0x11, 0x01}, {1}, GLPUT_INT},
      {"tenths s16", acfg_setpoint, FORM_FLOAT, {0x00, 0x00, 0x48, 0x41}, {3}, GLPUT_TENTHS16},
      {"tenths s32",
       rfsg_total_capacity,
       FORM_FLOAT,
       {0x00, 0x50, 0xC3, 0xC7},
       {2},
       GLPUT_TENTHS32},
      {"text", syst_auth_cs_name, FORM_TEXT, {'D', 'a', 'i', 'r', 'y'}, {1}, GLPUT_TEXT},
      {"board point",
       anlg_current_value,
       FORM_FLOAT,
       {0x00, 0x00, 0x20, 0xC1},
       {IDX_BPINDEX, 7},
       GLPUT_TENTHS16},
  };
  const uint8_t saved_role = unit_type;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroing makes each case's value a change, which a global put needs in order to queue. It
    // also clears the unit count, so that is set again next.
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_num_of_connected_units, 2);
    glput_state.gp_len = 0;
    uint8_t val[64] = {};
    std::memcpy(val, c.value, sizeof c.value);
    ASSERT_EQ(
        Db_put_engine(OP_GL_PUT, c.form, val, c.pnum, c.ix.data(), static_cast<int>(c.ix.size())),
        DB_AOK);
    ASSERT_EQ(Glput_entries(), 1);
    EXPECT_EQ(glput_state.gp_buf[2] >> 4, c.type);
    uint8_t want[64] = {}, got[64] = {};
    // What the put stored, read raw, is the expected result.
    ASSERT_EQ(
        Db_get_engine(OP_GETA, FORM_RAW, want, c.pnum, c.ix.data(), static_cast<int>(c.ix.size())),
        DB_AOK);

    msg_buf m{};
    m.fc = GLPUT;
    m.len = glput_state.gp_len;
    std::memcpy(m.body, glput_state.gp_buf, glput_state.gp_len);
    // Wiped so that a match below can come only from applying the message.
    std::memset(db_image, 0, db_image_size);
    // With two units a broadcast is possible again; otherwise the unchanged gp_len below would
    // prove nothing.
    Db_raw_put(syst_num_of_connected_units, 2);
    unit_type = JX;  // the unit's own entries, applied as a remote window does
    EXPECT_EQ(Apply_glput(&m), 1);
    unit_type = saved_role;
    EXPECT_EQ(glput_state.gp_len, m.len);  // plain puts: no new broadcast
    ASSERT_EQ(
        Db_get_engine(OP_GETA, FORM_RAW, got, c.pnum, c.ix.data(), static_cast<int>(c.ix.size())),
        DB_AOK);
    // Both buffers start as zeros, so comparing all 64 bytes works for any element size here.
    EXPECT_EQ(0, std::memcmp(want, got, sizeof want));
  }
}
