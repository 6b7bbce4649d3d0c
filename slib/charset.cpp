// The display character set (see charset.h).
#include "slib/charset.h"

namespace {

// Latin-1 letters the display cannot show.
constexpr uint8_t not_shown[] = {0xC5, 0xC6, 0xCC, 0xD0, 0xD2, 0xD7, 0xD8, 0xDD, 0xDE,
                                 0xE5, 0xE6, 0xEC, 0xF0, 0xF2, 0xF8, 0xFD, 0xFE};

// Which languages use a Latin-1 letter (bit l = language l); informative only,
// conversions of single bytes do not check it.
constexpr uint8_t latin_mask(uint8_t b) {
  switch (b) {
    case 0xE4:
    case 0xF6:
    case 0xFC:
    case 0xDF:
    case 0xC4:
    case 0xD6:
    case 0xDC: return 0x08 | 0x20;  // German, Dutch
    case 0xF1:
    case 0xD1: return 0x02;
    case 0xE3:
    case 0xF5:
    case 0xC3:
    case 0xD5: return 0x04;
    case 0xE7:
    case 0xC7: return 0x04 | 0x10;
    default: return 0x3E;
  }
}

// A row serves two purposes: mask and kind describe the byte value, the page lead describes the
// Unicode page of the same number. Lead bytes are entered last and overwrite what the loop set, so
// 0xF7 ends as the lead of page 0x4F.
struct table {
  uint8_t t[256][3] = {};
  constexpr table() {
    for (int b = 0; b < 256; ++b) {
      uint8_t kind = 0, mask = 0;
      if (b >= 0x20 && b <= 0x7E) kind = 2, mask = 0xFF;
      else if (b >= 127 && b <= 130) kind = 1, mask = 0xFF;
      else if (b == 0xB0) kind = 2, mask = 0xFF;
      else if (b >= 0xC0 && b <= 0xFC) {
        kind = 2;
        for (uint8_t n : not_shown)
          if (n == b) kind = 0;
        mask = kind ? latin_mask(static_cast<uint8_t>(b)) : 0;
      }
      // Has to follow the loop, where not_shown gave this byte kind 0.
      if (b == CS_PLUS_MINUS) kind = 1, mask = 0xFF;
      t[b][CS_MASK] = mask;
      t[b][CS_KIND] = kind;
    }
    auto map = [this](int page, int lead) {
      t[page][CS_LEAD] = static_cast<uint8_t>(lead);
      t[lead][CS_KIND] = static_cast<uint8_t>(page);
      t[lead][CS_MASK] = 0xC0;
    };
    // The lead ranges step around 9, 10 and 13 (tab, newline, carriage return), the arrows and the
    // degree sign 0xB0, which stay single bytes.
    for (int p = 0x30; p <= 0x33; ++p) map(p, p - 0x30 + 1);
    map(0x4E, 8);
    map(0x4F, 247);
    map(0x50, 11);
    map(0x51, 12);
    for (int p = 0x52; p <= 0x63; ++p) map(p, p - 0x52 + 14);
    for (int p = 0x64; p <= 0x90; ++p) map(p, p - 0x64 + 131);
    for (int p = 0x91; p <= 0x9F; ++p) map(p, p - 0x91 + 177);
    map(0xF9, 5);
    map(0xFA, 6);
    t[0xFF][CS_KIND] = 0xFF;
    t[0xFF][CS_MASK] = 0xC0;
  }
};

constexpr table built;

}  // namespace

const uint8_t (&charset_table)[256][3] = built.t;

int Display_code_of(uint32_t cp, int lang, uint8_t out[2]) {
  if (cp == 0xB1) {  // its Latin-1 byte leads double-byte codes
    out[0] = CS_PLUS_MINUS;
    return 1;
  }
  if (cp <= 0xFF) {
    // Lead bytes and special glyphs are refused, so U+007F does not turn into an arrow. Tab and
    // newline have kind 0 but pass.
    if (charset_table[cp][CS_KIND] != 2 && cp != '\t' && cp != '\n') return 0;
    out[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  if (cp > 0xFFFF) return 0;
  const uint8_t page = static_cast<uint8_t>(cp >> 8);
  const uint8_t lead = charset_table[page][CS_LEAD];
  // The range check on lang has to come before the shift.
  if (lead == 0 || lang < 0 || lang > 7 || !(charset_table[lead][CS_MASK] & (1u << lang))) return 0;
  // A zero trail byte would end a C string, so such a code is written as 0xFF and the page: U+4E00
  // gives FF 4E, while U+4E2D gives 08 2D.
  if ((cp & 0xFF) == 0) {
    out[0] = 0xFF;
    out[1] = page;
  } else {
    out[0] = lead;
    out[1] = static_cast<uint8_t>(cp & 0xFF);
  }
  return 2;
}

uint32_t Special_code_point(uint8_t b) {
  if (b >= 127 && b <= 130) return 0x2190u + (b - 127u);  // the arrows
  if (b == CS_PLUS_MINUS) return 0xB1;
  return b;
}

uint32_t Code_point_of(uint8_t lead, uint8_t trail) {
  // Must precede the kind lookup, where 0xFF would pass for a page number.
  if (lead == 0xFF) return static_cast<uint32_t>(trail) << 8;
  const uint8_t kind = charset_table[lead][CS_KIND];
  if (kind <= 2) return 0;
  return static_cast<uint32_t>(kind) << 8 | trail;
}

// cp must not exceed 0xFFFF, as three bytes are the longest form made: U+4E2D gives E4 B8 AD. When
// room is short nothing is written.
int Put_utf8(char* dst, size_t room, uint32_t cp) {
  uint8_t b[4];
  int n;
  if (cp < 0x80) b[0] = static_cast<uint8_t>(cp), n = 1;
  else if (cp < 0x800) b[0] = 0xC0 | cp >> 6, b[1] = 0x80 | (cp & 0x3F), n = 2;
  else b[0] = 0xE0 | cp >> 12, b[1] = 0x80 | ((cp >> 6) & 0x3F), b[2] = 0x80 | (cp & 0x3F), n = 3;
  if (static_cast<size_t>(n) > room) return 0;
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char>(b[i]);
  return n;
}
