// S1_ASCII and L1_ASCII: the single-byte characters of the display as glyph
// tables of the small (8 x 10) and large (16 x 20) displays, the special
// characters from the built-in glyphs and the others drawn with the display
// window's font.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/draw/lcd_font.h"
#include "platform/log.h"
#include "service/font_file.h"
#include "service/font_tables.h"
#include "slib/charset.h"

namespace {

constexpr int KIND_SPECIAL = 1, KIND_FONT = 2;
constexpr uint8_t ARROW_FIRST = 127;  // left, up, right, down

// What a special character's comment ends with.
const char* Direction(int code) {
  static const char* const names[4] = {" LEFT\n", " UP\n", " RIGHT\n", " DOWN\n"};
  return code >= ARROW_FIRST && code < ARROW_FIRST + 4 ? names[code - ARROW_FIRST] : "\n";
}

// A drawn character's comment: the character itself (as UTF-8) and its code.
std::string Font_comment(int code) {
  char buf[40];
  if (code == '"') {
    snprintf(buf, sizeof buf, "//   %3d DQUOTE\n", code);
    return buf;
  }
  char ch[8] = {};
  Put_utf8(ch, sizeof ch - 1, Special_code_point(static_cast<uint8_t>(code)));
  snprintf(buf, sizeof buf, "// %s %3d\n", ch, code);
  return buf;
}

// The glyph of a code: the built-in one of a special character (rows of
// row_bytes from built, none: zeros), else drawn with the font.
std::vector<uint8_t> Glyph(int kind, int code, const uint8_t* built, int w, int h) {
  if (kind == KIND_FONT)
    return Draw_font_glyph(Special_code_point(static_cast<uint8_t>(code)), w, h);
  std::vector<uint8_t> rows(static_cast<size_t>((w + 7) / 8) * h, 0);
  if (built) memcpy(rows.data(), built, rows.size());
  return rows;
}

typedef void (*entry_writer)(std::string& out, int kind, int code);

void S1_entry(std::string& out, int kind, int code) {
  const std::vector<uint8_t> g = Glyph(kind, code, Small_glyph(static_cast<uint16_t>(code)), 8, 10);
  char buf[64];
  snprintf(buf, sizeof buf, " {0x00,0x%02x, 0x%02x", code, g[0]);
  out += buf;
  for (int r = 1; r < 10; ++r) {
    snprintf(buf, sizeof buf, ",0x%02x", g[r]);
    out += buf;
  }
  if (kind == KIND_SPECIAL) {
    snprintf(buf, sizeof buf, "}, //   %3d%s", code, Direction(code));
    out += buf;
  } else {
    out += "}, ";
    out += Font_comment(code);
  }
}

void L1_entry(std::string& out, int kind, int code) {
  const std::vector<uint8_t> g =
      Glyph(kind, code, Large_glyph(static_cast<uint16_t>(code)), 16, 20);
  char buf[120];
  snprintf(buf, sizeof buf, " {0x00,0x%02x,                                             ", code);
  out += buf;
  if (kind == KIND_SPECIAL) {
    snprintf(buf, sizeof buf, "//   %3d%s", code, Direction(code));
    out += buf;
  } else {
    out += Font_comment(code);
  }
  for (int line = 0; line < 4; ++line) {
    out += ' ';
    for (int k = 0; k < 5; ++k) {
      const int r = line * 5 + k;
      snprintf(buf, sizeof buf, " 0x%02x,0x%02x%s,", g[2 * r], g[2 * r + 1], r == 19 ? "}" : "");
      out += buf;
    }
    out += '\n';
  }
}

bool Write_ascii(const char* word, const char* path, const char* title, entry_writer entry) {
  if (!Font_host_drawn(word)) return false;
  font_file f;
  if (!Font_file_open(&f, path)) return false;
  Font_file_head(&f, title);
  for (int code = 0; code <= 0xFF; ++code) {
    const int kind = charset_table[code][CS_KIND];
    if (kind == KIND_SPECIAL || kind == KIND_FONT) entry(f.text, kind, code);
  }
  if (!Font_file_commit(&f)) return false;
  Pc_printf("%s created.\n", path);
  return true;
}

}  // namespace

bool Cmd_S1_ASCII(tok_reader*) {
  return Write_ascii("S1_ASCII", "../win/s1_ascii.tmp",
                     "s1_ascii.tmp - s1_ascii[][2+10] (ASCII 320x240)", S1_entry);
}

bool Cmd_L1_ASCII(tok_reader*) {
  return Write_ascii("L1_ASCII", "../win/l1_ascii.tmp",
                     "l1_ascii.tmp - l1_ascii[][2+40] (ASCII 640x480)", L1_entry);
}
