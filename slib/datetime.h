// Dates and times of the unit: the 8-byte date record, seconds since 1970 in
// unit-local time (no zone, no daylight saving), the PC clock and the texts of
// dates and times that screens, logs and print-outs use.
#pragma once
#include <cstdint>

struct date_time {
  uint8_t second;   // 0..59
  uint8_t minute;   // 0..59
  uint8_t hour;     // 0..23
  uint8_t day;      // 1..31
  uint8_t month;    // 1..12
  uint8_t year;     // year % 100
  uint8_t weekday;  // Monday = 1 .. Sunday = 7
  uint8_t century;  // 19 or 20
};

// 2099-12-31 23:59:59, the last second a record can hold.
constexpr uint32_t MAX_DATE_SECS = 4102444799u;
// Room for any text of Format_date_time or Format_clock, terminator included.
constexpr int DATE_TEXT_SIZE = 48;

extern const uint32_t seconds_til_start_of_month[12];

// Days in a month (1..12) of the year whose last two digits are year2:
// February has 29 when year2 is divisible by 4, exact for 1970..2099. 0 for a
// month that does not exist.
int Month_length(int month, int year2);

int Check_date(const date_time* dt);
uint32_t Secs_of_date(const date_time* dt);  // null: now
void Date_of_secs(date_time* dt, uint32_t seconds);
void Get_pc_clock(date_time* dt);
void Get_date_time(date_time* dt);
int Set_pc_clock(const date_time* dt);
int Set_date_time(const date_time* dt);
void Get_system_date(date_time* dt);
void Date_of_utc_secs(uint32_t seconds, date_time* dt);

// text needs DATE_TEXT_SIZE bytes; dt null: the clock parameters.
void Format_date_time(char* text, const date_time* dt, int style, int date_format, int time_format);
int Format_clock(const date_time* dt, int form, char* text);

uint32_t Tick_count();  // host milliseconds / 100
uint8_t Bcd_to_bin(uint8_t b);
uint8_t Bin_to_bcd(uint8_t v);
void Log_text_int(const char* text, int n);

// Remote-window role: seconds the PC clock is ahead of the connected unit's
// clock, kept by the clock task. Get_pc_clock takes it off while it is set.
extern int32_t unit_clock_offset;

// Values this service reads from neighbours that are wired in at start-up;
// each one left null falls back as described.
struct clock_params {
  uint16_t year;    // syst_current_year, century * 100 + year
  uint8_t month;    // syst_current_month
  uint8_t day;      // syst_current_day
  uint16_t time;    // syst_current_time, hh * 100 + mm
  uint8_t min_sec;  // syst_current_min_sec
};
struct datetime_links {
  // The clock task's parameters; null: Get_system_date reads the PC clock.
  bool (*read_clock_params)(clock_params* out);
  // Unit-local seconds to UTC by zone and daylight-saving rule; null: no shift.
  uint32_t (*utc_of_local)(uint32_t seconds);
};
extern datetime_links datetime_link;
