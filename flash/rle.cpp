// The run-length codec (see rle.h).
#include "flash/rle.h"

#include <cstring>
#include <initializer_list>

namespace {

// Squeezes repeated bytes into short escapes and expands them again. The encoder counts how often
// the last byte recurs, and Flush writes that count before the next different byte or at the end;
// output goes through rle_out, which refuses to grow past its capacity. Both directions start with
// a previous byte of 0, so leading zeros are coded as repeats with no byte before them.
constexpr int32_t RUN_LONG = 512;
constexpr int32_t RUN_LONGEST = RUN_LONG + 0xFFFF;

struct rle_out {
  uint8_t* p;
  int len;
  int cap;
  bool Put(std::initializer_list<uint8_t> bytes) {
    // The whole group is checked before its first byte is stored, so an escape is not left half
    // written.
    if (len + static_cast<int>(bytes.size()) > cap) return false;
    for (uint8_t b : bytes) p[len++] = b;
    return true;
  }
  bool Literal(uint8_t b) { return b == RLE_ESCAPE ? Put({RLE_ESCAPE, 0}) : Put({b}); }
};

// Writes r more copies of b.
bool Flush(rle_out* o, uint8_t b, int32_t r) {
  while (r > 0) {
    // Counts 1 and 2 after the escape byte select the long forms, so runs this short are spelled
    // out.
    if (r <= 2) {
      for (; r > 0; r--)
        if (!o->Literal(b)) return false;
    } else if (r < 256) {
      if (!o->Put({RLE_ESCAPE, static_cast<uint8_t>(r)})) return false;
      r = 0;
    } else if (r < RUN_LONG) {
      if (!o->Put({RLE_ESCAPE, 1, static_cast<uint8_t>(r - 256)})) return false;
      r = 0;
    } else if (r <= RUN_LONGEST) {
      // A run of 1000 gives v = 488, written as B3 02 01 E8.
      const int32_t v = r - RUN_LONG;
      if (!o->Put({RLE_ESCAPE, 2, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}))
        return false;
      r = 0;
    } else {
      // The longest escape, one more copy, and the rest counted again.
      if (!o->Put({RLE_ESCAPE, 2, 0xFF, 0xFF}) || !o->Literal(b)) return false;
      r -= RUN_LONGEST + 1;
    }
  }
  return true;
}

}  // namespace

int Rle_encode(uint8_t* out, const uint8_t* in, int n) {
  rle_out o{out, 0, n};
  uint8_t prev = 0;
  int32_t repeats = 0;
  for (int i = 0; i < n; i++) {
    if (in[i] == prev) {
      repeats++;
      continue;
    }
    if (!Flush(&o, prev, repeats) || !o.Literal(in[i])) return 0;
    repeats = 0;
    prev = in[i];
  }
  if (!Flush(&o, prev, repeats)) return 0;
  return o.len;
}

int Rle_decode(uint8_t* out, const uint8_t* in, int in_len, int out_cap) {
  int i = 0, len = 0;
  uint8_t prev = 0;
  while (i < in_len) {
    const uint8_t c = in[i++];
    int32_t count = 1;
    if (c != RLE_ESCAPE) {
      prev = c;
    } else {
      if (i >= in_len) return 0;
      const uint8_t n = in[i++];
      if (n == 0) {
        // Becomes the previous byte too, so a repeat code after it copies 0xB3.
        prev = RLE_ESCAPE;
      } else if (n == 1) {
        if (i + 1 > in_len) return 0;
        count = 256 + in[i++];
      } else if (n == 2) {
        if (i + 2 > in_len) return 0;
        count = RUN_LONG + (in[i] << 8 | in[i + 1]);
        i += 2;
      } else {
        count = n;
      }
    }
    if (count > out_cap - len) return 0;
    memset(out + len, prev, static_cast<size_t>(count));
    len += count;
  }
  return len;
}
