// Conversion of display-set text to UTF-8 (device description texts, phrases).
#pragma once
#include <cstddef>

// Converts the display-set text in buf (length len, capacity cap) to UTF-8 in
// place and returns the new length; a text that would not fit stops at the last
// whole character that fits. The result is NUL-terminated when cap > 0.
int Convert_text_to_utf8(char* buf, int len, int cap);
