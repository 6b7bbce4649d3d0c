// The generic stores of an edited field's value.
#pragma once

// Stores a float given in display units into the current field's parameter
// (converted to its stored unit); the database's result code.
int Put_display_float(float v);
void Put_mmi_fld(int);
void Put_int_to_float(int);
