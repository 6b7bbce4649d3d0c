// The rows of the interface-module list of 08-0513, as its entry function
// builds them and its value, put and exit functions read them: row r
// (1..list_count) lies in database row r of list_arg1 (the module's entry of
// the gateway list, counted from 0) and list_arg2 (1 when the row is chosen).
#pragma once
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/pnums.h"

// The gateway list's index (1-based, as rscn_ip_gw_* are read) of row r; 0
// for a row beyond the list.
inline int32_t Gw_row_module(int32_t r) {
  if (r < 1 || r > Db_getval(list_count)) return 0;
  return Db_getval(list_arg1, r) + 1;
}
inline bool Gw_row_chosen(int32_t r) {
  return r >= 1 && r <= Db_getval(list_count) && Db_getval(list_arg2, r) != 0;
}
