// L1_ASIAN and FONT_FILTER: the double-byte characters the Chinese and
// Japanese texts use, drawn as the large display's glyph table, or listed
// for the font capture. Esc ends the scan; the file then holds the
// characters done so far.
#include <cstdio>
#include <string>
#include <vector>

#include "Mmi/draw/lcd_font.h"
#include "Mmi/text/phrases.h"
#include "platform/log.h"
#include "service/console.h"
#include "service/font_file.h"
#include "service/font_tables.h"
#include "slib/charset.h"
#include "win/host.h"

namespace {

constexpr int LANG_CHI = 6, LANG_JAP = 7;
constexpr int PROGRESS_EVERY = 1000;
// A row of 32 pixels takes 4 bytes, so a glyph is 20 x 4 = 80 bytes, the 80 in the [2+80] of the
// table's title.
constexpr int CELL_W = 32, CELL_H = 20, ROW_BYTES = 4;
constexpr uint16_t FILTER_FIRST = 0x0020, FILTER_LAST = 0x00FC;

// Meaningful only after Scan, which clears the flag when it starts.
const char* Incomplete() {
  return console_state.esc_abort ? " (incomplete because ESC was hit)" : "";
}

// Code 0 stands for a character without a glyph: the large '?' twice.
std::vector<uint8_t> Asian_glyph(uint16_t code) {
  if (code != 0) return Draw_font_glyph(code, CELL_W, CELL_H);
  std::vector<uint8_t> g(static_cast<size_t>(ROW_BYTES) * CELL_H, 0);
  const uint8_t* q = Large_glyph('?');
  // The large glyph has 2 bytes a row, and k % 2 repeats them: row 3 becomes bytes 6, 7, 6, 7.
  // Without a built-in '?' the cell stays blank.
  for (int r = 0; q && r < CELL_H; ++r)
    for (int k = 0; k < ROW_BYTES; ++k) g[r * ROW_BYTES + k] = q[2 * r + k % 2];
  return g;
}

void Asian_entry(std::string& out, uint16_t code) {
  const std::vector<uint8_t> g = Asian_glyph(code);
  uint8_t dc[2] = {0, 0};
  if (code != 0) Display_code_bytes(code, dc);
  char label[8];
  // The backslash keeps the two question marks and the quote from being read as a trigraph.
  snprintf(label, sizeof label, code ? "%04x" : "'?\?'", code);
  char buf[160];
  // The first line carries the two code bytes and glyph rows 0 and 1.
  snprintf(buf, sizeof buf,
           " {0x%02x,0x%02x,           0x%02x,0x%02x,0x%02x,0x%02x, 0x%02x,0x%02x,0x%02x,0x%02x, "
           "// %s %5d\n",
           dc[0], dc[1], g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], label, code);
  out += buf;
  // Six lines of three rows cover rows 2..19, and the brace closes after row 19.
  for (int line = 0; line < 6; ++line) {
    out += ' ';
    for (int k = 0; k < 3; ++k) {
      const int r = 2 + line * 3 + k;
      const uint8_t* p = &g[r * ROW_BYTES];
      snprintf(buf, sizeof buf, " 0x%02x,0x%02x,0x%02x,0x%02x%s,", p[0], p[1], p[2], p[3],
               r == CELL_H - 1 ? "}" : "");
      out += buf;
    }
    out += '\n';
  }
}

// Runs each over the codes in order with the progress line and the Esc
// poll; the number of codes done.
template <typename F>
int Scan(const std::vector<uint16_t>& codes, const char* word, F each) {
  console_state.esc_abort = false;
  int done = 0;
  for (uint16_t code : codes) {
    // Polled before a code is started, so each code is either written whole or left out, and the
    // count matches.
    if (Esc_pressed()) break;
    if (done % PROGRESS_EVERY == 0) Set_command_line_text("%s: char %04x %5d", word, code, done);
    each(code);
    ++done;
  }
  return done;
}

}  // namespace

// Normally the lead byte the charset table gives for the high byte, then the low byte. A low byte
// of zero would end a text, so such a code is written as 0xFF and its high byte: 0x4E00 becomes FF
// 4E.
void Display_code_bytes(uint16_t code, uint8_t out[2]) {
  const uint8_t hi = static_cast<uint8_t>(code >> 8), lo = static_cast<uint8_t>(code);
  if (lo == 0) out[0] = 0xFF, out[1] = hi;
  else out[0] = charset_table[hi][CS_LEAD], out[1] = lo;
}

std::vector<uint16_t> Asian_codes_in_use() {
  std::vector<bool> used(0x10000, false);
  // Code 0 is always included, and being the lowest it comes first: the entry for characters
  // without a glyph.
  used[0] = true;
  for (int lang : {LANG_CHI, LANG_JAP})
    for (int id = 0; id < NUM_PHRASES; ++id) {
      const uint8_t* t = reinterpret_cast<const uint8_t*>(Get_phrase_in_lang(id, lang));
      for (; t && *t; ++t) {
        // A single-byte character, or a lead byte at the end of the text, is passed over by one
        // byte. A full pair takes two steps, one below and one in the loop head.
        if (!Is_lead_byte(t[0]) || t[1] == 0) continue;
        used[Code_point_of(t[0], t[1])] = true;
        ++t;
      }
    }
  std::vector<uint16_t> codes;
  // Walking the flags gives each code once, in ascending order. The counter is wider than a code
  // because 16 bits could not reach the end value 65536.
  for (uint32_t c = 0; c < used.size(); ++c)
    if (used[c]) codes.push_back(static_cast<uint16_t>(c));
  return codes;
}

bool Cmd_L1_ASIAN(tok_reader*) {
  if (!Font_host_drawn("L1_ASIAN")) return false;
  font_file f;
  if (!Font_file_open(&f, "../win/l1_asian.tmp")) return false;
  Font_file_head(&f, "l1_asian.tmp - l1_asian[][2+80] (ASIAN 640x480)");
  const int count =
      Scan(Asian_codes_in_use(), "L1_ASIAN", [&](uint16_t code) { Asian_entry(f.text, code); });
  char tail[100];
  // The count comes from Scan, so after Esc it still equals the number of entries written.
  snprintf(tail, sizeof tail,
           "\n#define ASIAN_COUNT   %d // number of Asian char defs in l1_asian\n", count);
  f.text += tail;
  if (!Font_file_commit(&f)) return false;
  Pc_printf("%s created with ASIAN_COUNT=%d%s.\n", f.path, count, Incomplete());
  return true;
}

bool Cmd_FONT_FILTER(tok_reader*) {
  font_file f;
  if (!Font_file_open(&f, "../makevelkor/fontfilt.txt")) return false;
  char line[16];
  for (uint16_t c = FILTER_FIRST; c <= FILTER_LAST; ++c) {
    snprintf(line, sizeof line, "0x%04x\n", c);
    f.text += line;
  }
  const int count = Scan(Asian_codes_in_use(), "FILTER", [&](uint16_t code) {
    // Code 0 is no character to capture. Scan still counts it, so a complete run reports the same
    // ASIAN_COUNT as L1_ASIAN.
    if (code == 0) return;
    snprintf(line, sizeof line, "0x%04x\n", code);
    f.text += line;
  });
  if (!Font_file_commit(&f)) return false;
  Pc_printf("%s created with ASIAN_COUNT=%d%s.\n", f.path, count, Incomplete());
  return true;
}
