// The in-place editors' cursor state (time, bit-mask and text editors).
#pragma once
#include <cstdint>

struct text_edit_rec {
  char* text;  // the edit copy's text
  int cursor, last_pos, last_nonblank;
  uint8_t cell_width[44];  // 1 single byte, 2 lead byte, 0 its trail byte
};
