// Air handlers that are generic field devices. Not built yet: the pass calls
// these at their places and they do nothing.
#include "control/hvac.h"

void Hvac_generic_device(int, int) {}
