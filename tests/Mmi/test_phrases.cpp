// The phrase table and the conversion of UTF-8 into the display set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "slib/phrase.h"

namespace {

std::string To_display(const std::string& utf8, int lang) {
  std::vector<char> out(utf8.size() * 2 + 4);
  size_t n = 0;
  Utf8_to_display_text(utf8.c_str(), lang, out.data(), &n, out.size());
  return std::string(out.data(), n);
}

class Phrases : public ::testing::Test {
 protected:
  void SetUp() override { Init_moi_names(); }
};

TEST_F(Phrases, LookupsOutsideTheTable) {
  EXPECT_STREQ(Get_phrase(4020), "?");
  EXPECT_STREQ(Get_phrase(65535), "?");
  EXPECT_STREQ(Get_phrase(-3), "?");
  EXPECT_EQ(Get_phrase_in_lang(5, 9), Get_phrase_in_lang(5, 0));
  EXPECT_EQ(Get_phrase_in_lang(5, -1), Get_phrase_in_lang(5, 0));
  // Every language without its own text shows the English one.
  for (int lang = 1; lang < NUM_LANGS; ++lang)
    EXPECT_EQ(Get_phrase_in_lang(MPH_Cannot_create_file, lang),
              Get_phrase_in_lang(MPH_Cannot_create_file, 0));
}

TEST_F(Phrases, BuiltInTexts) {
  EXPECT_STREQ(Get_phrase(MPH_Cannot_create_file), "Cannot create file");
  EXPECT_STREQ(Get_phrase(3225), "Storing database block %d");
  EXPECT_STREQ(Get_phrase(FPH_Help), "Help");
  // An id the unit gives no text keeps a visible placeholder.
  EXPECT_STREQ(Get_phrase(1), "[FPH 1]");
  // Non-ASCII English is converted once into the display set.
  EXPECT_STREQ(Get_phrase_in_lang(Get_list_phrase_id(LIS_UNITS, 3), 0),
               "\xB0"
               "F");
  sram_language = 3;
  EXPECT_EQ(Get_phrase(FPH_Help), Get_phrase_in_lang(FPH_Help, 3));
  sram_language = 0;
}

TEST_F(Phrases, Utf8ToDisplay) {
  struct row {
    const char* in;
    int lang;
    std::string out;
  };
  const row rows[] = {
      {"\xE4\xB8\x80", 7, "\xFF\x4E"},  // U+4E00: page 0x4E with a zero low byte
      {"\xE4\xB8\x81", 6, "\x08\x01"},  // U+4E01: lead 8 for page 0x4E
      {"\xC3\xA9", 0, "\xE9"},          // U+00E9 stays one byte
      {"\xE3\x81\x82", 7, "\x01\x42"},  // hiragana A: lead 1
      {"\xE3\x81\x82", 3, "??"},        // ... which German cannot show
      {"\xC3\x85", 0, "?"},             // Å is not in the display set
      {"\xE2\x82\xAC", 0, "??"},        // page 0x20 is not mapped
      {"a\xC3", 0, "a?"},               // lead byte without continuation
      {"\xF0\x9F\x98\x80x", 0, "?x"},   // four-byte sequence: one '?'
      {"\xFE"
       "b",
       0, "?b"},             // 0xFE consumes one byte
      {"\xF8\x80", 0, "?"},  // never past the end
      {"tab\there", 0, "tab\there"},
      {"\xC2\xB1", 0, "\xD7"},  // plus-minus: a special glyph (its Latin-1 byte is a lead) ...
      {"\xC3\x97", 0, "?"},     // ... on the byte of the multiplication sign, not shown
  };
  for (const row& r : rows) EXPECT_EQ(To_display(r.in, r.lang), r.out) << r.in;
}

TEST_F(Phrases, StoreFullGivesPhraseZero) {
  // Utf8_to_display keeps ASCII in place and never fails on it.
  const char* ascii = "plain";
  EXPECT_EQ(Utf8_to_display(ascii, 0), ascii);
  std::vector<char> out(4);
  size_t n = 0;
  Utf8_to_display_text("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 0, out.data(), &n, out.size());
  EXPECT_EQ(n, static_cast<size_t>(-1));
}

TEST_F(Phrases, Utf8CopyOfDisplayText) {
  char buf[32];
  EXPECT_EQ(Get_phrase_utf8(buf, Get_list_phrase_id(LIS_UNITS, 4), 0, sizeof buf), 3);
  EXPECT_STREQ(buf,
               "\xC2\xB0"
               "C");
  EXPECT_EQ(Get_phrase_utf8(buf, MPH_Cannot_create_file, 0, 7), 6);
  EXPECT_STREQ(buf, "Cannot");
}

}  // namespace
