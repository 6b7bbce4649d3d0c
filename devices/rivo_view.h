// The device grids' request to read the shown devices' values again.
#pragma once
#include <cstdint>

// Set when the shown rows of a device grid change; the node poll reads the
// shown devices at once and clears it.
extern uint8_t update_rivo_now;
