// The display as files (see lcd_dump.h).
#include "Mmi/draw/lcd_dump.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "slib/charset.h"
#include "slib/crc32.h"
#include "slib/files.h"

namespace {

// PNG stores its integers most significant byte first; shifting gives that order on any host.
void Put_be32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// The length counts the data alone, while the CRC covers type and data. That is why start is taken
// after the length has been appended.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put_be32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put_be32(png, Crc32(0, png.data() + start, png.size() - start));
}

void Append_utf8(std::string& s, uint32_t cp) {
  char buf[8];
  s.append(buf, static_cast<size_t>(Put_utf8(buf, sizeof buf, cp)));
}

// A code with no Unicode equivalent (code point 0) becomes a question mark, so the column still
// shows something.
uint32_t Unicode_of_code(uint16_t code) {
  const uint32_t cp = Code_point_of(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code));
  return cp ? cp : '?';
}

// Writes through a replace_file; success is reported only once the commit has succeeded, and error
// is set just on failure.
bool Write_file(const std::string& path, const void* data, size_t n, std::string* error) {
  replace_file rf;
  if (Replace_open(&rf, path.c_str()) < 0) {
    *error = path + ": " + File_why(errno);
    return false;
  }
  Replace_write(&rf, data, static_cast<int>(n));
  if (!Replace_commit(&rf)) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

// Takes one palette index per byte, width bytes per line without padding. Returns an empty vector
// when compression fails, which callers have to test for.
std::vector<uint8_t> Png_encode_indexed(int width, int height, const uint8_t* pixels,
                                        const uint32_t* palette, int palette_size) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put_be32(ihdr, static_cast<uint32_t>(width));
  Put_be32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  Chunk(png, "IHDR", ihdr);
  std::vector<uint8_t> plte;
  for (int i = 0; i < palette_size; i++)
    plte.insert(plte.end(),
                {static_cast<uint8_t>(palette[i] >> 16), static_cast<uint8_t>(palette[i] >> 8),
                 static_cast<uint8_t>(palette[i])});
  Chunk(png, "PLTE", plte);
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(width + 1) * height);
  for (int y = 0; y < height; y++) {
    // Each PNG line starts with a filter type byte, 0 for unfiltered, hence width + 1 above: 320 x
    // 240 pixels make 77040 raw bytes.
    raw.push_back(0);
    raw.insert(raw.end(), pixels + static_cast<size_t>(y) * width,
               pixels + static_cast<size_t>(y + 1) * width);
  }
  // len goes in as the worst-case buffer size and comes back as the bytes really used, so idat is
  // cut to it afterwards.
  uLongf len = compressBound(raw.size());
  std::vector<uint8_t> idat(len);
  if (compress2(idat.data(), &len, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
  idat.resize(len);
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", {});
  return png;
}

// Unpacks the frame buffer to one byte per pixel, whatever its depth; empty when the profile is
// off.
std::vector<uint8_t> Lcd_png() {
  const lcd_profile& p = lcd_state.profile;
  if (!p.frame) return {};
  std::vector<uint8_t> px(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; y++) {
    const uint8_t* line = p.frame + static_cast<size_t>(y) * p.line_bytes;
    uint8_t* out = px.data() + static_cast<size_t>(y) * p.width;
    for (int x = 0; x < p.width; x++) {
      // The leftmost pixel is in the highest bits: at 1 bit, x = 10 is bit 5 of byte 1; at 4 bits,
      // an even x is the high nibble.
      if (p.bits == 1) out[x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
      else if (p.bits == 4) out[x] = (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
      else out[x] = line[x];
    }
  }
  return Png_encode_indexed(p.width, p.height, px.data(), p.palette, p.palette_size);
}

// Reads the cell model, not the frame buffer. The row is not checked and must be 0..LCD_ROWS - 1.
std::string Lcd_text_row(int row) {
  char head[8];
  snprintf(head, sizeof head, "%02d|", row);
  std::string s = head;
  for (int col = 0; col < LCD_COLS; col++) {
    const lcd_cell& c = lcd_state.lcd_cur_page->cells[row][col];
    if (Is_icon_code(c.code)) {
      s += '#';
    } else if (Is_dbl_code(c.code)) {
      // Both cells of a double-byte character hold its code, so it is written for the left one and
      // skipped for the right.
      if (!c.half) Append_utf8(s, Unicode_of_code(c.code));
    } else if (c.code == 0) {
      s += ' ';
    } else if (charset_table[c.code & 0xFF][CS_KIND] == 1) {
      Append_utf8(s, Special_code_point(static_cast<uint8_t>(c.code)));  // arrows, plus-minus
    } else if (c.code < 0x20 || (c.code > 130 && c.code < 0xA0)) {
      s += '?';  // not a displayable single byte
    } else {
      // The byte value itself serves as the code point, as in Latin-1.
      Append_utf8(s, c.code);
    }
  }
  return s + "|";
}

std::string Lcd_attr_row(int row) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
  char head[8];
  snprintf(head, sizeof head, "%02d|", row);
  std::string s = head;
  for (int col = 0; col < LCD_COLS; col++)
    s += digits[lcd_state.lcd_cur_page->cells[row][col].attr & 31];
  return s + "|";
}

bool Lcd_dump(const char* name, std::string* error) {
  // Brings pending model changes into the frame buffer first, so the picture matches the text
  // taken from the cells.
  Refresh_frame_buffer();
  const std::vector<uint8_t> png = Lcd_png();
  if (png.empty()) {
    *error = std::string(name) + ".png: the display has no frame buffer";
    return false;
  }
  return Lcd_dump_with(name, png, error);
}

bool Lcd_dump_with(const char* name, const std::vector<uint8_t>& png, std::string* error) {
  std::string text;
  for (int r = 0; r < LCD_ROWS; r++) text += Lcd_text_row(r) + "\n";
  text += "\n";
  for (int r = 0; r < LCD_ROWS; r++) text += Lcd_attr_row(r) + "\n";
  const std::string png_name = std::string(name) + ".png";
  const std::string txt_name = std::string(name) + ".txt";
  if (!Write_file(png_name, png.data(), png.size(), error)) return false;
  if (!Write_file(txt_name, text.data(), text.size(), error)) {
    // The two files are meant as a pair, so a picture without its text is removed again.
    File_delete(png_name.c_str());
    return false;
  }
  return true;
}
