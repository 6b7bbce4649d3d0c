// Cooling and dehumidification stages of the air handlers. Not built yet: the
// pass calls these at their places and they do nothing.
#include "control/hvac.h"

void Hvac_cooling() {}
void Hvac_cool_outputs() {}
