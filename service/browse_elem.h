// What the browser's page and watch line share: reading one element and the
// description of a number they render.
#pragma once
#include <cstdint>

#include "Database/engine/dict.h"

// The integer value of one element of data type dtype in display mode (PT_*,
// -1 none): bytes are little-endian as the unit stores them.
int32_t Browse_elem_int(const uint8_t* b, int dtype, int mode, int esize);

// Display mode of a parameter: POINTER for the two address parameters.
int Browse_param_mode(int32_t pnum);
