// Short forms of the database calls of the air-handler steps: parameters of
// the current unit (and stage, sensor or schedule) are addressed with the
// index context `hvac_dim`, so each is read by its own dimension kinds.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/hvac/hvac_ctx.h"

inline int32_t Hv(int32_t pnum) { return Db_getval(pnum, IDX_CTX, hvac_state.hvac_dim); }
inline float Hf(int32_t pnum) { return Db_getfval(pnum, IDX_CTX, hvac_state.hvac_dim); }
inline void Hput(int32_t v, int32_t pnum) { Gl_putval(v, pnum, IDX_CTX, hvac_state.hvac_dim); }
inline void Hputf(float v, int32_t pnum) { Gl_putfval(v, pnum, IDX_CTX, hvac_state.hvac_dim); }
// Second index i (stage, sensor, schedule) of dimension kind dk.
inline int32_t Hv_at(int32_t pnum, int dk, int i) {
  hvac_state.hvac_dim[dk] = i;
  return Hv(pnum);
}
inline void Hput_at(int32_t v, int32_t pnum, int dk, int i) {
  hvac_state.hvac_dim[dk] = i;
  Hput(v, pnum);
}

// Digital point of a map parameter of the current unit: true with its state
// when the point is allocated and configured.
inline bool Hv_digital(int* v, int32_t map) {
  uint8_t b = 0;
  if (Db_cgetb(&b, digi_current_value, map, IDX_CTX, hvac_state.hvac_dim) == 0) return false;
  *v = b;
  return true;
}
// State of a digital point, 0 when not configured.
inline int Hv_digital_state(int32_t map) {
  int v = 0;
  Hv_digital(&v, map);
  return v;
}
// Override status of a relay, 0 when not configured.
inline int Hv_override(int32_t map) {
  uint8_t b = 0;
  Db_cgetb(&b, digi_override_status, map, IDX_CTX, hvac_state.hvac_dim);
  return b;
}
inline bool Hv_configured(int32_t map) {
  return Db_checkbp(map, IDX_CTX, hvac_state.hvac_dim) != 0;
}
// Analog input of a map parameter: true with the value when configured and
// without a value error.
inline bool Hv_analog(float* v, int32_t map) {
  uint8_t err = 0;
  if (Db_cgetb(&err, anlg_value_error, map, IDX_CTX, hvac_state.hvac_dim) == 0 || err != 0)
    return false;
  return Db_cgetf(v, anlg_current_value, map, IDX_CTX, hvac_state.hvac_dim) != 0;
}
inline void Hv_relay(int v, int32_t map) {
  Put_digi_current_value(static_cast<uint8_t>(v), map, IDX_CTX, hvac_state.hvac_dim);
}
inline void Hv_analog_out(float v, int32_t map) {
  Put_anlg_current_value(v, map, IDX_CTX, hvac_state.hvac_dim);
}

// Values of the variable-speed drive node of the current unit (0 and nothing
// written without one).
inline int32_t Hvac_drive_get(int32_t pnum) {
  const int b = Db_checkbp(hvfn_inv_halvo, IDX_CTX, hvac_state.hvac_dim);
  return b ? Db_getval(pnum, IDX_BPINDEX, b) : 0;
}
inline void Hvac_drive_put(int32_t v, int32_t pnum) {
  const int b = Db_checkbp(hvfn_inv_halvo, IDX_CTX, hvac_state.hvac_dim);
  if (b) Gl_putval(v, pnum, IDX_BPINDEX, b);
}
