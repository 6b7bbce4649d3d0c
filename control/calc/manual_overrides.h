// Manual overrides (push buttons or key switches that put lighting zones and
// air handlers into manager override, optionally for some hours, with an LED
// on the input) and the copy of generic node values into mapped points.
#pragma once

constexpr int MOVR_OVERRIDES = 16;

// Every 5 seconds from the boolean-logic task; idle the first 60 seconds.
void Manual_overrides();
void Manual_override_zones(bool on, int k);
void Manual_override_ahus(bool on, int k);
// Generic node values into the analog and digital input points mapped onto them.
void Generic_node_points_update();
