// Constants marked f are single precision, the others double: the mix is what
// the unit computes, and results are compared against it to the last bit.
#include "slib/units.h"

namespace {
float F(double v) { return static_cast<float>(v); }
}  // namespace

float C_to_f(float x) { return x * 1.8f + 32; }
float C_to_k(float x) { return x + 273; }
float C_to_r(float x) { return x * 1.8f + 32 + 459.67f; }
float F_to_c(float x) { return (x - 32) / 1.8f; }
float F_to_k(float x) { return (x - 32) / 1.8f + 273; }
float F_to_r(float x) { return x + 459.67f; }
float K_to_c(float x) { return x - 273; }
float K_to_f(float x) { return x * 1.8f - 459.67f; }
float R_to_f(float x) { return x - 459.67f; }
float R_to_c(float x) { return x / 1.8f - 273; }
float Atm_to_psi(float x) { return F(x / 0.068046); }
float Psi_to_atm(float x) { return F(x / 14.696); }
float Bar_to_psi(float x) { return F(x / 0.068948); }
float Psi_to_bar(float x) { return F(x / 14.5038); }
float Bar_abs_to_psig(float x) { return F(x / 0.068948 - 14.696); }
float Psig_to_bar_abs(float x) { return F((x + 14.696) / 14.5038); }
float Psi_to_kpa(float x) { return F(x * 6.8948); }
float Psi_to_inhg(float x) { return F(x * 2.036026358); }
float Inhg_to_psi(float x) { return F(x * 0.491152777); }
float Btuh_to_kw(float x) { return F(x * 0.000293018); }
float Kw_to_btuh(float x) { return F(x * 3412.08); }
float Btuh_to_w(float x) { return x * 0.293f; }
float W_to_btuh(float x) { return x / 0.293f; }
float Btu_to_j(float x) { return F(x * 1054.35); }
float J_to_btu(float x) { return F(x / 1054.35); }
float Hp_to_kw(float x) { return F(x * 0.745702); }
float Kw_to_hp(float x) { return F(x * 1.34102); }
float Lb_to_kg(float x) { return F(x * 0.45359); }
float Kg_to_lb(float x) { return F(x * 2.20462); }
float Lb_to_grains(float x) { return x * 7000; }
float Grains_to_lb(float x) { return x / 7000; }
float Cuft_to_gal(float x) { return F(x * 7.48055); }
float Cfm_to_lbh(float x) { return x * 4.5f; }
float Btulb_to_kjkg(float a, float b) { return F(a * 1054.35 * b / 453.59); }

float Kjkg_to_btulb(float a, float b) {
  // A zero scale would give infinity, which turns into garbage once a
  // caller stores it as an integer.
  if (b == 0) return 0;
  return F(a / b * 453.59 / 1054.35);
}
