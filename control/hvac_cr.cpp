// Rooftop units on a vendor network. Not built yet: the pass calls these at
// their places and they do nothing.
#include "control/hvac.h"

void Cr_send_inputs(int, int, uint32_t) {}
