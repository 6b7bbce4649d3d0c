// The in-process clipboard and the counted beep.
#include "platform/clipboard.h"

#include <cstring>

#include "platform/log.h"

namespace {
// Holds the clipboard text in clip, or passes it to an installed peer in UTF-8, converted through
// charset when one is set. The peer's functions are tested one by one, so a peer without copy or
// paste leaves that direction to the buffer. Beeps are counted with or without a peer. The extra
// byte in clip is for the NUL.
char clip[CLIPBOARD_MAX + 1];
int beeps = 0;
const clipboard_peer* peer = nullptr;
const clipboard_charset* charset = nullptr;

// The first max characters of UTF-8 text.
std::string First_chars(const std::string& s, size_t max) {
  size_t n = 0, chars = 0;
  while (n < s.size() && chars < max) {
    // Takes the lead byte, then the loop below takes its continuation bytes (10xxxxxx), so a
    // character is not split: "é" is two bytes but counts as one.
    n++;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) n++;
    chars++;
  }
  return s.substr(0, n);
}
}  // namespace

void Clipboard_copy_text(const char* text) {
  const size_t n = strnlen(text, CLIPBOARD_MAX);
  if (peer && peer->copy) {
    const int len = static_cast<int>(n);
    peer->copy(charset ? charset->to_utf8(text, len).c_str() : std::string(text, n).c_str());
    return;
  }
  memcpy(clip, text, n);
  clip[n] = '\0';
}

int Clipboard_paste_text(char* buf, int max) {
  // A negative max counts as 0, so buf gets just the NUL.
  if (max < 0) max = 0;
  if (peer && peer->paste) {
    const std::string text = First_chars(peer->paste(), CLIPBOARD_MAX);
    std::string bytes =
        charset ? charset->from_utf8(text, max) : text.substr(0, static_cast<size_t>(max));
    // Keeps the copy within buf even if from_utf8 gives more than max bytes.
    if (bytes.size() > static_cast<size_t>(max)) bytes.resize(static_cast<size_t>(max));
    memcpy(buf, bytes.data(), bytes.size());
    buf[bytes.size()] = '\0';
    return static_cast<int>(bytes.size());
  }
  const size_t n = strnlen(clip, static_cast<size_t>(max));
  memcpy(buf, clip, n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

void Beep() {
  beeps++;
  if (peer && peer->beep) peer->beep();
  Log_printf("Beep\n");
}

void Message_beep(unsigned) {
  beeps++;
  if (peer && peer->beep) peer->beep();
}

void Clipboard_set_peer(const clipboard_peer* p) { peer = p; }
void Clipboard_set_charset(const clipboard_charset* cs) { charset = cs; }

int Beep_count() { return beeps; }
