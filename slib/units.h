// Conversions of single values between the units the control code computes
// in (psi gauge, degrees F) and the metric and absolute units that refrigerant
// tables, field devices and energy figures need. Each constant is the one the
// unit has always used; pressure pairs use different constants each way, so a
// round trip is not exact.
#pragma once

float C_to_f(float x);
float C_to_k(float x);
float C_to_r(float x);
float F_to_c(float x);
float F_to_k(float x);
float F_to_r(float x);
float K_to_c(float x);
float K_to_f(float x);
float R_to_f(float x);
float R_to_c(float x);
float Atm_to_psi(float x);
float Psi_to_atm(float x);
float Bar_to_psi(float x);
float Psi_to_bar(float x);
float Bar_abs_to_psig(float x);
float Psig_to_bar_abs(float x);
float Psi_to_kpa(float x);
float Psi_to_inhg(float x);
float Inhg_to_psi(float x);
float Btuh_to_kw(float x);
float Kw_to_btuh(float x);
float Btuh_to_w(float x);
float W_to_btuh(float x);
float Btu_to_j(float x);
float J_to_btu(float x);
float Hp_to_kw(float x);
float Kw_to_hp(float x);
float Lb_to_kg(float x);
float Kg_to_lb(float x);
float Lb_to_grains(float x);
float Grains_to_lb(float x);
float Cuft_to_gal(float x);
float Cfm_to_lbh(float x);
// Specific energy; b scales the value. A scale of 0 gives 0.
float Btulb_to_kjkg(float a, float b);
float Kjkg_to_btulb(float a, float b);
