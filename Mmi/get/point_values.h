// The point a list or service row stands for, as the value functions of the
// point screens read it: a board point of the shown table, or a row of the
// board-point list with its own map and indices.
#pragma once
#include <cstdint>

#include "Mmi/core/screen_state.h"

struct point_row {
  bool bp = false;
  int32_t k = 0;  // board-point index
  const bdpt_row* row = nullptr;
};
// p read through the row; 0 without a point.
int32_t Point_row_int(const point_row& r, int32_t p);
// Get_mmi_float of p through the row into the value buffer (untouched
// without a point) and, when units is given, the units code of p there.
void Point_row_float(const point_row& r, int32_t p, int* units);
