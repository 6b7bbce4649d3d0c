// The in-process clipboard and the counted beep.
#include "platform/clipboard.h"

#include <cstring>

#include "platform/log.h"

namespace {
char clip[CLIPBOARD_MAX + 1];
int beeps = 0;
}  // namespace

void Clipboard_copy_text(const char* text) {
  const size_t n = strnlen(text, CLIPBOARD_MAX);
  memcpy(clip, text, n);
  clip[n] = '\0';
}

int Clipboard_paste_text(char* buf, int max) {
  if (max < 0) max = 0;
  const size_t n = strnlen(clip, static_cast<size_t>(max));
  memcpy(buf, clip, n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

void Beep() {
  beeps++;
  Log_printf("Beep\n");
}

void Message_beep(unsigned) { beeps++; }

int Beep_count() { return beeps; }
