// The display fonts: 8 x 10 glyphs for the small displays, 16 x 20 for the
// large one, and 32 x 20 double-byte glyphs, generated at build time.
#pragma once
#include <cstdint>

// Small record: the character, 10 lines of 8 pixels (leftmost pixel in the top
// bit), a spare byte. Large record: the character code (big-endian), 20 lines
// of 16 pixels (two bytes each, big-endian). Double-byte record: the code
// (lead, trail), 20 lines of 32 pixels (four bytes each, big-endian).
constexpr int FONT_SMALL_REC = 12;
constexpr int FONT_LARGE_REC = 42;
constexpr int FONT_DBL_REC = 82;

extern const int font_single_count;
extern const uint8_t font_small[][FONT_SMALL_REC];
extern const uint8_t font_large[][FONT_LARGE_REC];
extern const int font_dbl_count;
extern const uint8_t font_dbl[][FONT_DBL_REC];

// Glyph lookups by display code; null when the code has no glyph.
const uint8_t* Small_glyph(uint16_t code);  // 10 lines
const uint8_t* Large_glyph(uint16_t code);  // 20 lines of 2 bytes
const uint8_t* Dbl_glyph(uint16_t code);    // 20 lines of 4 bytes
// The 16 x 10 pattern of two question marks the small displays show for every
// double-byte character: 10 lines of 2 bytes.
extern const uint8_t dbl_placeholder[20];
