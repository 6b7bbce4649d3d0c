// The database-interface task answers history reads to their sender.
#include <gtest/gtest.h>

#include "../history/hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "links/dbif_task.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

// Routes history requests to the database-interface task as if from task 201 of this unit and
// checks what comes back. Send runs tasks until none is pending, so a request and its reply are
// both handled before it returns. Capture, put in the MMIT row, copies each reply and frees its
// buffer. The fixture replaces two task_table procedures and puts them back afterwards.
std::vector<msg_buf> replies;
void Capture(msg_buf* m) {
  replies.push_back(*m);
  Free_buffer(m, MMIT_TASK_ID);
}

class DbifTest : public HistStoreTest {
 protected:
  void SetUp() override {
    HistStoreTest::SetUp();
    Tasking_reset();
    // Saved before both rows are replaced; any later, TearDown would put back this test's own
    // procedures.
    saved_dbif_ = task_table[ROW_DBIF].proc;
    saved_mmi_ = task_table[ROW_MMIT].proc;
    Dbif_install_task();
    Set_task_procedure(ROW_MMIT, Capture);
    replies.clear();
  }
  void TearDown() override {
    Set_task_procedure(ROW_DBIF, saved_dbif_);
    Set_task_procedure(ROW_MMIT, saved_mmi_);
    Tasking_reset();
    HistStoreTest::TearDown();
  }
  static void Send(func_code fc, uint8_t cmdret, int point, int len) {
    msg_buf* m = Take_buffer_waiting(5);
    ASSERT_NE(m, nullptr);
    Msg_data_header(m, fc, static_cast<uint16_t>(this_unit_addr * 256 + 201),
                    Task_addr(this_unit_addr, DBIF_TASK_ID), 23, Msg_flags(0, 3));
    m->cmdret = cmdret;
    m->len = static_cast<uint16_t>(len);
    Le_put32(m->body, 5);
    Le_put32(m->body + 4, T0);
    Le_put32(m->body + 8, T0 + 600);
    Le_put16(m->body + 12, static_cast<uint16_t>(point));
    m->body[14] = 1;
    m->body[15] = 1;
    // The last field ends at offset 16 + 4 = 20, the len that the test passes.
    Le_put32(m->body + 16, Db_getval(hist_ldp_create_time, point < 1 ? 1 : point));
    Route_message(m);
    while (Run_pending_task()) {
    }
  }
  task_proc saved_dbif_ = nullptr, saved_mmi_ = nullptr;
};

TEST_F(DbifTest, HistoryReadsComeBackToTheSender) {
  Points(1);
  for (int32_t t = T0; t <= T0 + 600; t += 5) Sample(1, t);
  // Taken before the first Send, so an equal count at the end shows that answered and dropped
  // requests alike gave back their buffers.
  const int live = Msgbuf_live_count();
  Send(MSG_HIST_PAGE, CMD_READ, 1, 20);
  Send(MSG_HIST_SAMPLES, CMD_READ, 1, 20);
  Send(MSG_HIST_PAGE, CMD_READ, 700, 20);          // no such point: state 0
  Send(MSG_HIST_PAGE, CMD_WRITE_NOREPLY, 1, 20);   // not a read, no answer asked: dropped
  Send(FC_GLPUT_FLUSH, CMD_WRITE_NOREPLY, 1, 20);  // other codes: dropped
  ASSERT_EQ(replies.size(), 3u);
  const int lens[3] = {HIST_PAGE_SIZE, HIST_STATS_REPLY_LEN, HIST_PAGE_SIZE};
  const int states[3] = {3, 1, 0};  // 901 keeps the request's byte
  for (int k = 0; k < 3; ++k) {
    const msg_buf& r = replies[k];
    EXPECT_EQ(r.len, lens[k]) << k;
    EXPECT_EQ(r.cmdret, 0) << k;
    EXPECT_EQ(r.trans, 23) << k;
    EXPECT_EQ(r.sndr, Task_addr(this_unit_addr, DBIF_TASK_ID)) << k;
    EXPECT_EQ(r.rcvr, this_unit_addr * 256 + 201) << k;
    // The state is byte 15 of the data in a page, after its header, but byte 15 of the body in a
    // samples reply; the length tells which.
    EXPECT_EQ(r.body[r.len == HIST_PAGE_SIZE ? HIST_PAGE_DATA + 15 : 15], states[k]) << k;
  }
  EXPECT_EQ(Msgbuf_live_count(), live);
}

}  // namespace
