// Reading device files: UTF-8 conversion, tokens, tags, comma fields, names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/tagged_text.h"
#include "devices/text_utf8.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "tests/test_dir.h"

namespace {

// Exercises the reading of device files from raw bytes up to whole files: conversion between UTF-8
// and the one- or two-byte internal text, then the token, tag and comma-field scanners on that
// text, then file names and Read_device_file. The scanners work on a start and an end pointer and
// return where to go on, or null, so calls are chained by passing the result back in. Throughout,
// a lead byte and its trail byte count as one character, even if the trail looks like a blank or a
// comma.
std::string To_internal(std::string in, int cap = 64) {
  // The added zero bytes are left out of the length passed on, so a look just past the text still
  // stays inside the string.
  in.resize(in.size() + 8, '\0');
  const int n = Utf8_to_internal(in.data(), static_cast<int>(in.size() - 8), cap);
  return n < 0 ? "<fail>" : in.substr(0, static_cast<size_t>(n));
}

// E3 81 82 is code 0x3042: page 0x30 becomes lead byte 1 and the low byte 0x42 follows. E4 B8 80
// is 0x4E00, whose low byte 0 would read as the end of the text, hence lead 255 followed by the
// page.
TEST(TaggedText, Utf8ToInternal) {
  const struct {
    std::string in, out;
  } rows[] = {
      {"caf\xC3\xA9", "caf\xE9"},                 // Latin-1 letter: one byte
      {"\xE2\x82\xAC", "~~"},                     // no lead byte for page 0x20
      {"a\r\nb", "a\nb"},                         // CR dropped
      {"\xEF\xBB\xBFx", "x"},                     // byte-order mark skipped
      {"\xE3\x81\x82", "\x01\x42"},               // page 0x30 through its lead byte
      {"\xE4\xB8\x80", std::string("\xFF\x4E")},  // low byte 0: lead 255 + page
      {std::string("\x01", 1), "~"},              // a lead byte's own code
      {"\x80x", "~x"},                            // stray continuation byte
      {"\xC3x", "~x"},                            // lead without its continuation
      {"\xF0\x9F\x98\x80x", "~x"},                // four-byte form: one "~"
      {"ab\xC3", "ab"},                           // cut at the end: conversion ends
      {"ab\xE2\x82", "ab"},
      {"a\xF0\x9F", "a"},
  };
  for (const auto& r : rows) EXPECT_EQ(To_internal(r.in), r.out) << r.in;
  EXPECT_EQ(To_internal("\xE3\x81\x82", 1), "");  // two bytes do not fit: dropped
  EXPECT_EQ(To_internal("abcdef", 3), "abc");
  char b[4] = "x";
  // A negative length gives -1, which differs from the 0 of an empty result.
  EXPECT_EQ(Utf8_to_internal(b, -1, 4), -1);
}

TEST(TaggedText, InternalBackToUtf8) {
  const std::string utf =
      "\xEF\xBB\xBF"
      "caf\xC3\xA9 \xE3\x81\x82 \xE4\xB8\x80";
  std::string buf = utf;
  buf.resize(64, '\0');
  const int n = Utf8_to_internal(buf.data(), static_cast<int>(utf.size()), 64);
  // The first conversion dropped the mark, so it is put back by hand. The way back must keep it as
  // it is and not encode its bytes as three Latin-1 letters.
  std::string internal = "\xEF\xBB\xBF" + buf.substr(0, static_cast<size_t>(n));
  internal.resize(64, '\0');
  // The text grows in place from 10 + 3 = 13 bytes to 16, which is why the buffer was widened
  // first.
  const int m = Convert_text_to_utf8(internal.data(), n + 3, 64);
  EXPECT_EQ(internal.substr(0, static_cast<size_t>(m)), utf);
  char out[4];
  const struct {
    uint16_t c;
    const char* utf8;
  } enc[] = {{'A', "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}};
  for (const auto& e : enc) {
    // Takes the 16-bit code itself, not internal text, so 0x20AC encodes although the internal
    // form has no lead byte for its page.
    const int k = Encode_utf8_char(e.c, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(k)), e.utf8);
  }
}

TEST(TaggedText, TokensAndTags) {
  const std::string t = "<ID> 12 <MODEL> ABCD rest";
  const char* s = t.c_str();
  const char* end = s + t.size();
  char out[16];
  // The limit leaves out the NUL: 4 accepts "ABCD", while 3 below refuses it instead of cutting
  // it. The result points at the blank after the token.
  const char* p = Get_tag_text(out, s, end, 4, "<MODEL>");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(out, "ABCD");
  EXPECT_STREQ(p, " rest");
  EXPECT_EQ(Get_tag_text(out, s, end, 3, "<MODEL>"), nullptr);  // token too long
  EXPECT_EQ(Get_tag_text(out, s, end, 8, "<NONE>"), nullptr);
  // end - 5 is offset 20, right behind "ABCD". A token counts only if its delimiter lies inside
  // the range.
  EXPECT_EQ(Get_tag_text(out, s, end - 5, 8, "<MODEL>"), nullptr);  // token reaches the range end
  EXPECT_EQ(Get_tag_text(out, s, end, 8, "rest"), nullptr);         // tag ends at the range end
  EXPECT_EQ(Find_tag_value(s, end, "<ID>"), s + 5);

  p = Get_next_token(out, s, end, 8);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(out, "<ID>");
  p = Get_next_token(out, p, end, 8);
  EXPECT_STREQ(out, "12");
  EXPECT_EQ(Get_next_token(out, s + 20, end, 8), nullptr);  // "rest" ends at the end

  // A NUL inside the range ends every search.
  const char nul[] = "<A> 1 \0<B> 2 ";
  // sizeof also counts the literal's closing NUL, hence the - 1; strlen would stop at the inner
  // one.
  const char* nend = nul + sizeof nul - 1;
  EXPECT_NE(Get_tag_text(out, nul, nend, 8, "<A>"), nullptr);
  EXPECT_EQ(Get_tag_text(out, nul, nend, 8, "<B>"), nullptr);
  EXPECT_EQ(Skip_blanks(nul + 6, nend), nullptr);

  // A two-byte character is one token character and never split.
  const std::string mb = "\x01\x20x y";
  // The trail byte 0x20 equals a blank, yet the token runs on to the real blank after x.
  p = Get_next_token(out, mb.c_str(), mb.c_str() + mb.size(), 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(out), "\x01\x20x");
}

TEST(TaggedText, CommaFields) {
  const std::string t = "12 ,\n second field,tail";
  const char* s = t.c_str();
  const char* end = s + t.size();
  char out[32];
  // Blanks and line ends before a field are skipped, but those before the comma stay in the text.
  const char* p = Get_tag_value_text(out, s, end, 20);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(out, "12 ");
  EXPECT_EQ(atoi(out), 12);
  p = Get_tag_value_text(out, p, end, 20);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(out, "second field");
  // "tail" is not returned: a last field needs its comma too.
  EXPECT_EQ(Get_tag_value_text(out, p, end, 20), nullptr);  // no comma follows

  // A comma as the second byte of a two-byte character ends no field.
  const std::string mb = "\x01,a,";
  p = Get_tag_value_text(out, mb.c_str(), mb.c_str() + mb.size(), 20);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(out), "\x01,a");

  const std::string longf = std::string(45, 'x').replace(0, 3, "abc") + ",";
  Log_capture(true);
  // Drops whatever was logged before, so the text taken below comes from this call alone.
  Log_capture_take();
  p = Get_tag_value_text(out, longf.c_str(), longf.c_str() + longf.size(), 20);
  const std::string log = Log_capture_take();
  Log_capture(false);
  ASSERT_NE(p, nullptr);
  // Unlike a token, a field that is too long is cut to the limit and still succeeds; the log shows
  // its first 40 characters.
  EXPECT_EQ(std::string(out), longf.substr(0, 20));
  EXPECT_NE(log.find("LONG TEXT!: " + longf.substr(0, 40) + "...\n"), std::string::npos) << log;
}

TEST(TaggedText, FindAndReplaceChars) {
  char t[] = "a,b\x01,c,";
  char* end = t + strlen(t);
  EXPECT_EQ(Find_char_after(t, end, ','), t + 2);
  // t + 7 is also end: a hit on the last byte and no hit at all return the same pointer.
  EXPECT_EQ(Find_char_after(t + 2, end, ','), t + 7);  // the trail byte is skipped
  EXPECT_EQ(Find_char_after(t, end, 'z'), end);
  EXPECT_EQ(Find_char_after(t, end, '\x01'), nullptr);  // lead byte
  EXPECT_EQ(Replace_char(t, end, ',', ';'), end);
  EXPECT_STREQ(t, "a;b\x01,c;");
  // A lead byte as replacement would swallow the byte after it as its trail, so it is refused.
  EXPECT_EQ(Replace_char(t, end, ';', '\x01'), nullptr);
}

TEST(TaggedText, FileNames) {
  // description demands more than plain: the extension .edf or .gdf in either case, something
  // before it, and a limited length. 17 characters pass and 18 do not.
  const struct {
    const char* name;
    bool plain, description;
  } rows[] = {
      {"dev.edf", true, true},
      {"DEV.GDF", true, true},
      {"abcdefghijkl1.edf", true, true},
      {"abcdefghijklm1.edf", true, false},
      {"dev.txt", true, false},
      {"../x.edf", false, false},
      {"a/b.edf", false, false},
      {"a\\b.edf", false, false},
      {"c:x.edf", false, false},
      {"a\tb.edf", false, false},
      {"", false, false},
      {".edf", true, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Device_file_name_plain(r.name), r.plain) << r.name;
    EXPECT_EQ(Device_description_name_ok(r.name), r.description) << r.name;
  }
}

class DeviceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // szDbPath is global to the program, so TearDown has to put it back for later tests. The
    // trailing slash matters because file names are appended directly.
    saved_ = szDbPath;
    dir_ = Make_test_dir("qx_devtext_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
  }
  void TearDown() override {
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_.c_str());
    Remove_test_dir(dir_);
  }
  std::string saved_, dir_;
};

