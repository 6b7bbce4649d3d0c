// The run-length codec: worked encodings, runs of every form round trip,
// escapes cut off at the end and runs past the output give 0.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "flash/rle.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes Encode(const bytes& in) {
  bytes out(in.size() + 1);
  int n = Rle_encode(out.data(), in.data(), static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(Rle, WorkedEncodings) {
  EXPECT_EQ(Encode(bytes(10, 0)), (bytes{0xB3, 0x0A}));
  EXPECT_EQ(Encode(bytes{0x41, 0x41, 0x41, 0x41}), (bytes{0x41, 0xB3, 0x03}));
  EXPECT_EQ(Encode(bytes{0xB3}), bytes{});  // B3 00 is longer than the input
  EXPECT_EQ(Encode(bytes{}), bytes{});
  EXPECT_EQ(Encode(bytes{1, 2, 2, 2, 0xB3, 0xB3, 0xB3, 0xB3, 7}),
            (bytes{1, 2, 2, 2, 0xB3, 0, 0xB3, 3, 7}));
  EXPECT_EQ(Encode(bytes(300, 9)), (bytes{9, 0xB3, 1, 299 - 256}));
  EXPECT_EQ(Encode(bytes(1000, 9)), (bytes{9, 0xB3, 2, (999 - 512) >> 8, (999 - 512) & 0xFF}));
}

TEST(Rle, RunsRoundTrip) {
  std::vector<int> lengths;
  for (int n = 1; n <= 1100; n++) lengths.push_back(n);
  for (int n = 1101; n <= 70000; n += 997) lengths.push_back(n);
  for (int edge :
       {65535 + 512, 65535 + 513, 65535 + 514, 65535 + 515, 65535 + 516, 66048 * 2 + 1, 70000})
    lengths.push_back(edge);
  for (uint8_t fill : {0x00, 0x41, 0xB3}) {
    for (int n : lengths) {
      // The run between two other bytes, and at the very start.
      for (bool framed : {false, true}) {
        bytes in(static_cast<size_t>(n) + (framed ? 2 : 0), fill);
        if (framed) {
          in.front() = 0x11;
          in.back() = 0x22;
        }
        bytes enc = Encode(in);
        if (enc.empty()) {
          // Only runs of the escape byte too short to pay for it.
          ASSERT_EQ(fill, 0xB3) << n;
          ASSERT_LE(n, 3);
          continue;
        }
        ASSERT_LE(enc.size(), in.size());
        bytes out(in.size());
        ASSERT_EQ(Rle_decode(out.data(), enc.data(), static_cast<int>(enc.size()),
                             static_cast<int>(out.size())),
                  static_cast<int>(in.size()))
            << n;
        ASSERT_EQ(out, in) << static_cast<int>(fill) << " x " << n;
      }
    }
  }
}

TEST(Rle, RandomDataRoundTripsOrIsRefused) {
  std::mt19937 rng(5);
  for (int i = 0; i < 500; i++) {
    bytes in(static_cast<size_t>(rng() % 2000));
    // Few values, so runs come up.
    for (uint8_t& b : in) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0xB3 : rng() % 3);
    bytes enc(in.size());
    const int n = Rle_encode(enc.data(), in.data(), static_cast<int>(in.size()));
    if (n == 0) continue;
    bytes out(in.size());
    ASSERT_EQ(Rle_decode(out.data(), enc.data(), n, static_cast<int>(out.size())),
              static_cast<int>(in.size()));
    ASSERT_EQ(out, in);
  }
}

TEST(Rle, DecodeNeverPassesItsInputOrOutput) {
  struct decode_case {
    bytes in;
    int cap;
    int result;
  };
  const decode_case cases[] = {
      {{0xB3}, 10, 0},
      {{0x41, 0xB3, 0x01}, 1000, 0},
      {{0x41, 0xB3, 0x02, 0x00}, 1000, 0},
      {{0x41, 0xB3, 0x02, 0x00, 0x00}, 1000, 513},
      {{0x41, 0xB3, 0x05}, 5, 0},  // the run passes the output
      {{0x41, 0xB3, 0x05}, 6, 6},
      {{0x41, 0x42}, 1, 0},
      {{0xB3, 0x00, 0xB3, 0x03}, 4, 4},
      {{}, 0, 0},
  };
  for (const decode_case& c : cases) {
    bytes out(static_cast<size_t>(c.cap) + 16, 0xEE);
    EXPECT_EQ(Rle_decode(out.data(), c.in.data(), static_cast<int>(c.in.size()), c.cap), c.result);
    // Nothing beyond the capacity is touched.
    for (size_t i = static_cast<size_t>(c.cap); i < out.size(); i++) ASSERT_EQ(out[i], 0xEE);
  }
}

}  // namespace
