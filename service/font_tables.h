// The character-set converters of the console: the display's characters
// drawn with the display window's font (or taken from the built-in glyphs)
// and written as glyph tables for the character-set header (S1_ASCII,
// L1_ASCII, L1_ASIAN), and the list of character codes in use (FONT_FILTER).
#pragma once
#include <cstdint>
#include <vector>

#include "slib/tok_reader.h"

// One character drawn white on black with the display window's font at the
// text offset within a cell of w x h pixels, as the scaled display draws
// it: rows top first, (w + 7) / 8 bytes a row, the leftmost pixel in the top
// bit of a byte, a pixel set where the drawn text is light.
std::vector<uint8_t> Draw_font_glyph(uint32_t code_point, int w, int h);

// The double-byte characters the Chinese and Japanese phrase texts use, as
// 16-bit codes (the high byte the lead byte's page), and code 0, in code
// order.
std::vector<uint16_t> Asian_codes_in_use();
// The two display-code bytes of a 16-bit code: the page's lead byte and the
// low byte, or 0xFF and the high byte for a code whose low byte is 0.
void Display_code_bytes(uint16_t code, uint8_t out[2]);

bool Cmd_S1_ASCII(tok_reader* tok);
bool Cmd_L1_ASCII(tok_reader* tok);
bool Cmd_L1_ASIAN(tok_reader* tok);
bool Cmd_FONT_FILTER(tok_reader* tok);
