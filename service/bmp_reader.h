// The one reader of bitmap files: a file read whole up to a bound, its
// headers, palette and pixel rows checked against its size before anything
// is used, and rows and pixels reached only through checked accessors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/bmp_format.h"

constexpr int32_t BMP_FILE_MAX = 1048575;  // bytes; a longer file is refused
constexpr int32_t BMP_FILE_MIN = 58;       // headers and one palette entry
constexpr int32_t BMP_SIDE_MAX = 65535;    // pixels a side

struct bmp_image {
  int32_t width = 0, height = 0;  // pixels (height positive)
  int bits = 0;
  bool top_down = false;          // rows stored top first (a negative height in the file)
  uint32_t image_size = 0;        // the info header's (0: not given)
  int32_t row_bytes = 0;          // padded
  const uint8_t* rows = nullptr;  // the first stored row, inside the bytes parsed
  int palette_count = 0;
  rgb palette[256] = {};
};

// Checks the bytes of the file named name and describes them in img (which
// points into data). False with the failure's one line in msg: "ERROR: %s
// exceeds %d bytes", "... is too small to contain BMP info", "... is NOT a
// valid Bitmap file" (not "BM", an image size that with the pixel offset is
// not the file size, headers, palette or rows that do not fit, compression,
// depths other than 1, 4, 8, 16, 24, 32).
bool Bmp_parse(const uint8_t* data, size_t size, const char* name, bmp_image* img,
               std::string* msg);
// Reads the open file handle whole (at most one byte over the bound) and
// parses it; bytes keeps what img points into.
bool Bmp_read_handle(int handle, const char* name, std::vector<uint8_t>* bytes, bmp_image* img,
                     std::string* msg);
// Row y of the picture counted from the top (0 <= y < height).
const uint8_t* Bmp_row(const bmp_image& img, int32_t y);
// Pixel x (0 <= x < width) of a row of a palette picture (1, 4 or 8 bits).
int Bmp_pixel(const uint8_t* row, int32_t x, int bits);
