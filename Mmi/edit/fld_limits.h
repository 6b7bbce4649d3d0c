// The limits a number is typed within, in the units the panel shows it in:
// the dictionary's range of a parameter converted to the display unit by its
// value kind (tenths of that unit for a one-decimal field), and their text.
#pragma once
#include <cstddef>
#include <cstdint>

struct num_limits {
  int32_t lo, hi;  // the range; whole numbers, or tenths for a one-decimal field
  int32_t dflt;    // the default, which the database always takes
};

// The range of parameter pnum as a field of its value kind shows it: whole
// numbers for an integer parameter (tenths false), display tenths for a
// tenths parameter (tenths true), rounded inward so that every value within
// stores within the range. False when the parameter is unknown, of another
// data type, or takes its default only.
bool Dict_limits(int32_t pnum, bool tenths, num_limits* out);

// "lo..hi" ("-99.0..150.0" for tenths).
void Limits_text(char* out, size_t size, int32_t lo, int32_t hi, bool tenths);

// The message line says the limits a typed number was held to, until the edit
// ends; and the refusal of a value outside them, for the refusal's time.
void Show_limits_msg(int32_t lo, int32_t hi, bool tenths);
void Show_outside_msg(int32_t lo, int32_t hi, bool tenths);
// Seconds a refusal stays on the message line.
constexpr int REFUSAL_MSG_SECS = 10;
