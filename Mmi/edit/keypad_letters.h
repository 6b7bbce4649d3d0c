// The multi-tap letters of text entry, one row of letters per digit key.
#pragma once

// Multi-tap letters of a language (0..7), set (0 upper, 1 lower) and key.
const char* Keypad_letters(int lang, int set, int key);
