/*
 * Turns an element's raw bytes into the integer the browser shows, by data type, and gives the
 * address parameters pointer display.
 */
#include "service/browse_elem.h"

#include "Database/pnums.h"
#include "slib/peek_reg.h"

// Four bytes of b are read whatever dtype is, so shorter elements need a four-byte buffer.
int32_t Browse_elem_int(const uint8_t* b, int dtype, int mode, int esize) {
  const uint32_t u16 = b[0] | b[1] << 8;
  const uint32_t u32 = u16 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  switch (dtype) {
    case DT_U8: return mode == PT_SBYTE ? static_cast<int8_t>(b[0]) : b[0];
    case DT_U16: return static_cast<int32_t>(u16);
    case DT_TENTHS: return esize == 2 ? static_cast<int16_t>(u16) : static_cast<int32_t>(u32);
    case DT_S16: return static_cast<int16_t>(u16);
    case DT_S32: return static_cast<int32_t>(u32);
    default: return b[0];
  }
}

int Browse_param_mode(int32_t pnum) {
  return pnum == parm_addr || pnum == parm_eachaddr ? PT_POINTER : -1;
}
