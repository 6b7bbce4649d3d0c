// The history screens' slots: refresh, requests to the unit's own
// database-interface task, replies into the sample rows, stale and error
// replies, realtime restarts and the statistics rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "history/hist_disp.h"
#include "history/hist_retrieve.h"
#include "links/dbif_task.h"
#include "platform/clock.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"

namespace {

int32_t shown_screen = HIST_SCREEN_GRAPH;
std::vector<int> phrases;
int redraws = 0, polls_started = 0, moved = 0;
std::vector<msg_buf> held;  // requests kept back from the database-interface task

void To_screen(msg_buf* m) {
  Hist_disp_receive(m);
  Free_buffer(m, MMIT_TASK_ID);
}
void Hold(msg_buf* m) {
  held.push_back(*m);
  Free_buffer(m, DBIF_TASK_ID);
}

class HistDispTest : public HistStoreTest {
 protected:
  static constexpr int32_t NOW = T0 + 3610;  // sampled through NOW - 5

  void SetUp() override {
    HistStoreTest::SetUp();
    Tasking_reset();
    saved_dbif_ = task_table[ROW_DBIF].proc;
    saved_mmi_ = task_table[ROW_MMIT].proc;
    Dbif_install_task();
    Set_task_procedure(ROW_MMIT, To_screen);
    shown_screen = HIST_SCREEN_GRAPH;
    phrases.clear();
    held.clear();
    redraws = polls_started = moved = 0;
    hist_disp_link = {[] { return shown_screen; },
                      [] { return 3; },
                      [] { phrases.push_back(0); },
                      [](int ph) { phrases.push_back(ph); },
                      [] { ++polls_started; },
                      nullptr,
                      [] { ++redraws; },
                      [](int first, int last, int by) {
                        if (first == 18 && last == 21 && by == -5) ++moved;
                      }};
    Points(5);
    for (int32_t t = T0; t <= NOW - 5; t += 5) Sample(5, t);
    Clock_use_virtual(true, NOW);
    Clock_set_offset_secs(0);
    for (int s = 1; s <= 5; ++s) Db_putval(s, hist_disp_dp, s, 1);
    Db_putval(1, hist_disp_display_rate);  // 5 s
    Db_putval(30, hist_disp_graph_num_of_samples);
    Db_putval(0, hist_disp_start_time);
  }
  void TearDown() override {
    hist_disp_link = {};
    Clock_use_virtual(false);
    Set_task_procedure(ROW_DBIF, saved_dbif_);
    Set_task_procedure(ROW_MMIT, saved_mmi_);
    Tasking_reset();
    HistStoreTest::TearDown();
  }
  static void Run() {
    while (Run_pending_task()) {
    }
  }
  // What the unit's own task answers to a held request.
  static msg_buf Answer(msg_buf m) {
    Hist_serve_page_request(&m, HIST_MAX_SAMPLES);
    m.cmdret = 0;
    m.len = HIST_PAGE_SIZE;
    return m;
  }
  static bool Shown_reading() {
    return std::find(phrases.begin(), phrases.end(), PH_READING_HISTORY) != phrases.end();
  }
  static int32_t Start() { return Db_getval(hist_disp_start_time); }
  task_proc saved_dbif_ = nullptr, saved_mmi_ = nullptr;
};

TEST_F(HistDispTest, TheLoopFillsEverySlotFromTheUnitsOwnPages) {
  const int live = Msgbuf_live_count();
  Hist_disp_refresh();
  EXPECT_EQ(Start(), NOW - 29 * 5 - 5);
  EXPECT_TRUE(Shown_reading());
  Run();
  EXPECT_EQ(phrases.back(), 0) << "the message line is cleared when the last slot arrives";
  for (int s = 0; s < 5; ++s) {
    EXPECT_GE(Hist_slot_head(s).state, 3) << s;
    for (int k = 0; k < 30; ++k)
      ASSERT_EQ(Hist_disp_sample(s, k), Value(s + 1, Start() + 5 * k)) << s << " " << k;
  }
  // The pages now cover the window: a second build asks for nothing.
  Set_task_procedure(ROW_DBIF, Hold);
  Hist_disp_refresh();
  Run();
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(Hist_disp_sample(2, 7), Value(3, Start() + 35));
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(HistDispTest, StaleAndLateRepliesAreIgnored) {
  Set_task_procedure(ROW_DBIF, Hold);
  Hist_disp_refresh();
  Run();
  ASSERT_EQ(held.size(), 5u);
  const msg_buf first = held[0];
  // A reply with another sequence number leaves the slot waiting.
  msg_buf stale = Answer(first);
  stale.trans = static_cast<uint8_t>(first.trans % 10 == 9 ? first.trans - 9 : first.trans + 1);
  Hist_disp_receive(&stale);
  EXPECT_EQ(Hist_slot_head(0).state, 2);
  EXPECT_EQ(Hist_disp_sample(0, 0), HIST_VAL_NOT_SAMPLED);
  // A new build while requests are pending waits for the poll timer; the
  // reply to the first request arriving after the new one was sent is late.
  Hist_disp_refresh();
  EXPECT_EQ(polls_started, 1);
  held.clear();
  Hist_disp_request_pages();
  Run();
  ASSERT_EQ(held.size(), 5u);
  ASSERT_NE(held[0].trans, first.trans);
  msg_buf late = Answer(first);
  Hist_disp_receive(&late);
  EXPECT_EQ(Hist_slot_head(0).state, 2);
  EXPECT_EQ(Hist_disp_sample(0, 0), HIST_VAL_NOT_SAMPLED);
  msg_buf fresh = Answer(held[0]);
  Hist_disp_receive(&fresh);
  EXPECT_GE(Hist_slot_head(0).state, 3);
  EXPECT_EQ(Hist_disp_sample(0, 0), Value(1, Start()));
}

TEST_F(HistDispTest, AnErrorReplyFaultsEveryWaitingSlot) {
  Set_task_procedure(ROW_DBIF, Hold);
  Db_putval(0, hist_disp_dp, 5, 1);  // slot 5 shows nothing
  Hist_disp_refresh();
  Run();
  ASSERT_EQ(held.size(), 4u);
  msg_buf err = held[1];
  err.cmdret = 0;
  err.len = 12;  // an error text instead of a page
  Hist_disp_receive(&err);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(Hist_slot_head(s).state, 0) << s;
    EXPECT_EQ(Hist_disp_sample(s, 59), HIST_VAL_FAULT) << s;
  }
  EXPECT_EQ(Hist_disp_sample(4, 0), HIST_VAL_NONE);
  EXPECT_EQ(phrases.back(), PH_OPERATION_FAILED);
  // A recreated point is answered "nothing found": that slot shows faults.
  held.clear();
  Hist_disp_refresh();
  Run();
  ASSERT_EQ(held.size(), 4u);
  msg_buf gone = held[2];
  Le_put32(gone.body + 16, 1);  // another create time
  msg_buf nothing = Answer(gone);
  Le_put32(nothing.body + HIST_PAGE_DATA, Le_get32(held[2].body));
  nothing.body[HIST_PAGE_DATA + 14] = 1;
  Hist_disp_receive(&nothing);
  EXPECT_EQ(Hist_slot_head(2).state, 0);
  EXPECT_EQ(Hist_disp_sample(2, 3), HIST_VAL_FAULT);
}

TEST_F(HistDispTest, WindowsAheadOfThePresentAndRealtimeRestarts) {
  int32_t ahead = NOW + 600;
  Db_puti(&ahead, hist_disp_start_time);
  Set_task_procedure(ROW_DBIF, Hold);
  Hist_disp_refresh();
  Run();
  EXPECT_TRUE(held.empty());
  EXPECT_EQ(Hist_disp_sample(3, 59), HIST_VAL_NONE);

  // Realtime: the window follows the present (rounded to the interval).
  Db_putval(1, hist_disp_sampling_realtime);
  int32_t s = NOW - 5 - 29 * 5;
  Db_puti(&s, hist_disp_start_time);
  Hist_disp_check_start();
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(Start(), s);
  Clock_advance_ms(5000);
  Hist_disp_check_start();
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Start(), 0);
  Db_putval(0, hist_disp_sampling_realtime);
  Db_puti(&s, hist_disp_start_time);
  Hist_disp_check_start();
  EXPECT_EQ(redraws, 1);
}