TEST_F(DeviceFileTest, ReadsWholeCutsLongerAndLooksUpWithoutCase) {
  Write_file(dir_ + "/Exact.edf", std::string(READ_FILE_SIZE, 'a'));
  // A file of exactly READ_FILE_SIZE bytes is kept whole, with the NUL in one further byte of the
  // buffer.
  EXPECT_EQ(Read_device_file("exact.EDF", nullptr), READ_FILE_SIZE);
  EXPECT_EQ(tagged_text_state.read_file_buffer[READ_FILE_SIZE], '\0');
  Write_file(dir_ + "/long.edf", std::string(READ_FILE_SIZE + 10, 'b'));
  EXPECT_EQ(Read_device_file("long.edf", nullptr), READ_FILE_SIZE);
  EXPECT_EQ(tagged_text_state.read_file_buffer[READ_FILE_SIZE - 1], 'b');
  EXPECT_EQ(tagged_text_state.read_file_buffer[READ_FILE_SIZE], '\0');

  int bom = -1;
  Write_file(dir_ + "/u.edf", "\xEF\xBB\xBF\xC3\xA9\r\n");
  EXPECT_EQ(Read_device_file("u.edf", &bom), 2);
  // 7 is the file's length before conversion: 3 for the mark, 2 for the letter, 2 for CR and LF.
  // Without a mark the value is 0 and nothing is converted.
  EXPECT_EQ(bom, 7);
  EXPECT_STREQ(tagged_text_state.read_file_buffer, "\xE9\n");
  Write_file(dir_ + "/p.edf", "\xC3\xA9");  // no mark: taken as it is
  EXPECT_EQ(Read_device_file("p.edf", &bom), 2);
  EXPECT_EQ(bom, 0);
  EXPECT_STREQ(tagged_text_state.read_file_buffer, "\xC3\xA9");

  Write_file(dir_ + "/empty.edf", "");
  EXPECT_EQ(Read_device_file("empty.edf", nullptr), 0);
  EXPECT_EQ(tagged_text_state.read_file_buffer[0], '\0');
  // Missing gives -1 and empty gives 0. Both clear the buffer, so no text of the file read before
  // remains.
  EXPECT_EQ(Read_device_file("missing.edf", nullptr), -1);
  EXPECT_EQ(tagged_text_state.read_file_buffer[0], '\0');
  Write_file(dir_ + "/x.edf", "outside");
  std::snprintf(szDbPath, sizeof szDbPath, "%s/sub/", dir_.c_str());
  EXPECT_EQ(Read_device_file("../x.edf", nullptr), -1);  // never outside the directory
  EXPECT_EQ(tagged_text_state.read_file_buffer[0], '\0');
}

}  // namespace
