// Joins pieces of text into one new string, sized once and filled front to
// back. Written instead of `"x" + text`, which builds by inserting in front of
// a temporary and, once inlined, looks to the optimiser like a copy onto
// itself.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string Str_cat(std::initializer_list<std::string_view> pieces) {
  size_t n = 0;
  for (std::string_view p : pieces) n += p.size();
  std::string s;
  s.reserve(n);
  for (std::string_view p : pieces) s.append(p);
  return s;
}
