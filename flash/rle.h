// Run-length codec with escape byte 0xB3. The previous byte starts as 0;
// any byte but 0xB3 is itself and becomes the previous byte; B3 00 is 0xB3;
// B3 n (3..255) n more copies of the previous byte; B3 01 x 256 + x more;
// B3 02 h l 512 + h x 256 + l more.
#pragma once
#include <cstdint>

constexpr uint8_t RLE_ESCAPE = 0xB3;

// Encodes n bytes into out (room for n bytes): the encoded length, or 0 when
// it would be longer than the input.
int Rle_encode(uint8_t* out, const uint8_t* in, int n);
// The decoded length, or 0 when the output would overflow or the input ends
// inside an escape.
int Rle_decode(uint8_t* out, const uint8_t* in, int in_len, int out_cap);
