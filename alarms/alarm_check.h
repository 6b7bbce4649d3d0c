// The alarm condition check every control task calls, the event counter of
// time windows and the schedule lookup. Until alarm management proper is in
// place a check only records what it was asked (alarm type, device indices,
// value), so tests and the session output can follow the control code.
#pragma once
#include <cstdint>

typedef uint16_t alm_index;

// One check of alarm type alm for the device indices (unused indices 0). The
// double form serves value alarms, the integer form on/off and count alarms.
// Returns the alarm condition; false while no configuration decides it.
bool Alarm_check(int alm, int i1, int i2, int i3, double value);
bool Alarm_check(int alm, int i1, int i2, int i3, int value);

// A recorded check.
struct alarm_check_note {
  int alm;
  int idx[3];
  bool is_int;
  double value;
};
constexpr int ALARM_NOTE_RING = 256;
// Checks recorded since the last clear (all of them count; the ring keeps the
// latest ALARM_NOTE_RING).
int Alarm_check_note_count();
// The k-th latest check (0 = the last one), null when not kept.
const alarm_check_note* Alarm_check_note(int k);
// The latest check of an alarm type and device, null when none is kept.
const alarm_check_note* Alarm_check_find(int alm, int i1, int i2, int i3);
void Alarm_check_clear_notes();

// Records now (seconds of the day) in the caller's ring of event times and
// returns how many recorded events lie within the window of configuration row
// `row` (zero-based). count: events recorded so far; cursor: the caller's
// write position, advanced here; times: 9 slots for types 81 and 84, else 99.
int Alarm_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);

// First schedule 1..count whose day mask and on/off window hold now, 0 when
// none. All parameters are read with the refrigeration context `dims`, whose
// schedule slot is set to each schedule in turn. holiday_pnum 0: no holidays.
int Find_active_schedule(int32_t count_pnum, int32_t on_pnum, int32_t off_pnum, int32_t days_pnum,
                         int32_t holiday_pnum);
