#include <gtest/gtest.h>

#include <cmath>

#include "slib/units.h"

namespace {

TEST(Units, DocumentedValues) {
  EXPECT_FLOAT_EQ(C_to_f(-40), -40.0f);
  EXPECT_FLOAT_EQ(F_to_c(212), 100.0f);
  EXPECT_FLOAT_EQ(C_to_f(100), 212.0f);
  EXPECT_NEAR(Psig_to_bar_abs(0), 1.0133f, 0.00005f);
  EXPECT_FLOAT_EQ(Psig_to_bar_abs(0), static_cast<float>(14.696 / 14.5038));
  EXPECT_NEAR(Bar_abs_to_psig(1.01325f), -0.00014f, 0.00002f);
  EXPECT_NEAR(Btulb_to_kjkg(1, 1), 2.32446f, 0.00001f);
}

// The exact single/double mix matters: results are compared bit for bit with
// the same expression written out here.
TEST(Units, SingleAndDoublePrecisionMix) {
  const float xs[] = {-40.0f, 0.1f, 12.3f, 77.7f, 459.67f, 1e5f};
  for (float x : xs) {
    EXPECT_EQ(C_to_k(x), x + 273.0f);
    EXPECT_EQ(C_to_r(x), x * 1.8f + 32.0f + 459.67f);
    EXPECT_EQ(F_to_k(x), (x - 32.0f) / 1.8f + 273.0f);
    EXPECT_EQ(F_to_r(x), x + 459.67f);
    EXPECT_EQ(K_to_c(x), x - 273.0f);
    EXPECT_EQ(K_to_f(x), x * 1.8f - 459.67f);
    EXPECT_EQ(R_to_f(x), x - 459.67f);
    EXPECT_EQ(R_to_c(x), x / 1.8f - 273.0f);
    EXPECT_EQ(Atm_to_psi(x), static_cast<float>(double(x) / 0.068046));
    EXPECT_EQ(Psi_to_atm(x), static_cast<float>(double(x) / 14.696));
    EXPECT_EQ(Bar_to_psi(x), static_cast<float>(double(x) / 0.068948));
    EXPECT_EQ(Psi_to_bar(x), static_cast<float>(double(x) / 14.5038));
    EXPECT_EQ(Psi_to_kpa(x), static_cast<float>(double(x) * 6.8948));
    EXPECT_EQ(Psi_to_inhg(x), static_cast<float>(double(x) * 2.036026358));
    EXPECT_EQ(Inhg_to_psi(x), static_cast<float>(double(x) * 0.491152777));
    EXPECT_EQ(Btuh_to_kw(x), static_cast<float>(double(x) * 0.000293018));
    EXPECT_EQ(Kw_to_btuh(x), static_cast<float>(double(x) * 3412.08));
    EXPECT_EQ(Btuh_to_w(x), x * 0.293f);
    EXPECT_EQ(W_to_btuh(x), x / 0.293f);
    EXPECT_EQ(Btu_to_j(x), static_cast<float>(double(x) * 1054.35));
    EXPECT_EQ(J_to_btu(x), static_cast<float>(double(x) / 1054.35));
    EXPECT_EQ(Hp_to_kw(x), static_cast<float>(double(x) * 0.745702));
    EXPECT_EQ(Kw_to_hp(x), static_cast<float>(double(x) * 1.34102));
    EXPECT_EQ(Lb_to_kg(x), static_cast<float>(double(x) * 0.45359));
    EXPECT_EQ(Kg_to_lb(x), static_cast<float>(double(x) * 2.20462));
    EXPECT_EQ(Lb_to_grains(x), x * 7000.0f);
    EXPECT_EQ(Grains_to_lb(x), x / 7000.0f);
    EXPECT_EQ(Cuft_to_gal(x), static_cast<float>(double(x) * 7.48055));
    EXPECT_EQ(Cfm_to_lbh(x), x * 4.5f);
  }
  // Single precision where the constant is single: 1.8f is not 1.8.
  EXPECT_EQ(C_to_f(37.0f), 37.0f * 1.8f + 32.0f);
  EXPECT_EQ(F_to_c(98.6f), (98.6f - 32.0f) / 1.8f);
}

TEST(Units, PressureRoundTripIsNotExact) {
  // The two directions use different constants on purpose.
  const float psi = 100.0f;
  EXPECT_NE(Bar_to_psi(Psi_to_bar(psi)), psi);
  EXPECT_NEAR(Bar_to_psi(Psi_to_bar(psi)), psi, 0.01f);
}

TEST(Units, SpecificEnergy) {
  EXPECT_EQ(Btulb_to_kjkg(3.5f, 10.0f), static_cast<float>(3.5f * 1054.35 * 10.0f / 453.59));
  // The quotient a / b is taken in single precision, as the unit does.
  EXPECT_EQ(Kjkg_to_btulb(1.0f, 3.0f), static_cast<float>((1.0f / 3.0f) * 453.59 / 1054.35));
  EXPECT_NEAR(Kjkg_to_btulb(Btulb_to_kjkg(12.0f, 1.0f), 1.0f), 12.0f, 1e-4f);
  // A zero scale gives 0, not infinity.
  EXPECT_EQ(Kjkg_to_btulb(5.0f, 0.0f), 0.0f);
  EXPECT_FALSE(std::isinf(Kjkg_to_btulb(5.0f, 0.0f)));
}

}  // namespace
