// Heat-reclaim and aux-heat stages of the air handlers. Not built yet: the pass
// calls these at their places and they do nothing.
#include "control/hvac.h"

void Hvac_heating() {}
void Hvac_heat_outputs() {}
void Hvac_aux_outputs() {}
