// The sensor inputs 1..8 of a rooftop controller: which setting holds an
// input's type and the controller's mode bit of that type.
#pragma once
#include <cstdint>

// The pnum of the type setting of sensor input i (1..8), 0 for others.
int32_t Rtc_si_type_cfg_pnum(int i);
// The mode-word bit number of an input type (0 for types without one).
int Rtc_si_type_bit_num(int32_t type);
// The mode-word mask of sensor input i of air handler a; 0 outside 1..8. The
// mask 0x400 belongs to the second mode word, every other to the first.
uint16_t Rtc_si_type_bit(int32_t a, int i);
