// Whether the node records of the CT and DCU nodes have arrived at least
// once: until then their values are not worth serving to a PC front end.
#pragma once
#include <cstdint>

extern uint8_t have_ct_status, have_ct_temps, have_ct_channels;
extern uint8_t have_dcu_status, have_dcu_sys_temps, have_dcu_val1, have_dcu_val2;

// A node reply stored parameter pnum: sets the flag of its record.
void Note_node_record_stored(int32_t pnum);
void Reset_have_records();
