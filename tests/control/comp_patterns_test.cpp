#include <gtest/gtest.h>

#include <vector>

#include "control/comp_patterns.h"

namespace {

struct config {
  std::vector<float> btus;                 // per compressor
  std::vector<std::vector<uint8_t>> unld;  // unloader shares per compressor
};

int Steps(const config& c) {
  float btus[PATTERN_MAX_COMP + 1] = {};
  uint8_t nunld[PATTERN_MAX_COMP + 1] = {};
  uint8_t pct[PATTERN_MAX_COMP + 1][4] = {};
  int n = static_cast<int>(c.btus.size());
  for (int i = 0; i < n; i++) {
    btus[i + 1] = c.btus[i];
    if (i < static_cast<int>(c.unld.size())) {
      nunld[i + 1] = static_cast<uint8_t>(c.unld[i].size());
      for (size_t u = 0; u < c.unld[i].size() && u < 4; u++) pct[i + 1][u] = c.unld[i][u];
    }
  }
  return Pattern_set_steps(n, btus, nunld, pct);
}

pattern_set Build(const config& c, int inverter = 0, float min = 50.0f, float max = 100.0f) {
  pattern_set s{};
  EXPECT_GE(Steps(c), 0);
  int bytes = 0;
  EXPECT_EQ(Pattern_set_build(&s, inverter, min, max, &bytes), PATTERNS_OK);
  return s;
}

void Expect_ascending(const pattern_set& s) {
  ASSERT_GT(s.count, 0);
  EXPECT_EQ(s.mask[0], 0);
  for (int p = 1; p < s.count; p++)
    EXPECT_LT(static_cast<int>(s.capacity[p - 1]), static_cast<int>(s.capacity[p])) << p;
}

TEST(Patterns, CompressorWithUnloader) {
  pattern_set s = Build({{20.0f, 30.0f}, {{}, {50}}});
  EXPECT_EQ(pgen.n, 3);
  EXPECT_FALSE(pgen.sequential);
  EXPECT_EQ(pgen.step[0], 20.0f);
  EXPECT_EQ(pgen.step[1], 15.0f);
  EXPECT_EQ(pgen.step[2], 15.0f);
  const uint16_t masks[] = {0, 0b010, 0b001, 0b110, 0b011, 0b111};
  const float caps[] = {0, 15, 20, 30, 35, 50};
  ASSERT_EQ(s.count, 6);
  for (int p = 0; p < 6; p++) {
    EXPECT_EQ(s.mask[p], masks[p]) << p;
    EXPECT_FLOAT_EQ(s.capacity[p], caps[p]) << p;
  }
  // An unloader bit without its compressor's bit is never a pattern.
  EXPECT_FALSE(Pattern_is_valid(0b100));
  EXPECT_FALSE(Pattern_is_valid(0b101));
  EXPECT_TRUE(Pattern_is_valid(0b110));
}

TEST(Patterns, EqualCompressorsAreSequential) {
  pattern_set s = Build({{20.0f, 20.0f, 20.0f}, {}});
  EXPECT_TRUE(pgen.sequential);
  ASSERT_EQ(s.count, 4);
  const uint16_t masks[] = {0, 1, 3, 7};
  for (int p = 0; p < 4; p++) EXPECT_EQ(s.mask[p], masks[p]);
  EXPECT_FLOAT_EQ(s.capacity[3], 60.0f);
}

TEST(Patterns, EqualIntegerCapacitiesKeepTheFirst) {
  uint16_t list[] = {0, 1, 2, 3, 4};
  float cap[] = {0.0f, 10.2f, 10.8f, 11.1f, 12.0f};
  int n = Drop_equal_capacities(list, cap, 5);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(list[1], 1);  // 10.2 stays, 10.8 goes
  EXPECT_EQ(list[2], 3);  // 11.1 stays
  EXPECT_EQ(list[3], 4);

  // Several in a row: only the first of the run stays.
  uint16_t l2[] = {0, 1, 2, 3};
  float c2[] = {0.0f, 5.1f, 5.5f, 5.9f};
  EXPECT_EQ(Drop_equal_capacities(l2, c2, 4), 2);
}

TEST(Patterns, InverterGroupOfOneCompressor) {
  pattern_set s = Build({{20.0f}, {}}, 1, 50.0f, 100.0f);
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.mask[0], 0);
  EXPECT_EQ(s.mask[1], 1);
  EXPECT_EQ(s.startup[0], 50.0f);
  EXPECT_EQ(s.downstart[0], 100.0f);
  EXPECT_EQ(s.startup[1], 50.0f);
  EXPECT_EQ(s.downstart[1], 0.0f);
}

