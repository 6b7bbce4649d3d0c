/*
 * Decides whether lighting and global schedules are on now, comparing minutes since midnight with
 * windows built from stored HHMM times. A relative schedule stores signed offsets that are added
 * to today's building opening and closing times. Lite_schedule and Lite_nsb_schedule answer for
 * one zone when asked, while Global_schedules runs through the groups periodically and writes its
 * results to gsp_active.
 */
#include "control/base/schedules.h"

#include <bit>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"

namespace {

constexpr int MAX_SCHEDULES = 12;
constexpr int32_t DAY_MINUTES = 1440;
uint32_t global_calls = 0;

int32_t Clamp_day(int32_t m) { return m < 0 ? 0 : m > DAY_MINUTES - 1 ? DAY_MINUTES - 1 : m; }

// The weekday bit after (before) today's, Saturday wrapping to Sunday; 0 on a
// day without a weekday bit.
int32_t Next_weekday_bit(int32_t bit_day) {
  const int32_t low = bit_day & 0x7F;
  return low & 0x40 ? 1 : (low << 1) & 0x7F;
}
int32_t Prev_weekday_bit(int32_t bit_day) {
  const int32_t low = bit_day & 0x7F;
  return low & 0x01 ? 0x40 : low >> 1;
}

void Building_minutes(int32_t* open, int32_t* close) {
  Building_hours_today(open, close);
  *open = Hhmm_to_minutes(*open);
  *close = Hhmm_to_minutes(*close);
}

// Holds a stored count within 0 to 12, so a bad value can't drive the loop past the last schedule.
int Count(int32_t pnum, int z) {
  const int n = Db_getval(pnum, z);
  return n < 0 ? 0 : n > MAX_SCHEDULES ? MAX_SCHEDULES : n;
}

// Lighting schedule i of zone z.
bool Lite_schedule_active(int z, int i, int32_t bit_day, int32_t now, int32_t open, int32_t close) {
  const int32_t days = Db_getval(lite_sched_days, z, i);
  const bool today = Schedule_applies_today(bit_day, days, Db_getval(lite_sched_hdays, z, i));
  int32_t on = Hhmm_to_minutes(Db_getval(lite_sched_ontime, z, i));
  int32_t off = Hhmm_to_minutes(Db_getval(lite_sched_offtime, z, i));
  // A fixed schedule that wraps past midnight is tested against today's masks for both its evening
  // and its morning part.
  if (Db_getval(lite_sched_type, z, i) != SCHED_RELATIVE)
    return today && In_schedule_window(on, off, now);
  // With opening at 0800 and an on time of -100, on is 480 - 60 = 420. The sums may fall below 0
  // or pass 1439, which the neighbouring-day tests below rely on.
  on += open;
  off += close;
  if (today) return In_schedule_window(on, off, now);
  // Tomorrow's schedule that starts before midnight, yesterday's that ends
  // after it: only the weekday mask takes part.
  if (on < 0 && (Next_weekday_bit(bit_day) & days) && now >= on + DAY_MINUTES) return true;
  // An off of 1500 means yesterday's schedule runs on through minute 60 of today.
  return off > DAY_MINUTES - 1 && (Prev_weekday_bit(bit_day) & days) && now <= off - DAY_MINUTES;
}

}  // namespace

// Holidays sit in bits 8 to 15 and are numbered from 1, so 0x0400 gives 3. With no holiday bit or
// several the result is 0, and Building_hours_today then uses the weekday's hours.
uint8_t Get_bit_day_number() {
  const uint32_t holidays = (static_cast<uint32_t>(Db_getval(syst_current_bit_day)) >> 8) & 0xFF;
  if (std::popcount(holidays) != 1) return 0;
  return static_cast<uint8_t>(std::countr_zero(holidays) + 1);
}

void Building_hours_today(int32_t* open_hhmm, int32_t* close_hhmm) {
  const int k = Get_bit_day_number();
  if (k != 0) {
    *open_hhmm = Db_getval(syst_hol_open_time, k);
    *close_hhmm = Db_getval(syst_hol_close_time, k);
  } else {
    const int dow = Db_getval(syst_current_dow);
    *open_hhmm = Db_getval(syst_building_hours_open, dow);
    *close_hhmm = Db_getval(syst_building_hours_closed, dow);
  }
}

// Keeps the sign so that offsets work: -130 becomes -90.
int32_t Hhmm_to_minutes(int32_t hhmm) {
  const int32_t a = hhmm < 0 ? -hhmm : hhmm;
  const int32_t m = a / 100 * 60 + a % 100;
  return hhmm < 0 ? -m : m;
}

bool Schedule_applies_today(int32_t bit_day, int32_t days, int32_t holidays) {
  return ((bit_day & 0xFF) & days) != 0 || (((bit_day >> 8) & 0xFF) & holidays) != 0;
}

// The off minute itself is outside. When on is not before off the window wraps midnight: 1320 to
// 360 covers 22:00 to 05:59, and equal times cover the whole day.
bool In_schedule_window(int32_t on, int32_t off, int32_t now) {
  if (on < off) return on <= now && now < off;
  return now >= on || now < off;
}

