// Condenser fans of single-coil units. Not built yet: the pass calls these at
// their places and they do nothing.
#include "control/hvac.h"

void Hvac_condenser_fans() {}
void Hvac_cond_fan_outputs() {}
