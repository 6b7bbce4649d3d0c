// A field's value as the value functions leave it and the editors change it:
// its kind, limits, the value or text, and the field's edit hook.
#pragma once
#include <climits>
#include <cstdint>

struct fld_val_rec {
  int32_t kind;  // 0..0xFF text, 0x1xx integer, 0x2xx float bits, 0x300 icon
  int32_t min, max;
  int32_t value;
  void (*edit_hook)(int);  // -1 when the edit copy is taken, 1 before a commit
  char text[44];
};
constexpr int32_t KIND_TEXT = 0, KIND_INT = 0x100, KIND_FLOAT = 0x200, KIND_ICON = 0x300;
constexpr int32_t FLD_MIN_PRESET = INT32_MIN, FLD_MAX_PRESET = INT32_MAX;

inline float Fld_float(const fld_val_rec& b) {
  float f;
  __builtin_memcpy(&f, &b.value, sizeof f);
  return f;
}
inline void Set_fld_float(fld_val_rec* b, float f) { __builtin_memcpy(&b->value, &f, sizeof f); }
