// Alarm detection: the condition checks every control task calls, the trip
// delays the alarm task counts down, the events they send to the alarm task,
// and the small time-window helpers of alarm rows.
#pragma once
#include <cstdint>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/dim_sizes.h"
#include "slib/task_ids.h"

constexpr int NUM_ALARM_ROWS = DIM_ACIDX;  // configuration rows, zero-based here
constexpr int32_t TRIP_IDLE = 1000000;     // idle alarm timer held in a parameter
constexpr uint16_t NO_ALARM_ROW = 0xFFFF;

// Configured alarm of type alm for the device indices (0 for indices the type
// lacks). The double form serves analog types, the integer form on/off and
// count types (0 off, else on; the event count). Returns the condition; false
// without side effects when the device has no active configuration.
bool Alarm_check(alm_type alm, int i1, int i2, int i3, double value);
bool Alarm_check(alm_type alm, int i1, int i2, int i3, int value);
// The same with an analog value already in tenths (no rounding).
bool Alarm_check_tenths(alm_type alm, int i1, int i2, int i3, uint16_t value);
// Fixed alarm: state 1 raise, 0 clear, 255 clear every row of the type.
void Alarm_report(alm_type alm, int i1, int i2, int i3, int state);

// The two halves of the trip delay of configuration row r (0..499).
void Alarm_trip_start(int r, int32_t value_tenths);
void Alarm_trip_cancel(int r);
void Send_config_alarm_event(int r, int state, int32_t value_tenths);
// Alarm event (kind 1) of len body bytes to this unit's alarm task, sent by
// task byte `sender` of this unit; false when no alarm buffer is free.
bool Send_alarm_event(task_id sender, int code, uint8_t trans, const uint8_t* body, int len);

// Once a second, from the alarm task: trip delays, suspension, override and
// dial-out waits, the periodic test alarm.
void Alarm_second_tick();
// Every three seconds: the daily test alarm and its self-clear.
void Alarm_test_schedule();

// Value rounded to tenths, half away from zero (-0.05 -> -1, 2.25 -> 23).
int32_t Alarm_tenths(double value);

// Records now (seconds of the day) in the caller's ring of event times and
// returns how many recorded events lie within the window of configuration row
// `row` (zero-based). count: events recorded so far; cursor: the caller's
// write position, advanced here; times: 9 slots for types 81 and 84, else 99.
int Alarm_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);
// Whether now lies in the schedule window of configuration row r (0..499).
bool Alarm_in_schedule(int r);
// Whether a schedule holds now: today is one of its weekdays (days: bit 0
// Sunday) or holidays (holidays: bit 0 holiday 1; on a holiday only these
// count), and the time of day lies in [on, off) (hhmm; off before on runs
// past midnight, on = off is the whole day).
bool Schedule_holds_now(int32_t on, int32_t off, int32_t days, int32_t holidays);
// First schedule 1..count whose day mask and on/off window hold now, 0 when
// none. All parameters are read with the context ctx (s32 per dimension
// kind), whose SCHED slot (the schedule parameter's last dimension) is set to
// each schedule in turn. extra_days_pnum 0: no holiday mask.
int Find_active_schedule(int32_t* ctx, int32_t count_pnum, int32_t on_pnum, int32_t off_pnum,
                         int32_t days_pnum, int32_t extra_days_pnum);

// Tests: back to the state after a restart.
void Alarm_check_reset();
