// Whether the node records of the CT and DCU nodes have arrived at least
// once: until then their values are not worth serving to a PC front end.
#pragma once
#include <cstdint>

struct have_records_rec {
  uint8_t have_ct_status = 0, have_ct_temps = 0, have_ct_channels = 0;
  uint8_t have_dcu_status = 0, have_dcu_sys_temps = 0, have_dcu_val1 = 0, have_dcu_val2 = 0;
};
extern have_records_rec have_records_state;

// A node reply stored parameter pnum: sets the flag of its record.
void Note_node_record_stored(int32_t pnum);
// Back as at start: no record arrived yet.
void Reset_have_records();
