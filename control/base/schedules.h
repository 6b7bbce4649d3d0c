// The schedule model shared by the control tasks: the holiday of today,
// today's building hours, the applies-today and window tests, and the
// evaluators of the lighting schedules, the lighting night setback and the
// global schedule groups.
#pragma once
#include <cstdint>

constexpr int32_t SCHED_STANDARD = 10;
constexpr int32_t SCHED_RELATIVE = 11;
constexpr int GSP_GROUPS = 100;

// The holiday number 1..8 when exactly one holiday bit of today is set, else 0.
uint8_t Get_bit_day_number();
// Today's opening and closing times (hhmm) of the weekday, or of the holiday
// when today is one.
void Building_hours_today(int32_t* open_hhmm, int32_t* close_hhmm);
// Signed hhmm to minutes, the sign kept (-130 gives -90).
int32_t Hhmm_to_minutes(int32_t hhmm);

// Whether a schedule with these weekday and holiday masks applies on the day
// of bit_day (syst_current_bit_day).
bool Schedule_applies_today(int32_t bit_day, int32_t days, int32_t holidays);
// on <= now < off; for on >= off (over midnight) now >= on or now < off, so
// on = off is the whole day.
bool In_schedule_window(int32_t on, int32_t off, int32_t now);

// The first active lighting schedule 1..count of lighting zone z, 0 when
// none. A relative schedule whose start falls on the day before its
// own day, or whose end falls after its day's midnight, is active then too.
uint8_t Lite_schedule(int z);
// Lighting zone z's night setback is active.
bool Lite_nsb_schedule(int z);

// One of the group's schedules is active now; the parameters are read with
// the context ctx (its group index set), whose schedule slot is stepped.
bool Gsp_schedule_active(int32_t* ctx, int32_t type, int32_t count, int32_t on, int32_t off,
                         int32_t days, int32_t holidays);
// The state of group g's digital input, 0 without one.
uint8_t Gsp_input_state(int g);
// Evaluates every global schedule group into gsp_active; works on every
// fourth call.
void Global_schedules();
// Tests: the call counter back to its start.
void Global_schedules_reset();
