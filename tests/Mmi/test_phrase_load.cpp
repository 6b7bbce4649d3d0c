// Loading phrase files and text updates; names, escaping and the checked formatter.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "qx_test_paths.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "tests/test_dir.h"

namespace {

// Writes small phrase files, loads them with Load_phrases and compares the captured log and the
// resulting texts; further tests cover escaping, the formatter and text update files. Loading
// changes the global table mo_phrase, so the fixture saves its pointers and puts them back after
// each test. A phrase file has to begin with the three signature bytes held here, which is why
// nearly every body starts with them.
const std::string SIG = "\xEF\xBB\xBF";

class Phrase_load : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    // Only the pointers are copied, one per language and phrase, so the texts they point at must
    // stay in place until TearDown.
    saved.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
    dir = Make_test_dir("qx_phrases");
    Log_capture(true);
    // Drops whatever was logged before, since the tests compare the whole log exactly.
    Log_capture_take();
  }
  void TearDown() override {
    Log_capture(false);
    std::copy(saved.begin(), saved.end(), mo_phrase);
    Remove_test_dir(dir);
  }
  // Writes the file and loads it; returns the log.
  std::string Load(const std::string& body, int whole, int* rc = nullptr) {
    path = dir + "/p.tbl";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load_phrases opens it.
    std::ofstream(path, std::ios::binary) << body;
    const int r = Load_phrases(path.c_str(), whole);
    if (rc) *rc = r;
    return Log_capture_take();
  }
  // Builds the count report expected in the log: language 0 is English and gets eng, each other
  // language gets others.
  static std::string Counts(int eng, int others) {
    std::string s = "Number of phrases changed:\n";
    for (int l = 0; l < NUM_LANGS; ++l)
      s += std::string("  ") + all_langs[l] + ": " + std::to_string(l ? others : eng) + "\n";
    return s;
  }
  std::vector<const char*> saved;
  std::string dir, path;
};

TEST_F(Phrase_load, TheBuiltInSourceLoadsWithoutChanges) {
  int rc = -2;
  path = QX_SOURCE_DIR "/Mmi/phrases.tbl";
  rc = Load_phrases(path.c_str(), 1);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Log_capture_take(), "Phrases reloaded.\n" + Counts(0, 0));
}

TEST_F(Phrase_load, UpdateOfAnEnglishFieldPhraseReachesEveryLanguage) {
  const std::string log = Load(SIG + "Eng FPH_Help \"Hilfe\"\n", 0);
  // One English line counts as a change in each language, because those without a text of their
  // own show the English one.
  EXPECT_EQ(log, "Phrase Text updated.\n" + Counts(1, 1));
  for (int l = 0; l < NUM_LANGS; ++l) EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, l), "Hilfe");
  // A language with a text of its own keeps it when English changes again.
  Load(SIG + "Spa FPH_Help \"Ayuda\"\n", 0);
  // Spanish now has its own text, so its count is 0 while the others stay at 1. The position found
  // in one Counts string is valid in the other, as both are built alike.
  EXPECT_EQ(
      Load(SIG + "Eng FPH_Help \"Help!\"\n", 0),
      "Phrase Text updated.\n" + Counts(1, 1).replace(Counts(1, 1).find("Spa: 1"), 6, "Spa: 0"));
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 1), "Ayuda");
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 3), "Help!");
}

TEST_F(Phrase_load, WholeFileGroupsAndFallBack) {
  // The last phrase spans two lines: a text ending in an escaped newline is continued by a "..."
  // line, and the two are joined. German gets its own text, while language 4 has no line and falls
  // back to English.
  const std::string body = SIG +
                           "Eng FPH_Help \"Help\"\nGer FPH_Help \"Hilfe\"\n"
                           "Eng MPH_Cannot_create_file \"Cannot create file\"\n"
                           "Eng MPH_Cannot_open_file \"Cannot\\n\"\n... \"open file\"\n";
  const std::string log = Load(body, 1);
  EXPECT_NE(log.find("Phrases reloaded.\n"), std::string::npos) << log;
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 3), "Hilfe");
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 4), "Help");
  EXPECT_STREQ(Get_phrase(MPH_Cannot_open_file), "Cannot\nopen file");
}

