// What an editor is handed: the edit copy of the field's value, the field
// being edited, the key being handled and where a click landed. The screen
// engine's core fills these before it calls an editor.
#pragma once
#include <cstdint>

#include "Mmi/objects/screen_rec.h"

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

extern fld_val_rec edit_val_buf;
extern v_fld* global_v_fld;
extern uint8_t key_pressed;
extern int mmi_click_row, mmi_click_col;
