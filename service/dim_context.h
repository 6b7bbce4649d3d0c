// The console's side of the screen context (cur_dim, owned by the screen
// engine): DIMLIST sets it, and the DIMLIST and DIMLIST_OVERRIDE index codes
// of GET and PUT use it.
#pragma once
#include <cstdint>

#include "Mmi/core/cur_dim.h"

// The dimension kind of a name (compared without regard to case); -1 none.
int Find_dim_kind(const char* name);
// The point type of a console name (OI, RO, SI ...); 255 for an unknown name
// or a type without a board-point map.
uint8_t Find_point_type(const char* name);
