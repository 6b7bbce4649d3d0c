// The unit's clock task (RTIM, 207): the clock parameters every second, clock
// jumps and the shift of stored timestamps, the minute statistics, the time
// sent to the PC sessions and to the field controllers, the set-time message,
// and the daylight-saving rule and time-zone conversions.
#pragma once
#include <cstdint>

#include "slib/datetime.h"

struct msg_buf;

// Not scheduled.
constexpr int32_t RTIM_UNSCHEDULED = 0x7FFFFFFE;

// The set-time message body: the date record, then four bytes that are 0 when
// this program builds the message. An hour byte of 100 or more marks a
// fall-back that the sender has already applied.
constexpr int SET_TIME_BODY = 12;
constexpr uint8_t FALL_BACK_MARK = 100;
void Set_time_body(uint8_t body[SET_TIME_BODY], const date_time* dt);
void Date_of_set_time_body(date_time* dt, const uint8_t body[SET_TIME_BODY]);

void Rtim_task(msg_buf* msg);
void Rtim_timer_arm();
void Rtim_timer_rearm();
void Rtim_timer_callback(int id);
extern int rtc_timer_id;

void Read_clock(int increment);
void Note_clock_change();
void Rtim_minute_work();
void Send_day_info();
void Send_building_hours();
void Send_time_to_sessions(const date_time* time);  // null: now
void Rtim_set_day_info(int value);

// Set to 1 after every set-time message, for the screens.
extern uint8_t g_bTimeChanged;

// The unit's clock is an offset over the host clock. Called with the new
// offset (seconds) whenever a set-time message has moved the clock, so the
// program can keep it with its settings; null: nothing.
extern void (*rtim_clock_offset_changed)(int64_t offset_secs);

// Daylight saving by rule and the time zone.
// Day of t's month on which a rule falls: the week-th (1..4) weekday (Monday =
// 1) of the month, or for week 5 the last one. t's weekday must be right.
int Dst_rule_day(const date_time* t, int week, int weekday);
int Is_dst_at(uint32_t seconds);  // 0: now
int Update_dst_flag();            // unit role: syst_dst_active from the rule; returns it
// Whether the local time lies in the hour that repeats when the clocks fall
// back (rule from the clock parameters). Stores the weekday of the record's
// date; false for a record that is not a valid date or with daylight saving
// disabled.
bool Dst_check_switch(date_time* t);
uint32_t Utc_of_local(uint32_t seconds);
uint32_t Local_of_utc(uint32_t seconds);

// Holiday periods active today as bits 0..7 (period 1 = bit 0), and the one
// active period (1..8) or 0 when none or more than one.
uint8_t Rtim_active_holidays();
int Rtim_single_holiday(uint8_t active);

// Sun rise and set (a diagnostic). Returns -1 when the sun stays below the
// altitude all day, 1 when above, else 0 with rise and set in hours (UTC).
// altitude: -35.0 / 60 with upper_limb for the visible sun; -6, -12, -18 for
// twilight.
int Sun_times(int year, int month, int day, double lon, double lat, double altitude,
              bool upper_limb, double* rise, double* set);
double Sun_day_length(int year, int month, int day, double lon, double lat, double altitude,
                      bool upper_limb);
void Sun_report();

// Clock task state, for diagnostics and tests.
struct rtim_state {
  int start_count;
  uint8_t own_unit;
  int32_t next_minute_work;
  int32_t next_session_time;
  int32_t next_day_info;
  int32_t next_building_hours;
  uint8_t jump_mode;  // 1 first reading, 0 normal, 2 change pending
  uint8_t adjusted;
  int32_t last_tot_sec;
  int32_t sync_offset;
  int32_t on_sec;
  uint8_t day_info_enable;
};
const rtim_state& Rtim_state();
// Tests: back to the state at program start (the timer slot is not freed;
// the date services' links to the clock task are undone).
void Rtim_reset();
