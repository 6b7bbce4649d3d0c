// Air handlers run by a CT controller. Not built yet: the pass calls these at
// their places and they do nothing.
#include "control/hvac.h"

void Ct_send_group_temps(int) {}
void Ct_send_schedules(int, int) {}
