// The generated parameter dictionary and its lookups.
#pragma once
#include <cstdint>
#include "Database/parm_def.h"

extern const parm_def parm_defs[];       // ascending pnum; position = pidx
extern const int parm_count;             // number of rows
extern const char parm_name_pool[];      // NUL-terminated names, parm_def::name offsets into it
extern const dim_def dim_defs[NUM_DIM_KINDS];
extern const bptype_def bptype_defs[NUM_BPTYPES];
extern const uint32_t db_image_size;     // bytes of db_image the dictionary lays out
extern uint8_t db_image[];               // the RAM image of every parameter value

// pidx of a number: -1 below 1000, -(parm_count + 1) above 9899,
// -parm_count for an undefined number inside the range.
int32_t Db_pidx(int32_t pnum);
inline const char* Db_parm_name(int32_t pidx) { return parm_name_pool + parm_defs[pidx].name; }