TEST_F(Phrase_load, ErrorsChangeNothing) {
  struct row {
    std::string body;
    std::string message;
  };
  const std::string first = "Eng FPH_Help \"Changed\"\n";  // valid, before the error
  // Each row gives a faulty body and the exact log, with %s where the file path goes. The rows pin
  // down rules of the format: FPH_ phrases come before MPH_ ones, "..." and a trailing newline
  // escape need each other, and a new text must keep the conversions of the old one, so %d may not
  // become %s.
  const row rows[] = {
      {"Engl FPH_Help \"x\"\n", "ERROR: Invalid Lang ID (Engl) in %s\n"},
      {"Eng FPH_Help \"a\\nb\"\n",
       "ERROR: Phrase (FPH_Help) contains invalid character(s) in %s\n"},
      {"Eng FPH_Help \"a\\x41\"\n",
       "ERROR: Phrase (FPH_Help) contains invalid character(s) in %s\n"},
      {"Eng FPH_Help Help\n", "ERROR: Phrase (FPH_Help) has an invalid Text Syntax in %s\n"},
      {"Eng XPH_Help \"x\"\n", "ERROR: Invalid Phrase ID (XPH_Help) in %s\n"},
      {"Eng FPH_Help \"x\" y\n",
       "ERROR: Field Phrase (FPH_Help) contains uncommented info in %s.\n"
       "   Only '|' is allowed, at the end of the English Phrase.\n"},
      {"Eng FPH_Help \"\"\n",
       "ERROR: English Phrase (FPH_Help) is empty in %s.\n   English phrases must contain some "
       "text.\n"},
      {"Eng FPH_Help \"x\"\n... \"y\"\n",
       "ERROR: Phrase FPH_Help is not \"MPH_\" so \"...\" is invalid\n"},
      {"Eng MPH_Error \"a\\n\"\nEng FPH_Help \"x\"\n",
       "ERROR: Expecting \"...\" on line after \"\\n\" in %s\n  The offending line is: Eng "
       "FPH_Help \"x\"\n"},
      {"Eng MPH_Error \"a\"\n... \"b\"\n",
       "ERROR: Line before \"...\" must end with \"\\n\" in %s\n  The offending line is: ... "
       "\"b\"\n"},
      {"Eng MPH_Error \"a\"\nEng FPH_Help \"x\"\n",
       "ERROR: FPH_Help comes after \"MPH_..\" phrase(s) in %s\n"},
      {"Eng FPH_abcdefghijabcdefghijabcdefghijabcdef \"x\"\n",
       "ERROR: Phrase ID (FPH_abcdefghijabcdefghijabcdefghijabcdef) is too long in %s\n"},
      {"Eng MPH_Error \"a\\n\"\n", "ERROR: Final Phrase ends with \"\\n\" in %s\n"},
      {"Ger FPH_Help \"x\"\nGer FPH_Help \"y\"\n",
       "ERROR: Unexpected Foreign Phrase ID (Ger FPH_Help) in %s\n"},
      {"Eng FPH_Help \"x\"\nGer FPH_No \"x\"\n",
       "ERROR: Foreign Phrase ID (FPH_No) doesn't match English ID in %s\n"},
      {"Eng MPH_Cannot_create_file \"Cannot create %s\"\n",
       "ERROR: Phrase (MPH_Cannot_create_file) changes its format specifiers in %s\n"},
      {"Eng FPH_Storing_database_block_PCTd \"Storing block %s\"\n",
       "ERROR: Phrase (FPH_Storing_database_block_PCTd) changes its format specifiers in %s\n"},
  };
  const char* help = Get_phrase(FPH_Help);
  for (const row& r : rows) {
    int rc = 0;
    const std::string log = Load(SIG + first + r.body, 1, &rc);
    std::string msg = r.message;
    // Messages without a path are left alone; replace would throw if given the npos of a failed
    // find.
    if (msg.find("%s") != std::string::npos) msg.replace(msg.find("%s"), 2, path);
    EXPECT_EQ(rc, 1) << r.body;
    EXPECT_EQ(log, msg + "*** Reload aborted ***\n" + Counts(0, 0)) << r.body;
    // Compares addresses, not characters: even the valid first line must not have replaced the
    // pointer.
    EXPECT_EQ(Get_phrase(FPH_Help), help) << r.body;
  }
}

