// How many evaporator rows a generic-device circuit gives: shared by the
// evaporator lists (actions), the grid conditions and the grid values.
#pragma once

// Rows a generic-device circuit contributes (group and circuit 0-based);
// *multi (when given) tells whether the device has sections.
int Num_evap_sections(int g, int c, int* multi);
