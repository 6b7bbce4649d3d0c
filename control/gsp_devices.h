// Global schedules to field devices: the groups' results sent to the generic
// devices that follow them.
#pragma once

// From the boolean-logic task's main group, after the global schedules.
void Generic_values_update();
