// What the display shows, as files: a PNG of the frame buffer (8-bit palette
// image, pixel values the frame buffer's colour indices) and the text and
// attributes of the cells.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Text row r: "%02d|", the 40 cells, "|". Code 0 is a blank, single bytes are
// their characters in UTF-8, a double-byte character stands on its first
// cell, icon cells are '#'.
std::string Lcd_text_row(int row);
// Attribute row r: "%02d|", 40 base-32 digits, "|".
std::string Lcd_attr_row(int row);
// The frame buffer as a PNG file's bytes; empty without a frame buffer.
std::vector<uint8_t> Lcd_png();
// Refreshes the frame buffer and writes name.png and name.txt, each through a
// temporary file; false (nothing partial left, *error names the file) when
// one cannot be written.
bool Lcd_dump(const char* name, std::string* error);
// The same with a picture of the host's own (the scaled display's PNG).
bool Lcd_dump_with(const char* name, const std::vector<uint8_t>& png, std::string* error);
// A PNG of 8-bit palette pixels (one byte each, width per line).
std::vector<uint8_t> Png_encode_indexed(int width, int height, const uint8_t* pixels,
                                        const uint32_t* palette, int palette_size);
