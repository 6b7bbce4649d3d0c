// The icon bitmap files of the display types: each type's file letter, bits
// per pixel and cell, the row sizes of an icon w cells wide, the display
// palettes, the nearest palette colour, and the head (file header, info
// header, palette) of a bitmap file written in a type's format.
#pragma once
#include <cstdint>
#include <vector>

// Display types of the icon bitmaps (the icon record's bitmap[type - 1]).
enum : int { ICON_TYPE_S1 = 1, ICON_TYPE_S4 = 2, ICON_TYPE_L1 = 3, ICON_TYPE_L8 = 4 };

struct icon_format {
  const char* prefix;  // "s1", "s4", "l1", "l8"
  char letter;         // of the file names: 's' or 'l'
  int bits;            // per pixel
  int cell_w, cell_h;  // pixels
};
// The format of type 1..4; null for another.
const icon_format* Icon_format(int type);
// The type whose prefix the first two characters of a lower-case name are; 0 when none.
int Icon_type_of_prefix(const char* name);
// Bytes of a pixel row of an icon w cells wide: in the display's tables, and
// in a bitmap file (padded to 4 bytes).
int Icon_row_bytes(int type, int w_cells);
int Bmp_row_bytes(int type, int w_cells);
// Padded bytes of a row of width pixels at bits per pixel (0 when too wide).
int64_t Bmp_padded_row(int64_t width, int bits);

struct rgb {
  uint8_t r, g, b;
};
constexpr int PALETTE_16 = 16;
constexpr int PALETTE_256 = 256;
// Colours the 8-bit converters map to (the last ones are kept for the mark).
constexpr int PALETTE_256_MAPPED = 248;
// The 16 display colours (also entries 0..15 of the 256).
extern const rgb palette_16[PALETTE_16];
// The 256 colours of the large colour display, entry 0xFF the icons' mark.
const rgb* Palette_256();

// The entry among the first count palette entries nearest the colour (the
// smallest sum of squared differences of red, green and blue); the first
// exact match ends the search; on equal distances the lower index wins.
int Nearest_palette_index(const rgb* palette, int count, rgb colour);

// File header, info header and palette of a bitmap of the type's format,
// width x height pixels (rows stored bottom-up) and image_size pixel bytes.
std::vector<uint8_t> Bmp_head(int type, int32_t width, int32_t height, uint32_t image_size);
