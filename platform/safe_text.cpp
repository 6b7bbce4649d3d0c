// Terminal-safe text (see safe_text.h).
#include "platform/safe_text.h"

#include <cstring>

// Line feed and tab pass here, so text keeps its layout; Is_control below escapes them too, which
// keeps a log name on one line.
bool Is_unsafe_for_terminal(unsigned char c) {
  return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
}

namespace {

void Append_escaped(std::string* out, const char* text, size_t len, bool (*unsafe)(unsigned char)) {
  static const char hex[] = "0123456789abcdef";
  size_t start = 0;
  for (size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!unsafe(c)) continue;
    // Copies the harmless run before this byte in one piece.
    out->append(text + start, i - start);
    // The high half of the byte comes first: 0x1B gives 1 and 11, written as "\x1b".
    const char esc[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    out->append(esc, 4);
    start = i + 1;
  }
  out->append(text + start, len - start);
}

bool Is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void Append_terminal_safe(std::string* out, const char* text, size_t len) {
  Append_escaped(out, text, len, Is_unsafe_for_terminal);
}

std::string Terminal_safe(const char* text) {
  std::string out;
  if (text) Append_terminal_safe(&out, text, strlen(text));
  return out;
}

std::string Log_safe_name(const char* text, size_t max) {
  std::string out;
  if (!text) return out;
  // Looking one byte past max is enough to detect a cut. The limit counts bytes before escaping,
  // so 32 control characters grow to 128.
  const size_t len = strnlen(text, max + 1);
  Append_escaped(&out, text, len > max ? max : len, Is_control);
  if (len > max) out += "...";
  return out;
}
