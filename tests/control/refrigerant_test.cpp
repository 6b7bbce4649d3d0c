#include <gtest/gtest.h>

#include "control/base/refrigerant.h"

// Expected values are worked by hand (double precision, from the published
// coefficients of each refrigerant's equation ln P = A + B / (T + C)), not
// printed from the code under test.
namespace {

// Every row at two pressures. The tolerance sits below the smallest change
// that swapping two neighbouring digits of any coefficient makes (1.1e-4 C:
// R23's B, -1812.7443 to -1812.7434) and above single-precision rounding.
TEST(Refrigerant, EveryRowPinnedAtTwoPressures) {
  struct {
    int index;
    const char* name;
    double at_1atm;   // C at 1.01325 bar abs
    double at_10bar;  // C at 10 bar abs
  } rows[] = {
      {0, "R12", -29.784609, 41.843331},    {1, "R13", -81.742771, -24.597208},
      {2, "R13b1", -57.865194, 6.294165},   {3, "R22", -40.831706, 23.528319},
      {4, "R23", -82.211538, -30.362299},   {5, "R32", -52.284359, 6.725205},
      {6, "R114", 3.796488, 83.526425},     {7, "R123", 27.822798, 111.130871},
      {8, "R125", -48.765766, 13.378659},   {9, "R134A", -26.140498, 39.433165},
      {10, "R142b", -9.731247, 65.048933},  {11, "R152a", -24.994466, 43.478512},
      {12, "R170", -89.027991, -32.008710}, {13, "R227", -17.274835, 53.663406},
      {14, "R290", -42.215104, 26.827628},  {15, "R401A", -26.754725, 39.520835},
      {16, "R401B", -28.684252, 37.084359}, {17, "R402A", -47.312268, 15.260863},
      {18, "R402B", -45.175950, 17.915342}, {19, "R403B", -50.514455, 14.501385},
      {20, "R404A", -46.076051, 17.044302}, {21, "R407A", -37.034600, 24.372151},
      {22, "R407B", -43.221619, 17.687343}, {23, "R407C", -37.034600, 24.372151},
      {24, "R408A", -45.305418, 18.364923}, {25, "R409A", -26.203606, 39.405677},
      {26, "R410A", -49.570363, 7.006485},  {27, "R413A", -28.036821, 36.114465},
      {28, "R417A", -38.003118, 28.815573}, {29, "R422D", -38.794809, 23.558079},
      {30, "R500", -33.503503, 34.956389},  {31, "R502", -45.255918, 19.805126},
      {32, "R503", -88.400218, -34.961834}, {33, "R507", -47.286175, 16.125627},
      {34, "R600", -0.601907, 79.368197},   {35, "R600a", -12.071952, 65.888309},
      {36, "R717", -33.331478, 24.907780},  {37, "R744", -90.490435, -40.250892},
      {38, "R1270", -47.812785, 19.206499},
  };
  ASSERT_EQ(std::size(rows), static_cast<size_t>(NUM_REFRIGERANTS));
  for (const auto& r : rows) {
    EXPECT_STREQ(refrigerant_names[r.index], r.name);
    EXPECT_NEAR(Sat_temp_c(r.index, 1.01325f), r.at_1atm, 7e-5) << r.name;
    EXPECT_NEAR(Sat_temp_c(r.index, 10.0f), r.at_10bar, 7e-5) << r.name;
  }
}

// An anchor independent of the coefficient table: published normal boiling
// points (and, for R744, which has none, its triple and critical points).
// The three-coefficient fit is within 2 C of them near 1 atm; a wrong
// leading digit or a swapped row is far outside that.
TEST(Refrigerant, PublishedBoilingPointsAnchorTheTable) {
  struct {
    int index;
    float bar_abs;
    float celsius;
  } points[] = {
      {0, 1.01325f, -29.8f},
      {1, 1.01325f, -81.5f},
      {2, 1.01325f, -57.8f},
      {3, 1.01325f, -40.8f},
      {4, 1.01325f, -82.0f},
      {5, 1.01325f, -51.7f},
      {6, 1.01325f, 3.6f},
      {7, 1.01325f, 27.8f},
      {8, 1.01325f, -48.1f},
      {9, 1.01325f, -26.1f},
      {10, 1.01325f, -9.1f},
      {11, 1.01325f, -24.0f},
      {12, 1.01325f, -88.6f},
      {13, 1.01325f, -16.4f},
      {14, 1.01325f, -42.1f},
      {20, 1.01325f, -46.2f},  // near-azeotrope: bubble -46.6, dew -45.8
      {26, 1.01325f, -51.5f},  // near-azeotrope
      {30, 1.01325f, -33.6f},
      {31, 1.01325f, -45.4f},
      {32, 1.01325f, -88.7f},
      {33, 1.01325f, -46.7f},
      {34, 1.01325f, -0.5f},
      {35, 1.01325f, -11.7f},
      {36, 1.01325f, -33.3f},
      {38, 1.01325f, -47.7f},
      // R744 at its triple point and its critical point
      {37, 5.185f, -56.6f},
      {37, 73.77f, 31.0f},
  };
  for (const auto& p : points)
    EXPECT_NEAR(Sat_temp_c(p.index, p.bar_abs), p.celsius, 2.0f)
        << refrigerant_names[p.index] << " at " << p.bar_abs;
  // Rows 21 (R407A) and 23 (R407C) carry the same coefficients.
  EXPECT_EQ(Sat_temp_c(21, 3.0f), Sat_temp_c(23, 3.0f));
}

TEST(Refrigerant, GaugePressureAndFahrenheitForms) {
  // (p + 14.696) / 14.5038 bar abs, then the equation, then x 1.8 + 32.
  EXPECT_NEAR(Sat_temp_from_psig(REFR_R22, 0.0f), -41.497006, 2e-4);
  EXPECT_NEAR(Sat_temp_from_psig(REFR_R22, 200.0f), 101.973269, 2e-4);
  EXPECT_NEAR(Sat_temp_from_psig(20, 30.0f), -2.946870, 2e-4);  // R404A
  // Back to gauge pressure with the other constant (bar / 0.068948 - 14.696):
  // 0 psig returns as -0.000118 psig, 200 psig as 199.998282.
  EXPECT_NEAR(Sat_psig_from_temp(REFR_R22, -41.497006f), -0.000118, 5e-5);
  EXPECT_NEAR(Sat_psig_from_temp(REFR_R22, 101.973269f), 199.998282, 3e-4);
  // Absolute psi: bar / 0.068948, the atmosphere not subtracted.
  EXPECT_NEAR(Sat_psia_from_temp(REFR_R22, -41.497006f), 14.695882, 5e-5);

  float out = 0;
  float t = Sat_temp_from_psig_to(&out, REFR_R22, 200.0f);
  EXPECT_NEAR(t, 101.973269, 2e-4);
  EXPECT_EQ(out, t);
}

TEST(Refrigerant, R401aShiftsByTenDegrees) {
  const int r = REFR_R401A;
  // 70 F reads the pressure of 80 F; 50 F and below are not shifted.
  EXPECT_NEAR(Sat_psig_from_temp(r, 70.0f), 86.790361, 5e-4);
  EXPECT_NEAR(Sat_psig_from_temp(r, 50.0f), 45.861085, 5e-4);
  // 77.302068 psig is the equation's 74 F: it reads 64 F (63.999517 with
  // the two pressure constants). Around 60 F: 57.74 psig is the equation's
  // 59.982178 F and stays; 57.78 psig is 60.013614 F and reads 50.013614.
  EXPECT_NEAR(Sat_temp_from_psig(r, 77.302068f), 63.999517, 2e-4);
  EXPECT_NEAR(Sat_temp_from_psig(r, 57.74f), 59.982178, 2e-4);
  EXPECT_NEAR(Sat_temp_from_psig(r, 57.78f), 50.013614, 2e-4);
  // Only the F/psig forms shift: absolute psi at 70 F is unshifted, and
  // R401B (row 16) never shifts.
  EXPECT_NEAR(Sat_psia_from_temp(r, 70.0f), 86.053490, 5e-4);
  EXPECT_NEAR(Sat_psig_from_temp(16, 70.0f), 77.528072, 5e-4);
  float out = 0;
  EXPECT_NEAR(Sat_temp_from_psig_to(&out, r, 77.302068f), 63.999517, 2e-4);
  EXPECT_NEAR(out, 63.999517, 2e-4);
}

TEST(Refrigerant, OutOfRangePressuresAreCountedAndLowOnesClamped) {
  // 0 bar abs is computed as 0.1 bar: R22 at -80.617149 C, -113.110869 F.
  int32_t before = refrigerant_state.out_of_range_pres;
  EXPECT_NEAR(Sat_temp_from_psig(REFR_R22, -14.696f), -113.110869, 3e-4);
  EXPECT_EQ(refrigerant_state.out_of_range_pres - before, 1);
  before = refrigerant_state.out_of_range_pres;
  EXPECT_NEAR(Sat_temp_c(REFR_R22, 0.05f), -80.617149, 2e-4);
  EXPECT_EQ(refrigerant_state.out_of_range_pres - before, 1);

  // The limits themselves are not counted; above 500 bar the value is
  // counted and still converted, not clamped.
  before = refrigerant_state.out_of_range_pres;
  EXPECT_NEAR(Sat_temp_c(REFR_R22, 500.0f), 338.576686, 5e-4);
  EXPECT_NEAR(Sat_temp_c(REFR_R22, 0.1f), -80.617149, 2e-4);
  EXPECT_EQ(refrigerant_state.out_of_range_pres - before, 0);
  EXPECT_NEAR(Sat_temp_c(REFR_R22, 500.1f), 338.611738, 5e-4);
  EXPECT_EQ(refrigerant_state.out_of_range_pres - before, 1);
}

TEST(Refrigerant, OutOfRangeTemperaturesAreCountedNotClamped) {
  int32_t before = refrigerant_state.out_of_range_temp;
  EXPECT_NEAR(Sat_press_bar(REFR_R22, 60.0f), 23.808936, 1e-4);
  EXPECT_NEAR(Sat_press_bar(REFR_R22, -60.0f), 0.376164, 1e-6);
  EXPECT_EQ(refrigerant_state.out_of_range_temp - before, 0);
  EXPECT_NEAR(Sat_press_bar(REFR_R22, 60.1f), 23.858814, 1e-4);
  EXPECT_NEAR(Sat_press_bar(REFR_R22, -60.1f), 0.374022, 1e-6);
  EXPECT_EQ(refrigerant_state.out_of_range_temp - before, 2);
}

TEST(Refrigerant, StrayIndexUsesDefaultRefrigerant) {
  EXPECT_NEAR(Sat_temp_c(39, 1.01325f), -40.831706, 6e-5);
  EXPECT_NEAR(Sat_temp_c(-1, 10.0f), 23.528319, 6e-5);
}

}  // namespace
