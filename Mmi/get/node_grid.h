// The texts of the node grid of generic devices.
#pragma once
#include <cstddef>

// The text of device parameter position p (0-based) of node as a state into
// text (size bytes): "error" for node 0 or a node without a description
// slot, else its value's low byte as a number. Returns text.
char* Format_node_grid_value(char* text, size_t size, int node, int p);
