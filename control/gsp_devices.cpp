#include "control/gsp_devices.h"

// Least form: the field devices' part of the global schedules is not built yet.
void Generic_values_update() {}
