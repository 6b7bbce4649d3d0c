/*
 * Converts between saturation pressure and temperature by solving one vapour-pressure equation in
 * either direction. The psig and psia forms are unit wrappers around Sat_temp_c and Sat_press_bar,
 * which take their coefficients from the table through Row. Requests outside the useful range
 * still get a number; the only trace is a counter in the shared refrigerant_state, which grows
 * until Refrigerant_counts_reset clears it.
 */
#include "control/base/refrigerant.h"

#include <cmath>

#include "platform/log.h"
#include "slib/units.h"

refrigerant_counts refrigerant_state{};

void Refrigerant_counts_reset() { refrigerant_state = refrigerant_counts{}; }

// Row order is the meaning of the index: refrigerant_names, REFR_R22 (3) and REFR_R401A (15) all
// count on it, so a row inserted in the middle shifts each of them.
const refrigerant_coef refrigerant_table[NUM_REFRIGERANTS] = {
    {9.16371f, -1964.26f, 244.445f},     // R12
    {9.5187f, -1712.13f, 261.862f},      // R13
    {9.16788f, -1761.32f, 250.26f},      // R13b1
    {9.54024f, -1938.42f, 244.296f},     // R22
    {10.17745f, -1812.7443f, 260.556f},  // R23
    {10.8211f, -2373.03f, 271.848f},     // R32
    {9.25087f, -2235.3079f, 238.18f},    // R114
    {9.49185f, -2479.67f, 233.782f},     // R123
    {10.3262f, -2246.12f, 266.56f},      // R125
    {9.85263f, -2127.77f, 242.389f},     // R134A
    {10.367f, -2727.312f, 273.142f},     // R142b
    {10.5996f, -2627.03f, 273.145f},     // R152a
    {9.81975f, -1835.9795f, 276.247f},   // R170
    {8.8572f, -1796.19f, 220.371f},      // R227
    {9.52336f, -2070.93f, 259.974f},     // R290
    {9.87892f, -2163.8f, 246.079f},      // R401A
    {9.90256f, -2159.11f, 247.01f},      // R401B
    {10.1362f, -2167.38f, 261.416f},     // R402A
    {10.0644f, -2149.94f, 259.074f},     // R402B
    {9.95794f, -2161.99f, 267.914f},     // R403B
    {10.1371f, -2186.78f, 262.077f},     // R404A
    {10.3978f, -2254.81f, 254.164f},     // R407A
    {10.31f, -2193.57f, 256.255f},       // R407B
    {10.3978f, -2254.81f, 254.164f},     // R407C
    {10.1099f, -2192.27f, 262.432f},     // R408A
    {10.22239f, -2317.1106f, 253.166f},  // R409A
    {9.08612f, -1520.96f, 217.207f},     // R410A
    {9.83273f, -2071.9304f, 239.037f},   // R413A
    {10.35433f, -2430.142f, 273.0f},     // R417A
    {10.28487f, -2233.0608f, 256.194f},  // R422D
    {9.67274f, -2128.85f, 253.891f},     // R500
    {9.71691f, -2044.59f, 255.957f},     // R502
    {9.96526f, -1780.01f, 267.258f},     // R503
    {10.4887f, -2375.19f, 274.023f},     // R507
    {9.52747f, -2401.098f, 252.969f},    // R600
    {9.39751f, -2267.2493f, 253.671f},   // R600a
    {10.58284f, -2226.36f, 243.968f},    // R717
    {11.0909f, -2136.37f, 283.343f},     // R744
    {9.50943f, -2003.42f, 258.782f},     // R1270
};

const char* const refrigerant_names[NUM_REFRIGERANTS] = {
    "R12",   "R13",   "R13b1", "R22",   "R23",   "R32",   "R114",  "R123",  "R125",  "R134A",
    "R142b", "R152a", "R170",  "R227",  "R290",  "R401A", "R401B", "R402A", "R402B", "R403B",
    "R404A", "R407A", "R407B", "R407C", "R408A", "R409A", "R410A", "R413A", "R417A", "R422D",
    "R500",  "R502",  "R503",  "R507",  "R600",  "R600a", "R717",  "R744",  "R1270",
};

namespace {

// The database keeps refr_refrigerant within the table, but a stray index
// must not read past it: fall back to the default refrigerant, and say so once.
const refrigerant_coef& Row(int r) {
  if (r >= 0 && r < NUM_REFRIGERANTS) return refrigerant_table[r];
  static bool told = false;
  if (!told) {
    told = true;
    Log_printf("Refrigerant index %d out of range, using R22\n", r);
  }
  return refrigerant_table[REFR_R22];
}

}  // namespace

// Solves the equation for T. R22 at 1.013 bar: ln P is 0.013, -1938.42 / (0.013 - 9.54024) is
// 203.5, less 244.296 gives about -40.8 C.
float Sat_temp_c(int r, float p) {
  const refrigerant_coef& k = Row(r);
  // High pressure is only counted and goes into the formula as it is; low pressure is also raised
  // to 0.1, because the logarithm has no finite value at zero or below.
  if (p > 500.0f) {
    refrigerant_state.out_of_range_pres++;
  } else if (p < 0.1f) {
    refrigerant_state.out_of_range_pres++;
    p = 0.1f;
  }
  return k.b / (std::log(p) - k.a) - k.c;
}

float Sat_press_bar(int r, float t) {
  const refrigerant_coef& k = Row(r);
  if (t > 60.0f || t < -60.0f) refrigerant_state.out_of_range_temp++;
  return std::exp(k.a + k.b / (t + k.c));
}

float Sat_temp_from_psig(int r, float psig) {
  float t = C_to_f(Sat_temp_c(r, Psig_to_bar_abs(psig)));
  // Works on the finished Fahrenheit value: 70 becomes 60, while exactly 60 stays.
  if (r == REFR_R401A && t > 60.0f) t -= 10.0f;
  return t;
}

float Sat_psig_from_temp(int r, float t) {
  // Undoes the shift before the pressure is worked out. The limit is 50 because that is 60 less
  // the 10 taken off, so a reported 60 goes back to 70.
  if (r == REFR_R401A && t > 50.0f) t += 10.0f;
  return Bar_abs_to_psig(Sat_press_bar(r, F_to_c(t)));
}

// Takes the temperature without the R401A shift, unlike the psig form.
float Sat_psia_from_temp(int r, float t) { return Bar_to_psi(Sat_press_bar(r, F_to_c(t))); }

float Sat_temp_from_psig_to(float* out, int r, float psig) {
  float t = Sat_temp_from_psig(r, psig);
  if (out) *out = t;
  return t;
}
