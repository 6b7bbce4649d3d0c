// Little- and big-endian byte access of the history's stored records.
#pragma once
#include <cstdint>

// Converts integers to and from stored bytes one byte at a time, so neither alignment nor the
// machine's byte order matters.
inline uint16_t Le_get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int32_t Le_get32(const uint8_t* p) {
  // Widened to unsigned first: a top byte of 0x80 or more would not fit a shifted int.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}
inline void Le_put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Le_put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(u >> (8 * k));
}
inline uint32_t Be_get(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = v << 8 | p[k];
  return v;
}
// Keeps the low n bytes: 0x1234 with n = 2 gives 12 34.
inline void Be_put(uint8_t* p, uint32_t v, int n) {
  for (int k = n - 1; k >= 0; --k, v >>= 8) p[k] = static_cast<uint8_t>(v);
}
