// The in-place editors' cursor state (time, bit-mask and text editors) and
// the keypad of text entry.
#pragma once
#include <cstdint>

struct text_edit_rec {
  char* text;  // the edit copy's text
  int cursor, last_pos, last_nonblank;
  uint8_t cell_width[44];  // 1 single byte, 2 lead byte, 0 its trail byte
};

// Starts a time or bit-mask edit on the current field.
void Clock_edit_start();
// One character per bit of the value: the template's character (when it
// has exactly width printable characters) or the bit's digit; '-' clear.
void Onoff_str_text(char* dst, int32_t value, int width, const char* templ);

// Multi-tap letters of a language (0..7), set (0 upper, 1 lower) and key.
const char* Keypad_letters(int lang, int set, int key);
