/*
 * Turns a sensor input of an air handler into its mode-word mask: the input selects a type
 * setting, the stored type a bit number, and that bit is shifted into place.
 */
#include "Database/hooks/rtc_si.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"

int32_t Rtc_si_type_cfg_pnum(int i) {
  static const int32_t pnums[] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                  rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                  rtc_si7_type_cfg, rtc_si8_type_cfg};
  return i >= 1 && i <= 8 ? pnums[i - 1] : 0;
}

int Rtc_si_type_bit_num(int32_t type) {
  switch (type) {
    case 1: return 7;
    case 2: return 6;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 7: return 1;
    case 8: return 2;
    case 9: return 10;
    case 10: return 12;
    case 11: return 13;
    default: return 0;
  }
}

uint16_t Rtc_si_type_bit(int32_t a, int i) {
  const int32_t p = Rtc_si_type_cfg_pnum(i);
  if (p == 0) return 0;
  // Type 9 gives bit 10, hence 0x400; the highest bit, 13, still fits 16 bits.
  return static_cast<uint16_t>(1u << Rtc_si_type_bit_num(Db_getval(p, a)));
}
