// Points of the request server shared by its families.
#pragma once
#include <cstdint>

#include "Database/engine/bp_addr.h"

// The point of a request's 4 bytes {type, node, board, point} into a; false
// when no such point is configured (a->bpidx 0).
bool Quill_point_from_request(const uint8_t* p, bp_addr* a);
// 2 when the point is in defrost, else 0.
int Quill_defrost_flag(const bp_addr& a);
// The configured points of type t (board-point indices in element order)
// into list (at most max); returns how many there are.
int Quill_configured_points(int t, uint8_t* list, int max);
