// Normalised settings-file names (see sqx_name.h).
#include "win/sqx_name.h"

#include <cctype>
#include <cstring>

namespace {
bool Is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

void Normalise_sqx_name(char* out, const char* in, bool with_ext) {
  out[0] = '\0';
  if (!in) return;
  while (Is_blank(*in)) in++;
  // Names may come with a host path of either kind of separator.
  for (const char* p = in; *p; p++)
    if (*p == '\\' || *p == '/') in = p + 1;
  int n = 0;
  while (n < 9 && in[n] && in[n] != '.' && !Is_blank(in[n])) {
    out[n] = static_cast<char>(toupper(static_cast<unsigned char>(in[n])));
    n++;
  }
  if (n == 9) {
    out[0] = '\0';
    return;
  }
  if (in[n] == '.' && strcmp(in + n, ".SQX") != 0 && strcmp(in + n, ".sqx") != 0) {
    out[0] = '\0';
    return;
  }
  if (with_ext && n > 0) {
    memcpy(out + n, ".SQX", 5);
  } else {
    out[n] = '\0';
  }
}
