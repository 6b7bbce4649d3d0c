// The schedule model shared by the control tasks: the holiday of today and
// today's building hours.
#pragma once
#include <cstdint>

// The holiday number 1..8 when exactly one holiday bit of today is set, else 0.
uint8_t Get_bit_day_number();
// Today's opening and closing times (hhmm) of the weekday, or of the holiday
// when today is one.
void Building_hours_today(int32_t* open_hhmm, int32_t* close_hhmm);
// Signed hhmm to minutes, the sign kept (-130 gives -90).
int32_t Hhmm_to_minutes(int32_t hhmm);
