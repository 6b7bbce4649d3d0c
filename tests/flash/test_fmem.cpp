// fmem on a layout of its own: a working copy with a flash parameter, a
// persistent copy, a change journal; the file post and its hand-over to the
// history task.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "flash/fmem.h"
#include "platform/log.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"
#include "tests/test_dir.h"

namespace {

class Fmem : public ::testing::Test {
 protected:
  void SetUp() override {
    Fmem_install(nullptr);
    work.assign(3000, 0);
    persist.assign(3000, 0);
    journal.assign(journal_size, 0);
    Fmem_set_working(work.data(), static_cast<uint32_t>(work.size()));
    Fmem_set_persistent(persist.data());
    Fmem_set_file("");
    Fmem_set_journal(journal.data(), journal.data() + journal.size());
    Fmem_clear_dirty();
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Fmem_set_working(nullptr, 0);
    Fmem_set_persistent(nullptr);
    Fmem_set_journal(nullptr, nullptr);
    Log_capture(false);
  }
  // A change the flash store makes: the working copy, its block, the journal.
  void Change(uint32_t off, const void* v, uint32_t size) {
    std::memcpy(work.data() + off, v, size);
    Fmem_mark_range(off, size);
    Fmem_journal_note(v, off, size, true);
  }
  static std::vector<fmem_record> Records() {
    std::vector<fmem_record> v;
    fmem_record r;
    for (int n = 0; Fmem_journal_record(n, &r); ++n) v.push_back(r);
    return v;
  }
  size_t journal_size = 6000;
  std::vector<uint8_t> work, persist, journal;
};

TEST_F(Fmem, SuccessiveChangesMergeIntoOneRecord) {
  for (uint8_t v : {5, 6, 7}) Change(100 + v - 5, &v, 1);
  std::vector<fmem_record> r = Records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, FJ_COUNT_UP);
  EXPECT_EQ(r[0].offset, 100u);
  EXPECT_EQ(r[0].size, 1u);
  EXPECT_EQ(r[0].value[0], 5);
  EXPECT_EQ(r[0].count, 3u);
  const uint16_t w = 0x1234;
  Change(200, &w, 2);
  Change(202, &w, 2);
  r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].kind, FJ_REPEAT);
  EXPECT_EQ(r[1].offset, 200u);
  EXPECT_EQ(r[1].count, 2u);
  // A value that continues neither way starts a record of its own.
  const uint16_t other = 9;
  Change(204, &other, 2);
  EXPECT_EQ(Records().size(), 3u);
  EXPECT_EQ(Records()[2].kind, FJ_BYTES);
}

TEST_F(Fmem, TheJournalReplaysOverThePersistentCopy) {
  for (uint8_t v : {5, 6, 7}) Change(100 + v - 5, &v, 1);
  const int32_t big = 70000;
  Change(1500, &big, 4);
  Fmem_journal_add_range(2000, 2, 10, true);
  // A restart: the working copy comes from the persistent copy, the journal
  // is found again and replayed.
  std::vector<uint8_t> expect = work;
  std::memset(expect.data() + 2000, 0, 20);
  work.assign(work.size(), 0xEE);
  Fmem_clear_dirty();
  Fmem_set_journal(journal.data(), journal.data() + journal.size());
  Fmem_journal_scan(true);
  EXPECT_EQ(0, std::memcmp(work.data() + 100, expect.data() + 100, 3));
  EXPECT_EQ(0, std::memcmp(work.data() + 1500, expect.data() + 1500, 4));
  EXPECT_EQ(0, std::memcmp(work.data() + 2000, expect.data() + 2000, 20));
  // The replayed blocks are dirty until the next post.
  EXPECT_EQ(Fmem_dirty(0), Fmem_dirty_level());
  EXPECT_EQ(Fmem_dirty(1), Fmem_dirty_level());
  EXPECT_EQ(Fmem_dirty(2), 0u);
}

TEST_F(Fmem, APostLeavesNoDirtyBlockAndAnEmptyJournal) {
  uint8_t v = 42;
  Change(1030, &v, 1);
  EXPECT_EQ(Fmem_dirty(1), 1u);
  Fmem_post(false);
  EXPECT_EQ(persist[1030], 42);
  for (int b = 0; b < FMEM_BLOCKS; ++b) ASSERT_EQ(Fmem_dirty(b), 0u);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(Fmem_journal_write_pos(), journal.data());
}

TEST_F(Fmem, AChangeThatOverflowsTheJournalPostsAndIsNotJournalled) {
  journal_size = 40;
  journal.assign(journal_size, 0);
  Fmem_set_journal(journal.data(), journal.data() + journal.size());
  const uint8_t v = 3;
  Change(300, &v, 1);
  ASSERT_EQ(Records().size(), 1u);
  uint8_t text[32];
  std::memset(text, 'q', sizeof text);
  Change(2900, text, sizeof text);  // 36 bytes of record, 32 left
  EXPECT_EQ(persist[300], 3);
  EXPECT_EQ(0, std::memcmp(persist.data() + 2900, text, sizeof text));
  EXPECT_TRUE(Records().empty());
  for (int b = 0; b < FMEM_BLOCKS; ++b) ASSERT_EQ(Fmem_dirty(b), 0u);
}

TEST_F(Fmem, ReadsAndWritesOfThePersistentCopy) {
  const char text[] = "flash";
  EXPECT_EQ(Fmem_put(text, 10, sizeof text), sizeof text);
  char back[8] = {};
  EXPECT_EQ(Fmem_get(back, 10, sizeof text), sizeof text);
  EXPECT_STREQ(back, "flash");
  EXPECT_EQ(Fmem_get(back, 2999, 2), 0u);  // past the copy
  EXPECT_NE(Log_capture_take().find("Bad fmem get: 2999,2"), std::string::npos);
}

// What the history task does with a post handed to it.
std::vector<func_code>& history_fcs() {
  static std::vector<func_code> v;
  return v;
}
void History_task(msg_buf* msg) {
  history_fcs().push_back(msg->fc);
  if (msg->kind == MSG_DATA && msg->fc == FC_FMEM_POST) Fmem_post(false);
  Free_buffer(msg, HIST_TASK_ID);
}

TEST_F(Fmem, WithoutACopyInTheImageTheFileIsPosted) {
  const std::string dir = Make_test_dir("qx_fmem_");
  Fmem_set_persistent(nullptr);
  uint8_t v = 8;
  Change(2100, &v, 1);
  // No file named: the post reports it and keeps the block dirty.
  Fmem_post(false);
  EXPECT_NE(Log_capture_take().find("Bad fmem post\n"), std::string::npos);
  EXPECT_NE(Fmem_dirty(2), 0u);
  // Deferred by another task: handed to the history task once, which posts.
  const std::string file = dir + "/flash.fqx";
  Fmem_set_file(file.c_str());
  Tasking_reset();
  history_fcs().clear();
  task_proc saved = task_table[ROW_HIST].proc;
  Set_task_procedure(ROW_HIST, History_task);
  Fmem_post(true);
  Fmem_post(true);
  while (Run_pending_task() != 0) {
  }
  Set_task_procedure(ROW_HIST, saved);
  EXPECT_EQ(history_fcs(), std::vector<func_code>{FC_FMEM_POST});
  EXPECT_FALSE(Fmem_post_pending());
  EXPECT_EQ(Fmem_dirty(2), 0u);
  EXPECT_TRUE(Records().empty());
  uint8_t back = 0;
  EXPECT_EQ(Fmem_get(&back, 2100, 1), 1u);
  EXPECT_EQ(back, 8);
  Tasking_reset();
  Remove_test_dir(dir);
}

}  // namespace
