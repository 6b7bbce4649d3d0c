// The request server's history samples (24): a logged point's samples over a
// span, decoded from the point's pages at the rate the span allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../history/hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "links/quill_server.h"
#include "slib/datetime.h"
#include "slib/router.h"
#include "slib/view_buf.h"

namespace {

class QuillSamples : public HistStoreTest {
 protected:
  int32_t now = 0;  // the last sampled slot, a multiple of 1800 s

  void SetUp() override {
    HistStoreTest::SetUp();
    this_unit_addr = this_QX_addr = 0;
    const int32_t t = static_cast<int32_t>(Secs_of_date(nullptr)) - 10;
    now = t - t % 1800;
  }
  // The value of every point at slot time t: changes every half hour.
  static int32_t Value_at(int32_t t) { return 1000 + (t / 1800) % 50 * 7; }

  // Point p of data type dtype at 5 s, sampled from `from` to now.
  void Logged(int p, int dtype, int32_t from) {
    int32_t create = from - 100;
    Db_puti(&create, hist_ldp_create_time, p);
    Db_putval(1, hist_ldp_samp_rate, p);
    Db_putval(dtype, hist_ldp_data_type, p);
    Hist_journal_clear_point(p);
    Db_putval(Db_getval(hist_num_of_ldps) + 1, hist_num_of_ldps);
    Db_putval(HIST_STATE_RUNNING, hist_state);
    for (int32_t t = from; t <= now; t += 5) {
      Hist_encode_sample(p - 1, t, Value_at(t), 1, dtype, 0);
      for (int k = 0; k < hist_new_page_count; ++k) {
        const hist_new_page_entry& q = hist_new_page_queue[k];
        Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
      }
      hist_new_page_count = 0;
    }
  }

  struct answer {
    int length;
    std::vector<uint8_t> p;
    int Rate() const { return p[17]; }
    int Count() const { return p[26]; }
    int32_t Sample(int j, int width) const {
      uint32_t v = 0;
      for (int b = width - 1; b >= 0; --b) v = v << 8 | p[28 + j * width + b];
      return static_cast<int32_t>(v);
    }
  };
  static answer Ask(int point, int rate, int32_t start, int32_t end, int len = 18, int unit = 0) {
    std::vector<uint8_t> p(QUILL_PACKET_SIZE, 0);
    p[4] = 24;
    p[6] = static_cast<uint8_t>(len);
    p[10] = static_cast<uint8_t>(unit);
    Le_put16(p.data() + 11, static_cast<uint16_t>(point));
    p[16] = static_cast<uint8_t>(rate);
    Le_put32(p.data() + 18, start);
    Le_put32(p.data() + 22, end);
    Quill_serve(101 * 256, 0, p.data(), p.size(), 0);
    return {p[6] | p[7] << 8, p};
  }
};

TEST_F(QuillSamples, FourBytePointOverADayComesAtTheRateOfAtMost97Samples) {
  Logged(1, HDT_S32, now - 3 * 86400);
  const answer a = Ask(1, 1, now - 86400, now);
  EXPECT_EQ(a.Rate(), 6);  // 600 s would leave 145
  ASSERT_EQ(a.Count(), 49);
  EXPECT_EQ(a.length, 28 + 49 * 4);
  EXPECT_EQ(Le_get32(a.p.data() + 18), now - 86400);
  for (int j = 0; j < a.Count(); ++j)
    ASSERT_EQ(a.Sample(j, 4), Value_at(now - 86400 + j * 1800)) << j;

  // Coarser rates than 6 are never taken; the count is cut to what one page
  // of four-byte values carries (the samples end well before byte 500), and
  // so is the span.
  const answer three_days = Ask(1, 1, now - 3 * 86400, now);
  EXPECT_EQ(three_days.Rate(), 6);
  ASSERT_EQ(three_days.Count(), 102);
  EXPECT_EQ(three_days.length, 28 + 102 * 4);
  EXPECT_EQ(Le_get32(three_days.p.data() + 22), now - 3 * 86400 + 101 * 1800);
  for (int j = 0; j < 102; j += 17)
    EXPECT_EQ(three_days.Sample(j, 4), Value_at(now - 3 * 86400 + j * 1800)) << j;
  // Two hours: 120 s leaves 61 samples.
  const answer hours = Ask(1, 1, now - 7200, now);
  EXPECT_EQ(hours.Rate(), 4);
  EXPECT_EQ(hours.Count(), 61);
  EXPECT_EQ(hours.Sample(60, 4), Value_at(now));
}

TEST_F(QuillSamples, TwoBytePointKeepsItsRateAndStartsWithZerosBeforeItsPage) {
  const int32_t from = now - 600;
  Logged(3, HDT_S16, from);
  const answer a = Ask(3, 2, from - 300, now);  // 30 s from five minutes before the first sample
  EXPECT_EQ(a.Rate(), 2);
  ASSERT_EQ(a.Count(), 31);
  EXPECT_EQ(a.p[27], HDT_S16);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(a.Sample(j, 2), 0) << j;
  for (int j = 10; j < 31; ++j) EXPECT_EQ(a.Sample(j, 2), Value_at(from - 300 + j * 30)) << j;
}

TEST_F(QuillSamples, RefusalsAnswerByTheirLengths) {
  Log_capture_take();
  EXPECT_EQ(Ask(1, 1, now - 60, now, 17).length, 0);
  EXPECT_EQ(Log_capture_take(), "Quill_SAMPLES length wrong: 17\n");
  EXPECT_EQ(Ask(1, 1, now - 60, now, 18, 3).length, 1);  // another unit
  alt_view_len = 0;
  alt_view_buf[0] = 0;
  EXPECT_EQ(Ask(1, 1, now - 60, now).length, 2);  // no history at all
  Logged(2, HDT_S32, now - 60);
  for (int point : {0, 601, 5}) EXPECT_EQ(Ask(point, 1, now - 60, now).length, 2) << point;
  EXPECT_NE(std::string(alt_view_buf).find("Quill_SAMPLES BAD:600\n"), std::string::npos);
  EXPECT_EQ(Ask(2, 1, now + 3600, now + 7200).length, 3);  // starts after now
  // Two-byte samples at 5 s over a day: too many.
  Logged(4, HDT_S16, now - 60);
  EXPECT_EQ(Ask(4, 1, now - 86400, now).length, 5);
}

}  // namespace
