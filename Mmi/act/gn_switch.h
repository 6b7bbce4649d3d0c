// The main switch of a generic device, as the screens and the request server
// set it.
#pragma once
#include <cstdint>

// Sets the main switch of the device that the address parameter pnum names
// at (i1, i2, i3), described in slot 0..9, to state (0 off, else on): when
// the device's stored switch already holds it nothing is sent; otherwise the
// switch is written to the device and, with audit, an entry is written.
// Returns 1 when the device was handled, 0 for a bad slot, a main-switch
// parameter outside 1..300 or an address without a node; *changed (when not
// null) tells whether the switch was sent.
int Set_gn_main_switch(int slot, int32_t pnum, int i1, int i2, int i3, int state, int audit,
                       bool* changed = nullptr);
