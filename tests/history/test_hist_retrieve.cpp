// Page lookup and the page and statistics requests, over points sampled into
// the current pages and the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "history/hist_retrieve.h"
#include "slib/msgbuf.h"

namespace {

// Requests are served in place: the reply overwrites the message that Request built, so anything
// needed from the request must be kept elsewhere.
class HistRetrieveTest : public HistStoreTest {
 protected:
  static constexpr int32_t END = T0 + 3000 * 5;  // last sampled slot

  // Points 1..3 at 5 s; point 2 is noisy and fills many archive pages.
  void Fill() {
    // Both ends are sampled, so the loop makes 3001 passes over 15000 seconds.
    Points(3);
    for (int32_t t = T0; t <= END; t += 5) Sample(3, t);
  }
  // The 77 is a tag that a page reply carries back after the page bytes. The create time must
  // equal the one stored for the point, which keeps a request made for a deleted point from being
  // answered with its successor's data.
  static msg_buf Request(func_code fc, int32_t start, int32_t end, int point, int rate,
                         int32_t create, int len = HIST_PAGE_REQ_LEN) {
    msg_buf m{};
    m.kind = MSG_DATA;
    m.fc = fc;
    m.cmdret = CMD_READ;
    m.len = static_cast<uint16_t>(len);
    Le_put32(m.body, 77);
    Le_put32(m.body + 4, start);
    Le_put32(m.body + 8, end);
    Le_put16(m.body + 12, static_cast<uint16_t>(point));
    m.body[14] = static_cast<uint8_t>(rate);
    m.body[15] = 1;
    Le_put32(m.body + 16, create);
    return m;
  }
  static int32_t Create(int p) { return Db_getval(hist_ldp_create_time, p); }
  static hist_page_head Head(const msg_buf& m) {
    hist_page_head h;
    Hist_head_load(&h, m.body);
    return h;
  }
  // The reply state is the last byte of the 16 that follow the page: 0 nothing found, 3 found with
  // no older page, 4 found with older pages behind it.
  static int State(const msg_buf& m) { return m.body[HIST_PAGE_DATA + 15]; }
  static hist_page_head Current(int p) {
    hist_page_head h;
    Hist_head_load(&h, hist_dram_page[p - 1]);
    return h;
  }
};

// No resampling is needed when the start lies in the current page and the rate is the point's own,
// so the reply must equal the page in memory byte for byte, including samples before the requested
// start.
TEST_F(HistRetrieveTest, WindowInsideTheCurrentPageIsThatPage) {
  Fill();
  for (int p : {1, 2, 3}) {
    const hist_page_head cur = Current(p);
    msg_buf m = Request(MSG_HIST_PAGE, cur.first_time + 10, END, p, 1, Create(p));
    Hist_serve_page_request(&m, HIST_MAX_SAMPLES);
    ASSERT_EQ(m.len, HIST_PAGE_SIZE);
    EXPECT_EQ(m.cmdret, 0);
    EXPECT_EQ(0, std::memcmp(m.body, hist_dram_page[p - 1], HIST_PAGE_DATA)) << p;
    EXPECT_EQ(Le_get32(m.body + HIST_PAGE_DATA), 77);
    EXPECT_EQ(m.body[HIST_PAGE_DATA + 14], 1);
    // State 3 only when the point has no archived page (the constant point 3).
    EXPECT_EQ(State(m), cur.older ? 4 : 3) << p;
    EXPECT_EQ(cur.older != 0, p == 2) << p;
  }
}

// Asks for windows that cross from the archive into the current page. At rate 1 the start lies 47
// slots before the current page and the end 3 slots into it, so the reply has to be put together
// from more than one page.
TEST_F(HistRetrieveTest, ResampledWindowDecodesToTheStoredValues) {
  Fill();
  const hist_page_head cur = Current(2);
  ASSERT_GT(cur.older, 2000);
  for (int rate : {1, 2, 3}) {
    const int32_t d = Hist_rate_secs(rate);
    const int32_t end = cur.first_time + 3 * d;  // a few slots into the current page
    const int32_t start = end - 50 * d;
    msg_buf m = Request(MSG_HIST_PAGE, start, end, 2, rate, Create(2));
    Hist_serve_page_request(&m, HIST_MAX_SAMPLES);
    const hist_page_head h = Head(m);
    ASSERT_EQ(State(m), 4) << rate;
    EXPECT_EQ(h.last_time, end);
    // The reply may begin before the requested start, but not after it, or the left edge of the
    // window would be missing.
    EXPECT_LE(h.first_time, start);
    EXPECT_EQ(m.body[HIST_PAGE_DATA + 14], rate);
    hist_decoder st{};
    Hist_decode_start(&st, m.body, rate, HDT_S32);
    int full = 0;
    // The decoder only moves forward, so the times must be asked in rising order from the first
    // one in the page head.
    for (int32_t t = h.first_time; t <= end; t += d) {
      ASSERT_EQ(Hist_decode_until(static_cast<uint32_t>(t), &st), Value(2, t)) << rate << " " << t;
      ++full;
    }
    // Both ends count: a reply that starts exactly at the requested start has 50 steps and 51
    // samples. The first takes 4 bytes and the later ones 5, a 0x80 marker and the value, hence
    // the 4 + 5 * (k - 1) below.
    EXPECT_EQ(full, (end - h.first_time) / d + 1);
    // Every sample after the first is a full value.
    for (int k = 1; k < full; ++k) EXPECT_EQ(m.body[4 + 5 * (k - 1)], 0x80) << k;
  }
}

// Each case spoils one property of a request that would otherwise be answered. A refusal is still
// a reply of full length with state 0, so the length alone tells the caller nothing.
TEST_F(HistRetrieveTest, RefusedRequestsAnswerNothingFound) {
  Fill();
  const hist_page_head cur = Current(2);
  const int32_t end = cur.first_time + 10;
  struct {
    const char* what;
    int32_t start;
    int point, rate, len;
    int32_t create;
  } cases[] = {
      {"recreated point", end - 100, 2, 1, 20, Create(2) + 1},
      {"rate 0", end - 100, 2, 0, 20, Create(2)},
      {"rate 12", end - 100, 2, 12, 20, Create(2)},
      {"60 slots", end - 60 * 5, 2, 1, 20, Create(2)},
      {"short body", end - 100, 2, 1, 19, Create(2)},
      {"long body", end - 100, 2, 1, 24, Create(2)},
      {"point 0", end - 100, 0, 1, 20, Create(2)},
      {"point 601", end - 100, 601, 1, 20, Create(2)},
      {"unused point", end - 100, 9, 1, 20, Create(2)},
  };
  for (const auto& c : cases) {
    msg_buf m = Request(MSG_HIST_PAGE, c.start, end, c.point, c.rate, c.create, c.len);
    Hist_serve_page_request(&m, HIST_MAX_SAMPLES);
    EXPECT_EQ(m.len, HIST_PAGE_SIZE) << c.what;
    EXPECT_EQ(State(m), 0) << c.what;
    // The same operands go to the statistics request. Its checks are skipped for the two rate
    // cases and for the 60 slots, a limit that belongs to the page request.
    msg_buf s = Request(MSG_HIST_SAMPLES, c.start, end, c.point, c.rate, c.create, c.len);
    Hist_serve_stats_request(&s);
    if (c.rate != 1 || c.start != end - 100) continue;  // 901 does not carry the rate
    EXPECT_EQ(s.len, HIST_STATS_REPLY_LEN) << c.what;
    EXPECT_EQ(s.body[15], 0) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Le_get32(s.body + 16 + 4 * k), 0) << c.what;
  }
}

