// The generic stores of an edited field's value and the services the other
// put functions share with them.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// Stores a float given in display units into the current field's parameter
// (converted to its stored unit); the database's result code.
int Put_display_float(float v);
void Put_mmi_fld(int);
// The listed board-point store (list_mmi_bp by the field's row).
void Put_bp_fld(int);
void Put_int_to_float(int);
void Save_and_force(int);

// Whether an address code may go into the address map pnum: a sensor input
// above point 20 or an on/off input above point 4 of a 4AIAO module is
// refused with a message (10 s). Other maps and undecodable codes pass.
bool Check_module_point_limit(int32_t pnum, int32_t code);
// Explains a refused address of point type 0..3 on the message line (10 s):
// the point already using it, or the legacy board's digit rule. True when a
// message was shown.
bool Explain_bp_in_use(point_type type, int32_t code);
// Whether pnum is the address parameter of a point type (4701..4717).
bool Is_address_param(int32_t pnum);
// Stores address code v for the board point that board-point map `map`
// names in the context (index code 0xFFF8, last index r): the address
// parameter pnum of the point's type through the map, with the checks of
// the listed points. A map that names no point gets one first, given back
// when the address is refused, so a refusal changes nothing.
void Put_map_bp_address(int32_t pnum, int32_t map, int32_t r, int32_t v);

// Asks the supervisor to rescan the network (no answer expected).
void Send_rescan_request();
