#include <gtest/gtest.h>

#include <cmath>

#include "slib/units.h"

namespace {

TEST(Units, DocumentedValues) {
  EXPECT_FLOAT_EQ(C_to_f(-40), -40.0f);
  EXPECT_FLOAT_EQ(F_to_c(212), 100.0f);
  EXPECT_FLOAT_EQ(C_to_f(100), 212.0f);
  EXPECT_NEAR(Psig_to_bar_abs(0), 1.0133f, 0.00005f);
  EXPECT_NEAR(Bar_abs_to_psig(1.01325f), -0.00014f, 0.00002f);
  EXPECT_NEAR(Btulb_to_kjkg(1, 1), 2.32446f, 0.00001f);
}

// One worked value per conversion, computed by hand from its formula and
// constants (the single-precision constants 1.8, 459.67, 0.293 and 4.5 at
// their float values: 1.8f is 1.79999995). A wrong constant moves the
// result by far more than the four float steps allowed here.
TEST(Units, WorkedValues) {
  struct {
    const char* name;
    float (*fn)(float);
    float x;
    double want;
  } rows[] = {
      {"C_to_f", C_to_f, 37, 98.5999982},
      {"C_to_k", C_to_k, 25, 298},
      {"C_to_r", C_to_r, 100, 671.670009},
      {"F_to_c", F_to_c, 98.6f, 37.0000001},
      {"F_to_k", F_to_k, 50, 283},
      {"F_to_r", F_to_r, 70, 529.670013},
      {"K_to_c", K_to_c, 300, 27},
      {"K_to_f", K_to_f, 300, 80.3299723},
      {"R_to_f", R_to_f, 500, 40.3299866},
      {"R_to_c", R_to_c, 600, 60.3333422},
      {"Atm_to_psi", Atm_to_psi, 2, 29.391882},
      {"Psi_to_atm", Psi_to_atm, 50, 3.40228634},
      {"Bar_to_psi", Bar_to_psi, 3.5f, 50.7628938},
      {"Psi_to_bar", Psi_to_bar, 100, 6.89474483},
      {"Bar_abs_to_psig", Bar_abs_to_psig, 10, 130.340839},
      {"Psig_to_bar_abs", Psig_to_bar_abs, 68.5f, 5.73615191},
      {"Psi_to_kpa", Psi_to_kpa, 30, 206.844},
      {"Psi_to_inhg", Psi_to_inhg, 5, 10.1801318},
      {"Inhg_to_psi", Inhg_to_psi, 29.92f, 14.6952911},
      {"Btuh_to_kw", Btuh_to_kw, 12000, 3.516216},
      {"Kw_to_btuh", Kw_to_btuh, 3.5f, 11942.28},
      {"Btuh_to_w", Btuh_to_w, 1000, 293.000013},
      {"W_to_btuh", W_to_btuh, 750, 2559.72685},
      {"Btu_to_j", Btu_to_j, 2.5f, 2635.875},
      {"J_to_btu", J_to_btu, 5000, 4.74225826},
      {"Hp_to_kw", Hp_to_kw, 7.5f, 5.592765},
      {"Kw_to_hp", Kw_to_hp, 11, 14.75122},
      {"Lb_to_kg", Lb_to_kg, 150, 68.0385},
      {"Kg_to_lb", Kg_to_lb, 68, 149.91416},
      {"Lb_to_grains", Lb_to_grains, 0.012f, 84.0000007},
      {"Grains_to_lb", Grains_to_lb, 63, 0.009},
      {"Cuft_to_gal", Cuft_to_gal, 12, 89.7666},
      {"Cfm_to_lbh", Cfm_to_lbh, 2000, 9000},
  };
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(r.fn(r.x), static_cast<float>(r.want)) << r.name << "(" << r.x << ")";
}

TEST(Units, PressureRoundTripIsNotExact) {
  // The two directions use different constants on purpose: 100 psi comes
  // back as 100 / 14.5038 / 0.068948 = 99.999200.
  EXPECT_NEAR(Bar_to_psi(Psi_to_bar(100.0f)), 99.999200, 2e-5);
}

TEST(Units, SpecificEnergy) {
  // 3.5 x 1054.35 x 10 / 453.59.
  EXPECT_FLOAT_EQ(Btulb_to_kjkg(3.5f, 10.0f), 81.3559602f);
  // 1 / 3 is taken in single precision (0.333333343): x 453.59 / 1054.35.
  EXPECT_FLOAT_EQ(Kjkg_to_btulb(1.0f, 3.0f), 0.143402733f);
  EXPECT_FLOAT_EQ(Kjkg_to_btulb(2.32446f, 1.0f), 1.0000017f);  // 2.32446 x 453.59 / 1054.35
  // A zero scale gives 0, not infinity.
  EXPECT_EQ(Kjkg_to_btulb(5.0f, 0.0f), 0.0f);
}

}  // namespace
