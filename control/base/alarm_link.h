// Alarm management lies above control; it installs its calls here at
// start-up, so control routines can report their alarm conditions. While
// nothing is installed a check does nothing and a count is 0.
#pragma once
#include <cstdint>

#include "Database/engine/alarm_ids.h"

struct alarm_links {
  // A value alarm (compare kinds that compare a value) and an on/off or count
  // alarm of type alm for the device indices (unused indices 0).
  void (*check_value)(alm_type alm, int i1, int i2, int i3, double value);
  void (*check_onoff)(alm_type alm, int i1, int i2, int i3, int value);
  // Records now in the caller's ring of 99 event times and returns how many
  // lie within the window of alarm configuration row `row` (zero-based).
  int (*cycle_count)(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);
  // First active schedule 1..count, 0 when none (reads with `dims`).
  int (*find_active_schedule)(int32_t count_pnum, int32_t on_pnum, int32_t off_pnum,
                              int32_t days_pnum, int32_t holiday_pnum);
};
extern alarm_links alarm_link;

void Check_alarm(alm_type alm, int i1, int i2, int i3, double value);
void Check_alarm_onoff(alm_type alm, int i1, int i2, int i3, int value);
int Check_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);
int Check_active_schedule(int32_t count_pnum, int32_t on_pnum, int32_t off_pnum, int32_t days_pnum,
                          int32_t holiday_pnum);
