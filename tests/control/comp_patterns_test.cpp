#include <gtest/gtest.h>

#include <vector>

#include "control/refr/comp_patterns.h"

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

// Worked by hand: inverter compressor 30.0 (speeds 70..90 %) and a fixed
// 20.0. Every pattern keeps bit 0; 0b11 comes twice and goes once. The
// inverter step counts 27.0 at 90 %. Entry 1 starts at the minimum; its
// down-start speed matches entry 2 at minimum speed, (20 + 30 x 0.7) x 100 /
// 30 = 136.7, held at 90. Entry 2 starts at (27 - 20) x 100 / 30 = 23.3,
// raised to 70; as the last entry its down-start speed is 0.
TEST(Patterns, InverterWorkedExample) {
  pattern_set s = Build({{30.0f, 20.0f}, {}}, 1, 70.0f, 90.0f);
  ASSERT_EQ(s.count, 3);
  const uint16_t masks[] = {0, 0b01, 0b11};
  const float caps[] = {0, 27.0f, 47.0f};
  const float startup[] = {70, 70, 70};
  const float downstart[] = {90, 90, 0};
  for (int p = 0; p < 3; p++) {
    EXPECT_EQ(s.mask[p], masks[p]) << p;
    EXPECT_FLOAT_EQ(s.capacity[p], caps[p]) << p;
    EXPECT_FLOAT_EQ(s.startup[p], startup[p]) << p;
    EXPECT_FLOAT_EQ(s.downstart[p], downstart[p]) << p;
  }
}

void Expect_set(const pattern_set& s, const std::vector<uint16_t>& masks,
                const std::vector<float>& caps,
                const std::vector<std::pair<float, float>>& speeds) {
  ASSERT_EQ(s.count, static_cast<int>(masks.size()));
  for (int p = 0; p < s.count; p++) {
    EXPECT_EQ(s.mask[p], masks[p]) << p;
    EXPECT_FLOAT_EQ(s.capacity[p], caps[p]) << p;
    if (speeds.empty()) continue;
    EXPECT_NEAR(s.startup[p], speeds[p].first, 1e-4f) << p;
    EXPECT_NEAR(s.downstart[p], speeds[p].second, 1e-4f) << p;
  }
}

// Speeds of a list before any thinning, from pgen as the build left it (the
// inverter steps at maximum speed); want holds {start-up, down-start} per
// entry.
void Expect_speeds(const std::vector<uint16_t>& list, float min, float max,
                   const std::vector<std::pair<float, float>>& want) {
  std::vector<float> speeds(2 + 2 * list.size());
  speeds[0] = min;
  speeds[1] = max;
  Compute_inverter_speeds(list.data(), static_cast<int>(list.size()), speeds.data());
  ASSERT_EQ(want.size(), list.size());
  for (size_t e = 1; e < list.size(); e++) {
    EXPECT_NEAR(speeds[2 + 2 * e], want[e].first, 1e-4f) << e;
    EXPECT_NEAR(speeds[3 + 2 * e], want[e].second, 1e-4f) << e;
  }
}

// Inverter 35.0 (speeds 35..90 %) with fixed 13.0, 14.0 and 30.0: nine
// patterns, inverter step 31.5 at 90 %. Speeds worked by hand before the
// thinning, e.g. entry 2 (0b0011, 44.5): start (31.5 - 13) x 100 / 35 =
// 52.86, down-start (14 + 35 x 0.35 - 13) x 100 / 35 = 37.86. The thinning
// (tolerance 5 %) removes the entries that start at 85.5 % or above or
// down-start at 36.75 % or below: 0b0101 and 0b1101 (start 87.14); the
// speeds are then worked again over the seven left.
TEST(Patterns, InverterSpeedsAndThinningWorkedExample) {
  pattern_set s = Build({{35.0f, 13.0f, 14.0f, 30.0f}, {}}, 1, 35.0f, 90.0f);
  Expect_set(s, {0x0, 0x1, 0x3, 0x7, 0x9, 0xB, 0xF}, {0, 31.5f, 44.5f, 58.5f, 61.5f, 74.5f, 88.5f},
             {{35, 90},
              {35, 72.1429f},
              {52.8571f, 75.0f},
              {50.0f, 43.5714f},
              {81.4286f, 72.1429f},
              {52.8571f, 75.0f},
              {50.0f, 0}});

  // The speeds of the whole list before the thinning (pgen now holds the
  // inverter step at maximum speed).
  Expect_speeds({0x0, 0x1, 0x3, 0x5, 0x7, 0x9, 0xB, 0xD, 0xF}, 35.0f, 90.0f,
                {{35, 90},
                 {35, 72.1429f},
                 {52.8571f, 37.8571f},
                 {87.1429f, 72.1429f},
                 {52.8571f, 43.5714f},
                 {81.4286f, 72.1429f},
                 {52.8571f, 37.8571f},
                 {87.1429f, 72.1429f},
                 {52.8571f, 0}});
}

