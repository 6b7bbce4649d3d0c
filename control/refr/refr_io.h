// Short forms of the database calls of the equipment routines: parameters of
// the current equipment are addressed with the pass context `dims`, so each
// parameter is read by its own dimension kinds (rack, group, compressor ...).
#pragma once
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/refr/refr_ctx.h"

inline int32_t Cv(int32_t pnum) { return Db_getval(pnum, IDX_CTX, dims); }
inline float Cf(int32_t pnum) { return Db_getfval(pnum, IDX_CTX, dims); }
inline void Cput(int32_t v, int32_t pnum) { Gl_putval(v, pnum, IDX_CTX, dims); }
inline void Cputf(float v, int32_t pnum) { Gl_putfval(v, pnum, IDX_CTX, dims); }
// A tenths value as its stored whole number of tenths (Db_getval rounds to
// whole units).
inline int32_t To_tenths(float v) { return static_cast<int32_t>(v * 10 + (v < 0 ? -0.5f : 0.5f)); }
inline int32_t Ct(int32_t pnum) { return To_tenths(Cf(pnum)); }

// Analog input of a map parameter of the current equipment: true with the
// value when the point is allocated and configured.
inline bool Analog_in(float* v, int32_t map) {
  return Db_cgetf(v, anlg_current_value, map, IDX_CTX, dims) != 0;
}
// Digital input or output state of a map parameter's point.
inline bool Digital_in(int* v, int32_t map) {
  uint8_t b = 0;
  if (Db_cgetb(&b, digi_current_value, map, IDX_CTX, dims) == 0) return false;
  *v = b;
  return true;
}
inline bool Point_configured(int32_t map) { return Db_checkbp(map, IDX_CTX, dims) != 0; }
// Override status of a digital point (0 when not configured).
inline int Digital_override(int32_t map) {
  uint8_t b = 0;
  Db_cgetb(&b, digi_override_status, map, IDX_CTX, dims);
  return b;
}
// State of a digital output (0 when not configured).
inline int Digital_state(int32_t map) {
  int v = 0;
  Digital_in(&v, map);
  return v;
}
inline void Digital_out(int v, int32_t map) {
  Put_digi_current_value(static_cast<uint8_t>(v), map, IDX_CTX, dims);
}
inline void Analog_out(float v, int32_t map) { Put_anlg_current_value(v, map, IDX_CTX, dims); }
// Board-point index of a map parameter's point when allocated and
// configured, else 0.
inline int Bp(int32_t map) { return Db_checkbp(map, IDX_CTX, dims); }
// A value of the point that a map parameter names (board or node point).
inline int32_t Get_at_point(int32_t pnum, int32_t map) {
  int b = Bp(map);
  return b ? Db_getval(pnum, IDX_BPINDEX, b) : 0;
}
inline void Put_at_point(int32_t v, int32_t pnum, int32_t map) {
  int b = Bp(map);
  if (b) Gl_putval(v, pnum, IDX_BPINDEX, b);
}
