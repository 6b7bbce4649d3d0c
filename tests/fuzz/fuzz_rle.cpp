// The run-length decoder on any bytes (flash pages, image files), and the
// encoder's output decoding back to what it encoded.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flash/rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  // The first two bytes choose the output's capacity.
  const int cap = data[0] << 8 | data[1];
  data += 2;
  size -= 2;
  const int n = static_cast<int>(size);
  // Exactly the room given, so a write past it is caught.
  std::vector<uint8_t> out(static_cast<size_t>(cap));
  const int len = Rle_decode(out.data(), data, n, cap);
  if (len < 0 || len > cap) abort();

  std::vector<uint8_t> enc(size), back(size);
  const int m = Rle_encode(enc.data(), data, n);
  if (m < 0 || m > n) abort();
  if (m > 0 &&
      (Rle_decode(back.data(), enc.data(), m, n) != n || std::memcmp(back.data(), data, size) != 0))
    abort();
  return 0;
}
