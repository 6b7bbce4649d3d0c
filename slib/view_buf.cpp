// The view output buffer (see view_buf.h).
#include "slib/view_buf.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

char alt_view_buf[VIEW_BUF_MAX + 1];
int alt_view_len = 0;

namespace {

// Inserts n copies of c (or the n characters of text) at pos, moving the rest
// right; whatever would pass VIEW_BUF_MAX is cut off the end. Nothing goes
// into a full buffer. The count actually inserted.
int Insert_at(int pos, const char* text, char c, int n) {
  n = std::min(n, VIEW_BUF_MAX - pos);
  if (n <= 0 || alt_view_len >= VIEW_BUF_MAX) return 0;
  const int keep = std::min(alt_view_len - pos, VIEW_BUF_MAX - pos - n);
  memmove(alt_view_buf + pos + n, alt_view_buf + pos, static_cast<size_t>(std::max(keep, 0)));
  if (text) memcpy(alt_view_buf + pos, text, static_cast<size_t>(n));
  else memset(alt_view_buf + pos, c, static_cast<size_t>(n));
  alt_view_len = pos + n + std::max(keep, 0);
  alt_view_buf[alt_view_len] = '\0';
  return n;
}

// Position just after the (row - 1)-th LF; LFs are appended while the buffer
// has fewer lines. -1 when the buffer filled up first.
int Row_start(int row) {
  int p = 0;
  for (int line = 1; line < row; line++) {
    const char* lf = static_cast<const char*>(
        memchr(alt_view_buf + p, '\n', static_cast<size_t>(alt_view_len - p)));
    if (lf) {
      p = static_cast<int>(lf - alt_view_buf) + 1;
      continue;
    }
    if (Insert_at(alt_view_len, nullptr, '\n', 1) == 0) return -1;
    p = alt_view_len;
  }
  return p;
}

// Moves p right over at most n characters of its line; the places the line
// lacks are inserted as blanks. False when the buffer is full.
bool Move_in_line(int* p, int n) {
  while (n > 0 && *p < alt_view_len && alt_view_buf[*p] != '\n') {
    ++*p;
    --n;
  }
  if (n > 0 && Insert_at(*p, nullptr, ' ', n) < n) return false;
  *p += n;
  return true;
}

void Write_text(int p, int col, const char* text, int len) {
  if (p == alt_view_len && col == 1) {
    // Fast append.
    Insert_at(p, text, 0, std::min({len, VIEW_BUF_MAX - alt_view_len, VIEW_FORMAT_MAX}));
    return;
  }
  bool line_start = true;
  for (int i = 0; i < len; i++) {
    if (line_start && col > 1 && !Move_in_line(&p, col - 1)) return;
    line_start = false;
    const char ch = text[i];
    if (ch == '\n') {
      // On to the start of the next buffer line.
      while (p < alt_view_len && alt_view_buf[p] != '\n') p++;
      if (p == alt_view_len && Insert_at(p, nullptr, '\n', 1) == 0) return;
      p++;
      line_start = true;
    } else if (p < alt_view_len && alt_view_buf[p] != '\n') {
      alt_view_buf[p++] = ch;
    } else {
      if (Insert_at(p, nullptr, ch, 1) == 0) return;
      p++;
    }
  }
}

}  // namespace

void View_printf(int row, int col, const char* fmt, ...) {
  if (row == INT_MIN || col == INT_MIN) return;  // no positive counterpart
  const bool cut = row < 0 && col < 0;
  if (!(row == 0 && col == 0) && !(row > 0 && col > 0) && !cut) return;
  if (!fmt) return;

  const char* text;
  int len;
  char formatted[VIEW_FORMAT_MAX];
  va_list ap;
  va_start(ap, fmt);
  if (strcmp(fmt, "%s") == 0) {
    text = va_arg(ap, const char*);
    if (!text) text = "";
    len = static_cast<int>(strlen(text));
  } else {
    const int n = vsnprintf(formatted, sizeof formatted, fmt, ap);
    text = formatted;
    len = std::clamp(n, 0, VIEW_FORMAT_MAX - 1);
  }
  va_end(ap);

  int p;
  if (row == 0) {
    p = alt_view_len;
    col = 1;
  } else {
    row = row < 0 ? -row : row;
    col = col < 0 ? -col : col;
    p = Row_start(row);
    if (p < 0) return;
    if (cut) {
      // Keep c - 1 characters of the line (blank-filled), drop all after.
      int q = p, n = col - 1;
      while (n > 0 && q < alt_view_len && alt_view_buf[q] != '\n') {
        q++;
        n--;
      }
      alt_view_len = q;
      alt_view_buf[q] = '\0';
      if (n > 0) Insert_at(q, nullptr, ' ', n);
    }
  }
  Write_text(p, col, text, len);
}