TEST_F(Phrase_load, SignatureAndUnknownLanguages) {
  int rc = 0;
  const std::string sig_log = Load("Eng FPH_Help \"x\"\n", 1, &rc);
  EXPECT_EQ(sig_log, "ERROR: 1st 3 bytes of " + path +
                         " must be UTF8 signature EF BB BF\n"
                         "*** Reload aborted, with no changes made ***\n");
  EXPECT_EQ(rc, 1);
  // An unknown language is skipped rather than refused, and is named once however many lines use
  // it.
  EXPECT_EQ(
      Load(SIG + "Ita FPH_Help \"Aiuto\"\nIta FPH_No \"No\"\n", 0),
      "Phrase Text updated.\n" + Counts(0, 0) + "WARNING: Unknown Lang ID ignored:\n   Ita\n");
  EXPECT_EQ(
      Load(SIG + "Ita FPH_Help \"Aiuto\"\nRus FPH_No \"No\"\n", 0),
      "Phrase Text updated.\n" + Counts(0, 0) + "WARNING: Unknown Lang IDs ignored:\n   Ita Rus\n");
  // A missing file gives -1 and logs nothing, unlike a refused file, which gives 1 and a message.
  EXPECT_EQ(Load_phrases((dir + "/none.tbl").c_str(), 1), -1);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Phrase_load, TextsConvertedForTheirLanguage) {
  Load(SIG + "Ger FPH_Help \"\xE3\x81\x82x\"\nJap FPH_Help \"\xE3\x81\x82x\"\n", 0);
  // The Japanese character has no German form and becomes two question marks; for Japanese it is
  // held as the two bytes 01 42, which Get_phrase_utf8 turns back into E3 81 82.
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 3), "??x");
  EXPECT_STREQ(Get_phrase_in_lang(FPH_Help, 7), "\x01\x42x");
  char u[16];
  Get_phrase_utf8(u, FPH_Help, 7, sizeof u);
  EXPECT_STREQ(u, "\xE3\x81\x82x");
  // An empty foreign text goes back to English.
  EXPECT_EQ(
      Load(SIG + "Ger FPH_Help \"\"\n", 0),
      "Phrase Text updated.\n" + Counts(0, 0).replace(Counts(0, 0).find("Ger: 0"), 6, "Ger: 1"));
  // The pointers are equal, so German shares the English text again instead of holding a copy.
  EXPECT_EQ(Get_phrase_in_lang(FPH_Help, 3), Get_phrase_in_lang(FPH_Help, 0));
}

TEST_F(Phrase_load, WidthMark) {
  // The bar stands three blanks after the closing quote, and the mark comes back as the character
  // '3', not the number.
  Load(SIG + "Eng FPH_Help \"Help\"   |\n", 0);
  EXPECT_STREQ(Get_phrase(FPH_Help), "Help");
  EXPECT_EQ(Phrase_width_mark(FPH_Help), '3');
}

