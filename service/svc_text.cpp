#include "service/svc_text.h"

int Svc_escape_text(char* dst, size_t dst_size, const char* src, int src_len) {
  if (dst_size == 0) return 0;
  size_t n = 0;
  for (int i = 0; i < src_len; ++i) {
    const char c = src[i];
    const char esc = c == '\0' ? '0' : c == '\a' ? 'a' : c == '\n' ? 'n' : 0;
    const size_t need = esc ? 4 : 1;
    if (n + need >= dst_size) break;
    if (esc) {
      dst[n++] = '\a';
      dst[n++] = 'B';
      dst[n++] = esc;
      dst[n++] = '\a';
    } else {
      dst[n++] = c;
    }
  }
  dst[n] = '\0';
  return static_cast<int>(n);
}