// Inverter 60.0 with a 40 % unloader (steps 36.0 and 24.0; 28.8 and 19.2 at
// the maximum of 80 %) and fixed 19.0, 32.0, 34.0; minimum speed 30 %. The
// list is ordered by the capacities before scaling. Worked by hand, e.g.
// entry 2 (0x05: inverter unloaded + 19): start (28.8 - 19) x 100 / 36 =
// 27.2, raised to 30; its successor 0x03 at minimum speed gives 0 + 60 x
// 0.3 = 18, below the 19 it already has: down-start 30, so it goes (at most
// 31.5). Entry 4 (0x09): start (48 - 32) x 100 / 36 = 44.44, down-start
// (34 + 36 x 0.3 - 32) x 100 / 36 = 35.56. Entries that start at 76 or
// above or down-start at 31.5 or below go; seven are left.
TEST(Patterns, InverterWithUnloaderWorkedExample) {
  pattern_set s = Build({{60.0f, 19.0f, 32.0f, 34.0f}, {{40}}}, 1, 30.0f, 80.0f);
  Expect_set(s, {0x00, 0x01, 0x09, 0x07, 0x0D, 0x0F, 0x1F},
             {0, 28.8f, 60.8f, 67.0f, 79.8f, 99.0f, 133.0f},
             {{30, 80},
              {30, 80},
              {30, 30},
              {69.6667f, 71.3333f},
              {44.4444f, 50.0f},
              {48.0f, 80.0f},
              {30, 0}});

  Expect_speeds({0x00, 0x01, 0x05, 0x03, 0x09, 0x11, 0x07, 0x0D, 0x15, 0x0B, 0x13, 0x19, 0x0F, 0x17,
                 0x1D, 0x1B, 0x1F},
                30.0f, 80.0f,
                {{30, 80},
                 {30, 80},
                 {30, 30},
                 {79.6667f, 71.3333f},
                 {44.4444f, 35.5556f},
                 {74.4444f, 30},
                 {73, 71.3333f},
                 {44.4444f, 35.5556f},
                 {74.4444f, 30},
                 {83, 33.3333f},
                 {76.6667f, 71.3333f},
                 {44.4444f, 30},
                 {73, 33.3333f},
                 {76.6667f, 71.3333f},
                 {44.4444f, 30},
                 {79.6667f, 61.6667f},
                 {48.3333f, 0}});
}

// Inverter 29.0 (speeds 40..100 %) with seven fixed compressors: 96
// patterns. The 5 % round removes 14 and leaves 82, still above 80; the
// speeds are worked again and the 10 % round leaves 28.
TEST(Patterns, InverterThinningWidensItsTolerance) {
  pattern_set s =
      Build({{29.0f, 16.0f, 33.0f, 35.0f, 47.0f, 49.0f, 53.0f, 57.0f}, {}}, 1, 40.0f, 100.0f);
  Expect_set(
      s, {0x00, 0x01, 0x03, 0x05, 0x11, 0x81, 0x13, 0x0D, 0x83, 0x15, 0x17, 0x1D, 0x93, 0x8D,
          0x35, 0x3D, 0x5D, 0x9D, 0xCD, 0x77, 0x7D, 0xBD, 0xDD, 0x7F, 0xBF, 0xF7, 0xFD, 0xFF},
      {0,   29,  45,  62,  76,  86,  92,  97,  102, 109, 125, 144, 149, 154,
       158, 193, 197, 201, 207, 227, 246, 250, 254, 262, 266, 284, 303, 319},
      {{40.0000f, 100.0000f}, {40.0000f, 95.1724f},  {44.8276f, 98.6207f},  {41.3793f, 88.2759f},
       {51.7241f, 74.4828f},  {65.5172f, 60.6897f},  {79.3103f, 57.2414f},  {82.7586f, 57.2414f},
       {82.7586f, 64.1379f},  {75.8621f, 95.1724f},  {44.8276f, 100.0000f}, {40.0000f, 57.2414f},
       {82.7586f, 57.2414f},  {82.7586f, 53.7931f},  {86.2069f, 100.0000f}, {40.0000f, 53.7931f},
       {86.2069f, 53.7931f},  {86.2069f, 60.6897f},  {79.3103f, 100.0000f}, {40.0000f, 100.0000f},
       {40.0000f, 53.7931f},  {86.2069f, 53.7931f},  {86.2069f, 67.5862f},  {72.4138f, 53.7931f},
       {86.2069f, 100.0000f}, {40.0000f, 100.0000f}, {40.0000f, 95.1724f},  {44.8276f, 0.0000f}});
}

