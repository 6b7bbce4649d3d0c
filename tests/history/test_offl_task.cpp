// The point-list service: the list of logged points (920/921) and stored
// pages with their older-page links (922/923).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "history/offl_task.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

// Drives the point-list service from end to end within one process. The fixture puts Capture in
// place of the procedure of row ROW_MMIT, so a reply sent back to the requesting task lands in a
// shared vector. A request is built as a message, handed straight to Offl_task, and pending tasks
// are then run until the reply has been delivered. The tests decode the raw reply bytes and
// compare them with samples stored beforehand. The last test skips messages and checks the kind
// code computed from a point's database settings.
std::vector<msg_buf> replies;
void Capture(msg_buf* m) {
  // The message is copied before its buffer is freed, so tests can read replies after the buffer
  // has gone back.
  replies.push_back(*m);
  Free_buffer(m, MMIT_TASK_ID);
}

class OfflTest : public HistStoreTest {
 protected:
  static constexpr int32_t END = T0 + 3000 * 5;
  void SetUp() override {
    HistStoreTest::SetUp();
    Tasking_reset();
    // Saved before Capture is installed; the other way round, TearDown would put Capture back into
    // the table.
    saved_ = task_table[ROW_MMIT].proc;
    Set_task_procedure(ROW_MMIT, Capture);
    replies.clear();
  }
  void TearDown() override {
    Set_task_procedure(ROW_MMIT, saved_);
    Tasking_reset();
    HistStoreTest::TearDown();
  }
  // Points 1..3 sampled (point 2 reaches the archive), point 4 configured only.
  static void Fill() {
    Points(4);
    // Both ends are included, so this takes 3001 samples 5 apart, the last one exactly at END.
    for (int32_t t = T0; t <= END; t += 5) Sample(3, t);
  }
  static msg_buf Ask(func_code fc, const std::vector<uint8_t>& body) {
    msg_buf* m = Take_buffer_waiting(5);
    Msg_data_header(m, fc, static_cast<uint16_t>(this_unit_addr * 256 + 201),
                    Task_addr(this_unit_addr, OFFL_TASK_ID), 0, 0);
    m->cmdret = CMD_READ;
    m->len = static_cast<uint16_t>(body.size());
    if (!body.empty()) std::memcpy(m->body, body.data(), body.size());
    // Cleared just before the call, so the count of one below covers this request alone.
    replies.clear();
    Offl_task(m);
    while (Run_pending_task()) {
    }
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? msg_buf{} : replies.back();
  }
  static msg_buf List(int resume) {
    // A negative resume sends an empty body; 0 and above send two bytes, low byte first, so 600
    // goes out as 0x58 0x02.
    if (resume < 0) return Ask(OFFL_FC_LIST, {});
    return Ask(OFFL_FC_LIST, {static_cast<uint8_t>(resume), static_cast<uint8_t>(resume >> 8)});
  }
  static msg_buf Page(int point, int32_t to, int start, int len = OFFL_PAGE_REQ_LEN) {
    std::vector<uint8_t> b(OFFL_PAGE_REQ_LEN);
    Le_put32(b.data() + 4, to - 60);
    Le_put32(b.data() + 8, to);
    Le_put16(b.data() + 12, static_cast<uint16_t>(point));
    Le_put16(b.data() + 14, static_cast<uint16_t>(start));
    // Cut only after the fields are written at their full-length offsets, so a short len gives a
    // truncated but otherwise valid request.
    b.resize(static_cast<size_t>(len));
    return Ask(OFFL_FC_PAGE, b);
  }
  struct entry {
    int32_t oldest, newest;
    int point, at;
    std::string name;
  };
  // Parses a 921 body; fails on an entry cut short.
  static std::vector<entry> Entries(const msg_buf& m) {
    std::vector<entry> out;
    int at = 0;
    while (at < m.len) {
      EXPECT_LE(at + OFFL_ENTRY_FIXED + 1, m.len);
      const char* name = reinterpret_cast<const char*>(m.body + at + OFFL_ENTRY_FIXED);
      const size_t n = strnlen(name, static_cast<size_t>(m.len - at - OFFL_ENTRY_FIXED));
      // An unterminated name makes strnlen stop at the end of the body; the sum then equals m.len
      // and the check fails.
      EXPECT_LT(at + OFFL_ENTRY_FIXED + static_cast<int>(n), m.len) << "name not terminated";
      out.push_back({Le_get32(m.body + at), Le_get32(m.body + at + 4), Le_get16(m.body + at + 8),
                     at, std::string(name, n)});
      at += OFFL_ENTRY_FIXED + static_cast<int>(n) + 1;
    }
    return out;
  }
  task_proc saved_ = nullptr;
};

