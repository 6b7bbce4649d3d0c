// S-record text for the converters' tests, made here independently of the
// writer under test.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One record line; fix_sum is added to the right checksum.
inline std::string Rec(char type, uint32_t addr, const std::vector<uint8_t>& data,
                       int fix_sum = 0) {
  const int abytes = type == '2' || type == '8' ? 3 : type == '3' || type == '7' ? 4 : 2;
  std::vector<uint8_t> b;
  b.push_back(static_cast<uint8_t>(data.size() + abytes + 1));
  for (int k = abytes - 1; k >= 0; --k) b.push_back(static_cast<uint8_t>(addr >> (8 * k)));
  b.insert(b.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t x : b) sum += x;
  b.push_back(static_cast<uint8_t>(~sum + fix_sum));
  std::string s = std::string("S") + type;
  char hex[3];
  for (uint8_t x : b) {
    snprintf(hex, sizeof hex, "%02X", x);
    s += hex;
  }
  return s;
}

// The trailer of a compressed S-record text, after its end record.
inline const std::string SREC_TRAILER_TEXT = "S" + std::string(53, '0');

// Bytes that do not compress: a fixed pseudo-random sequence.
inline std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t k = 0; k < n; ++k) {
    seed = seed * 1103515245u + 12345u;
    v[k] = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

// A segment as records of 16 bytes of type rtype from addr, CR LF line ends.
inline std::string Mot_lines(char rtype, uint32_t addr, const std::vector<uint8_t>& bytes) {
  std::string s;
  for (size_t k = 0; k < bytes.size(); k += 16) {
    const size_t n = bytes.size() - k < 16 ? bytes.size() - k : 16;
    s += Rec(rtype, addr + static_cast<uint32_t>(k),
             std::vector<uint8_t>(bytes.begin() + k, bytes.begin() + k + n)) +
         "\r\n";
  }
  return s;
}
