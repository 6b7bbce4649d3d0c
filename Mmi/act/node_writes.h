// Writes of an edited work parameter to its field node.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// Packs the current field's edited value as a point of node type t, stores it
// locally and sends it to the node of the type's map parameter at the
// indices. A parameter with dimensions or outside the type's work parameters
// is neither sent nor stored; without a node it is stored only and the line
// shows "Operation Failed".
void Write_node_fld(point_type t, int i1, int i2, int i3);
// The same for the case controller of the chosen evaporator row.
void Put_MXA_fld(int);
// The record code of a service state: 1 on (0xE4), 2 off (0x80), else 0.
uint8_t Dcu_service_code(int32_t v);