TEST_F(Phrase_load, LoadThatWouldOverfillTheStoreIsRefusedWhole) {
  std::string body = SIG;
  const std::string big(6000, 'x');
  const size_t room = Phrase_store_free();
  int n = 0;
  // The file is made 100000 bytes longer than the free room, so that the names and quotes around
  // each 6000-character text cannot account for the excess.
  for (int id = 40; body.size() < room + 100000; ++id, ++n) {
    // A phrase with conversions keeps them; plain ones are overfilled.
    if (std::strchr(Get_phrase(id), '%')) continue;
    char name[48];
    body += std::string("Eng ") + Get_moi_name(name, id) + " \"" + big + "\"\n";
  }
  int rc = 0;
  const std::string log = Load(body, 0, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(log.find("ERROR: Phrase Buffer full at "), std::string::npos);
  // The texts that did fit before the store ran full must be given back as well.
  EXPECT_EQ(Phrase_store_free(), room);
  EXPECT_STRNE(Get_phrase(40), big.c_str());
}

TEST(Phrase_names, TextUpdateNames) {
  char b[32];
  // The number is padded to five digits and split before the last three; outside 1 to 99999 the
  // name is empty.
  EXPECT_STREQ(Make_text_update_name(b, 12345), "tx12_345.upd");
  EXPECT_STREQ(Make_text_update_name(b, 7), "tx00_007.upd");
  EXPECT_STREQ(Make_text_update_name(b, 99999), "tx99_999.upd");
  EXPECT_STREQ(Make_text_update_name(b, 0), "");
  EXPECT_STREQ(Make_text_update_name(b, -5), "");
  EXPECT_STREQ(Make_text_update_name(b, 100000), "");
}

TEST(Phrase_names, EscapeAndUnescape) {
  char out[600];
  const char* src = "a\t\"b\\\xE9\x01\x42\nnext";
  // With 0 the escaping stops after the first newline and returns the rest, so a long text can be
  // written line by line; with 1 it runs on to the end. Byte E9 becomes C3 A9, and the pair 01 42
  // becomes E3 81 82.
  const char* rest = Escape_phrase_text(out, sizeof out, src, 0);
  EXPECT_STREQ(out, "\"a\\t\\\"b\\\\\xC3\xA9\xE3\x81\x82\\n\"");
  EXPECT_STREQ(rest, "next");
  Escape_phrase_text(out, sizeof out, src, 1);
  EXPECT_STREQ(out, "\"a\\t\\\"b\\\\\xC3\xA9\xE3\x81\x82\\nnext\"");
  // The unknown escape \q loses only its backslash, and \0 ends the text, so "gone" is dropped.
  // The result is false for this ASCII text and true for the one below with bytes C3 A9.
  char in[64] = "\"x\\ty\\\"z\\q\\0gone\"";
  EXPECT_FALSE(Unescape_phrase_text(in));
  EXPECT_STREQ(in, "x\ty\"zq");
  char hi[16] = "\"\xC3\xA9\"";
  EXPECT_TRUE(Unescape_phrase_text(hi));
}

TEST(Phrase_format, SpecifiersCheckedAgainstArguments) {
  char b[128];
  Phrase_format(b, sizeof b, "%d of %s", 3, "five");
  EXPECT_STREQ(b, "3 of five");
  Phrase_format(b, sizeof b, "%s of %d", 3, "five");  // swapped: both printed as text
  EXPECT_STREQ(b, "%s of %d");
  Phrase_format(b, sizeof b, "%d %d", 1);  // missing argument
  EXPECT_STREQ(b, "1 %d");
  // The %n is printed as text yet uses up the null pointer, or the arguments after it would be off
  // by one. 2.25 is exact in binary, so the tie rounds to the even digit, 2.2, padded to width 5.
  Phrase_format(b, sizeof b, "%n%5.1f|%-4s|%%|%*d|%c", static_cast<void*>(nullptr), 2.25, "ab", 3,
                7, 'q');
  EXPECT_STREQ(b, "%n  2.2|ab  |%|  7|q");
  // "% o" reads as a conversion with a blank flag, but with no argument for it the characters stay
  // as they are, as does the lone final percent sign.
  Phrase_format(b, sizeof b, "50% off %");
  EXPECT_STREQ(b, "50% off %");
  // As with snprintf, the result is the full length 6, although only three characters and the
  // terminator fit.
  EXPECT_EQ(Phrase_format(b, 4, "%s", "abcdef"), 6);
  EXPECT_STREQ(b, "abc");
  // One letter per argument taken: %% takes none, and %*x takes two integers, the width and the
  // value.
  EXPECT_EQ(Format_signature("%d %s %%%5.2f %*x"), "ISDII");
}

}  // namespace

namespace {

TEST(Phrase_names, TextUpdateTimeIsNotedForTheConnection) {
  Init_moi_names();
  Db_fill_all_defaults();
  const std::string dir = Make_test_dir("qx_txupd");
  const std::string db_path = szDbPath;
  // The path has to end in a slash, since the file name is appended directly to it.
  snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  char path[DB_PATH_SIZE + 16];
  Make_text_update_path(path, sizeof path, this_compile_ver);
  EXPECT_EQ(std::string(path), dir + "/tx02_101.upd");
  EXPECT_EQ(Note_text_update_time(), 0);  // no file yet
  std::ofstream(path) << SIG;
  // Set after the stream has closed, because writing would change the time again; the expected
  // result is exactly this value.
  File_set_mtime(path, 1234567890u);
  EXPECT_EQ(Note_text_update_time(), 1234567890);
  EXPECT_EQ(Db_getval(syst_uconn_vals, 1, 3), 1234567890);
  // This test has no fixture, so the global path is restored by hand; EXPECT failures do not leave
  // the function, so this is still reached.
  snprintf(szDbPath, sizeof szDbPath, "%s", db_path.c_str());
  Remove_test_dir(dir);
}

}  // namespace
