// The page codes: worked values, every single data bit corrected, double
// errors detected, a damaged stored code told apart, and the spare code.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "flash/ecc.h"

namespace {

void Flip(uint8_t* data, int a) { data[a >> 3] ^= static_cast<uint8_t>(1 << (a & 7)); }

TEST(EccMain, WorkedValues) {
  struct code_case {
    int byte;  // the one nonzero byte, -1 none
    uint8_t value;
    uint8_t code0, code1;
  };
  const code_case cases[] = {
      {-1, 0, 0xFF, 0xFF},
      {511, 0x80, 0x00, 0x54},  // every address bit and T
      {0, 0x01, 0xFF, 0xFE},    // address 0: T only
      {1, 0x02, 0xFD, 0xF6},    // address 9: P(b0), P(i0), T
  };
  for (const code_case& c : cases) {
    uint8_t data[512] = {}, code[2];
    if (c.byte >= 0) data[c.byte] = c.value;
    Ecc_main(data, code);
    EXPECT_EQ(code[0], c.code0) << c.byte;
    EXPECT_EQ(code[1], c.code1) << c.byte;
  }
}

TEST(EccMain, CorrectsEverySingleBit) {
  std::mt19937 rng(7);
  uint8_t data[512], orig[512], code[2];
  for (uint8_t& b : orig) b = static_cast<uint8_t>(rng());
  Ecc_main(orig, code);
  memcpy(data, orig, sizeof data);
  EXPECT_EQ(Ecc_correct(data, code), ECC_OK);
  for (int a = 0; a < 4096; a++) {
    Flip(data, a);
    ASSERT_EQ(Ecc_correct(data, code), ECC_CORRECTED) << a;
    ASSERT_EQ(memcmp(data, orig, sizeof data), 0) << a;
  }
}

TEST(EccMain, DoubleErrorsAndDamagedCodes) {
  std::mt19937 rng(11);
  uint8_t data[512], orig[512], code[2];
  for (uint8_t& b : orig) b = static_cast<uint8_t>(rng());
  Ecc_main(orig, code);
  // Two bits whose addresses differ in two or more places: detected, untouched.
  for (int i = 0; i < 2000; i++) {
    const int a = static_cast<int>(rng() % 4096), b = static_cast<int>(rng() % 4096);
    if (std::popcount(static_cast<unsigned>(a ^ b)) < 2) continue;
    memcpy(data, orig, sizeof data);
    Flip(data, a);
    Flip(data, b);
    uint8_t before[512];
    memcpy(before, data, sizeof data);
    ASSERT_EQ(Ecc_correct(data, code), ECC_UNCORRECTABLE) << a << " " << b;
    ASSERT_EQ(memcmp(data, before, sizeof data), 0);
  }
  // One bit of the stored code damaged: the data is right and stays so. The
  // T bit alone reads as bit 0 of byte 0 (this code cannot tell them apart).
  for (int bit = 0; bit < 16; bit++) {
    uint8_t bad[2] = {code[0], code[1]};
    bad[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
    memcpy(data, orig, sizeof data);
    const bool t_bit = bit == 8;
    EXPECT_EQ(Ecc_correct(data, bad), t_bit ? ECC_CORRECTED : ECC_CODE_ERROR) << bit;
    if (t_bit) Flip(data, 0);
    EXPECT_EQ(memcmp(data, orig, sizeof data), 0) << bit;
  }
}

TEST(EccSpare, CodesAndChecks) {
  uint8_t spare[16] = {}, code[2];
  Ecc_spare(spare, code);
  EXPECT_EQ(code[0], 0xFF);
  EXPECT_EQ(code[1], 0xFF);
  spare[0] = 1;
  Ecc_spare(spare, code);
  EXPECT_EQ(code[0], 0x80);
  EXPECT_EQ(code[1], 0xFF);
  // Bytes 14 and 15 are not covered.
  spare[14] = 0x5A;
  spare[15] = 0xFF;
  uint8_t again[2];
  Ecc_spare(spare, again);
  EXPECT_EQ(memcmp(code, again, 2), 0);
  for (int a = 0; a < 112; a++) {
    uint8_t one[16] = {};
    Flip(one, a);
    Ecc_spare(one, code);
    EXPECT_EQ(code[0], 0x80 | a);
    EXPECT_EQ(code[1], 0xFF - a);
  }

  std::mt19937 rng(3);
  uint8_t orig[16];
  for (uint8_t& b : orig) b = static_cast<uint8_t>(rng());
  Ecc_spare(orig, code);
  for (int a = 0; a < 112; a++) {
    memcpy(spare, orig, 16);
    Flip(spare, a);
    ASSERT_EQ(Ecc_spare_check(spare, code), ECC_CORRECTED) << a;
    ASSERT_EQ(memcmp(spare, orig, 16), 0);
  }
  memcpy(spare, orig, 16);
  EXPECT_EQ(Ecc_spare_check(spare, code), ECC_OK);
  Flip(spare, 3);
  Flip(spare, 60);
  EXPECT_EQ(Ecc_spare_check(spare, code), ECC_UNCORRECTABLE);
  // A code that points past the 14 covered bytes.
  uint8_t zero[16] = {};
  const uint8_t beyond[2] = {0x80 | 120, 0xFF - 120};
  EXPECT_EQ(Ecc_spare_check(zero, beyond), ECC_CODE_ERROR);
  EXPECT_EQ(std::count(zero, zero + 16, 0), 16);
  // Bit 7 carries nothing.
  const uint8_t no_top[2] = {0x7F, 0x7F};
  EXPECT_EQ(Ecc_spare_check(zero, no_top), ECC_OK);
}

}  // namespace
