// Bitmap files made byte by byte for the converter tests: a palette picture
// of any size and depth, rows given top first and stored bottom-up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct test_bmp {
  int32_t width = 0, height = 0;
  int bits = 1;
  std::vector<uint32_t> palette;       // 0xRRGGBB
  std::vector<std::vector<int>> rows;  // pixel values, top row first
  int64_t image_size = -1;             // -1: the rows' size
};

inline void Put_le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

inline std::string Bmp_bytes(const test_bmp& b) {
  const int row_bytes = (b.width * b.bits + 31) / 32 * 4;
  std::string pixels;
  for (int y = b.height - 1; y >= 0; --y) {
    std::string row(row_bytes, '\0');
    for (int x = 0; x < b.width; ++x) {
      const int v = y < static_cast<int>(b.rows.size()) && x < static_cast<int>(b.rows[y].size())
                        ? b.rows[y][x]
                        : 0;
      const int bit = x * b.bits;
      row[bit / 8] = static_cast<char>(row[bit / 8] | v << (8 - b.bits - bit % 8));
    }
    pixels += row;
  }
  const uint32_t head = 14 + 40 + 4 * static_cast<uint32_t>(b.palette.size());
  const uint32_t image =
      b.image_size < 0 ? static_cast<uint32_t>(pixels.size()) : static_cast<uint32_t>(b.image_size);
  std::string s = "BM";
  Put_le(s, head + static_cast<uint32_t>(pixels.size()), 4);
  Put_le(s, 0, 4);
  Put_le(s, head, 4);
  Put_le(s, 40, 4);
  Put_le(s, static_cast<uint32_t>(b.width), 4);
  Put_le(s, static_cast<uint32_t>(b.height), 4);
  Put_le(s, 1, 2);
  Put_le(s, static_cast<uint32_t>(b.bits), 2);
  Put_le(s, 0, 4);
  Put_le(s, image, 4);
  Put_le(s, 0, 8);
  Put_le(s, static_cast<uint32_t>(b.palette.size()), 4);
  Put_le(s, 0, 4);
  for (uint32_t c : b.palette) {
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>(c >> 8 & 0xFF);
    s += static_cast<char>(c >> 16 & 0xFF);
    s += '\0';
  }
  return s + pixels;
}

// A one-bit picture whose row y has the pixels of the bits of pattern(y).
inline test_bmp Mono_bmp(int w, int h, uint32_t (*pattern)(int y)) {
  test_bmp b{w, h, 1, {0xFFFFFF, 0x000000}, {}};
  for (int y = 0; y < h; ++y) {
    std::vector<int> row(w);
    for (int x = 0; x < w; ++x) row[x] = pattern(y) >> (w - 1 - x) % 32 & 1;
    b.rows.push_back(row);
  }
  return b;
}
