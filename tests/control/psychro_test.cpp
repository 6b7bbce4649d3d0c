#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/base/psychro.h"

namespace {

TEST(Psychro, SaturatedAirHasDewAndWetBulbAtDryBulb) {
  for (float t : {-20.0f, 32.0f, 55.0f, 77.0f, 95.0f, 140.0f}) {
    EXPECT_NEAR(Calc_dewpoint(t, 100.0f), t, 1e-3f) << t;
    EXPECT_NEAR(Calc_wetbulb(t, 100.0f), t, 0.01f) << t;
  }
}

TEST(Psychro, TextbookValues) {
  // 25 C / 50 %: dew point 13.9 C, wet bulb about 17.9 C (sea level).
  EXPECT_NEAR(Calc_dewpoint(77.0f, 50.0f), 57.0f, 0.3f);
  EXPECT_NEAR(Calc_wetbulb(77.0f, 50.0f), 64.3f, 0.5f);
  // Drier air: 35 C / 20 %: dew point about 8.8 C.
  EXPECT_NEAR(Calc_dewpoint(95.0f, 20.0f), 47.8f, 0.5f);
  float wb = Calc_wetbulb(95.0f, 20.0f);
  EXPECT_LT(wb, 95.0f);
  EXPECT_GT(wb, Calc_dewpoint(95.0f, 20.0f));
}

// Worked by hand: dew point from g = (17.27 t / (237.3 + t) + ln(RH / 100)) /
// 17.27, t in C; wet bulb from the bisection between dew point and dry bulb
// at 1013 hPa, ending at the first midpoint whose residual is below 0.01.
TEST(Psychro, WorkedValues) {
  struct {
    float dry_bulb;
    float rh;
    float dewpoint;
    float wetbulb;
  } rows[] = {
      {95.0f, 20.0f, 47.64905f, 66.37672f},    {32.0f, 80.0f, 26.55138f, 29.99933f},
      {86.0f, 40.0f, 58.86659f, 68.36593f},    {60.0f, 70.0f, 50.19954f, 54.44896f},
      {45.0f, 90.0f, 42.25036f, 43.64666f},    {150.0f, 50.0f, 123.43659f, 126.03716f},
      {200.0f, 50.0f, 168.48122f, 126.03716f},  // the wet bulb takes the dry bulb as 150
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(Calc_dewpoint(r.dry_bulb, r.rh), r.dewpoint, 2e-4f) << r.dry_bulb << " " << r.rh;
    EXPECT_NEAR(Calc_wetbulb(r.dry_bulb, r.rh), r.wetbulb, 1e-3f) << r.dry_bulb << " " << r.rh;
  }
  // es(20) = 6.1078 x exp(17.27 x 20 / 257.3).
  EXPECT_NEAR(Sat_vapour_hpa(20.0f), 23.382047f, 1e-4f);
  // 30 C dry bulb, 10 C dew point, 850 hPa: six halvings of 10..30.
  EXPECT_NEAR(Wetbulb_bisect(30.0f, 10.0f, 850.0f), 17.1875f, 1e-6f);
}

TEST(Psychro, InputLimits) {
  // Humidity 0 is taken as 0.1 % for the dew point.
  EXPECT_EQ(Calc_dewpoint(70.0f, 0.0f), Calc_dewpoint(70.0f, 0.1f));
  EXPECT_EQ(Calc_wetbulb(70.0f, 0.0f), Calc_wetbulb(70.0f, 0.1f));
  EXPECT_EQ(Calc_wetbulb(70.0f, 140.0f), Calc_wetbulb(70.0f, 100.0f));
  // The wet bulb limits the dry bulb to 150 F; the dew point does not.
  EXPECT_EQ(Calc_wetbulb(200.0f, 50.0f), Calc_wetbulb(150.0f, 50.0f));
  EXPECT_NE(Calc_dewpoint(200.0f, 50.0f), Calc_dewpoint(150.0f, 50.0f));
}

TEST(Psychro, BisectionEnds) {
  // Equal temperatures meet the tolerance on the first midpoint.
  EXPECT_EQ(Wetbulb_bisect(20.0f, 20.0f, 0), 20.0f);
  EXPECT_EQ(Wetbulb_bisect(20.0f, 20.0f, 850.0f), 20.0f);
  // A failed sensor (NaN) must not hang the task.
  float nan = std::numeric_limits<float>::quiet_NaN();
  (void)Calc_wetbulb(nan, 50.0f);
  (void)Wetbulb_bisect(nan, 10.0f, 0);
}

}  // namespace
