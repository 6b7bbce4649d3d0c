// Reading bitmap files: every size and offset checked before it is used.
#include "service/bmp_reader.h"

#include <sys/stat.h>

#include <cstdio>

#include "slib/files.h"

namespace {

constexpr uint32_t FILE_HEAD = 14;
constexpr uint32_t INFO_HEAD_MIN = 40;

uint32_t Get16(const uint8_t* p) { return p[0] | p[1] << 8; }
// Built byte by byte, so p needs no alignment; the top byte is made unsigned first, since a value
// of 128 or more shifted by 24 would not fit an int.
uint32_t Get32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The constant false lets a check fail in one return; n is passed even to formats without %d,
// where snprintf ignores it.
bool Fail(std::string* msg, const char* fmt, const char* name, int n = 0) {
  char line[1400];
  snprintf(line, sizeof line, fmt, name, n);
  *msg = line;
  return false;
}

bool Invalid(std::string* msg, const char* name) {
  return Fail(msg, "ERROR: %s is NOT a valid Bitmap file\n", name);
}

}  // namespace

// img is cleared first and filled after the last check has passed, so a refused file leaves it at
// its defaults.
bool Bmp_parse(const uint8_t* data, size_t size, const char* name, bmp_image* img,
               std::string* msg) {
  *img = bmp_image{};
  if (size > static_cast<size_t>(BMP_FILE_MAX))
    return Fail(msg, "ERROR: %s exceeds %d bytes\n", name, BMP_FILE_MAX);
  if (size < static_cast<size_t>(BMP_FILE_MIN))
    return Fail(msg, "ERROR: %s is too small to contain BMP info\n", name);
  if (data[0] != 'B' || data[1] != 'M') return Invalid(msg, name);
  // Held in 64 bits, so the sums and products below cannot wrap, whatever the 32-bit fields hold.
  const uint64_t file_size = size;
  const uint64_t offset = Get32(data + 10);
  const uint64_t info = Get32(data + 14);
  const int32_t width = static_cast<int32_t>(Get32(data + 18));
  const int32_t height = static_cast<int32_t>(Get32(data + 22));
  const uint32_t planes = Get16(data + 26), bits = Get16(data + 28);
  const uint32_t compression = Get32(data + 30);
  const uint64_t image_size = Get32(data + 34);
  const uint64_t used = Get32(data + 46);
  // A stated image size must reach exactly to the end: 32 x 32 pixels at 1 bit are 128 bytes, so
  // with offset 62 the file has 190.
  if (image_size != 0 && image_size + offset != file_size) return Invalid(msg, name);
  if (info < INFO_HEAD_MIN || FILE_HEAD + info > offset || offset > file_size)
    return Invalid(msg, name);
  if (planes != 1 || compression != 0) return Invalid(msg, name);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Invalid(msg, name);
  if (width <= 0 || width > BMP_SIDE_MAX || height == 0 || height < -BMP_SIDE_MAX ||
      height > BMP_SIDE_MAX)
    return Invalid(msg, name);
  const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  const uint64_t row_bytes = static_cast<uint64_t>(Bmp_padded_row(width, static_cast<int>(bits)));
  if (row_bytes == 0 || offset + row_bytes * rows > file_size) return Invalid(msg, name);
  if (bits <= 8) {
    // No count given means the full palette: 4 bits give 16 colours, 64 bytes, so with a 40-byte
    // info header the pixels start at 118 or later.
    const uint64_t colours = used ? used : 1u << bits;
    if (colours > (1u << bits) || FILE_HEAD + info + 4 * colours > offset)
      return Invalid(msg, name);
    const uint8_t* p = data + FILE_HEAD + info;
    img->palette_count = static_cast<int>(colours);
    for (uint64_t i = 0; i < colours; ++i, p += 4) img->palette[i] = {p[2], p[1], p[0]};
  }
  img->width = width;
  img->height = static_cast<int32_t>(rows);
  img->bits = static_cast<int>(bits);
  img->top_down = height < 0;
  img->image_size = static_cast<uint32_t>(image_size);
  img->row_bytes = static_cast<int32_t>(row_bytes);
  img->rows = data + offset;
  return true;
}

bool Bmp_read_handle(int handle, const char* name, std::vector<uint8_t>* bytes, bmp_image* img,
                     std::string* msg) {
  // Until the end, or one byte over the bound (a file too long): room for
  // the size the file has now and one byte more, grown if it grows.
  const size_t limit = static_cast<size_t>(BMP_FILE_MAX) + 1;
  struct stat st;
  size_t room =
      File_fstat(handle, &st) == 0 && st.st_size >= 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
  bytes->clear();
  for (;;) {
    if (room > limit) room = limit;
    const size_t at = bytes->size();
    // Reached with the buffer at the limit, one byte past BMP_FILE_MAX, which Bmp_parse then
    // refuses.
    if (at >= room) break;
    bytes->resize(room);
    // A 190-byte file gets room 191: one read can bring 190 bytes, the next asks for 1 and gets 0,
    // the end.
    const int n = File_read(handle, bytes->data() + at, static_cast<int>(room - at));
    bytes->resize(at + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0) return Invalid(msg, name);
    if (n == 0) break;
    if (bytes->size() == room) room += 65536;
  }
  return Bmp_parse(bytes->data(), bytes->size(), name, img, msg);
}

const uint8_t* Bmp_row(const bmp_image& img, int32_t y) {
  if (y < 0 || y >= img.height) return nullptr;
  // Bottom-up files hold the lowest line first: of 32 rows, y 0 is stored row 31.
  const int32_t stored = img.top_down ? y : img.height - 1 - y;
  return img.rows + static_cast<size_t>(stored) * static_cast<size_t>(img.row_bytes);
}

int Bmp_pixel(const uint8_t* row, int32_t x, int bits) {
  if (bits == 8) return row[x];
  if (bits == 4) return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
  // The leftmost pixel is the highest bit: x 10 is byte 1 shifted right by 5. Depths other than 8
  // and 4 are read this way.
  return row[x / 8] >> (7 - x % 8) & 1;
}
