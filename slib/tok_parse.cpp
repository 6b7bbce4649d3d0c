// Number parsers of typed tokens (see tok_parse.h).
#include "slib/tok_parse.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Tells a typed zero from a 0 that came out of a conversion. Signs, a second point and a lone "."
// give false.
bool All_zeros(const char* t, bool allow_point) {
  if (!*t) return false;
  int points = 0;
  bool digit = false;
  for (; *t; t++) {
    if (*t == '0') digit = true;
    else if (allow_point && *t == '.' && ++points == 1) continue;
    else return false;
  }
  return digit;
}

}  // namespace

int32_t Parse_int_token(const char* text, bool* bad) {
  bool b = true;
  long long v = 0;
  if (text && *text && !isspace(static_cast<unsigned char>(*text))) {
    char* end = nullptr;
    errno = 0;
    v = strtoll(text, &end, 10);
    // strtoll works in 64 bits, so "2147483648" converts without ERANGE and is caught by the
    // int32_t limits; "12a" fails because end stops at the a.
    b = end == text || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX ||
        (v == 0 && !All_zeros(text, false));
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<int32_t>(v);
}

uint32_t Parse_uint_token(const char* text, bool* bad) {
  bool b = true;
  unsigned long long v = 0;
  // strtoull would accept a minus sign and wrap the value, so "-1" has to be refused before the
  // call.
  if (text && *text && *text != '-' && !isspace(static_cast<unsigned char>(*text))) {
    char* end = nullptr;
    errno = 0;
    v = strtoull(text, &end, 10);
    b = end == text || *end != '\0' || errno == ERANGE || v > UINT32_MAX ||
        (v == 0 && !All_zeros(text, false));
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<uint32_t>(v);
}

namespace {

// A plain decimal real with nothing after it: no blanks before it, no
// hexadecimal form, finite.
bool Plain_real(const char* text, double* v) {
  // strtod would skip leading blanks and read hexadecimal, so both are refused first. *v may be
  // written even when the result is false.
  if (!*text || isspace(static_cast<unsigned char>(*text)) || strpbrk(text, "xX")) return false;
  char* end = nullptr;
  *v = strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*v);
}

}  // namespace

float Parse_real_token(const char* text, bool* bad) {
  bool b = true;
  double v = 0;
  if (text && *text) {
    if (Plain_real(text, &v)) {
      // "1e-999" underflows to 0 and is bad, as its text is not all zeros.
      b = v == 0 && !All_zeros(text, true);
    } else if (const char* slash = strchr(text, '/')) {
      // A fraction: the part before the first "/" by the same rules, the
      // divisor a plain real other than 0.
      std::string num(text, static_cast<size_t>(slash - text));
      // num holds no "/", so the recursion goes one level deep. "3/4" gives 0.75; "1/2/3" fails on
      // the divisor "2/3".
      bool bad_num = false;
      double n = Parse_real_token(num.c_str(), &bad_num);
      double d = 0;
      if (!bad_num && Plain_real(slash + 1, &d) && d != 0) {
        v = n / d;
        // "0/5" is bad too, since the "/" is not a zero.
        b = v == 0 && !All_zeros(text, true);
      }
    }
    // Keeps the value within what a float can hold before the cast.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) b = true;
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<float>(v);
}
