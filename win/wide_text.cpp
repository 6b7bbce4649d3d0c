// Display text to and from UTF-16 (see wide_text.h).
#include "win/wide_text.h"

#include <vector>

#include "platform/clipboard.h"

#include <cstring>

#include "slib/charset.h"

// The class of a lead byte becomes the high half of the character: class 0x30 followed by the byte
// 0x42 gives U+3042.
int To_wide_text(uint16_t* wide, const char* text, int n) {
  int out = 0;
  for (int i = 0; i < n && text[i]; i++) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    // Only the carriage return is dropped; the line feed is copied in the next round. A carriage
    // return without a line feed after it is not skipped.
    if (b == '\r' && i + 1 < n && text[i + 1] == '\n') continue;
    const uint8_t kind = charset_table[b][CS_KIND];
    if (kind <= 2) {
      wide[out++] = b == CS_PLUS_MINUS ? 0xB1 : b;
    } else if (i + 1 >= n || text[i + 1] == '\0') {
      wide[out++] = '\r';
    } else {
      const uint8_t s = static_cast<uint8_t>(text[++i]);
      // A low half of zero cannot stand in the text, because a zero byte ends it. The lead 0xFF
      // therefore carries the high half instead: FF 30 gives U+3000.
      wide[out++] =
          b == 0xFF ? static_cast<uint16_t>(s << 8) : static_cast<uint16_t>(kind << 8 | s);
    }
  }
  // Each round stores at most one character and uses at least one byte, so out is at most n and
  // the terminator fits in the n + 1 places.
  wide[out] = 0;
  return out;
}

// The capacity includes the terminator. With 0 or less nothing is written, not even the
// terminator.
int From_wide_text(char* buf, const uint16_t* wide, int capacity) {
  if (capacity <= 0) return 0;
  int out = 0;
  for (int i = 0; wide[i] && out < capacity - 1; i++) {
    const uint16_t c = wide[i];
    if (c == '\r' && wide[i + 1] == '\n') continue;
    if (c == 0xB1) {
      buf[out++] = static_cast<char>(CS_PLUS_MINUS);
      continue;
    }
    if (c < 256) {
      // A single byte of a lead class would take the next byte as its second half when the text is
      // read back.
      buf[out++] = charset_table[c][CS_KIND] > 2 ? '\r' : static_cast<char>(c);
      continue;
    }
    const uint8_t high = static_cast<uint8_t>(c >> 8), low = static_cast<uint8_t>(c & 0xFF);
    const uint8_t lead = charset_table[high][CS_LEAD];
    if (lead == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
      buf[out++] = '\r';
      continue;
    }
    // Half a pair is never stored. With capacity 4 and two bytes written, a pair would need 4
    // places where only 3 are free for text.
    if (out + 2 > capacity - 1) break;
    buf[out++] = static_cast<char>(low ? lead : 0xFF);
    buf[out++] = static_cast<char>(low ? low : high);
  }
  buf[out] = '\0';
  return out;
}

// Unlike To_wide_text this drops a lead byte at the end and pairs without a code point, and it
// does not join carriage return and line feed.
std::string Display_text_utf8(const char* text, int n) {
  std::string out;
  for (int i = 0; i < n && text[i]; i++) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    uint32_t cp = Special_code_point(b);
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

namespace {

std::string Clip_to_utf8(const char* text, int n) {
  std::vector<uint16_t> wide(static_cast<size_t>(n) + 1);
  const int len = To_wide_text(wide.data(), text, n);
  std::string out;
  for (int i = 0; i < len; i++) {
    char u[4];
    out.append(u, static_cast<size_t>(Put_utf8(u, sizeof u, wide[static_cast<size_t>(i)])));
  }
  return out;
}

// Decodes to UTF-16 first, so that From_wide_text applies its rules for line ends and characters
// that cannot be shown; the result has at most max bytes.
std::string Clip_from_utf8(const std::string& utf8, int max) {
  std::vector<uint16_t> wide;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The first byte gives the length of the sequence and the first bits of the code. E3 81 82 has
    // length 3 and runs through 0x3 and 0xC1 to 0x3042.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    // The second condition stops a sequence that is cut off at the end of the string.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); k++)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(n);
    // Outside the basic plane: no display code (a carriage return, as any
    // character the display cannot show).
    wide.push_back(cp > 0xFFFF ? 0x0D : static_cast<uint16_t>(cp));
  }
  wide.push_back(0);
  std::vector<char> buf(static_cast<size_t>(max) + 1);
  const int len = From_wide_text(buf.data(), wide.data(), max + 1);
  return std::string(buf.data(), static_cast<size_t>(len));
}

// Has static lifetime, so the pointer handed over by Install_clipboard_charset stays valid for the
// whole run.
const clipboard_charset clip_charset{Clip_to_utf8, Clip_from_utf8};

}  // namespace

void Install_clipboard_charset() { Clipboard_set_charset(&clip_charset); }