TEST(Patterns, InverterSpeedsAndScaledCapacity) {
  // Inverter compressor 20.0 running up to 120 %, fixed compressor 30.0.
  pattern_set s = Build({{20.0f, 30.0f}, {}}, 1, 50.0f, 120.0f);
  // Every pattern keeps the inverter on; duplicates of bit 0 are dropped.
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.mask[1], 0b01);
  EXPECT_EQ(s.mask[2], 0b11);
  EXPECT_FLOAT_EQ(s.capacity[1], 24.0f);  // 20.0 at 120 %
  EXPECT_FLOAT_EQ(s.capacity[2], 54.0f);
  // Entry 1: start at min; down-start where it matches entry 2 at min:
  // (30 + 20 x 0.5) x 100 / 20 = 200, limited to max.
  EXPECT_FLOAT_EQ(s.startup[1], 50.0f);
  EXPECT_FLOAT_EQ(s.downstart[1], 120.0f);
  // Entry 2: (24 - 30) x 100 / 20 is below min: min; last entry: 0.
  EXPECT_FLOAT_EQ(s.startup[2], 50.0f);
  EXPECT_FLOAT_EQ(s.downstart[2], 0.0f);
}

TEST(Patterns, LargeSetsAreThinnedTo80) {
  // Eight unequal steps give more than 80 integer capacities.
  pattern_set s = Build({{10.0f, 10.1f, 10.3f, 10.7f, 11.5f, 13.1f, 16.3f, 22.7f}, {}});
  EXPECT_LE(s.count, PATTERN_MAX_COUNT);
  EXPECT_GT(s.count, 40);
  Expect_ascending(s);
  EXPECT_EQ(s.mask[s.count - 1], 0xFF);

  // Sixteen steps: the whole mask width, still ordered and thinned.
  config big;
  for (int i = 0; i < 8; i++) {
    big.btus.push_back(20.0f + i * 5);
    big.unld.push_back({40});
  }
  pattern_set b = Build(big);
  EXPECT_EQ(pgen.n, 16);
  EXPECT_LE(b.count, PATTERN_MAX_COUNT);
  Expect_ascending(b);
  EXPECT_EQ(b.mask[b.count - 1], 0xFFFF);

  // With the inverter rules.
  pattern_set v = Build(big, 1, 40.0f, 100.0f);
  EXPECT_LE(v.count, PATTERN_MAX_COUNT);
  EXPECT_EQ(v.mask[0], 0);
  for (int p = 1; p < v.count; p++) EXPECT_EQ(v.mask[p] & 1, 1);
}

TEST(Patterns, ThinningKeepsTheAllOffPattern) {
  // Steps summing to 1000: the first round's threshold is 2.0, which the
  // pair (all off, 1.0) is inside; the all-off pattern must stay first.
  ASSERT_EQ(Steps({{500.0f, 500.0f}, {}}), 2);
  std::vector<uint16_t> list(100);
  std::vector<float> cap(100);
  for (int i = 0; i < 100; i++) {
    list[i] = static_cast<uint16_t>(i);
    cap[i] = i == 1 ? 1.0f : i * 10.0f;
  }
  int n = Thin_patterns(list.data(), cap.data(), 100);
  ASSERT_LE(n, PATTERN_MAX_COUNT);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(cap[0], 0.0f);
  EXPECT_EQ(list[n - 1], 99);  // the full pattern is never the lower of a pair
  for (int i = 1; i < n; i++) EXPECT_LT(cap[i - 1], cap[i]);
  EXPECT_NE(list[1], 1);
}

TEST(Patterns, MoreThanSixteenStepsAreRefused) {
  ASSERT_EQ(Steps({{20.0f, 30.0f}, {{}, {50}}}), 3);
  config big;
  for (int i = 0; i < 9; i++) {
    big.btus.push_back(20.0f);
    big.unld.push_back({50});
  }
  EXPECT_EQ(Steps(big), -1);
  EXPECT_EQ(pgen.n, 3);                                     // working state untouched
  EXPECT_EQ(Steps({{20.0f}, {{10, 10, 10, 10, 10}}}), -1);  // five unloaders
}

TEST(Patterns, BufferShortageReportsTheSize) {
  Steps({{20.0f, 30.0f}, {{}, {50}}});
  pattern_set s{};
  s.count = 99;
  int bytes = 0;
  Patterns_fail_alloc(0);
  EXPECT_EQ(Pattern_set_build(&s, 0, 0, 0, &bytes), PATTERNS_NO_LIST_MEMORY);
  EXPECT_EQ(bytes, 2 * 8 + 20);  // 2^3 patterns
  EXPECT_EQ(s.count, 99);

  // The speed buffer is taken after the two list buffers; its size follows
  // the list left after dropping equal capacities (3 patterns).
  Steps({{20.0f, 30.0f}, {}});
  Patterns_fail_alloc(2);
  EXPECT_EQ(Pattern_set_build(&s, 1, 50.0f, 100.0f, &bytes), PATTERNS_NO_SPEED_MEMORY);
  EXPECT_EQ(bytes, 8 * 3 + 100);
  EXPECT_EQ(s.count, 99);
  EXPECT_EQ(pgen.step[0], 20.0f);  // nothing scaled
}

}  // namespace