TEST_F(OfflTest, ListFromPointOneLeavesOutPointsWithoutPages) {
  Fill();
  const msg_buf r = List(-1);
  EXPECT_EQ(r.fc, OFFL_FC_LIST_REPLY);
  EXPECT_EQ(r.sndr, Task_addr(this_unit_addr, OFFL_TASK_ID));
  EXPECT_EQ(r.rcvr, this_unit_addr * 256 + 201);
  EXPECT_EQ(r.cmdret, 0);
  const auto e = Entries(r);
  ASSERT_EQ(e.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(e[k].point, k + 1);
    EXPECT_EQ(e[k].oldest, T0) << k;  // point 2's oldest page is in the archive
    EXPECT_EQ(e[k].newest, END) << k;
    EXPECT_FALSE(e[k].name.empty());
    EXPECT_EQ(r.body[e[k].at + 13], 1);  // rate index
  }
  // The resume number is the last point already received: 2 leaves only point 3.
  EXPECT_EQ(Entries(List(2)).size(), 1u);
  EXPECT_EQ(List(600).len, 0);
  // Malformed bodies list nothing.
  for (size_t len : {1u, 3u, 16u}) EXPECT_EQ(Ask(OFFL_FC_LIST, std::vector<uint8_t>(len)).len, 0);
}

TEST_F(OfflTest, LongListsEndWithACompleteEntryAndResume) {
  Points(60);
  Sample(60, T0);
  std::vector<int> seen;
  for (int resume = 0, rounds = 0; rounds < 10; ++rounds) {
    const msg_buf r = List(resume);
    const auto e = Entries(r);
    if (e.empty()) break;
    // Together with the length check below: the last entry starts no later than OFFL_LIST_FILL,
    // and a reply that isn't the final one runs past it. A reply therefore ends by passing the
    // mark with a whole entry, not by cutting one.
    EXPECT_LE(e.back().at, OFFL_LIST_FILL);
    EXPECT_LE(r.len, MSG_BODY_SIZE);
    if (e.back().point != 60) {
      EXPECT_GT(r.len, OFFL_LIST_FILL);
    }
    for (const auto& x : e) seen.push_back(x.point);
    // The last point listed becomes the next resume value; the final check on seen would expose a
    // gap or a repeat at the joins.
    resume = e.back().point;
  }
  ASSERT_EQ(seen.size(), 60u);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(seen[k], k + 1);
}

TEST_F(OfflTest, PagesWalkBackWithCheckedOlderLinks) {
  Fill();
  // Point 2 from its current page back to its oldest page.
  int start = HIST_START_CURRENT, pages = 0;
  int32_t to = END;
  for (; pages < 200; ++pages) {
    const msg_buf r = Page(2, to, start);
    ASSERT_EQ(r.len, HIST_PAGE_SIZE) << pages;
    hist_page_head h;
    Hist_head_load(&h, r.body);
    EXPECT_EQ(h.point, 2);
    EXPECT_LE(h.first_time, to);
    if (pages == 0) {
      EXPECT_EQ(0, std::memcmp(r.body, hist_dram_page[1], HIST_PAGE_DATA));
    }
    if (h.older == 0xFFFF) {
      EXPECT_EQ(h.first_time, T0);
      break;
    }
    ASSERT_GE(h.older, ARC_PAGE_FIRST);
    start = h.older;
    // One sample step before this page's first time, so the next request asks for a time the older
    // page must cover.
    to = h.first_time - 5;
  }
  // pages counts steps back, not replies: leaving the loop at 3 means four pages were read.
  EXPECT_GT(pages, 2);
  // Before the oldest page, a point without pages, malformed requests: 2 bytes.
  struct {
    int point;
    int32_t to;
    int start, len;
  } none[] = {{2, T0 - 100, HIST_START_CURRENT, 16},
              {4, END, HIST_START_CURRENT, 16},
              {2, END, HIST_START_CURRENT, 15},
              {0, END, HIST_START_CURRENT, 16},
              {601, END, HIST_START_CURRENT, 16},
              {2, END, 5, 16},
              {2, END, 1, 16}};
  for (const auto& c : none) {
    const msg_buf r = Page(c.point, c.to, c.start, c.len);
    EXPECT_EQ(r.fc, OFFL_FC_PAGE_REPLY);
    ASSERT_EQ(r.len, 2) << c.point << " " << c.start << " " << c.len;
    // A full-length request gets its point number echoed even when out of range, such as 0 or 601;
    // the 15-byte one gets 0.
    EXPECT_EQ(Le_get16(r.body), c.len == 16 ? c.point : 0);
  }
}

TEST_F(OfflTest, KindCodesByNodeType) {
  struct {
    int nt, pnum, a2, kind;
  } rows[] = {
      {4, octl_valve_od, 0, 7},    {5, 0, 3, 11}, {5, 0, 12, 1},  {5, 0, 19, 19}, {5, 0, 21, 0},
      {6, octl_emon_cur_kw, 0, 1}, {7, 0, 9, 9},  {11, 0, 16, 3}, {12, 0, 45, 0}, {13, 0, 26, 8},
      {HIST_NODE_PLAIN, 0, 3, 0}};
  for (const auto& r : rows) {
    Db_putval(r.nt, hist_ldp_node_type, 7);
    // A row with pnum 0 leaves the parameter number stored by an earlier row in place, since all
    // rows reuse point 7.
    if (r.pnum) Db_putval(r.pnum, hist_ldp_param_num, 7);
    const uint8_t args[3] = {1, static_cast<uint8_t>(r.a2), 0};
    Db_puta(args, hist_ldp_param_args, 7);
    EXPECT_EQ(Offl_point_kind(7), r.kind) << r.nt << " " << r.a2;
  }
}

}  // namespace
