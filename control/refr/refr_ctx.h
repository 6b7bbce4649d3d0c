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

// The tag text naming circuit c (1..40) of group g (1..5), "SG01CT02", with
// an optional leading '#' (configured points only); written digit by digit,
// the passes look their circuits' points up by it.
inline void Circuit_tag(char* out, bool configured_only, int g, int c) {
  char* p = out;
  if (configured_only) *p++ = '#';
  const int v[2] = {g, c};
  const char* names[2] = {"SG", "CT"};
  for (int i = 0; i < 2; ++i) {
    const int n = v[i] < 0 ? 0 : v[i] % 100;
    *p++ = names[i][0];
    *p++ = names[i][1];
    *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
  }
  *p = 0;
}
