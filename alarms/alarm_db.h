// Parameter access of the alarm core: an alarm carries up to three device
// indices, and each of its parameters takes as many of them as it has
// dimensions (a unit-wide alarm's parameters take none).
#pragma once
#include <cstdint>

// Reads element (i1, i2, i3) of pnum into *value; the database result code
// (an unknown or zero pnum gives 2, PNUM).
int Alarm_parm_get(int32_t pnum, int i1, int i2, int i3, int32_t* value);
// The value, or dflt when it cannot be read.
int32_t Alarm_parm_val(int32_t pnum, int i1, int i2, int i3, int32_t dflt);
// Global put of one element; the result code.
int Alarm_parm_put(int32_t pnum, int i1, int i2, int i3, int32_t value);

// Now, in seconds since 1970 (unit-local time).
int32_t Alarm_now();

// Whether field node `node` (1..120) is bound to the address parameter owner
// (rfzmx_addr, rfcp_bitz, ...): its boot record names it.
bool Node_owned_by(int node, int32_t owner);
