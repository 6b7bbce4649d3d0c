// Formats and palettes of the icon bitmap files.
#include "service/bmp_format.h"

#include <cstring>

namespace {

// Holds the cell sizes and depths of the four icon types, and builds the palettes and file heads
// that go with them. Row sizes are worked out from a width in cells, first as bare pixel bytes and
// then padded as a bitmap file needs. Bmp_head writes everything that precedes the pixel rows, so
// the caller appends rows directly to its result.
const icon_format formats[4] = {
    {"s1", 's', 1, 8, 10},
    {"s4", 's', 4, 8, 10},
    {"l1", 'l', 1, 16, 20},
    {"l8", 'l', 8, 16, 20},
};

constexpr int FILE_HEAD = 14;
constexpr int INFO_HEAD = 40;

// Entries 232..255 of the 256 colours; the last is replaced by the mark.
const rgb palette_232[24] = {
    {0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0x7F, 0x7F, 0x7F},
    {0x3F, 0x3F, 0x3F}, {0xFF, 0x7F, 0x7F}, {0x7F, 0xFF, 0x7F}, {0xFF, 0xFF, 0x7F},
    {0x7F, 0x7F, 0xFF}, {0xFF, 0x7F, 0xFF}, {0x7F, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF},
};
constexpr rgb MARK_COLOUR = {0xFD, 0xD6, 0xCC};

// Builds the 256 colours in layers: the 16 base colours, a cube of 6 x 6 x 6 at 16 to 231, then
// the 24 fixed ones. In the cube blue runs fastest, then red, then green, so pure red is 16 + 6 *
// 5 = 46.
struct palette_256_table {
  rgb c[PALETTE_256];
  palette_256_table() {
    memcpy(c, palette_16, sizeof palette_16);
    static const uint8_t level[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
    for (int g = 0; g < 6; ++g)
      for (int r = 0; r < 6; ++r)
        for (int b = 0; b < 6; ++b) c[16 + b + 6 * r + 36 * g] = {level[r], level[g], level[b]};
    memcpy(c + 232, palette_232, sizeof palette_232);
    // Must follow the copy above, which also fills this entry.
    c[0xFF] = MARK_COLOUR;
  }
};

// Low byte first, as bitmap files need: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

}  // namespace

const rgb palette_16[PALETTE_16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

const rgb* Palette_256() {
  // Built once, on the first call; the returned pointer stays good until the program ends.
  static const palette_256_table table;
  return table.c;
}

const icon_format* Icon_format(int type) {
  // Types count from 1 and the table from 0; anything outside gives null.
  return type >= ICON_TYPE_S1 && type <= ICON_TYPE_L8 ? &formats[type - 1] : nullptr;
}

int Icon_type_of_prefix(const char* name) {
  for (int t = ICON_TYPE_S1; t <= ICON_TYPE_L8; ++t)
    if (strncmp(name, formats[t - 1].prefix, 2) == 0) return t;
  return 0;
}

int Icon_row_bytes(int type, int w_cells) {
  const icon_format* f = Icon_format(type);
  return f ? w_cells * f->cell_w * f->bits / 8 : 0;
}

int64_t Bmp_padded_row(int64_t width, int bits) {
  // 0 means a refused size. The limits also keep the result within an int.
  if (width <= 0 || width > 0xFFFFFF || bits <= 0 || bits > 32) return 0;
  // Rounds up to whole 32-bit units: 8 pixels of 1 bit give 39 / 32 * 4 = 4 bytes.
  return (width * bits + 31) / 32 * 4;
}

int Bmp_row_bytes(int type, int w_cells) {
  const icon_format* f = Icon_format(type);
  return f ? static_cast<int>(Bmp_padded_row(int64_t{w_cells} * f->cell_w, f->bits)) : 0;
}

int Nearest_palette_index(const rgb* palette, int count, rgb colour) {
  int best = 0;
  int best_d = -1;
  for (int i = 0; i < count; ++i) {
    const int dr = palette[i].r - colour.r, dg = palette[i].g - colour.g,
              db = palette[i].b - colour.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d == 0) return i;
    // Strictly less, so of equally near colours the lowest index wins; -1 means none seen yet.
    if (best_d < 0 || d < best_d) best = i, best_d = d;
  }
  return best;
}

std::vector<uint8_t> Bmp_head(int type, int32_t width, int32_t height, uint32_t image_size) {
  const icon_format* f = Icon_format(type);
  const int colours = f->bits == 1 ? 2 : 1 << f->bits;
  // The pixels start here: 62 bytes for 1 bit, 118 for 4 and 1078 for 8.
  const uint32_t head = FILE_HEAD + INFO_HEAD + 4 * colours;
  std::vector<uint8_t> v;
  v.reserve(head);
  v.push_back('B');
  v.push_back('M');
  Put32(v, head + image_size);
  Put32(v, 0);
  Put32(v, head);
  Put32(v, INFO_HEAD);
  Put32(v, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, the order the caller must append them in.
  Put32(v, static_cast<uint32_t>(height));
  Put16(v, 1);
  Put16(v, f->bits);
  Put32(v, 0);  // not compressed
  Put32(v, image_size);
  for (int k = 0; k < 4; ++k) Put32(v, 0);  // resolution, colours used, important
  // The mono palette: white, black.
  static const rgb mono[2] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  const rgb* pal = f->bits == 1 ? mono : f->bits == 4 ? palette_16 : Palette_256();
  for (int i = 0; i < colours; ++i) {
    // Palette entries are stored blue, green, red and a zero byte.
    v.push_back(pal[i].b);
    v.push_back(pal[i].g);
    v.push_back(pal[i].r);
    v.push_back(0);
  }
  return v;
}
