// The screen context: one current one-based index per dimension kind. Screen
// functions read parameters through it (index codes 0xFFF9 and 0xFFF8); the
// console's DIMLIST sets it too.
#pragma once
#include <cstdint>

#include "Database/engine/parm_def.h"

// Every entry back to 1 (the screen task's start).
void Reset_cur_dim();