// Returns the number of the first active schedule, so the lowest number wins an overlap; 0 means
// none is active.
uint8_t Lite_schedule(int z) {
  const int n = Count(lite_num_of_scheds, z);
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  const int32_t now = Db_getval(syst_current_day_min);
  int32_t open, close;
  Building_minutes(&open, &close);
  for (int i = 1; i <= n; i++)
    if (Lite_schedule_active(z, i, bit_day, now, open, close)) return static_cast<uint8_t>(i);
  return 0;
}

bool Lite_nsb_schedule(int z) {
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  if (!Schedule_applies_today(bit_day, Db_getval(lite_nsb_sched_days, z),
                              Db_getval(lite_nsb_sched_hdays, z)))
    return false;
  int32_t on = Hhmm_to_minutes(Db_getval(lite_nsb_sched_ontime, z));
  int32_t off = Hhmm_to_minutes(Db_getval(lite_nsb_sched_offtime, z));
  if (Db_getval(lite_nsb_sched_type, z) == SCHED_RELATIVE) {
    int32_t open, close;
    Building_minutes(&open, &close);
    on += open;
    off += close;
  }
  return In_schedule_window(on, off, Db_getval(syst_current_day_min));
}

// The parameters after ctx are database parameter numbers, not values. The caller sets the group
// in ctx; the loop overwrites its DK_SCHED entry.
bool Gsp_schedule_active(int32_t* ctx, int32_t type, int32_t count, int32_t on, int32_t off,
                         int32_t days, int32_t holidays) {
  int n = Db_getval(count, IDX_CTX, ctx);
  if (n > MAX_SCHEDULES) n = MAX_SCHEDULES;
  const int32_t usage = Db_getval(gsp_usage, IDX_CTX, ctx);
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  const int32_t now = Db_getval(syst_current_day_min);
  int32_t open, close;
  Building_minutes(&open, &close);
  for (int j = 1; j <= n; j++) {
    ctx[DK_SCHED] = j;
    if (!Schedule_applies_today(bit_day, Db_getval(days, IDX_CTX, ctx),
                                Db_getval(holidays, IDX_CTX, ctx)))
      continue;
    int32_t on_min = Hhmm_to_minutes(Db_getval(on, IDX_CTX, ctx));
    int32_t off_min = Hhmm_to_minutes(Db_getval(off, IDX_CTX, ctx));
    if (Db_getval(type, IDX_CTX, ctx) == SCHED_RELATIVE) {
      // Clamping keeps a relative window inside today: a close of 1380 plus 120 ends at 1439, not
      // 1500.
      on_min = Clamp_day(on_min + open);
      off_min = Clamp_day(off_min + close);
    }
    // A defrost starts in a two-minute window.
    if (usage == 4 || usage == 5) off_min = on_min + 2;
    if (In_schedule_window(on_min, off_min, now)) return true;
  }
  return false;
}

uint8_t Gsp_input_state(int g) {
  uint8_t v = 0;
  if (Db_cgetb(&v, digi_current_value, gsp_oi_bpidx, g) == 0) return 0;
  return v;
}

void Global_schedules() {
  // Works on every fourth call; the first three after a reset do nothing.
  if (++global_calls % 4 != 0) return;
  int n = Db_getval(gsp_count);
  if (n > GSP_GROUPS) n = GSP_GROUPS;
  int32_t ctx[NUM_DIM_KINDS] = {};
  for (int g = 1; g <= n; g++) {
    const int32_t ctrl = Db_getval(gsp_sched_ctrl, g);
    // The value 2 marks an unconfirmed group. Control 0 uses the schedule alone, 1 the input
    // alone, 2 needs both and 3 either. Unconfirmed, control 2 passes the 2 on, while control 3
    // falls back to the input.
    int32_t sched = 0, input = 0;
    if (ctrl != 1) {
      ctx[DK_GSP] = g;
      sched = Db_getval(gsp_confirmed, g)
                  ? Gsp_schedule_active(ctx, gsp_sched_type, gsp_sched_num, gsp_sched_ontime,
                                        gsp_sched_offtime, gsp_sched_days, gsp_sched_hdays)
                  : 2;
      Gl_putval(sched, gsp_active, g, 3);
    }
    if (ctrl != 0) {
      input = Gsp_input_state(g);
      Gl_putval(input, gsp_active, g, 2);
    }
    int32_t result = sched;
    if (ctrl == 1) result = input;
    else if (ctrl == 2) result = sched == 2 ? 2 : (sched == 1 && input == 1) ? 1 : 0;
    else if (ctrl == 3) result = sched == 2 ? input : (sched == 1 || input == 1) ? 1 : 0;
    // Slot 1 holds the combined result, slot 2 the input and slot 3 the schedule; a source that
    // the control leaves out gets no write to its slot.
    Gl_putval(result, gsp_active, g, 1);
  }
}

void Global_schedules_reset() { global_calls = 0; }
