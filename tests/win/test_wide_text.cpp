// Display text to and from UTF-16.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win/wide_text.h"

namespace {

// Converts n bytes of the text, or all of it when n is negative. No row yields more units than
// bytes, so one unit per byte plus one spare is enough room.
std::vector<uint16_t> Wide(const std::string& text, int n = -1) {
  std::vector<uint16_t> w(text.size() + 1);
  const int len = To_wide_text(w.data(), text.c_str(), n < 0 ? static_cast<int>(text.size()) : n);
  w.resize(static_cast<size_t>(len));
  return w;
}

// The capacity counts the terminating null. The 0x7F filling lets the check on out[n] prove that
// the null was written by the function.
std::string Narrow(std::vector<uint16_t> w, int capacity = 64) {
  w.push_back(0);
  std::string out(static_cast<size_t>(capacity), '\x7f');
  const int n = From_wide_text(out.data(), w.data(), capacity);
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  return out.substr(0, static_cast<size_t>(n));
}

// A lead byte selects the page and the next byte the place in it. Code 0x4E00 would need a zero
// second byte, which would end the string, so it is written as 0xFF followed by the page.
TEST(Wide_text, ToWide) {
  EXPECT_EQ(Wide("Ab\xB0"), (std::vector<uint16_t>{'A', 'b', 0xB0}));
  EXPECT_EQ(Wide("\xD7"), (std::vector<uint16_t>{0xB1})) << "the plus-minus glyph";
  EXPECT_EQ(Wide("a\r\nb"), (std::vector<uint16_t>{'a', '\n', 'b'}));
  EXPECT_EQ(Wide("\xFF\x4E"), (std::vector<uint16_t>{0x4E00}));
  EXPECT_EQ(Wide("\x08\x01"), (std::vector<uint16_t>{0x4E01})) << "lead 8 stands for page 0x4E";
  EXPECT_EQ(Wide("x\x08"), (std::vector<uint16_t>{'x', '\r'})) << "a lead byte at the end";
  EXPECT_EQ(Wide("x\x08\x01", 2), (std::vector<uint16_t>{'x', '\r'})) << "cut by the count";
}

TEST(Wide_text, FromWide) {
  EXPECT_EQ(Narrow({'A', 0xB0}), "A\xB0");
  EXPECT_EQ(Narrow({0xB1}), "\xD7") << "the plus-minus glyph";
  EXPECT_EQ(Narrow({'a', '\r', '\n', 'b'}), "a\nb");
  EXPECT_EQ(Narrow({0x4E00, 0x4E01}), "\xFF\x4E\x08\x01");
  EXPECT_EQ(Narrow({0x0E00, 'x'}), "\rx") << "a page without lead byte";
  EXPECT_EQ(Narrow({0xD83D, 0xDE00}), "\r\r") << "surrogates";
  EXPECT_EQ(Narrow({0x08, 'x'}), "\rx") << "a lead byte's own code";
  // One byte for 'a', two for 0x4E01 and the null need four; the character is dropped whole, never
  // halved.
  EXPECT_EQ(Narrow({'a', 0x4E01}, 3), "a") << "no room for both bytes";
  EXPECT_EQ(Narrow({'a', 'b', 'c'}, 3), "ab");
}

}  // namespace
