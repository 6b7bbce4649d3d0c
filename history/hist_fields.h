// Where the logged value of a node point lies in the node's value records
// (node types RT 5, DM 11, CT 12, DC 13): a field of a record parameter,
// numbered from 1 as in the record's field table, or one bit of it.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

enum : uint8_t { HSRC_FIELD = 0, HSRC_ZERO = 1, HSRC_FAULT = 2 };

struct hist_field_src {
  uint8_t kind;  // HSRC_*
  int32_t pnum;  // record parameter
  uint8_t field;
  int8_t bit;  // -1: the whole field
};

// The plain source of point id of node type nt (the served air handler's
// alternatives of RT 10 and CT 33, 34 are the caller's).
hist_field_src Hist_field_src(point_type nt, int id);
// Reads the source from the node's record at board-point index bpidx.
int32_t Hist_field_value(const hist_field_src& s, int bpidx);
// Value kind and data type of the source's field; false when there is none.
bool Hist_field_kind(const hist_field_src& s, uint8_t* kind, uint8_t* dtype);
