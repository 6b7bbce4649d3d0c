// A text being written into a caller's buffer: never beyond its room, always
// terminated, with the start of the current line kept for column counts.
#pragma once
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

struct text_out {
  char* buf;
  size_t room;  // characters the text may take; buf holds room + 1
  size_t len = 0;
  size_t line_start = 0;

  bool full() const { return len >= room; }
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (full()) return;
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(buf + len, room - len + 1, fmt, ap);
    va_end(ap);
    if (n > 0) len = std::min(room, len + static_cast<size_t>(n));
    buf[len] = '\0';
  }
  void newline() {
    add("\n");
    line_start = len;
  }
  size_t col() const { return len - line_start; }
  // Back to an earlier length.
  void cut(size_t n) {
    len = std::min(len, n);
    buf[len] = '\0';
  }
};
