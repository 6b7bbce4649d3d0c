// Wildcard file-name masks (see files.h).
#include <cctype>
#include <cstring>

#include "slib/files.h"

namespace {

int Lower(char c) { return tolower(static_cast<unsigned char>(c)); }

// One mask [m, end) against the whole name. A mismatch after a "*" retries
// with the "*" taking one more character, so a mask that ends while name
// characters remain does not match unless a later position lets it.
bool Match_one(const char* m, const char* end, const char* s) {
  const char* star = nullptr;   // mask position after the last "*"
  const char* retry = nullptr;  // name position that "*" run would take next
  while (*s) {
    if (m < end && *m == '*') {
      while (m < end && *m == '*') m++;
      star = m;
      retry = s;
    } else if (m < end && (*m == '?' || Lower(*m) == Lower(*s))) {
      m++;
      s++;
    } else if (star) {
      m = star;
      s = ++retry;
    } else {
      return false;
    }
  }
  while (m < end && *m == '*') m++;
  return m == end;
}

}  // namespace

int Match_file_masks(const char* masks, const char* name) {
  if (!masks || !*masks || !name) return -1;
  for (const char* m = masks;;) {
    const char* end = strchr(m, ';');
    if (!end) end = m + strlen(m);
    if (Match_one(m, end, name)) return 0;
    if (!*end) return -1;
    m = end + 1;
  }
}
