// The short way to a board point through a map element, shared by the get
// and put engines.
#pragma once
#include <cstdint>

#include "Database/engine/db.h"

// The one board point that a map address reaches for board-point parameter
// pidx: (map pnum, IDX_CTX, context), or (map pnum, i1 ..) with exactly the
// map's plain indices. With the checks Db_resolve and Db_check_bp make of it:
// the board point, the map element's zero-based indices in idx0 and the point
// type in *ptype; 0 when the address has another form or a check fails (the
// engines then take the call the whole way, which reports it). Most point
// reads and writes of the control code are of this form. When only the map's
// element fails (it names no board point of the parameter) *ptype is set all
// the same: the address is of this form and reaches one element that holds no
// point.
int32_t Db_map_bp(int32_t pidx, const db_arg* a, int n, int32_t idx0[3], point_type* ptype);
