/*
 * Finds out whether today is a holiday and, from that, takes the day's building hours from the
 * holiday table or the weekday table. It also converts signed hhmm values to minutes.
 */
#include "control/schedules.h"

#include <bit>

#include "Database/db.h"
#include "Database/pnums.h"

uint8_t Get_bit_day_number() {
  // The holiday bits are bits 8 to 15: 0x0400 gives 0x04, hence holiday 3. With two bits set no
  // single holiday can be chosen, so the weekday hours apply.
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

int32_t Hhmm_to_minutes(int32_t hhmm) {
  const int32_t a = hhmm < 0 ? -hhmm : hhmm;
  const int32_t m = a / 100 * 60 + a % 100;
  return hhmm < 0 ? -m : m;
}
