// The checked phrase formatter (see phrase_format.h).
#include "Mmi/text/phrase_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Prints a format by cutting out one conversion at a time, comparing it with the kind of its
// argument and rebuilding it for a single snprintf call. Parse and Kind_of serve both
// Phrase_vformat and Format_signature, so a signature describes a text just as the formatter reads
// it. The output goes through out_buf, which goes on counting when the destination is full and so
// yields the full length.
struct spec {
  const char* start;
  const char* end;  // after the conversion letter
  char flags[8];
  bool star_width, star_prec;
  int width, prec;  // -1 none
  char conv;        // 0: not a valid conversion
};

// Parses the conversion at p ('%' first); end is set even when it is invalid.
spec Parse(const char* p) {
  spec s = {};
  s.start = p++;
  s.width = s.prec = -1;
  int nf = 0;
  // The test of *p is needed because strchr also finds the terminating NUL.
  while (*p && strchr("-+ #0", *p)) {
    // At most seven flags are kept, so the eighth byte stays 0 and ends the string.
    if (nf < 7) s.flags[nf++] = *p;
    ++p;
  }
  if (*p == '*') {
    s.star_width = true;
    ++p;
  } else if (*p >= '0' && *p <= '9') {
    s.width = 0;
    // Stops growing before int can overflow: 12345 runs through 1234 and then becomes 1000.
    while (*p >= '0' && *p <= '9')
      s.width = s.width < 1000 ? s.width * 10 + (*p++ - '0') : (p++, 1000);
  }
  if (*p == '.') {
    ++p;
    s.prec = 0;
    if (*p == '*') {
      s.star_prec = true;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9')
        s.prec = s.prec < 1000 ? s.prec * 10 + (*p++ - '0') : (p++, 1000);
    }
  }
  while (*p && strchr("hlLqjzt", *p)) ++p;
  // The length letters just skipped are not kept, as the formatter adds its own. With an unknown
  // letter conv stays 0 and end points at that letter.
  if (*p && strchr("diouxXcfFeEgGaAspn", *p)) s.conv = *p++;
  s.end = p;
  return s;
}

// Must not be called with 0, which strchr would find in the first list.
char Kind_of(char conv) {
  if (strchr("diouxXc", conv)) return 'I';
  if (strchr("fFeEgGaA", conv)) return 'D';
  if (conv == 's') return 'S';
  if (conv == 'p') return 'P';
  return 'N';
}

struct out_buf {
  char* dst;
  size_t size;
  size_t len = 0;
  void put(const char* s, size_t n) {
    // One byte of dst is kept back for the terminator, while len counts on.
    for (size_t i = 0; i < n; ++i, ++len)
      if (len + 1 < size) dst[len] = s[i];
  }
};

}  // namespace

int Phrase_vformat(char* dst, size_t size, const char* fmt, const fmt_arg* args, int nargs) {
  out_buf o{dst, size};
  int next = 0;
  for (const char* p = fmt ? fmt : ""; *p;) {
    if (*p != '%') {
      o.put(p++, 1);
      continue;
    }
    if (p[1] == '%') {
      o.put("%", 1);
      p += 2;
      continue;
    }
    const spec s = Parse(p);
    p = s.end;
    // The arguments the conversion takes, all of the right kind, or none used.
    int need = (s.star_width ? 1 : 0) + (s.star_prec ? 1 : 0) + 1;
    bool fits = s.conv != 0 && s.conv != 'n' && next + need <= nargs;
    const char kind = s.conv ? Kind_of(s.conv) : 'N';
    if (fits) {
      // A '*' takes an integer argument of its own, ahead of the value.
      for (int k = 0; k < need - 1; ++k) fits = fits && args[next + k].kind == fmt_arg::INT;
      const fmt_arg& a = args[next + need - 1];
      fits = fits &&
             ((kind == 'I' && a.kind == fmt_arg::INT) || (kind == 'D' && a.kind == fmt_arg::DBL) ||
              (kind == 'S' && a.kind == fmt_arg::STR) ||
              (kind == 'P' && (a.kind == fmt_arg::PTR || a.kind == fmt_arg::STR)));
    }
    if (!fits) {
      // Printed as it stands; it still takes its place among the arguments,
      // so the conversions after it keep theirs.
      o.put(s.start, static_cast<size_t>(s.end - s.start));
      // With "%s %d" and the arguments 5 and 7 the result is "%s 7".
      if (s.conv) next = next + need <= nargs ? next + need : nargs;
      continue;
    }
    int width = s.width, prec = s.prec;
    if (s.star_width) width = static_cast<int>(args[next++].i);
    if (s.star_prec) prec = static_cast<int>(args[next++].i);
    const fmt_arg& a = args[next++];
    // These limits let the longest number fit into piece: a double has up to 309 digits before the
    // point, plus 1000 decimals.
    if (width > 1000 || width < -1000) width = 0;
    if (prec > 1000) prec = 1000;
    char f[32];
    int n = snprintf(f, sizeof f, "%%%s", s.flags);
    // A negative '*' width is written as it is; snprintf reads -5 as left-aligned in 5 places.
    if (width >= 0 || s.star_width) n += snprintf(f + n, sizeof f - n, "%d", width);
    if (prec >= 0) n += snprintf(f + n, sizeof f - n, ".%d", prec);
    // Integers are held as long long, so they need "ll"; %c takes an int.
    if (kind == 'I' && s.conv != 'c') n += snprintf(f + n, sizeof f - n, "ll");
    snprintf(f + n, sizeof f - n, "%c", s.conv);
    char piece[2100];
    int len;
    // The conversion is built here from checked parts and matches its argument.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (kind) {
      case 'I':
        len = s.conv == 'c' ? snprintf(piece, sizeof piece, f, static_cast<int>(a.i))
                            : snprintf(piece, sizeof piece, f, a.i);
        break;
      case 'D': len = snprintf(piece, sizeof piece, f, a.d); break;
      case 'S':
        len = snprintf(piece, sizeof piece, f, a.p ? static_cast<const char*>(a.p) : "(null)");
        break;
      default: len = snprintf(piece, sizeof piece, f, a.p); break;
    }
#pragma GCC diagnostic pop
    if (len < 0) len = 0;
    // Text longer than piece was cut by snprintf, so only the bytes really there are passed on.
    o.put(piece,
          static_cast<size_t>(len) < sizeof piece ? static_cast<size_t>(len) : sizeof piece - 1);
  }
  if (size > 0) dst[o.len < size ? o.len : size - 1] = '\0';
  return static_cast<int>(o.len);
}

std::string Format_signature(const char* fmt) {
  std::string sig;
  for (const char* p = fmt ? fmt : ""; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    if (p[1] == '%') {
      p += 2;
      continue;
    }
    const spec s = Parse(p);
    p = s.end;
    if (!s.conv) continue;  // printed as text by the formatter
    if (s.star_width) sig += 'I';
    if (s.star_prec) sig += 'I';
    // "%-*d of %s" gives "IIS": the width, the number and the text.
    sig += Kind_of(s.conv);
  }
  return sig;
}
