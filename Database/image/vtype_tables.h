// Translation of the analog value types of older databases (compiled from
// Database/vtype_tables.tbl): entry i is the value type in this program of a
// point that an older program stored with value type i.
#pragma once
#include <cstdint>

constexpr int VTYPE_ENTRIES = 64;

struct vtype_table {
  int32_t lo, hi;  // the database versions the table serves
  uint8_t to[VTYPE_ENTRIES];
};
extern const vtype_table vtype_tables[];
extern const int vtype_table_count;
