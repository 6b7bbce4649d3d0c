// Display text to and from UTF-16 (see wide_text.h).
#include "win/wide_text.h"

#include <cstring>

#include "slib/charset.h"

int To_wide_text(uint16_t* wide, const char* text, int n) {
  int out = 0;
  for (int i = 0; i < n && text[i]; i++) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\r' && i + 1 < n && text[i + 1] == '\n') continue;
    const uint8_t kind = charset_table[b][CS_KIND];
    if (kind <= 2) {
      wide[out++] = b;
    } else if (i + 1 >= n || text[i + 1] == '\0') {
      wide[out++] = '\r';
    } else {
      const uint8_t s = static_cast<uint8_t>(text[++i]);
      wide[out++] =
          b == 0xFF ? static_cast<uint16_t>(s << 8) : static_cast<uint16_t>(kind << 8 | s);
    }
  }
  wide[out] = 0;
  return out;
}

int From_wide_text(char* buf, const uint16_t* wide, int capacity) {
  if (capacity <= 0) return 0;
  int out = 0;
  for (int i = 0; wide[i] && out < capacity - 1; i++) {
    const uint16_t c = wide[i];
    if (c == '\r' && wide[i + 1] == '\n') continue;
    if (c < 256) {
      buf[out++] = charset_table[c][CS_KIND] > 2 ? '\r' : static_cast<char>(c);
      continue;
    }
    const uint8_t high = static_cast<uint8_t>(c >> 8), low = static_cast<uint8_t>(c & 0xFF);
    const uint8_t lead = charset_table[high][CS_LEAD];
    if (lead == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
      buf[out++] = '\r';
      continue;
    }
    if (out + 2 > capacity - 1) break;
    buf[out++] = static_cast<char>(low ? lead : 0xFF);
    buf[out++] = static_cast<char>(low ? low : high);
  }
  buf[out] = '\0';
  return out;
}

std::string Display_text_utf8(const char* text, int n) {
  std::string out;
  for (int i = 0; i < n && text[i]; i++) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    uint32_t cp = b;
    if (charset_table[b][CS_KIND] > 2) {
      if (i + 1 >= n || !text[i + 1]) break;
      cp = Code_point_of(b, static_cast<uint8_t>(text[++i]));
      if (!cp) continue;
    }
    char u[4];
    const int len = Put_utf8(u, sizeof u, cp);
    out.append(u, static_cast<size_t>(len));
  }
  return out;
}
