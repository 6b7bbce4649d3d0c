// Phrases used as printf formats. A phrase file can change any text, so a
// phrase is never handed to printf itself: this formatter checks every
// conversion against the argument it would take and prints a conversion that
// does not fit (wrong kind, missing argument, %n) as plain text.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

struct fmt_arg {
  enum kind_t { INT, DBL, STR, PTR } kind;
  long long i;
  double d;
  const void* p;
};

template <class T>
fmt_arg Fmt_arg(T v) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    return {fmt_arg::INT, static_cast<long long>(v), 0, nullptr};
  else if constexpr (std::is_floating_point_v<T>)
    return {fmt_arg::DBL, 0, static_cast<double>(v), nullptr};
  else if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                     std::is_same_v<std::decay_t<T>, char*>)
    return {fmt_arg::STR, 0, 0, v};
  else return {fmt_arg::PTR, 0, 0, static_cast<const void*>(v)};
}

// Formats into dst (always NUL-terminated when size > 0); returns the length
// of the whole result, as snprintf does.
int Phrase_vformat(char* dst, size_t size, const char* fmt, const fmt_arg* args, int nargs);

template <class... A>
int Phrase_format(char* dst, size_t size, const char* fmt, A... a) {
  const fmt_arg args[] = {Fmt_arg(a)..., fmt_arg{fmt_arg::INT, 0, 0, nullptr}};
  return Phrase_vformat(dst, size, fmt, args, static_cast<int>(sizeof...(A)));
}

// The kinds of the conversions of a format, in order ('I' integer or '*', 'D'
// floating, 'S' text, 'P' pointer, 'N' %n); two texts with the same signature
// take the same arguments.
std::string Format_signature(const char* fmt);
