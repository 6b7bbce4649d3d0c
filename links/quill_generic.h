// Generic devices over the request server: the values of a device's items by
// the parameters its description designates, its defrost state and texts.
//
// Items (chosen here where the description's roles had to be named):
// controllers (category word 0 bit 1): 0 suction pressure, 1 suction target,
// 2 discharge pressure, 3 pack night setback, 4 optimisation, 5 suction
// status, 7 discharge target, 8 compressor set point, 9 condenser set point,
// 99 main switch; 10, 11 and 12, 13 the description's lower and upper limit
// of items 8 and 9. Others (case controllers): 19 main switch, 20 the number
// of cases, 21..24 case (regulator) states, 25..28 case temperatures, 40..43 the first
// set points (cut-out) of cases 1..4, 52..55 the second (cut-in); 44..47 and
// 48..51 the lower and upper limits of the first, 56..59 and 60..63 of the
// second.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/engine/bp_addr.h"

// The 4-byte value of item of generic device k: 0 for node 0, 1 without an
// installed description, 2 (controller) or 3 (other) for an item without a
// role, 4 for a role the description leaves empty.
uint32_t Quill_gn_value(int k, int item);
// The defrost bit (2) of item of a generic device point.
int Quill_gn_defrost_flag(const bp_addr& point, int item);
// The node-grid text of the parameter of column (items 21..24, or 5 for
// controllers) into out: "?" for node 0, "??" without a description.
char* Quill_gn_text(char* out, size_t size, int k, int column);
// The designated parameter (1..300) of item of node k, 0 none.
int Quill_gn_parm(int k, int item);
// The installed description slot (0..9) of node k, -1 none.
int Quill_gn_slot(int k);
// A temperature of generic device k: parameter p in tenths (whole degrees
// for type "W"), plus the set point of selector when the description's
// limits are offsets from it (scaled by offset_parm's type the same way);
// in Celsius when asked. 0 for p outside 1..300.
float Quill_gn_temperature(int slot, int k, int selector, int p, int offset_parm, bool celsius);
