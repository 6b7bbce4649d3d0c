// Names of refrigeration circuits and their controllers, and the texts of
// the suction float screens, shared by the refrigeration value functions.
// Suction group g, circuit c and case k are one-based; float list rows are
// 0-based (row n is element n + 1 of list_circ, list_case, list_time).
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/point_types.h"

// The board point of a controller map element when it is allocated (its
// node's records are indexed by it), else 0; the node address in *node. A
// map of one index takes g alone (c = 0).
int Node_bp_of(int32_t map, int g, int c, int k, int* node = nullptr);
// Whether the node of a node type (0..16) at that address is on line.
bool Node_online(point_type node_type, int node);

// The fixture name of a unit-controlled circuit: its edited name when its
// fixture entry is the user-defined one, else that entry's text.
void Fixture_name(char* out, size_t n, int g, int c);
// The name of circuit c, case k of group g on rack r by the circuit's
// controller; *value (when given) receives the group's id number for the
// unit's own circuits.
void Controller_name(char* out, size_t n, int r, int g, int c, int k, int32_t* value);

void Format_suction_float_status(char* out, size_t n, int r, int g, int32_t* value);
void Format_float_row_name(char* out, size_t n, int r, int g, int row, int32_t* value);
// A state text, or true when the row shows its bar instead.
bool Format_float_row_state(char* out, size_t n, int r, int g, int row);
void Format_float_share(char* out, size_t n, int g, int row);

// The display name of a circuit into out, and into the field text.
void Circuit_display_name(char* out, size_t n, int g, int c);
void Format_circuit_name(int g, int c);

// The override state of output 0..5 of a display case unit as its status
// record reports it.
bool Dcu_output_flag(int g, int c, int k, int output);

// Replaces the last character that is not a blank by a blank.
void Blank_last_char(char* s);