TEST_F(HistDispTest, StatisticsRowsFromTheUnit) {
  shown_screen = HIST_SCREEN_STATS;
  int32_t start = T0 + 100;
  Db_puti(&start, hist_disp_start_time);
  Db_putval(0, hist_disp_dp, 4, 1);
  Hist_stats_request();
  EXPECT_TRUE(Shown_reading());
  EXPECT_EQ(moved, 0) << "analog points keep the screen's rows";
  Run();
  EXPECT_EQ(phrases.back(), 0);
  for (int s : {0, 1, 2, 4}) {
    int64_t lo = INT64_MAX, hi = INT64_MIN, sum = 0, count = 0;
    for (int32_t t = start; t <= NOW - 5; t += 5) {
      const int64_t v = Value(s + 1, t);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      ++count;
    }
    EXPECT_EQ(Hist_disp_sample(s, 0), lo) << s;
    EXPECT_EQ(Hist_disp_sample(s, 1), hi) << s;
    EXPECT_EQ(Hist_disp_sample(s, 2), sum / count) << s;
  }
  EXPECT_EQ(Hist_disp_sample(3, 0), HIST_VAL_NONE);

  // Digital points only: the analog rows close up. A wrong-length reply
  // faults every row.
  for (int p = 1; p <= 5; ++p) Db_putval(0, hist_ldp_node_type, p);
  Set_task_procedure(ROW_DBIF, Hold);
  Hist_stats_request();
  EXPECT_EQ(moved, 1);
  Run();
  ASSERT_EQ(held.size(), 4u);
  msg_buf bad = held[0];
  bad.len = 20;
  Hist_disp_receive(&bad);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(Hist_disp_sample(s, 1), HIST_VAL_FAULT) << s;
  EXPECT_EQ(phrases.back(), PH_OPERATION_FAILED);
}

// The statistics opened while the window follows the present (start 0) ask
// for the day that ends now, not for the first day of 1970, and the screen's
// start says so.
TEST_F(HistDispTest, StatisticsOfAWindowThatFollowsThePresent) {
  shown_screen = HIST_SCREEN_STATS;
  Db_putval(1, hist_disp_sampling_realtime);
  Db_putval(0, hist_disp_start_time);
  Set_task_procedure(ROW_DBIF, Hold);
  Hist_stats_request();
  Run();
  ASSERT_FALSE(held.empty());
  for (const msg_buf& m : held) {
    EXPECT_EQ(Le_get32(m.body + 4), NOW - 86400);
    EXPECT_EQ(Le_get32(m.body + 8), NOW);
  }
  EXPECT_EQ(Start(), NOW - 86400);
}

}  // namespace
