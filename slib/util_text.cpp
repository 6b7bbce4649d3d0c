// Bounded text composition, string and memory helpers, the word splitter.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "slib/util.h"

// Fills, edits and scans text in buffers the caller supplies, and converts IPv4 addresses between
// text and numbers. Nothing is kept between calls: Tok_word carries its position in the caller's
// cursor and uses this set both to skip blanks and to find a word's end. It and the in-place
// helpers write into the text, which must be modifiable.
const char whitespace[] = " \t\n\r\v\f";

char* Str_pad_copy(char* dst, const char* src, int width) {
  int n = 0;
  while (n < width && src[n]) {
    dst[n] = src[n];
    n++;
  }
  if (n < width) memset(dst + n, ' ', static_cast<size_t>(width - n));
  dst[width] = '\0';
  return dst;
}

char* Str_copy_cut(char* dst, size_t size, const char* src) {
  const size_t n = strnlen(src, size - 1);
  memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

int Append_fmt(char* out, int n, const char* prefix, const char* format, ...) {
  if (!out) return 0;
  if (n > APPEND_FMT_MAX) n = APPEND_FMT_MAX;
  if (n <= 0) {
    out[0] = '\0';
    return 0;
  }
  char body[APPEND_FMT_MAX + 1];
  body[0] = '\0';
  if (format) {
    va_list ap;
    va_start(ap, format);
    // Formats into body before out is touched, so arguments may point into out. Text beyond
    // APPEND_FMT_MAX is cut.
    vsnprintf(body, sizeof body, format, ap);
    va_end(ap);
  }
  const int blen = static_cast<int>(strlen(body));
  const int plen = prefix ? static_cast<int>(strlen(prefix)) : 0;
  // The body has priority: with n 10, a prefix of 6 and a body of 8, 2 prefix characters stay. A
  // body of 12 leaves keep at 0 and is itself cut to 10.
  int keep = n - blen;  // prefix characters that leave room for the body
  if (keep < 0) keep = 0;
  if (keep > plen) keep = plen;
  // The prefix may be out itself, which appends to the text already there, so the copy must allow
  // overlap.
  if (keep > 0) memmove(out, prefix, static_cast<size_t>(keep));
  int len = keep;
  const int room = n - len;
  const int take = blen < room ? blen : room;
  memcpy(out + len, body, static_cast<size_t>(take));
  len += take;
  out[len] = '\0';
  return len;
}

void Str_lower(char* s) {
  // The cast matters: a negative char is outside what tolower accepts.
  for (; s && *s; ++s) *s = static_cast<char>(tolower(static_cast<unsigned char>(*s)));
}

void Str_upper(char* s) {
  for (; s && *s; ++s) *s = static_cast<char>(toupper(static_cast<unsigned char>(*s)));
}

void Str_lower_copy(char* dst, const char* src) {
  if (!dst) return;
  if (!src) {
    dst[0] = '\0';
    return;
  }
  while (*src) *dst++ = static_cast<char>(tolower(static_cast<unsigned char>(*src++)));
  *dst = '\0';
}

void Str_strip_chars(char* s, const char* set) {
  if (!s || !set) return;
  // w never gets ahead of r, so the text can be packed in place.
  char* w = s;
  for (const char* r = s; *r; ++r)
    if (!strchr(set, *r)) *w++ = *r;
  *w = '\0';
}

void Str_blank_chars(char* s, const char* set) {
  if (!s || !set) return;
  for (; *s; ++s)
    if (strchr(set, *s)) *s = ' ';
}

void Byte_copy(void* dst, const void* src, int n) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  for (int i = 0; i < n; ++i) d[i] = s[i];
}

void Word_copy(void* dst, const void* src, int n) {
  uint8_t* d = static_cast<uint8_t*>(dst);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  for (int i = 0; i < n; ++i) {
    uint32_t w;
    // n counts 4-byte words; going through w means neither pointer has to be aligned.
    memcpy(&w, s + 4 * i, 4);
    memcpy(d + 4 * i, &w, 4);
  }
}

int Byte_sum(const void* data, int n) {
  const uint8_t* b = static_cast<const uint8_t*>(data);
  uint32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += b[i];
  return static_cast<int>(sum);
}

char* Tok_word(char** cursor) {
  if (!cursor || !*cursor) return nullptr;
  char* p = *cursor + strspn(*cursor, whitespace);
  char* word = p;
  p += strcspn(p, whitespace);
  // Cuts the word off in the text itself and moves on to the next one: "ab  cd" returns "ab" with
  // the cursor at "cd". At the end of the text the word is empty, not null, which tells that no
  // words are left.
  if (*p) {
    *p++ = '\0';
    p += strspn(p, whitespace);
  }
  *cursor = p;
  return word;
}

bool Is_blank(const char* text) {
  if (!text) return true;
  while (*text == ' ') ++text;
  return *text == '\0';
}

uint32_t Ipv4_to_network(uint32_t host_order) {
  const uint8_t b[4] = {static_cast<uint8_t>(host_order >> 24),
                        static_cast<uint8_t>(host_order >> 16),
                        static_cast<uint8_t>(host_order >> 8), static_cast<uint8_t>(host_order)};
  uint32_t v;
  memcpy(&v, b, 4);
  return v;
}

uint32_t Ipv4_to_host(uint32_t network_order) {
  uint8_t b[4];
  memcpy(b, &network_order, 4);
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
         static_cast<uint32_t>(b[2]) << 8 | b[3];
}

int Parse_ipv4(const char* text, uint32_t* out) {
  if (!text) return -1;
  uint32_t addr = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0 && *p++ != '.') return -1;
    int digits = 0;
    uint32_t v = 0;
    // Decimal only: a leading zero would read as octal elsewhere.
    while (*p >= '0' && *p <= '9' && digits < 4) {
      // The limit of 4 digits keeps v at 9999 or less, and a fourth digit is what the length test
      // below refuses.
      v = v * 10 + static_cast<uint32_t>(*p++ - '0');
      ++digits;
    }
    // p[-digits] is the first digit just read: "010" is refused, a lone "0" passes.
    if (digits == 0 || digits > 3 || v > 255 || (digits > 1 && p[-digits] == '0')) return -1;
    addr = addr << 8 | v;
  }
  if (*p != '\0') return -1;
  if (addr == 0xFFFFFFFFu) {
    // The broadcast address reads as the conversion's failure value.
    if (out) *out = 0xFFFFFFFFu;
    return -1;
  }
  if (out) *out = Ipv4_to_network(addr);
  return 0;
}

int Format_ipv4(uint32_t address, char* out, size_t size) {
  // Four numbers of 3 digits, 3 dots and the NUL fill 16 bytes at most.
  char text[16];
  snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
           (address >> 8) & 0xFF, address & 0xFF);
  if (!out || strlen(text) >= size) return -1;
  memcpy(out, text, strlen(text) + 1);
  return 0;
}
