// The lines of the lighting zone status screen.
#include "Mmi/get/schedule_lines.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "control/base/schedules.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

namespace {

constexpr int DAY_MIN = 1440;
// The highest of the seven weekday bits; Examine wraps from it to bit 0x01 and back.
constexpr uint8_t SUNDAY_BIT = 0x40;

// Turns minutes of the day into seconds so that the date routines can format them; the date part
// of dt is of no interest. The caller must pass minutes already brought into 0..1439.
void Time_text(char* out, size_t n, int32_t minutes) {
  date_time dt{};
  Date_of_secs(&dt, static_cast<uint32_t>(minutes * 60));
  char t[DATE_TEXT_SIZE];
  const int tf = Db_getval(syst_mmiunits_time);
  Format_date_time(t, &dt, 7, Db_getval(syst_mmiunits_date), tf);
  // With time format 1 the text is cut after its first five characters.
  if (tf == 1) t[5] = '\0';
  snprintf(out, n, "%s", t);
}

struct sched {
  int32_t on, off;
  bool today, running;
};

// Schedule i of zone z against the minute now of today.
sched Examine(int z, int i, int32_t now) {
  sched s{};
  const int32_t bits = Db_getval(syst_current_bit_day);
  const int weekday = bits & 0xFF, holidays = (bits >> 8) & 0xFF;
  const int days = Db_getval(lite_sched_days, z, i), hdays = Db_getval(lite_sched_hdays, z, i);
  // One matching weekday or holiday bit is enough. Holidays sit in the second byte of the day
  // word.
  s.today = (days & weekday) != 0 || (hdays & holidays) != 0;
  if (Db_getval(lite_sched_type, z, i) == SCHED_RELATIVE) {
    int32_t open = 0, close = 0;
    Building_hours_today(&open, &close);
    s.on = Hhmm_to_minutes(open) + Hhmm_to_minutes(Db_getval(lite_sched_ontime, z, i));
    s.off = Hhmm_to_minutes(close) + Hhmm_to_minutes(Db_getval(lite_sched_offtime, z, i));
    if (!s.today) {
      // A relative schedule can spill over midnight, so one meant for a neighbouring day may run
      // today. With on at -30 for tomorrow, it is running from minute 1410 of today.
      const int tomorrow = weekday == SUNDAY_BIT ? 0 : weekday << 1;
      const int yesterday = weekday == 1 ? SUNDAY_BIT : weekday >> 1;
      s.running = (s.on < 0 && (days & tomorrow) && now >= s.on + DAY_MIN) ||
                  (s.off > DAY_MIN - 1 && (days & yesterday) && now <= s.off - DAY_MIN);
      return s;
    }
  } else {
    if (!s.today) return s;
    s.on = Hhmm_to_minutes(Db_getval(lite_sched_ontime, z, i));
    s.off = Hhmm_to_minutes(Db_getval(lite_sched_offtime, z, i));
  }
  // When on is later than off the schedule spans midnight: on 1320 and off 360 run at minute 1400
  // and at minute 100, but not at 700.
  s.running = s.on <= s.off ? s.on <= now && now < s.off : now >= s.on || now < s.off;
  return s;
}

}  // namespace

void Format_sched_line(char* out, size_t n, int label, int i, int32_t on, int32_t off) {
  if (i < 1) return;
  const char* on_mark = "";
  const char* off_mark = "";
  // Brings the time back into one day and marks the shift: 1470 becomes 30 with "(T)", and -30
  // becomes 1410 with "(Y)".
  if (on >= DAY_MIN) on -= DAY_MIN, on_mark = "(T)";
  else if (on < 0) on += DAY_MIN, on_mark = "(Y)";
  if (off > DAY_MIN - 1) off -= DAY_MIN, off_mark = "(T)";
  else if (off < 0) off += DAY_MIN, off_mark = "(Y)";
  char a[DATE_TEXT_SIZE], b[DATE_TEXT_SIZE];
  Time_text(a, sizeof a, on);
  Time_text(b, sizeof b, off);
  const int ph = label == SCHED_CURRENT ? FPH_Current
                 : label == SCHED_NEXT  ? FPH_Next_2150
                                        : FPH_Previous_2658;
  // The label is padded or cut to eight characters so that the times line up.
  snprintf(out, n, "%-8.8s:  %s%s  %s  %s%s", Get_phrase(ph), a, on_mark, Get_phrase(FPH_To), b,
           off_mark);
}

void Format_light_schedule_status(char* out, size_t n, int z, int request) {
  out[0] = '\0';
  const int32_t now = Db_getval(syst_current_day_min);
  const int count = Db_getval(lite_num_of_scheds, z);
  int prev = 0, next = 0;
  sched best_prev{}, best_next{};
  // Starting limits for the search: later offs replace prev_off and earlier ons replace next_on.
  int32_t prev_off = 0, next_on = 2400;
  for (int i = 1; i <= count && i <= 8; i++) {
    const sched s = Examine(z, i, now);
    if (request == SCHED_REQ_NOW && s.running)
      return Format_sched_line(out, n, SCHED_CURRENT, i, s.on, s.off);
    // Running schedules are passed over, so a request for the next one never returns the one in
    // progress.
    if (!s.today || s.running) continue;
    // Both tests can pass for one schedule: on 1320 and off 360 is at minute 700 both the last to
    // end and the next to start.
    if (now >= s.off && s.off >= prev_off) prev = i, prev_off = s.off, best_prev = s;
    if (now < s.on && s.on < next_on) next = i, next_on = s.on, best_next = s;
  }
  if (request == SCHED_REQ_NEXT) {
    // With no later start today, out stays the empty string set at the top.
    if (next) Format_sched_line(out, n, SCHED_NEXT, next, best_next.on, best_next.off);
    return;
  }
  if (prev) return Format_sched_line(out, n, SCHED_PREVIOUS, prev, best_prev.on, best_prev.off);
  if (((Db_getval(syst_current_bit_day) >> 8) & 0xFF) != 0)
    snprintf(out, n, " %s - %s", Get_phrase(FPH_Holiday), Get_phrase(FPH_No_schedule_active_today));
  else snprintf(out, n, "   %s", Get_phrase(FPH_No_schedule_active_today));
}
