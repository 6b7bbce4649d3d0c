// The host back end the primitives draw through in host mode (bZovStyle
// clear). The host shell sits above the screen engine and installs these;
// each one left null draws nothing.
#pragma once
#include <cstdint>

#include "Mmi/draw/lcd_lines.h"

struct lcd_gauge_rec {
  int32_t x, y, w, h;
  int32_t style;
  int32_t thickness;
};

struct lcd_host_ops {
  // A text run at pixel (x, y).
  void (*pie)(int x, int y, const uint8_t* text, int len, int attr);
  // 0 when the icon is unknown.
  int (*icon)(int id, int image, int x, int y, int attr, int option);
  void (*polyline)(const shape* s);
  // The rectangle (x, y, dx, dy) filled with the background of s->style.
  void (*fill_pattern)(const shape* s);
  void (*gauge)(const lcd_gauge_rec* r, int kind, int label_value, const char* label);
  void (*axis_label)(int value, int col, int y);
};
extern lcd_host_ops lcd_host;
