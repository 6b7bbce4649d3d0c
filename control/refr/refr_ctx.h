// The equipment the refrigeration pass is working on. Every routine called
// from the pass reads these instead of taking arguments; they are valid only
// during such a call. `dims` holds the same indices by dimension kind, so the
// routines can address their parameters with the context index code.
#pragma once
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/parm_def.h"

extern uint8_t rack;           // 1..5
extern uint8_t suction_group;  // 1..5, a group number (not a position in the rack)
extern uint8_t compressor;     // 1..9 of the current group
extern uint8_t unloader;       // current unloader, 0 for the compressor's own step
extern uint8_t circuit;        // 1..40 of the current group
extern int32_t dims[NUM_DIM_KINDS];

// 1 while group g (1..5) stages on its alternate pattern set.
extern uint8_t alternate_pattern[6];

void Set_current_rack(int r);
void Set_current_group(int g);
void Set_current_compressor(int c);
void Set_current_circuit(int c);
