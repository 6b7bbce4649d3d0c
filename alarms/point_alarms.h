// Alarms of generic values: board points, case-controller node temperatures,
// leak detectors, energy meters, and the supervision of the store's other
// units by the unit with address 0.
#pragma once

// One pass, from the boolean-logic task. Does nothing in the remote-window
// role.
void Check_point_alarms();

// Tests: back to the state after a restart.
void Point_alarms_reset();
