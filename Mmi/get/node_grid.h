// The texts of the node grid of generic devices.
#pragma once
#include <cstddef>

// The text of device parameter position p (0-based) of node as a state into
// text (size bytes): "error" for node 0, a node without a description slot
// or a parameter outside the description; "Offline" while the node is off
// the network; "Online" for the fixed-type devices; else the value's text
// in the parameter's value list (" erx" when the value is not listed,
// " no list" for a blank text) or its low byte as a number. Returns text.
char* Format_node_grid_value(char* text, size_t size, int node, int p);