// Eight fixed compressors 10, 11, 13, 17, 19, 23, 29, 31 (total 153): 110
// distinct integer capacities. Thresholds 153 x a / 100 for a = 0.2, 0.4,
// 0.6 remove nothing; at 0.8 (1.224) every pattern 1 below its successor
// goes, leaving 23.
TEST(Patterns, EightCompressorsThinTo23) {
  pattern_set s = Build({{10.0f, 11.0f, 13.0f, 17.0f, 19.0f, 23.0f, 29.0f, 31.0f}, {}});
  Expect_set(s, {0x00, 0x02, 0x04, 0x08, 0x10, 0x03, 0x06, 0x07, 0x18, 0x23, 0x4B, 0x74,
                 0xB7, 0xF4, 0xDB, 0xF6, 0xDF, 0xFC, 0xEF, 0xF7, 0xFB, 0xFE, 0xFF},
             {0,   11,  13,  17,  19,  21,  24,  34,  36,  44,  67, 84,
              107, 115, 117, 126, 130, 132, 134, 136, 140, 143, 153},
             {});
}

// Thinning rounds on a list of 100 patterns with steps totalling 1000, so
// the threshold is 10 x a: 2 in the first round, 4 in the second. Gaps to
// the next pattern: 12 of 1.5, 8 of 2.5, 5 of 3.5 and 4 of 4.5, each
// followed by a gap of 10, then gaps of 10. Round 1 removes the lower of
// each 1.5 pair (88 left; for the pair with the all-off pattern the upper
// one goes, so the all-off pattern stays first); round 2 those of the 2.5
// and 3.5 pairs (75 left); the 4.5 pairs stay.
TEST(Patterns, ThinningRoundsWorkedExample) {
  ASSERT_EQ(Steps({{500.0f, 500.0f}, {}}), 2);
  std::vector<float> gaps;
  auto add = [&](float g, int n) {
    for (int i = 0; i < n; i++) {
      gaps.push_back(g);
      gaps.push_back(10.0f);
    }
  };
  add(1.5f, 12);
  add(2.5f, 8);
  add(3.5f, 5);
  add(4.5f, 4);
  while (gaps.size() < 99) gaps.push_back(10.0f);
  std::vector<uint16_t> list(100);
  std::vector<float> cap(100);
  for (int i = 0; i < 100; i++) {
    list[i] = static_cast<uint16_t>(i);
    cap[i] = i == 0 ? 0 : cap[i - 1] + gaps[i - 1];
  }
  int n = Thin_patterns(list.data(), cap.data(), 100);
  // Kept: 0, then the upper of each small pair (3, 5, ..., 49: entries 1
  // and 2 go, as 0 keeps its place), then 50..99.
  std::vector<uint16_t> want = {0};
  for (int i = 3; i <= 49; i += 2) want.push_back(static_cast<uint16_t>(i));
  for (int i = 50; i <= 99; i++) want.push_back(static_cast<uint16_t>(i));
  ASSERT_EQ(n, static_cast<int>(want.size()));
  EXPECT_EQ(n, 75);
  for (int i = 0; i < n; i++) EXPECT_EQ(list[i], want[i]) << i;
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