// The time asked for is one slot before the current page, so the first older link must already
// lead to the right page. A result of 0 means no page, and the buffer then holds an empty head
// instead of leftovers.
TEST_F(HistRetrieveTest, FindPageWalksOlderLinksAndChecksTheStart) {
  Fill();
  uint8_t buf[HIST_PAGE_SIZE];
  const hist_page_head cur = Current(2);
  const int p = Hist_find_page(buf, HIST_START_CURRENT, 2, 1, cur.first_time - 5);
  EXPECT_EQ(p, cur.older);
  hist_page_head h;
  Hist_head_load(&h, buf);
  EXPECT_EQ(h.point, 2);
  EXPECT_LE(h.first_time, cur.first_time - 5);
  EXPECT_GE(h.last_time, cur.first_time - 5);
  EXPECT_EQ(Hist_find_page(buf, HIST_START_CURRENT, 2, 1, T0 - 1000), 0);  // before the oldest
  // Starts that are no archive page: 2000 lies just below the first one, 2001, and 2001 +
  // ARC_HEADS_MAX just past the last possible one.
  for (int start : {0, 1, 3, 2000, 2001 + ARC_HEADS_MAX, 0xFFFF}) {
    EXPECT_EQ(Hist_find_page(buf, start, 2, 1, END), 0) << start;
    Hist_head_load(&h, buf);
    EXPECT_EQ(h.point, 0) << start;
  }
  // A page that belongs to point 2 is refused for point 1. The buffer gets an empty head made out
  // to point 1 with its create time, so the caller can go on with it as a page without samples.
  EXPECT_EQ(Hist_load_page(buf, cur.older, 1), 0);  // another point's page
  Hist_head_load(&h, buf);
  EXPECT_EQ(h.point, 1);
  EXPECT_EQ(h.serial, Create(1));
  EXPECT_EQ(h.last_time, 0);
}

