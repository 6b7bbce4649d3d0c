// The page codes (see ecc.h). Data bits are numbered by address a = byte
// index x 8 + bit; P(k) is the parity of the bits whose address has bit k set,
// T the parity of all bits. The main code stores the complement of
//   byte 0: P(i3) P(i7) P(i2) P(i6) P(i1) P(i5) P(i0) P(i4)   (bit 7 .. bit 0)
//   byte 1: P(b2) 0 P(b1) 0 P(b0) 0 P(i8) T
// where b0..b2 are the bit-in-byte address bits and i0..i8 the byte index bits.
#include "flash/ecc.h"

#include <bit>
#include <cstring>

namespace {

constexpr int ECC_DATA = 512;
constexpr int SPARE_COVERED = 14;

int Parity8(uint32_t v) { return std::popcount(v) & 1; }

// The 12 address parities as an address (bit k = P(k), bits 0..2 the bit in
// the byte, 3..11 the byte index) and T.
struct parities {
  uint32_t p;
  int t;
};

// Eight bytes at a time: the byte index bits 3..8 are the word index bits
// 0..5, bits 0..2 pick bytes within a word. Byte masks are built from bytes,
// so the host's byte order does not matter.
uint64_t Word(const uint8_t* p) {
  uint64_t w;
  memcpy(&w, p, sizeof w);
  return w;
}

uint64_t Byte_mask(int k) {
  uint8_t m[8];
  for (int j = 0; j < 8; j++) m[j] = (j >> k & 1) ? 0xFF : 0;
  return Word(m);
}

int Parity64(uint64_t v) { return std::popcount(v) & 1; }

parities Main_parities(const uint8_t* data) {
  static const uint64_t in_word[3] = {Byte_mask(0), Byte_mask(1), Byte_mask(2)};
  uint64_t all = 0, by_word_bit[6] = {};
  // Unrolled, the tests of w fold away: each word goes into the sums of the
  // bits its index has, six independent chains.
#pragma GCC unroll 64
  for (int w = 0; w < ECC_DATA / 8; w++) {
    const uint64_t x = Word(data + w * 8);
    all ^= x;
    for (int k = 0; k < 6; k++)
      if (w >> k & 1) by_word_bit[k] ^= x;
  }
  uint8_t bytes[8];
  memcpy(bytes, &all, sizeof bytes);
  uint32_t col = 0;
  for (uint8_t b : bytes) col ^= b;
  uint32_t p = Parity8(col & 0xAA) | Parity8(col & 0xCC) << 1 | Parity8(col & 0xF0) << 2;
  for (int k = 0; k < 3; k++) p |= static_cast<uint32_t>(Parity64(all & in_word[k])) << (3 + k);
  for (int k = 0; k < 6; k++) p |= static_cast<uint32_t>(Parity64(by_word_bit[k])) << (6 + k);
  return {p, Parity64(all)};
}

void Pack_main(parities q, uint8_t* code) {
  auto P = [&](int k) { return static_cast<int>(q.p >> k & 1); };
  // Index bit n is address bit n + 3.
  const int b0 = P(3 + 3) << 7 | P(3 + 7) << 6 | P(3 + 2) << 5 | P(3 + 6) << 4 | P(3 + 1) << 3 |
                 P(3 + 5) << 2 | P(3 + 0) << 1 | P(3 + 4);
  const int b1 = P(2) << 7 | P(1) << 5 | P(0) << 3 | P(3 + 8) << 1 | q.t;
  code[0] = static_cast<uint8_t>(~b0);
  code[1] = static_cast<uint8_t>(~b1);
}

parities Unpack_main(const uint8_t* code) {
  const int b0 = ~code[0] & 0xFF, b1 = ~code[1] & 0xFF;
  auto B = [](int byte, int bit) { return static_cast<uint32_t>(byte >> bit & 1); };
  uint32_t p = B(b1, 3) | B(b1, 5) << 1 | B(b1, 7) << 2;
  const int index_bit_of_b0[8] = {4, 0, 5, 1, 6, 2, 7, 3};  // bit 0 .. bit 7 of byte 0
  for (int bit = 0; bit < 8; bit++) p |= B(b0, bit) << (3 + index_bit_of_b0[bit]);
  p |= B(b1, 1) << (3 + 8);
  return {p, static_cast<int>(B(b1, 0))};
}

// Spare code: bit k of the Q byte is the parity of the covered bits whose
// address has bit k clear, of the P byte of those with it set.
void Spare_parities(const uint8_t* spare, int* p, int* q) {
  *p = *q = 0;
  for (int a = 0; a < SPARE_COVERED * 8; a++) {
    if (!(spare[a >> 3] >> (a & 7) & 1)) continue;
    *p ^= a;
    *q ^= ~a & 0x7F;
  }
}

}  // namespace

void Ecc_main(const uint8_t* data, uint8_t* code) { Pack_main(Main_parities(data), code); }

int Ecc_correct(uint8_t* data, const uint8_t* stored) {
  uint8_t code[2];
  Ecc_main(data, code);
  if (code[0] == stored[0] && code[1] == stored[1]) return ECC_OK;
  const parities now = Main_parities(data), then = Unpack_main(stored);
  const uint32_t dp = now.p ^ then.p;
  if (now.t != then.t) {
    // One data bit: its address is where the parities differ. (A damaged
    // stored T alone looks the same: bit 0 of byte 0.)
    data[dp >> 3] ^= static_cast<uint8_t>(1 << (dp & 7));
    return ECC_CORRECTED;
  }
  // T agrees: an even number of data bits, or the stored code damaged in one
  // place (its unused bits included).
  const int diff_bits =
      std::popcount(static_cast<uint32_t>((code[0] ^ stored[0]) << 8 | (code[1] ^ stored[1])));
  return diff_bits == 1 ? ECC_CODE_ERROR : ECC_UNCORRECTABLE;
}

void Ecc_spare(const uint8_t* spare, uint8_t* code) {
  int p, q;
  Spare_parities(spare, &p, &q);
  code[0] = static_cast<uint8_t>(0x80 | (~q & 0x7F));
  code[1] = static_cast<uint8_t>(0x80 | (~p & 0x7F));
}

int Ecc_spare_check(uint8_t* spare, const uint8_t* stored) {
  uint8_t code[2];
  Ecc_spare(spare, code);
  // Bit 7 of both bytes is always set and carries nothing.
  if (((code[0] ^ stored[0]) & 0x7F) == 0 && ((code[1] ^ stored[1]) & 0x7F) == 0) return ECC_OK;
  const int sq = (code[0] ^ stored[0]) & 0x7F;
  const int sp = (code[1] ^ stored[1]) & 0x7F;
  if ((sp ^ sq) != 0x7F) return ECC_UNCORRECTABLE;
  if (sp / 8 >= SPARE_COVERED) return ECC_CODE_ERROR;
  spare[sp / 8] ^= static_cast<uint8_t>(1 << (sp % 8));
  return ECC_CORRECTED;
}
