// The diagnostic view's output buffer (see view.h).
#include "service/view.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {
// Holds the text and its NUL, so at most VIEW_BUF_SIZE - 1 characters; view_len counts them
// without the NUL and is where the next append starts.
char view_buf[VIEW_BUF_SIZE];
size_t view_len = 0;
}  // namespace

void View_printf(int row, int, const char* fmt, ...) {
  if (row != 0) View_clear();
  if (view_len + 1 >= sizeof view_buf) return;
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(view_buf + view_len, sizeof view_buf - view_len, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text needed, so a cut text would push view_len past the
  // buffer; the cap leaves it on the final NUL, at 19999.
  if (n > 0) view_len = std::min(view_len + static_cast<size_t>(n), sizeof view_buf - 1);
}

const char* View_text() { return view_buf; }

void View_clear() {
  view_len = 0;
  view_buf[0] = 0;
}
