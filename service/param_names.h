// Parameters by name, for code that must not depend on a parameter being in
// the dictionary yet.
#pragma once
#include <cstdint>

// The number of the parameter with exactly this name; 0 when there is none.
int32_t Find_pnum_by_name(const char* name);
