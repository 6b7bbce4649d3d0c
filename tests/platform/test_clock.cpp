#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace {

class Clocks : public ::testing::Test {
 protected:
  void TearDown() override {
    Clock_use_virtual(false);
    Clock_set_offset_secs(0);
  }
};

// Reads the fine real-time clock as the clock under test does: time() may
// come from a coarser source that lags a second boundary by a few ms.
int64_t Wall_local_secs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t t = ts.tv_sec;
  tm lt{};
  localtime_r(&t, &lt);
  return static_cast<int64_t>(t) + lt.tm_gmtoff;
}

// Runs the body with the host in another time zone.
class In_zone {
 public:
  explicit In_zone(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) saved_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~In_zone() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string saved_;
};

TEST_F(Clocks, RealClockReadsUtcAndStartsTheUnitAtLocalTime) {
  for (const char* zone : {"America/New_York", "Asia/Kolkata", "UTC"}) {
    SCOPED_TRACE(zone);
    In_zone in(zone);
    Clock_use_virtual(false);
    ASSERT_FALSE(Clock_is_virtual());
    const time_t t = time(nullptr);
    tm lt{};
    localtime_r(&t, &lt);
    EXPECT_EQ(Host_zone_offset_secs(), lt.tm_gmtoff);
    EXPECT_EQ(Clock_offset_secs(), lt.tm_gmtoff) << "the unit starts at the host's local time";
    EXPECT_NEAR(static_cast<double>(Host_secs() - t), 0.0, 1.0);
    EXPECT_NEAR(static_cast<double>(Unit_local_secs() - Wall_local_secs()), 0.0, 1.0);
    EXPECT_GE(Unit_local_millis(), 0);
    EXPECT_LT(Unit_local_millis(), 1000);
  }
  // A change of the host's zone (or of its daylight saving) moves the host's
  // local time, never the unit's reading.
  int64_t unit;
  {
    In_zone in("America/New_York");
    Clock_use_virtual(false);
    unit = Unit_local_secs();
  }
  In_zone in("Asia/Kolkata");
  EXPECT_NEAR(static_cast<double>(Unit_local_secs() - unit), 0.0, 1.0);

  // Advancing does nothing to the real clock; sleeping really sleeps.
  const uint32_t t0 = Tick_count_ms();
  const int64_t before = Host_secs();
  Clock_advance_ms(3600000);
  EXPECT_LT(Host_secs() - before, 3600);
  Clock_sleep_ms(20);
  const uint32_t t1 = Tick_count_ms();
  EXPECT_GE(static_cast<uint32_t>(t1 - t0), 20u);
  EXPECT_LT(static_cast<uint32_t>(t1 - t0), 3600000u);
}

TEST_F(Clocks, VirtualClockMovesOnlyWhenAdvanced) {
  Clock_use_virtual(true, 1238335507);  // 2009-03-29 14:05:07 local
  EXPECT_TRUE(Clock_is_virtual());
  EXPECT_EQ(Unit_local_secs(), 1238335507);
  EXPECT_EQ(Unit_local_millis(), 0);
  const uint32_t t0 = Tick_count_ms();

  Clock_advance_ms(999);
  EXPECT_EQ(Unit_local_secs(), 1238335507);
  EXPECT_EQ(Unit_local_millis(), 999);
  Clock_advance_ms(1);
  EXPECT_EQ(Unit_local_secs(), 1238335508);
  EXPECT_EQ(Unit_local_millis(), 0);

  // Sleeping advances the virtual time instead of waiting: a day is instant.
  for (int i = 0; i < 86400; ++i) Clock_sleep_ms(1000);
  EXPECT_EQ(Unit_local_secs(), 1238335508 + 86400);
  // The tick counter and the wall time moved together.
  EXPECT_EQ(static_cast<uint32_t>(Tick_count_ms() - t0), 1000u + 86400000u);
}

TEST_F(Clocks, VirtualClockStartsAtLocalTimeAndHasNoZone) {
  In_zone in("America/New_York");
  Clock_set_offset_secs(77);
  Clock_use_virtual(true);
  const int64_t wall = Wall_local_secs();
  EXPECT_LE(Unit_local_secs(), wall);
  EXPECT_GE(Unit_local_secs(), wall - 2);
  EXPECT_EQ(Host_zone_offset_secs(), 0);
  EXPECT_EQ(Clock_offset_secs(), 0);
}

TEST_F(Clocks, TickCounterWraps) {
  Clock_use_virtual(true, 0);
  Clock_set_virtual_tick(0xFFFFFF00u);
  Clock_advance_ms(0x200);
  EXPECT_EQ(Tick_count_ms(), 0x100u);
  EXPECT_EQ(Unit_local_secs(), 0);
  EXPECT_EQ(Unit_local_millis(), 0x200);
}

TEST_F(Clocks, UnitOffsetOverHostTime) {
  Clock_use_virtual(true, 1000000);
  Clock_set_offset_secs(-3600);
  EXPECT_EQ(Clock_offset_secs(), -3600);
  EXPECT_EQ(Unit_local_secs(), 1000000 - 3600);
  Clock_advance_ms(5000);
  EXPECT_EQ(Unit_local_secs(), 1000000 - 3600 + 5);
  Clock_set_offset_secs(0);
  EXPECT_EQ(Unit_local_secs(), 1000005);

  // Before 1970 the seconds round down, the milliseconds stay positive.
  Clock_use_virtual(true, 0);
  Clock_set_offset_secs(0);
  Clock_advance_ms(250);
  Clock_set_offset_secs(-1);
  EXPECT_EQ(Unit_local_secs(), -1);
  EXPECT_EQ(Unit_local_millis(), 250);
}

}  // namespace
