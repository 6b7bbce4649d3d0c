// Display-set text to UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/text_utf8.h"

namespace {

TEST(Text_utf8, ConvertsInPlace) {
  struct row {
    std::string in;
    int cap;
    std::string out;
  };
  const row rows[] = {
      {"plain", 16, "plain"},
      {"\xB0"
       "F",
       16,
       "\xC2\xB0"
       "F"},                               // Latin-1 byte
      {"\x01\x42x", 16, "\xE3\x81\x82x"},  // lead 1: page 0x30
      {"\xFF\x4E", 16, "\xE4\xB8\x80"},    // lead 0xFF: the page's first code
      {"a\xE9\xE9", 5, "a\xC3\xA9"},       // the second character does not fit
      {"\x01\x42", 3, ""},                 // three bytes need four with the NUL
      {"\x01", 16, "\x01"},                // a lead without its trail stays a byte
  };
  for (const row& r : rows) {
    char buf[32] = {};
    memcpy(buf, r.in.data(), r.in.size());
    const int n = Convert_text_to_utf8(buf, static_cast<int>(r.in.size()), r.cap);
    EXPECT_EQ(std::string(buf, n), r.out) << r.in;
    EXPECT_EQ(buf[n], '\0');
  }
  EXPECT_EQ(Convert_text_to_utf8(nullptr, 3, 3), 0);
}

}  // namespace
