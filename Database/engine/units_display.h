// Conversions between the stored units (psi, degrees F, as tenths in the
// database) and the display units the unit's settings select (bar, degrees C).
#pragma once
#include <cstdint>
#include "Database/engine/db.h"

// Whole-unit conversions of the convertible kinds (single precision; the
// psi/bar factor is exactly 14.5 here).
float Pres_to_display(float x);
float Pres_from_display(float x);
float Temp_to_display(float x);
float Temp_from_display(float x);
float Tdiff_to_display(float x);
float Tdiff_from_display(float x);

// Tenths to tenths, rounded half away from zero (integer arithmetic).
int32_t Pres_to_display_int(int32_t x);
int32_t Temp_to_display_int(int32_t x);
int32_t Tdiff_to_display_int(int32_t x);
int32_t Temp_from_display_int(int32_t x);
int32_t Tdiff_from_display_int(int32_t x);
int32_t Mul_0145_round(int32_t x);

// Through the value-kind table: converted only when the kind has the function
// and its selected unit differs from its stored unit; else unchanged.
float Units_to_display(float value, int kind);
float Units_from_display(float value, int kind);
int32_t Units_to_display_int(int32_t tenths, int kind);

// The display unit code of a parameter element, and its value kind through
// kind_out (when not null). Analog values and calibrations follow the sensor
// type of their point; an unknown number gives unit 0 and FLOAT2.
uint8_t Db_units_of_v(uint8_t* kind_out, int32_t pnum, const db_arg* args, int nargs);
template <class... A>
inline uint8_t Db_units_of(uint8_t* kind_out, int32_t pnum, A... ix) {
  static_assert(sizeof...(A) <= DB_MAX_ARGS, "too many index arguments");
  const db_arg args[sizeof...(A) + 1] = {db_arg(ix)...};
  return Db_units_of_v(kind_out, pnum, args, static_cast<int>(sizeof...(A)));
}
