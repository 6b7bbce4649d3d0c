// The in-place editors under a cursor (time, bit-mask and text editors).
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_text_types.h"

// Starts a time or bit-mask edit on the current field.
void Clock_edit_start();
// One character per bit of the value: the template's character (when it
// has exactly width printable characters) or the bit's digit; '-' clear.
void Onoff_str_text(char* dst, int32_t value, int width, const char* templ);
