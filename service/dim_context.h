// The screen context the console's DIMLIST command prepares: one current
// one-based index per dimension kind, which the DIMLIST and DIMLIST_OVERRIDE
// index codes of GET and PUT then use.
#pragma once
#include <cstdint>

#include "Database/parm_def.h"

extern int32_t cur_dim[NUM_DIM_KINDS];

// The dimension kind of a name (compared without regard to case); -1 none.
int Find_dim_kind(const char* name);
// The point type of a console name (OI, RO, SI ...); 255 for an unknown name
// or a type without a board-point map.
uint8_t Find_point_type(const char* name);
