// The trace of node message bodies in the session log, one line per entry.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// Writes one line for the entry whose value bytes (host order, size bytes)
// belong to point id of the node type: "RD-ZM(# 05)" for a read (direction
// 'R', node = the sender), "WR-ZM(# 05)", "WR-ZM(glob)" or "WR-ZM(g,cc)" for a
// write by its sub-address, then "[009] " and the parameter's name in 32
// columns, "=" and the value. Names and texts are printed as data.
void Trace_octl_body(const uint8_t* value, point_type node_type, int id, int subaddr, int node,
                     int size, char direction);
