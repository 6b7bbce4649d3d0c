// The global schedule groups' results handed to the field devices that follow
// them: case lights, night setback, shutdown and scheduled defrost of generic
// devices, each change repeated a few times, at most 40 devices per group and
// call. Runs in the boolean-logic task after the global schedules.
#pragma once

constexpr int GSP_WINDOW = 40;

void Generic_values_update();
// Tests: the phase counter back to its start.
void Generic_values_reset();
