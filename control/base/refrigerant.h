// Saturation pressure and temperature of the refrigerant a rack uses. One
// three-coefficient vapour-pressure equation per refrigerant:
// ln P = A + B / (T + C), P in bar absolute, T in degrees C.
#pragma once
#include <cstdint>

constexpr int NUM_REFRIGERANTS = 39;
constexpr int REFR_R22 = 3;     // default of refr_refrigerant
constexpr int REFR_R401A = 15;  // shifted by 10 degrees F in the psig forms

struct refrigerant_coef {
  float a, b, c;
};

extern const refrigerant_coef refrigerant_table[NUM_REFRIGERANTS];
// Designations in index order (the list that refr_refrigerant shows).
extern const char* const refrigerant_names[NUM_REFRIGERANTS];

// Requests outside the equation's useful range; counted, never refused.
struct refrigerant_counts {
  int32_t out_of_range_pres;  // pressure above 500 bar or below 0.1 bar abs
  int32_t out_of_range_temp;  // temperature above 60 C or below -60 C
};
extern refrigerant_counts refrigerant_state;
// The counters as at start.
void Refrigerant_counts_reset();

float Sat_temp_c(int r, float p_bar_abs);
float Sat_press_bar(int r, float t_c);
float Sat_temp_from_psig(int r, float psig);
float Sat_psig_from_temp(int r, float t_f);
float Sat_psia_from_temp(int r, float t_f);
float Sat_temp_from_psig_to(float* out, int r, float psig);
