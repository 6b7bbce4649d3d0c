#include <gtest/gtest.h>

#include <cmath>

#include "control/refrigerant.h"
#include "slib/units.h"

namespace {

// Temperature in F whose equation pressure is given, and back: helpers that
// run the equation without the R401A shift, to build the shift's cases.
float Raw_psig_at(int r, float t_f) { return Bar_abs_to_psig(Sat_press_bar(r, F_to_c(t_f))); }

TEST(Refrigerant, KnownSaturationPoints) {
  EXPECT_NEAR(Sat_temp_from_psig(REFR_R22, 0.0f), -41.5f, 0.05f);
  EXPECT_NEAR(Sat_temp_from_psig(REFR_R22, 200.0f), 101.97f, 0.05f);
  EXPECT_NEAR(Sat_temp_from_psig(20, 30.0f), -2.95f, 0.05f);  // R404A

  // Back to pressure: the two directions use slightly different constants
  // (14.5038 psi per bar one way, 1/0.068948 the other), so 0 psig comes
  // back as about -0.00012 psig.
  float t = Sat_temp_from_psig(REFR_R22, 0.0f);
  EXPECT_NEAR(Sat_psig_from_temp(REFR_R22, t), 0.0f, 5e-4f);
  float t200 = Sat_temp_from_psig(REFR_R22, 200.0f);
  EXPECT_NEAR(Sat_psig_from_temp(REFR_R22, t200), 200.0f, 0.01f);
}

// Normal boiling points (1.01325 bar) of well-known refrigerants: a wrong
// digit in a coefficient moves these by far more than the equation's own
// fitting error of up to 2 C.
TEST(Refrigerant, TableRowsMatchNormalBoilingPoints) {
  struct {
    int index;
    const char* name;
    float nbp_c;
  } cases[] = {
      {0, "R12", -29.8f},    {3, "R22", -40.8f},    {5, "R32", -51.7f},    {7, "R123", 27.8f},
      {8, "R125", -48.1f},   {9, "R134A", -26.3f},  {11, "R152a", -24.0f}, {14, "R290", -42.1f},
      {20, "R404A", -46.2f}, {26, "R410A", -51.4f}, {31, "R502", -45.4f},  {33, "R507", -47.1f},
      {34, "R600", -0.5f},   {35, "R600a", -11.7f}, {36, "R717", -33.3f},  {38, "R1270", -47.6f},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(refrigerant_names[c.index], c.name);
    EXPECT_NEAR(Sat_temp_c(c.index, 1.01325f), c.nbp_c, 2.0f) << c.name;
    EXPECT_NEAR(Sat_press_bar(c.index, c.nbp_c), 1.01325f, 0.12f) << c.name;
  }
  EXPECT_EQ(refrigerant_table[21].a, refrigerant_table[23].a);  // R407A, R407C
  EXPECT_EQ(refrigerant_table[21].b, refrigerant_table[23].b);
  EXPECT_EQ(refrigerant_table[21].c, refrigerant_table[23].c);
}

TEST(Refrigerant, R401aShiftsByTenDegrees) {
  const int r = REFR_R401A;
  // 70 F reads the pressure of 80 F; 50 F and below are not shifted.
  EXPECT_EQ(Sat_psig_from_temp(r, 70.0f), Raw_psig_at(r, 80.0f));
  EXPECT_EQ(Sat_psig_from_temp(r, 50.0f), Raw_psig_at(r, 50.0f));
  // A pressure whose equation temperature is 74 F reads 64 F; at 60 F no shift.
  EXPECT_NEAR(Sat_temp_from_psig(r, Raw_psig_at(r, 74.0f)), 64.0f, 0.01f);
  float p60 = Raw_psig_at(r, 60.0f);
  float raw60 = C_to_f(Sat_temp_c(r, Psig_to_bar_abs(p60)));
  float shown = Sat_temp_from_psig(r, p60);
  EXPECT_EQ(shown, raw60 > 60.0f ? raw60 - 10.0f : raw60);
  EXPECT_NEAR(shown, 60.0f, 0.01f);
  // The shifts undo each other above 60 F.
  EXPECT_NEAR(Sat_temp_from_psig(r, Sat_psig_from_temp(r, 75.0f)), 75.0f, 0.01f);
  // Only the F/psig forms shift; another refrigerant never does.
  EXPECT_EQ(Sat_psia_from_temp(r, 70.0f), Bar_to_psi(Sat_press_bar(r, F_to_c(70.0f))));
  EXPECT_EQ(Sat_psig_from_temp(16, 70.0f), Raw_psig_at(16, 70.0f));

  float out = 0;
  float t = Sat_temp_from_psig_to(&out, r, Raw_psig_at(r, 74.0f));
  EXPECT_EQ(out, t);
}

TEST(Refrigerant, OutOfRangePressuresAreCountedAndLowOnesClamped) {
  int32_t before = out_of_range_pres;
  float t = Sat_temp_from_psig(REFR_R22, -14.696f);
  EXPECT_EQ(out_of_range_pres - before, 1);
  EXPECT_EQ(t, C_to_f(refrigerant_table[3].b / (std::log(0.1f) - refrigerant_table[3].a) -
                      refrigerant_table[3].c));

  before = out_of_range_pres;
  Sat_temp_c(REFR_R22, 500.0f);
  Sat_temp_c(REFR_R22, 0.1f);
  EXPECT_EQ(out_of_range_pres - before, 0);

  float hot = Sat_temp_c(REFR_R22, 500.1f);
  EXPECT_EQ(out_of_range_pres - before, 1);
  EXPECT_GT(hot, Sat_temp_c(REFR_R22, 500.0f));  // converted, not clamped
}

TEST(Refrigerant, OutOfRangeTemperaturesAreCountedNotClamped) {
  int32_t before = out_of_range_temp;
  Sat_press_bar(REFR_R22, 60.0f);
  Sat_press_bar(REFR_R22, -60.0f);
  EXPECT_EQ(out_of_range_temp - before, 0);
  float hot = Sat_press_bar(REFR_R22, 60.1f);
  Sat_press_bar(REFR_R22, -60.1f);
  EXPECT_EQ(out_of_range_temp - before, 2);
  EXPECT_GT(hot, Sat_press_bar(REFR_R22, 60.0f));
}

TEST(Refrigerant, StrayIndexUsesDefaultRefrigerant) {
  EXPECT_EQ(Sat_temp_c(39, 2.0f), Sat_temp_c(REFR_R22, 2.0f));
  EXPECT_EQ(Sat_press_bar(-1, 0.0f), Sat_press_bar(REFR_R22, 0.0f));
}

}  // namespace
