// The list choice editors' state: the constant lists of list fields and the
// dynamic lists a field's arrival function installs a callback for.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_list_types.h"

// The values a sublist field offers, in order (set by its arrival function).
void Sublist_callback(int key_or_phase);
// Whether a phrase is one of the quick clearing choices.
bool Is_clear_choice(int phrase);

// After-draw function of the analog sensor list: help texts of the lines.
void Analog_sensor_help();
// Cuts a text to at most n display cells, never inside a double-byte character.
void Cut_text_cells(char* dst, const char* src, int n);
