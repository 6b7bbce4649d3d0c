// Display text to UTF-8 (see text_utf8.h).
#include "devices/text_utf8.h"

#include <cstdint>
#include <string>

#include "slib/charset.h"

int Convert_text_to_utf8(char* buf, int len, int cap) {
  if (buf == nullptr || cap <= 0) return 0;
  if (len > cap) len = cap;
  if (len < 0) len = 0;
  // UTF-8 can be longer than the display text, so it is built apart from buf; writing in place
  // would overwrite unread characters.
  std::string out;
  int i = 0;
  if (cap > 3 && len >= 3 && buf[0] == '\xEF' && buf[1] == '\xBB' && buf[2] == '\xBF') {
    out.assign(buf, 3);  // a byte-order mark stays in place
    i = 3;
  }
  for (; i < len && buf[i] != '\0'; ++i) {
    const uint8_t b = static_cast<uint8_t>(buf[i]);
    uint32_t cp = b;
    if (Is_lead_byte(b) && i + 1 < len && buf[i + 1] != '\0') {
      cp = Code_point_of(b, static_cast<uint8_t>(buf[i + 1]));
      ++i;
    }
    char u[4];
    const int n = Put_utf8(u, sizeof u, cp);
    // The extra 1 keeps room for the NUL: with cap 4, "abc" fits and a fourth letter ends the loop
    // before it is added.
    if (out.size() + n + 1 > static_cast<size_t>(cap)) break;
    out.append(u, n);
  }
  out.copy(buf, out.size());
  buf[out.size()] = '\0';
  return static_cast<int>(out.size());
}
