// Sample coding: golden bytes of the encoder, the decoder over them, and a
// property test of random sequences encoded and decoded at every slot.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "hist_fixture.h"

namespace {

constexpr int32_t T0 = 1700000000;  // a multiple of 5

class HistCoding : public HistTest {
 protected:
  static std::vector<uint8_t> Stream(int i = 0) {
    hist_info s;
    Hist_info_load(&s, Hist_info_of(i));
    return std::vector<uint8_t>(hist_dram_page[i], hist_dram_page[i] + s.used);
  }
  static hist_page_head Head(int i = 0) {
    hist_page_head h;
    Hist_head_load(&h, hist_dram_page[i]);
    return h;
  }
  // Samples at T0, T0 + 5, ... (rate 1).
  static void Encode(std::initializer_list<int32_t> values, int dtype = HDT_U8, int band = 0) {
    int32_t t = T0;
    for (int32_t v : values) {
      Hist_encode_sample(0, t, v, 1, dtype, band);
      t += 5;
    }
  }
  static int32_t Decode_at(uint32_t t, int dtype, int rate = 1) {
    hist_decoder d{};
    Hist_decode_start(&d, hist_dram_page[0], rate, dtype);
    return Hist_decode_until(t, &d);
  }
};

using B = std::vector<uint8_t>;

TEST_F(HistCoding, FirstValues) {
  const struct {
    int dtype;
    int32_t v;
    B bytes;
  } cases[] = {
      {HDT_U8, 200, {0xC8}},
      {HDT_U8, 129, {0x80, 0x81}},
      {HDT_U8, 124, {0x7C}},
      {HDT_U8, 125, {0x80, 0x7D}},
      {HDT_U16, 0x7D00, {0x80, 0x7D, 0x00}},
      {HDT_TENTHS, -5, {0xFF, 0xFB}},
      {HDT_TENTHS32, 300, {0x00, 0x00, 0x01, 0x2C}},
      {HDT_U8, HIST_VAL_FAULT, {0x81}},
      {HDT_U8, HIST_VAL_UNAVAILABLE, {0x82}},
      {HDT_U8, HIST_VAL_CODE5, {0x83}},
      {HDT_U8, HIST_VAL_NONE, {0x81}},
  };
  for (const auto& c : cases) {
    Hist_clear_point(0);
    Encode({c.v}, c.dtype);
    EXPECT_EQ(Stream(), c.bytes) << c.v;
    EXPECT_EQ(Decode_at(T0, c.dtype),
              Hist_is_invalid(c.v) && c.v != HIST_VAL_UNAVAILABLE && c.v != HIST_VAL_CODE5
                  ? HIST_VAL_FAULT
                  : c.v);
  }
}

TEST_F(HistCoding, RepeatRunsGrowInPlace) {
  Encode({20, 20, 20, 20});
  EXPECT_EQ(Stream(), (B{0x14, 0x7D, 0x03}));
  Hist_clear_point(0);
  Encode({20, 20});
  EXPECT_EQ(Stream(), (B{0x14, 0x00}));
  // 256 repeats after the first value.
  Hist_clear_point(0);
  for (int k = 0; k <= 256; ++k) Hist_encode_sample(0, T0 + 5 * k, 9, 1, HDT_U8, 0);
  EXPECT_EQ(Stream(), (B{0x09, 0x7E, 0x01, 0x00}));
  for (int k = 257; k <= 65536; ++k) Hist_encode_sample(0, T0 + 5 * k, 9, 1, HDT_U8, 0);
  EXPECT_EQ(Stream(), (B{0x09, 0x7E, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(Decode_at(T0 + 5 * 65536, HDT_U8), 9);
  EXPECT_EQ(Decode_at(T0 + 5 * 65537, HDT_U8), HIST_VAL_FAULT);  // after the last sample
}

TEST_F(HistCoding, MissedSlotsAreFaults) {
  Encode({3});
  Hist_encode_sample(0, T0 + 15, 7, 1, HDT_U8, 0);  // slots +5 and +10 missed
  EXPECT_EQ(Stream(), (B{0x03, 0x81, 0x00, 0x80, 0x07}));
  EXPECT_EQ(Decode_at(T0 + 5, HDT_U8), HIST_VAL_FAULT);
  EXPECT_EQ(Decode_at(T0 + 12, HDT_U8), HIST_VAL_FAULT);
  EXPECT_EQ(Decode_at(T0 + 15, HDT_U8), 7);
  EXPECT_EQ(Head().last_time, T0 + 15);
  // A long gap: one marker, runs for the rest, then the full value.
  Hist_encode_sample(0, T0 + 15 + 5 * 301, 8, 1, HDT_U8, 0);
  EXPECT_EQ(Stream(), (B{0x03, 0x81, 0x00, 0x80, 0x07, 0x81, 0x7E, 0x01, 0x2B, 0x80, 0x08}));
  EXPECT_EQ(Decode_at(T0 + 15 + 5 * 300, HDT_U8), HIST_VAL_FAULT);
  EXPECT_EQ(Decode_at(T0 + 15 + 5 * 301, HDT_U8), 8);
}

TEST_F(HistCoding, DeadBandAndSteps) {
  const struct {
    int32_t v;
    B tail;
  } cases[] = {{104, {0x00}},       {105, {0x05}},
               {95, {0xFB}},        {300, {0x80, 0x01, 0x2C}},
               {100 - 124, {0x84}}, {100 + 125, {0x80, 0x00, 0xE1}}};
  for (const auto& c : cases) {
    Hist_clear_point(0);
    Encode({100, c.v}, HDT_TENTHS, 5);
    B want = {0x00, 0x64};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Stream(), want) << c.v;
    EXPECT_EQ(Decode_at(T0 + 5, HDT_TENTHS), c.v == 104 ? 100 : c.v);
  }
  // From an invalid code back to a value: the difference does not overflow.
  Hist_clear_point(0);
  Encode({HIST_VAL_FAULT, 2000000000, -2000000000}, HDT_S32);
  EXPECT_EQ(Stream(), (B{0x81, 0x80, 0x77, 0x35, 0x94, 0x00, 0x80, 0x88, 0xCA, 0x6C, 0x00}));
  EXPECT_EQ(Decode_at(T0 + 10, HDT_S32), -2000000000);
}

TEST_F(HistCoding, AStepBackCutsTheRunBackInPlace) {
  Encode({5, 5, 5, 5, 5, 5});  // 05 7D 05, last time T0 + 25
  ASSERT_EQ(Stream(), (B{0x05, 0x7D, 0x05}));
  Hist_set_dirty_idx(0, 3);
  Hist_encode_sample(0, T0 + 10, 6, 1, HDT_U8, 0);  // the clock went back
  EXPECT_EQ(Stream(), (B{0x05, 0x00, 0x01}));
  EXPECT_EQ(hist_dram_page[0][3], 0);  // the old tail is cleared
  EXPECT_LE(Hist_dirty_idx(0), 2);
  EXPECT_EQ(Head().last_time, T0 + 10);
  EXPECT_EQ(Decode_at(T0 + 5, HDT_U8), 5);
  EXPECT_EQ(Decode_at(T0 + 10, HDT_U8), 6);
  // Back into a run that stays longer than one: 0x7D and the shorter count.
  Hist_clear_point(0);
  Encode({5, 5, 5, 5, 5, 5});
  Hist_encode_sample(0, T0 + 20, 5, 1, HDT_U8, 0);
  EXPECT_EQ(Stream(), (B{0x05, 0x7D, 0x04}));
}

TEST_F(HistCoding, AFullPageGoesToTheArchiveAndQueuesTheNext) {
  Encode({1});
  int32_t t = T0, v = 1;
  while (hist_new_page_count == 0) {
    t += 5;
    v = v == 1 ? 100 : 1;
    Hist_encode_sample(0, t, v, 1, HDT_U8, 0);
  }
  hist_info s;
  Hist_info_load(&s, Hist_info_of(0));
  EXPECT_EQ(s.used, HIST_PAGE_DATA);
  EXPECT_EQ(Head().last_time, t - 5);
  EXPECT_EQ(hist_new_page_queue[0].time, t);
  EXPECT_EQ(hist_new_page_queue[0].value, v);
  EXPECT_EQ(hist_new_page_queue[0].point_index, 0);
}

TEST_F(HistCoding, AHeadWithoutLastTimeDecodesToNone) {
  Encode({1, 2, 3});
  hist_page_head h = Head();
  h.last_time = 0;
  Hist_head_store(hist_dram_page[0], h);
  for (uint32_t t : {0u, uint32_t{T0}, uint32_t{T0} + 5, uint32_t{T0} + 500})
    EXPECT_EQ(Decode_at(t, HDT_U8), HIST_VAL_NONE) << t;
}

TEST_F(HistCoding, DecodingBadPagesStaysInside) {
  // Codes cut off at the end of the page, a zero count and an unknown type.
  hist_page_head h{1, T0, T0 + 5 * 600, 1, 0};
  for (B tail : {B{0x7E}, B{0x7D}, B{0x80, 0x01}, B{0x7F, 0, 0}}) {
    std::memset(hist_dram_page[0], 0, HIST_PAGE_SIZE);
    hist_dram_page[0][0] = 1;
    for (size_t k = 0; k < tail.size(); ++k)
      hist_dram_page[0][HIST_PAGE_DATA - tail.size() + k] = tail[k];
    Hist_head_store(hist_dram_page[0], h);
    EXPECT_EQ(Decode_at(T0 + 5 * 600, HDT_U16), HIST_VAL_NONE);
  }
  std::memset(hist_dram_page[0], 0, HIST_PAGE_DATA);
  hist_dram_page[0][0] = 0x7D;
  EXPECT_EQ(Decode_at(T0, 7), HIST_VAL_NONE);
}

// Random sequences with gaps, steps back, dead band and invalid codes: every
// slot decodes to the value the encoder recorded for it.
TEST_F(HistCoding, RandomSequencesDecodeToWhatWasRecorded) {
  std::mt19937 rng(12345);
  const int32_t codes[] = {HIST_VAL_FAULT, HIST_VAL_UNAVAILABLE, HIST_VAL_CODE5};
  for (int run = 0; run < 200; ++run) {
    const int dtype = std::vector<int>{0, 1, 2, 3, 4, 15}[rng() % 6];
    const int band = dtype == 2 || dtype == 15 ? 5 : 0;
    const int rate = 1 + static_cast<int>(rng() % 3);
    const int32_t iv = Hist_rate_secs(rate);
    Hist_clear_point(0);
    hist_new_page_count = 0;
    std::map<int32_t, int32_t> want;  // slot time -> recorded value
    int32_t t = (T0 / iv) * iv, cur = 0, last = 0;
    bool first = true;
    for (int k = 0; k < 150 && hist_new_page_count == 0; ++k) {
      const unsigned pick = rng() % 20;
      int32_t v;
      if (pick == 0) v = codes[rng() % 3];
      else if (pick < 4)
        v = static_cast<int32_t>(rng() % (dtype == 0 ? 256 : dtype == 1 ? 65536 : 30000));
      else v = cur + static_cast<int32_t>(rng() % 9) - 4;
      if (dtype == 0) v = Hist_is_invalid(v) ? v : (v & 0xFF);
      if (dtype == 1) v = Hist_is_invalid(v) ? v : (v & 0xFFFF);
      const unsigned step = rng() % 12;
      const int32_t at = first       ? t
                         : step == 0 ? t - iv * static_cast<int32_t>(rng() % 4)
                         : step == 1 ? t + iv * static_cast<int32_t>(2 + rng() % 5)
                                     : t + iv;
      if (!first && at <= want.begin()->first) continue;  // would start a new page
      Hist_encode_sample(0, at, v, rate, dtype, band);
      if (hist_new_page_count) break;
      // What the encoder recorded: later slots are dropped after a step
      // back, missed slots are faults, changes below the dead band repeat.
      bool gap = false;
      if (!first) {
        for (auto it = want.lower_bound(at); it != want.end();) it = want.erase(it);
        const int32_t last_slot = want.rbegin()->first;
        last = want.rbegin()->second;
        gap = last_slot < at - iv;
        for (int32_t s = last_slot + iv; s < at; s += iv) want[s] = HIST_VAL_FAULT;
      }
      const int64_t diff = int64_t{v} - last;
      const int64_t mag = diff < 0 ? -diff : diff;
      const bool keep = !first && !gap && (diff == 0 || (mag < band && !Hist_is_invalid(v)));
      want[at] = keep ? last : v;
      cur = Hist_is_invalid(v) ? cur : v;
      last = want[at];
      t = at;
      first = false;
    }
    if (hist_new_page_count) continue;  // a full page ends this run
    for (const auto& [slot, value] : want) {
      const int32_t expect = value == HIST_VAL_NONE ? HIST_VAL_FAULT : value;
      ASSERT_EQ(Decode_at(static_cast<uint32_t>(slot), dtype, rate), expect)
          << "run " << run << " type " << dtype << " slot " << (slot - want.begin()->first) / iv;
    }
    ASSERT_EQ(Head().last_time, want.rbegin()->first);
  }
}

}  // namespace
