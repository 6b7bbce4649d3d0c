// Daylight saving by rule, the hour that repeats when the clocks fall back,
// the time zone, and the holiday periods of today.
#include "slib/rtim.h"

#include "slib/rtim_db.h"
#include "slib/rtim_internal.h"
#include "slib/tasks.h"

using rtim::P;
using rtim_db::Get;

// Finds the day of the month for a rule such as "second Sunday". Weeks 1 to 4 count from the start
// of the month; any other week means the last such weekday. Only the month, year, day and weekday
// of t are used, and weekday must match day, because the weekday of the 1st is worked back from
// the two.
int Dst_rule_day(const date_time* t, int week, int weekday) {
  const int length = Month_length(t->month, t->year);
  int f = t->weekday - t->day % 7 + 1;  // weekday of the 1st (mod 7)
  if (f <= 0) f += 7;
  if (week >= 1 && week <= 4) {
    // With day 10 on weekday 3, f is 3 - 3 + 1 = 1. Week 2 and weekday 7 then give k = 7 and day 7
    // + 7 = 14.
    int k = weekday - f + 1;
    if (k <= 0) k += 7;
    return (week - 1) * 7 + k;
  }
  // In a month of 31 days with f = 1, l is 3. For weekday 7, k is 3 - 7 + 7 = 3, so the last one
  // is day 28.
  int l = length % 7 + f - 1;  // weekday of the last day (mod 7)
  if (l > 7) l -= 7;
  int k = l - weekday;
  if (k < 0) k += 7;
  return length - k;
}

// Takes local time; 0 stands for the present clock time, not for the start of the count.
int Is_dst_at(uint32_t seconds) {
  date_time t{};
  if (seconds != 0) {
    Date_of_secs(&t, seconds);
  } else {
    Get_pc_clock(&t);
  }
  const rtim::parms& p = P();
  const int sf_month = Get(p.sf_month), fb_month = Get(p.fb_month);
  const int m = t.month;
  // Outside the two switch months the month alone decides. When the start month is the later one,
  // the season runs over the new year: with start 10 and end 4, month 12 gives 1 and month 6 gives
  // 0.
  if (m != sf_month && m != fb_month) {
    if (sf_month < fb_month) return m > sf_month && m < fb_month ? 1 : 0;
    return m > sf_month || m < fb_month ? 1 : 0;
  }
  const int hhmm = t.hour * 100 + t.minute;
  if (m == sf_month) {
    const int day = Dst_rule_day(&t, Get(p.sf_week), Get(p.sf_day));
    if (t.day != day) return t.day > day ? 1 : 0;
    return hhmm >= Get(p.sf_time) ? 1 : 0;
  }
  const int day = Dst_rule_day(&t, Get(p.fb_week), Get(p.fb_day));
  if (t.day != day) return t.day < day ? 1 : 0;
  return hhmm < Get(p.fb_time) ? 1 : 0;
}

namespace {

// The fall-back half of the rule, from the clock parameters.
struct fall_back_rule {
  bool enable;
  int month, week, day, time;  // time: hh * 100 + mm
};

fall_back_rule Fall_back_rule() {
  const rtim::parms& p = P();
  return {Get(p.dst_enable) != 0, Get(p.fb_month), Get(p.fb_week), Get(p.fb_day), Get(p.fb_time)};
}

bool Is_fall_back_day(const date_time& t, const fall_back_rule& r) {
  return t.month == r.month && t.day == Dst_rule_day(&t, r.week, r.day);
}

}  // namespace

// True when the time lies in the hour before the fall-back, which the clock shows twice. It also
// corrects t->weekday, even when the answer is false.
bool Dst_check_switch(date_time* t) {
  if (!t || !Check_date(t)) return false;
  const uint32_t secs = Secs_of_date(t);
  date_time d{};
  Date_of_secs(&d, secs);
  // Dst_rule_day depends on the weekday, so it is recomputed from the date before the rule is
  // tested.
  t->weekday = d.weekday;

  const fall_back_rule r = Fall_back_rule();
  if (!r.enable) return false;
  // Minutes of the day let 60 be subtracted across an hour boundary: a rule time of 200 gives 120,
  // so 01:00 to 01:59 match.
  const int fb_minutes = (r.time / 100) * 60 + r.time % 100;
  const int minutes = t->hour * 60 + t->minute;
  if (Is_fall_back_day(*t, r)) return minutes >= fb_minutes - 60 && minutes < fb_minutes;
  // A fall-back before 01:00 repeats the last part of the day before.
  if (fb_minutes < 60 && minutes >= 23 * 60 + fb_minutes && secs <= MAX_DATE_SECS - 86400) {
    // A fall-back at 00:30 also repeats 23:30 to 23:59 of the day before, so the rule is tested on
    // the next day. The limit on secs keeps the added day within the date range.
    date_time next{};
    Date_of_secs(&next, secs + 86400);
    return Is_fall_back_day(next, r);
  }
  return false;
}

int Update_dst_flag() {
  // Only the role unit works out and writes the flag; the others return the stored value.
  if (!Is_role_unit()) return rtim_db::Get(P().dst_active);
  const int on = Is_dst_at(0);
  rtim_db::Put(P().dst_active, on);
  return on;
}

namespace {

int32_t Zone_secs() {
  const int32_t z = Get(P().utc_offset);
  return (z / 100) * 3600 + (z % 100) * 60;  // truncating: -530 is -5 h 30 min
}

}  // namespace

uint32_t Utc_of_local(uint32_t s) {
  if (s == 0) return 0;
  // Signed 64-bit arithmetic, because the zone offset may be negative.
  int64_t u = static_cast<int64_t>(s) - Zone_secs();
  if (Is_dst_at(s)) u -= 3600;
  return static_cast<uint32_t>(u);
}

uint32_t Local_of_utc(uint32_t u) {
  if (u == 0) return 0;
  int64_t l = static_cast<int64_t>(u) + Zone_secs();
  // The season is judged on zone time before the extra hour is added. The l > 0 test matters
  // because Is_dst_at would take 0 as the present time.
  if (l > 0 && Is_dst_at(static_cast<uint32_t>(l))) l += 3600;
  return static_cast<uint32_t>(l);
}

uint8_t Rtim_active_holidays() {
  const rtim::parms& p = P();
  if (!rtim_db::Has(p.hol_config, 1)) return 0;
  const int month = Get(p.month), day = Get(p.day);
  uint8_t bits = 0;
  for (int k = 1; k <= 8; ++k) {
    if (!Get(p.hol_config, k)) continue;
    const int sm = Get(p.hol_start_month, k), sd = Get(p.hol_start_day, k);
    const int em = Get(p.hol_end_month, k), ed = Get(p.hol_end_day, k);
    // Four cases: a month strictly between, a period within one month, the start month, the end
    // month. A period from 20 June to 5 August covers June from the 20th, all of July, and August
    // up to the 5th.
    const bool active =
        (month > sm && month < em) || (month == sm && month == em && day >= sd && day <= ed) ||
        (month == sm && day >= sd && em > sm) || (month == em && day <= ed && sm < em);
    if (active) bits = static_cast<uint8_t>(bits | (1u << (k - 1)));
  }
  return bits;
}

// Compares the whole mask, so two periods active together give 0, just as none does: 4 gives 3,
// but 5 gives 0.
int Rtim_single_holiday(uint8_t active) {
  for (int k = 1; k <= 8; ++k)
    if (active == (1u << (k - 1))) return k;
  return 0;
}
