// Texts of the display's character set: the case-insensitive compare and the
// bounded copy that never cuts a two-byte character (see util.h).
#include <cctype>
#include <cstring>

#include "slib/util.h"

namespace {

// First bytes of two-byte characters: the entries of the display character
// table marked as such (1..6, 8, 11, 12, 14..31, 131..175, 177..191, 247, 255).
struct mb_lead_table {
  bool lead[256];
  constexpr mb_lead_table() : lead() {
    for (int c = 1; c <= 31; c++) lead[c] = !(c == 7 || c == 9 || c == 10 || c == 13);
    for (int c = 131; c <= 191; c++) lead[c] = c != 176;
    lead[247] = lead[255] = true;
  }
};
constexpr mb_lead_table mb_leads;

}  // namespace

bool Is_mb_lead(uint8_t c) { return mb_leads.lead[c]; }

int Str_icmp(const char* a, const char* b) {
  for (;; a++, b++) {
    const int ca = tolower(static_cast<unsigned char>(*a));
    const int cb = tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

int Str_copy_mb(char* dst, const char* src, int n) {
  if (n < 0) n = 0;
  int len = 0;
  while (len < n && src[len]) {
    dst[len] = src[len];
    len++;
  }
  memset(dst + len, 0, static_cast<size_t>(n - len + 1));
  if (len == n) {
    int i = 0;
    while (i < len) i += Is_mb_lead(static_cast<uint8_t>(dst[i])) ? 2 : 1;
    if (i > len) dst[--len] = '\0';
  }
  return len;
}