// Point 4: rate 3 (60 s), its own values, a page boundary where asked.
class HistStatsTest : public HistRetrieveTest {
 protected:
  // Gives an empty store in the middle of a test, for tests that run Point4 more than once.
  void SetUp_again() {
    TearDown();
    SetUp();
  }
  // Stores v one minute apart from T0. A cut of k starts a new page with sample k; a cut of 0
  // keeps everything in the pages the encoder makes itself.
  void Point4(int node_type, int dtype, const std::vector<int32_t>& v, size_t cut) {
    Points(3);
    int32_t c = T0 - 100;
    Db_puti(&c, hist_ldp_create_time, 4);
    Db_putval(3, hist_ldp_samp_rate, 4);
    Db_putval(dtype, hist_ldp_data_type, 4);
    Db_putval(node_type, hist_ldp_node_type, 4);
    Db_putval(4, hist_num_of_ldps);
    for (size_t k = 0; k < v.size(); ++k) {
      const int32_t t = T0 + static_cast<int32_t>(k) * 60;
      if (k == cut && k > 0) {
        // Archiving only queues the new page. The entry is taken from the queue and carried out by
        // hand here, and the count cleared, so that the next sample finds the new page in place.
        Hist_archive_page(3, t, v[k], dtype);
        const hist_new_page_entry& q = hist_new_page_queue[0];
        Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
        hist_new_page_count = 0;
      } else {
        Hist_encode_sample(3, t, v[k], 3, dtype, 0);
      }
    }
  }
  // The window is one day from start. The three results are on time, share and cycles for a
  // digital point, and minimum, maximum and mean for an analog one.
  static std::vector<int32_t> Stats(int32_t start) {
    msg_buf m = Request(MSG_HIST_SAMPLES, start, start + 86400, 4, 0, Create(4));
    Hist_serve_stats_request(&m);
    EXPECT_EQ(m.len, HIST_STATS_REPLY_LEN);
    EXPECT_EQ(Le_get32(m.body + 4), start);
    return {Le_get32(m.body + 16), Le_get32(m.body + 20), Le_get32(m.body + 24)};
  }
};

TEST_F(HistStatsTest, DigitalOnTimeShareAndCyclesAcrossPages) {
  // 60 minutes, on for 30, three off-to-on changes; one at the page cut.
  std::vector<int32_t> v(60, 0);
  for (int k = 5; k < 15; ++k) v[k] = 1;
  for (int k = 30; k < 40; ++k) v[k] = 1;
  for (int k = 45; k < 55; ++k) v[k] = 1;
  // Cuts 30 and 45 put the off sample at the end of one page and the on sample at the start of the
  // next, so a count that began afresh with each page would give 2 cycles.
  for (size_t cut : {size_t{0}, size_t{30}, size_t{45}}) {
    SetUp_again();
    Point4(0, HDT_U8, v, cut);
    // 30 of 60 samples are on: 30 minutes and 500 thousandths.
    EXPECT_EQ(Stats(T0 - 3600), (std::vector<int32_t>{30, 500, 3})) << cut;
  }
}

TEST_F(HistStatsTest, AnalogMinimumMaximumMeanAndNoValidSample) {
  std::vector<int32_t> v;
  // A fault stands at every seventh place, 13 of the 90 samples. The others lie between -50 and
  // 50, inside the starting limits of -1000 and 1000.
  for (int k = 0; k < 90; ++k) v.push_back(k % 7 == 3 ? HIST_VAL_FAULT : (k * 37) % 101 - 50);
  int64_t sum = 0, n = 0;
  int32_t mn = 1000, mx = -1000;
  for (int32_t x : v)
    if (!Hist_is_invalid(x)) sum += x, ++n, mn = std::min(mn, x), mx = std::max(mx, x);
  Point4(HIST_NODE_PLAIN, HDT_S16, v, 40);
  // The mean is an integer division, which drops the fraction towards zero, for negative sums as
  // well.
  EXPECT_EQ(Stats(T0 - 60), (std::vector<int32_t>{mn, mx, static_cast<int32_t>(sum / n)}));
  SetUp_again();
  // With faults alone there is nothing to divide by, and the answer is three zeros.
  Point4(HIST_NODE_PLAIN, HDT_S16, std::vector<int32_t>(20, HIST_VAL_FAULT), 0);
  EXPECT_EQ(Stats(T0 - 60), (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
