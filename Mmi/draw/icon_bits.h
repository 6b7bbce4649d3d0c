// The images of the icons, generated from Bmp/icons.txt, in id order from 6209:
// per icon the bitmaps the icon record points at (small 1-bit, small 4-bit,
// large 1-bit or null, large 8-bit). Each holds the images one after the
// other, each height cells of lines (10 small, 20 large) of width cells of
// bytes (1-bit 1 per small cell, 4-bit 4, 8-bit 16).
#pragma once
#include <cstdint>

struct icon_images {
  const uint8_t* s1;
  const uint8_t* s4;
  const uint8_t* l1;
  const uint8_t* l8;
};
constexpr int ICON_BITS_COUNT = 102;
extern const icon_images icon_bits[ICON_BITS_COUNT];
