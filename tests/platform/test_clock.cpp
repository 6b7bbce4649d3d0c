#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"

namespace {

class Clocks : public ::testing::Test {
 protected:
  void TearDown() override {
    Clock_use_virtual(false);
    Clock_set_offset_secs(0);
  }
};

int64_t Wall_local_secs() {
  time_t t = time(nullptr);
  tm lt{};
  localtime_r(&t, &lt);
  return static_cast<int64_t>(t) + lt.tm_gmtoff;
}

TEST_F(Clocks, RealClockIsLocalWallTime) {
  ASSERT_FALSE(Clock_is_virtual());
  const int64_t before = Wall_local_secs();
  const int64_t host = Host_local_secs();
  const int64_t after = Wall_local_secs();
  EXPECT_GE(host, before);
  EXPECT_LE(host, after);
  EXPECT_GE(Host_local_millis(), 0);
  EXPECT_LT(Host_local_millis(), 1000);

  // Advancing does nothing to the real clock; sleeping really sleeps.
  const uint32_t t0 = Tick_count_ms();
  Clock_advance_ms(3600000);
  EXPECT_LE(Host_local_secs(), Wall_local_secs());
  Clock_sleep_ms(20);
  const uint32_t t1 = Tick_count_ms();
  EXPECT_GE(static_cast<uint32_t>(t1 - t0), 20u);
  EXPECT_LT(static_cast<uint32_t>(t1 - t0), 3600000u);
}

TEST_F(Clocks, VirtualClockMovesOnlyWhenAdvanced) {
  Clock_use_virtual(true, 1238335507);  // 2009-03-29 14:05:07 local
  EXPECT_TRUE(Clock_is_virtual());
  EXPECT_EQ(Host_local_secs(), 1238335507);
  EXPECT_EQ(Host_local_millis(), 0);
  const uint32_t t0 = Tick_count_ms();

  Clock_advance_ms(999);
  EXPECT_EQ(Host_local_secs(), 1238335507);
  EXPECT_EQ(Host_local_millis(), 999);
  Clock_advance_ms(1);
  EXPECT_EQ(Host_local_secs(), 1238335508);
  EXPECT_EQ(Host_local_millis(), 0);

  // Sleeping advances the virtual time instead of waiting: a day is instant.
  for (int i = 0; i < 86400; ++i) Clock_sleep_ms(1000);
  EXPECT_EQ(Host_local_secs(), 1238335508 + 86400);
  // The tick counter and the wall time moved together.
  EXPECT_EQ(static_cast<uint32_t>(Tick_count_ms() - t0), 1000u + 86400000u);
}

TEST_F(Clocks, VirtualClockStartsNowByDefault) {
  Clock_use_virtual(true);
  const int64_t wall = Wall_local_secs();
  EXPECT_LE(Host_local_secs(), wall);
  EXPECT_GE(Host_local_secs(), wall - 2);
}

TEST_F(Clocks, TickCounterWraps) {
  Clock_use_virtual(true, 0);
  Clock_set_virtual_tick(0xFFFFFF00u);
  Clock_advance_ms(0x200);
  EXPECT_EQ(Tick_count_ms(), 0x100u);
  EXPECT_EQ(Host_local_secs(), 0);
  EXPECT_EQ(Host_local_millis(), 0x200);
}

TEST_F(Clocks, UnitOffsetOverHostTime) {
  Clock_use_virtual(true, 1000000);
  Clock_set_offset_secs(-3600);
  EXPECT_EQ(Clock_offset_secs(), -3600);
  EXPECT_EQ(Host_local_secs(), 1000000 - 3600);
  Clock_advance_ms(5000);
  EXPECT_EQ(Host_local_secs(), 1000000 - 3600 + 5);
  Clock_set_offset_secs(0);
  EXPECT_EQ(Host_local_secs(), 1000005);

  // Before 1970 the seconds round down, the milliseconds stay positive.
  Clock_use_virtual(true, 0);
  Clock_set_offset_secs(0);
  Clock_advance_ms(250);
  Clock_set_offset_secs(-1);
  EXPECT_EQ(Host_local_secs(), -1);
  EXPECT_EQ(Host_local_millis(), 250);
}

}  // namespace
