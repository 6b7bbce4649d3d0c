// DBTXT and PHRTXT on source trees the tests write (the working directory is
// run/, one level below the tree): the record of each kind of reference, the
// listing's order and layout, and each limit of a run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Database/engine/dict.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "service/session.h"
#include "service/xref_c_scan.h"
#include "slib/phrase.h"
#include "tests/service/console_test_env.h"

namespace fs = std::filesystem;

namespace {

// For an empty or all-blank string find_last_not_of returns npos, and npos + 1 wraps to 0, so the
// result is an empty string.
std::string Rtrim(std::string s) {
  s.resize(s.find_last_not_of(' ') + 1);
  return s;
}

// A DBTXT record of a C or header file as the listing shows it.
std::string Rec(int pnum, const char* file, int line, const char* flags, const char* context,
                const char* word, const std::string& text) {
  char b[512];
  snprintf(b, sizeof b, "%04d %-10.10s %05d%s%-27.27s %-28.28s %s", pnum, file, line, flags,
           context, word, text.c_str());
  // Records carry no trailing blanks, so the padding of an empty last column must go before the
  // newline is added.
  return Rtrim(b) + "\n";
}

// The listing cut into one block per listed object.
std::vector<std::string> Blocks(const std::string& listing) {
  // Cuts at each empty line. A block keeps the first newline of the pair, so it ends with the
  // newline of its last record; the last block takes the rest of the listing, since npos as a
  // length means up to the end.
  std::vector<std::string> blocks;
  for (size_t at = 0; at < listing.size();) {
    const size_t end = listing.find("\n\n", at);
    blocks.push_back(listing.substr(at, end == std::string::npos ? end : end + 1 - at));
    // Steps over both newlines of the separator. A third newline in a row would start the next
    // block and make a comparison fail.
    at = end == std::string::npos ? listing.size() : end + 2;
  }
  return blocks;
}

// A free function with the tree as an argument, so that the case table of the limits test can call
// it from lambdas that do not capture the fixture. Parent directories are made as needed.
void Put_file(const fs::path& root, const std::string& rel, const std::string& text) {
  fs::create_directories((root / rel).parent_path());
  Write_file((root / rel).string(), text);
}

// Each test gets its own tree and runs inside its run/ directory, because the tools name their
// files relative to it (../Database/db.txt, ../Mmi/phr.txt). The working directory belongs to the
// whole process, so it is saved and put back around each test.
class Xref : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Init_moi_names();
    root_ = fs::path(dir) / "tree";
    // These four directories count towards the limit of 100 source directories; the limits test
    // adds 97 more and relies on there being exactly four here.
    for (const char* d : {"run", "Database", "Mmi", "src"}) fs::create_directories(root_ / d);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(chdir((root_ / "run").c_str()), 0);
  }
  void TearDown() override {
    // A test may leave ESC set as the session key, which would abort a tool run in the next test.
    session_state.session_key = 0;
    // Leaves the tree before the base class tears down, so that the process does not stay in a
    // directory of a finished test.
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    Console_test::TearDown();
  }
  void Put(const std::string& rel, const std::string& text) { Put_file(root_, rel, text); }
  std::string Get(const std::string& rel) const { return Read_file((root_ / rel).string()); }
  // Looks at the entry itself without following links, so a dangling link also counts as present.
  bool Has(const std::string& rel) const { return fs::exists(fs::symlink_status(root_ / rel)); }
  // The block of a parameter in a DBTXT listing.
  static std::string Param_block(const std::string& listing, int32_t pnum) {
    // Works because the listing has one block per parameter in dictionary order, which makes the
    // dictionary index the block index. An index out of range gives an empty string, so the
    // caller's comparison fails and nothing is read past the end.
    const int32_t pidx = Db_pidx(pnum);
    const std::vector<std::string> b = Blocks(listing);
    return pidx >= 0 && pidx < static_cast<int32_t>(b.size()) ? b[static_cast<size_t>(pidx)] : "";
  }
  // (pnum, line) of every C record of a listing.
  static std::set<std::pair<int, int>> Records(const std::string& listing) {
    // Two records of one parameter on the same line fold into one entry of the set. The walk needs
    // every block to end in a newline, as Blocks() leaves them: the last find then lands on the
    // final newline and the position reaches the block's size.
    std::set<std::pair<int, int>> r;
    for (const std::string& block : Blocks(listing))
      for (size_t at = 0; at < block.size(); at = block.find('\n', at) + 1)
        if (block.compare(at + 5, 9, "(NO FILE)") != 0)
          r.insert({std::stoi(block.substr(at, 4)), std::stoi(block.substr(at + 16, 5))});
    return r;
  }
  fs::path root_;

 private:
  std::string cwd_;
};

// The expected records name lines of this text by number (the trailing comments count them), so a
// line added or removed here shifts the numbers in the test below.
const char ctl_c[] =
    "/* Control of the authorisation. */\n"  // 1
    "#define PN_SYST_AUTH_LEVEL 4828\n"
    "int Check_auth(int x)\n"
    "{\n"
    "  int v = Db_get(syst_auth_level, 0);\n"  // 5
    "  // refr_refrigerant is read below\n"
    "  v = 1000+x;\n"
    "  v = x - 1000;\n"
    "  Db_put(x,\n"
    "\t 4828, v,\n"  // 10
    "         y,\n"
    "         0);\n"
    "  Db_put(1000, v,\n"
    "         x,\n"
    "         0);\n"  // 15
    "#ifndef WINDOWS_VELKOR\n"
    "  v = refr_refrigerant;\n"
    "#else\n"
    "  v = refr_refrigerant;\n"
    "#endif\n"  // 20
    "  return v + refr_refrigerant;  // refr_refrigerant\n"
    "}\n";

TEST_F(Xref, DbtxtListsEachKindOfReferenceSortedByFileAndLine) {
  Put("src/ctl.c", ctl_c);
  // The second line holds a similar name that is no parameter; it must give no record.
  Put("src/ctl.h", "/* syst_auth_level: the user's level */\nextern int auth_copy;\n");
  Put("src/run.cpp", "static int tbl[] = { 4828 };\n");
  // The path ../src/abcdefghijklmnopqrstu.h has exactly 30 characters, the longest one accepted;
  // the limits test uses 31. The function name only contains the parameter's name, so the one
  // record comes from the comment and shows the function as its context.
  Put("src/abcdefghijklmnopqrstu.h", "int syst_auth_level_of(void);  /* syst_auth_level */\n");
  // The comment line and the f line must give no record. The first v line names 4828 in p= and
  // 1004 in b=, so the same record appears in the blocks of both parameters.
  Put("Mmi/00-0001.scr",
      "/* A screen. p=4828 b=4828 */\n"
      "v00-0001.000 r=03 c=04 w=04 j=L g=N t=ME -E +N p=4828 b=1004 o=0000 d=auto  ICO_RACK  "
      "SCN_01_0001\n"
      "v00-0001.001 r=05 c=04 w=10 j=R g=N t=LI -E +N p=refr_refrigerant b=0000 o=0000 "
      "d=003,255,002,001  LIS_REFRIGERANT  GEF_Get_mmi_fld\n"
      "f00-0001.000 r=01 c=00 w=40 j=C g=I  FPH_Main_Menu\n");
  // A work file left by an earlier run must not disturb this one, and a successful run removes it.
  Put("Database/db~.txt", "records of an earlier run\n");

  const std::string out = Run("DBTXT");
  EXPECT_EQ(out,
            "DBTXT is running.. (press ESC to abort)\n"
            "DBTXT completed successfully (created ../Database/db.txt)\n");
  EXPECT_FALSE(Has("Database/db~.txt"));
  const std::string listing = Get("Database/db.txt");

  // Files in name order (screen source first), lines in order within one,
  // a call's record at its line although written at the call's end.
  EXPECT_EQ(Param_block(listing, 4828),
            "4828 v00-0001.000 r03   c04 w04 j=L g=N t=ME -E +N  p=4828 b=1004 o=0000         "
            "ICO_RACK  SCN_01_0001\n" +
                Rec(4828, "ABCDEFGHIJ", 1, "  /", "syst_auth_level_of", "syst_auth_level",
                    "int syst_auth_level_of(void);  /* syst_auth_level */") +
                Rec(4828, "CTL.C", 2, "#  ", "PN_SYST_AUTH_LEVEL", "PN_SYST_AUTH_LEVEL",
                    "#define PN_SYST_AUTH_LEVEL 4828") +
                Rec(4828, "CTL.C", 5, "   ", "Check_auth", "syst_auth_level",
                    "int v = Db_get(syst_auth_level, 0);") +
                Rec(4828, "CTL.C", 10, "   ", "Check_auth", "4828", "Db_put(.. 4828, v, y, 0);") +
                Rec(4828, "CTL.H", 1, "  /", "(global)", "syst_auth_level",
                    "/* syst_auth_level: the user's level */") +
                Rec(4828, "RUN.CPP", 1, "   ", "tbl", "4828", "static int tbl[] = { 4828 };"));
  EXPECT_EQ(
      Param_block(listing, 1004),
      "1004 v00-0001.000 r03   c04 w04 j=L g=N t=ME -E +N  p=4828 b=1004 o=0000         "
      "ICO_RACK  SCN_01_0001\n"
      "1004 v00-0001.001 r05   c04 w10 j=R g=N t=LI -E +N  p=refr_refrigerant b         "
      "LIS_REFRIGERANT  GEF_Get_mmi_fld\n" +
          Rec(1004, "CTL.C", 6, "  /", "Check_auth", "refr_refrigerant",
              "// refr_refrigerant is read below") +
          Rec(1004, "CTL.C", 17, " A ", "Check_auth", "refr_refrigerant", "v = refr_refrigerant;") +
          Rec(1004, "CTL.C", 19, " W ", "Check_auth", "refr_refrigerant", "v = refr_refrigerant;") +
          Rec(1004, "CTL.C", 21, "   ", "Check_auth", "refr_refrigerant",
              "return v + refr_refrigerant;  // refr_refrigerant") +
          Rec(1004, "CTL.C", 21, "  /", "Check_auth", "refr_refrigerant",
              "return v + refr_refrigerant;  // refr_refrigerant"));
  // 1000+x and x - 1000 are arithmetic; the call's argument is listed with
  // the call's three lines.
  EXPECT_EQ(Param_block(listing, 1000),
            Rec(1000, "CTL.C", 13, "   ", "Check_auth", "1000", "Db_put(1000, v, x, 0);"));

  // One block per parameter in dictionary order, one empty line between two.
  const std::vector<std::string> blocks = Blocks(listing);
  // Must hold before the loop, which indexes the blocks by parameter.
  ASSERT_EQ(blocks.size(), static_cast<size_t>(parm_count));
  for (int i = 0; i < parm_count; ++i) {
    char head[8];
    snprintf(head, sizeof head, "%04d ", parm_defs[i].pnum);
    ASSERT_EQ(blocks[static_cast<size_t>(i)].substr(0, 5), head) << i;
  }
  // The empty line stands between blocks only, so the listing ends in a single newline.
  EXPECT_NE(listing.substr(listing.size() - 2), "\n\n");
  // The last parameter of the dictionary must not occur in the tree above, as its block is
  // expected to be the line for no references.
  const int last = parm_count - 1;
  char none[200];
  snprintf(none, sizeof none, "%04d (NO FILE)  00000   (no references)             %s\n",
           parm_defs[last].pnum, Db_parm_name(last));
  EXPECT_EQ(blocks.back(), none);
}

// Each case is one line of a single source file, and the full set of records is compared, so a
// false match fails as much as a missed one. A number must stand whole and not be an operand of
// arithmetic or a comparison: 1000 counts in f(1000, 2) but not in y-1000 or y >= 1000. Names
// match whole, with the da_ or PN_ forms accepted, and also count inside strings and comments.
TEST_F(Xref, DbtxtTellsWhichWordsNameAParameter) {
  const struct {
    const char* line;
    int pnum;  // 0: none
  } cases[] = {
      {"x = 4828;", 4828},
      {"x = 48280;", 0},
      {"x = v4828;", 0},
      {"x = da_syst_auth_level;", 4828},
      {"x = PN_SYST_AUTH_LEVEL;", 4828},
      {"x = PN_Syst_auth_level;", 0},
      {"x = SYST_AUTH_LEVEL;", 4828},
      {"x = syst_auth_levels;", 0},
      {"x = ANLG_VAL;", 4554},
      {"x = WANTSTATS;", 4854},
      {"x = 1000+1;", 0},
      {"x = 1000 + 1;", 0},
      {"x = y-1000;", 0},
      {"x = y >= 1000;", 0},
      {"x = y += 1000;", 0},
      {"x = 1000.5;", 0},
      {"x = 1000 % 7;", 0},
      {"f(1000, 2);", 1000},
      {"x = 1000 /* no operator */;", 1000},
      {"x = 1000; // nor here", 1000},
      {"x = \"syst_auth_level\";", 4828},
      {"x = 'a'; /* refr_refrigerant */", 1004},
  };
  std::string src;
  std::set<std::pair<int, int>> want;
  int n = 0;
  for (const auto& c : cases) {
    src += std::string(c.line) + "\n";
    // n is the line number of the case just added, so a case with a parameter expects the pair
    // (pnum, n).
    ++n;
    if (c.pnum) want.insert({c.pnum, n});
  }
  Put("src/words.c", src);
  Run("DBTXT");
  EXPECT_EQ(Records(Get("Database/db.txt")), want);
}

// Sources that are not well-formed C (every byte, unclosed comments, strings
// and calls, more closing than opening marks) are read to their end; only a
// limit ends the run.
TEST_F(Xref, BothReadAnyText) {
  std::string bytes;
  // All 256 byte values, with NUL, newline, quotes and the backslash among them.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // Closing marks, #endif and #else come before anything was opened, then a string runs over a
  // continued line and a comment is never closed.
  Put("src/a.c", "}}}))]]]\\\n#endif\n#else\nx = \"open 4828\\\nstill open\n/* open " + bytes);
  // Eleven nested parentheses inside an open call go over the limit of 10, so with this file
  // present both tools end in an error.
  Put("src/b.h", "void f(void) {\n  g(4828,\n" + std::string(11, '(') + "\n");
  Put("src/c.h", "#define X(a) \\\n  (a, 4828 \\\n" + std::string(9000, 'x') + " 4828\n");
  Put("Mmi/x.scr", "v" + bytes + "\nf r= w= j=\nv p=b=\n v FPH_ r=1 w=9 j=O\n");
  for (const char* tool : {"DBTXT", "PHRTXT"})
    EXPECT_NE(Run(tool, false).find("ERROR: Exceeded limit of 10 Levels of Parentheses\n"),
              std::string::npos);
  // Without the file that breaks the parentheses limit, the remaining malformed files must let
  // both tools complete.
  fs::remove(root_ / "src" / "b.h");
  for (const char* tool : {"DBTXT", "PHRTXT"})
    EXPECT_EQ(Run(tool), std::string(tool) + " is running.. (press ESC to abort)\n" +
                             "ERROR: Input Line is too long\n" + tool +
                             " completed successfully (created " +
                             (tool[0] == 'D' ? "../Database/db.txt" : "../Mmi/phr.txt") + ")\n");
  // The reference before the over-long line, in the #define, is listed.
  EXPECT_EQ(Records(Get("Database/db.txt")).count({4828, 2}), 1u);
}

// The conditions nest and are not evaluated: a reference within #if 0 inside #ifndef
// WINDOWS_VELKOR still gets A, and each #endif returns to the mark outside it. ZOV_VELKOR works
// the opposite way to WINDOWS_VELKOR, and WINDOWS_VELKOR_X, which only starts with the name, gives
// no mark.
TEST_F(Xref, DbtxtMarksEmbeddedOnlyAndWindowsOnlyCode) {
  // Each reference line with the build mark its record carries.
  const struct {
    const char* line;
    char mark;  // 0: a line without a reference
  } lines[] = {
      {"#ifndef WINDOWS_VELKOR", 0},
      {"x = 4828;", 'A'},
      {"#else", 0},
      {"x = 4828;", 'W'},
      {"#endif", 0},
      {"x = 4828;", ' '},
      {"#ifdef WINDOWS_VELKOR", 0},
      {"x = 4828;", 'W'},
      {"#else", 0},
      {"x = 4828;", 'A'},
      {"#endif", 0},
      {"#ifdef ZOV_VELKOR", 0},
      {"x = 4828;", 'A'},
      {"#endif", 0},
      {"#ifndef ZOV_VELKOR", 0},
      {"x = 4828;", 'W'},
      {"#endif", 0},
      {"#ifdef WINDOWS_VELKOR_X", 0},
      {"x = 4828;", ' '},
      {"#endif", 0},
      {"#if 1", 0},
      {"#ifndef WINDOWS_VELKOR", 0},
      {"#if 0", 0},
      {"x = 4828;", 'A'},
      {"#endif", 0},
      {"#endif", 0},
      {"x = 4828;", ' '},
      {"#endif", 0},
  };
  std::string src, want;
  for (const auto& l : lines) {
    src += std::string(l.line) + "\n";
    // Collects the marks in line order. Records are sorted by line, so the marks read from the
    // listing must spell the same string.
    if (l.mark) want += l.mark;
  }
  Put("src/marks.c", src);
  Run("DBTXT");
  std::string got;
  const std::string block = Param_block(Get("Database/db.txt"), 4828);
  // Column 22 is the middle one of the three flag characters, which holds the build mark.
  for (size_t at = 0; at < block.size(); at = block.find('\n', at) + 1) got += block[at + 22];
  EXPECT_EQ(got, want);
}

TEST_F(Xref, ALongLineShowsItsWordAndEndsInDots) {
  const std::string pad(200, 'x');
  const struct {
    std::string call, line;
    // The word's start and end in the line, end exclusive: 4 and 8 for 4828 in "a = 4828;".
    size_t ws, we;
    std::string want;
  } cases[] = {
      {"", "a = 4828;", 4, 8, "a = 4828;"},
      {"f(.. ", "4828, 2);", 0, 4, "f(.. 4828, 2);"},
      // Too long with the word near its start: cut, " .." at the end.
      {"", "a = 4828; " + pad, 4, 8, ("a = 4828; " + pad).substr(0, 156) + " .."},
      // Trailing blanks go first.
      {"", std::string(150, 'y') + " 4828" + std::string(20, ' '), 151, 155,
       std::string(150, 'y') + " 4828"},
      // The word far out: the line starts later and ends at the word.
      {"", pad + " 4828 tail", 201, 205, ".. " + (pad + " 4828").substr(205 + 3 - 159 + 3) + " .."},
      {"Db_put(.. ", pad + " 4828 tail", 201, 205,
       "Db_put(.. .. " + (pad + " 4828").substr(205 + 3 - 149 + 3) + " .."},
  };
  for (const auto& c : cases) {
    // The expected texts fill 159 characters. Cut at the end: 156 and " .." make 159. For the far
    // word, the line up to the word's end has 205 characters and the start is 205 + 3 - 159 + 3 =
    // 52, which leaves 153, plus 3 for the dots on each side. The call text takes its 10
    // characters from the same room, hence 149 in the last case.
    const std::string t = Xref_record_text(c.call, c.line, c.ws, c.we);
    EXPECT_EQ(t, c.want) << c.line.substr(0, 20);
    EXPECT_LE(t.size(), XREF_TEXT_AREA);
  }
}

TEST_F(Xref, PhrtxtMarksTheLanguagesLongerThanTheirRoom) {
  const int id = Find_moi_by_name("FPH_Refrigeration");
  ASSERT_GT(id, 0);
  // The expected lengths and widths below are worked out from this 13-letter text.
  ASSERT_STREQ(Get_phrase_in_lang(id, 0), "Refrigeration");
  // Spanish longer than English; English with a width reserve of 3.
  static const char english[] = "Refrigeration\0|3";
  // The phrase table is global. The second language's text of a phrase lies NUM_PHRASES entries
  // after the English one.
  const char* const saved[2] = {mo_phrase[id], mo_phrase[NUM_PHRASES + id]};
  mo_phrase[id] = english;
  mo_phrase[NUM_PHRASES + id] = "Refrigeracion (larga)";
  // The widths are chosen around the 13 letters of the English text, one line per kind of j=. The
  // last line names an unknown phrase, which must not add a block.
  Put("Mmi/00-0002.scr",
      "f00-0002.000 r=01 c=00 w=13 j=C g=I  FPH_Refrigeration\n"
      "f00-0002.001 r=02 c=00 w=14 j=. g=N  FPH_Refrigeration\n"
      "f00-0002.002 r=03 c=00 w=15 j=O g=N  FPH_Refrigeration\n"
      "f00-0002.003 r=04 c=00 w=12 j=C g=N  FPH_Refrigeration\n"
      "v00-0002.000 r=05 c=18 w=10 j=L g=N t=LI -E -N p=1004 b=0000 o=0000 d=auto  "
      "LIS_OFF_ON  GEF_Get_mmi_fld\n"
      "f00-0002.004 r=06 c=00 w=12 j=C g=N  FPH_nosuch_phrase\n");
  // One line uses the phrase in code and in a comment, which gives two records; the second carries
  // the slash.
  Put("src/show.c",
      "void Show(void) { Put_phrase(FPH_Refrigeration); /* FPH_Refrigeration */ }\n"
      "int v = OFF_ON_LISA;\n");
  Put("src/lists.h", "#define OFF_ON_LISA 3\n");
  const std::string out = Run("PHRTXT");
  // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
  // would see the changed texts.
  mo_phrase[id] = saved[0];
  mo_phrase[NUM_PHRASES + id] = saved[1];
  EXPECT_EQ(out,
            "PHRTXT is running.. (press ESC to abort)\n"
            "PHRTXT completed successfully (created ../Mmi/phr.txt)\n");
  const std::vector<std::string> blocks = Blocks(Get("Mmi/phr.txt"));
  // Phrases come first, with ids from 1, so phrase id is block id - 1; the lists follow from block
  // MAX_PHRASE_ID on.
  ASSERT_EQ(blocks.size(), static_cast<size_t>(MAX_PHRASE_ID + NUM_LISTS));

  // Name and quoted text share 51 columns with the text at the right edge: 17 + 19 + 15 here, 13 +
  // 27 + 11 for FPH_Main_Menu below.
  const std::string col = "FPH_Refrigeration" + std::string(19, ' ') + "\"Refrigeration\"";
  // l is the English length plus the reserve (13 + 3), e the English length and f the longest
  // text, the 21 characters of the Spanish one. At w=13 only S is marked, so the reserve is not
  // counted when a text is checked against its room.
  const std::string nums = " l=16 e=13 f=21 ";
  EXPECT_EQ(blocks[static_cast<size_t>(id - 1)],
            col + " w=13" + nums + ".S...... f00-0002.000 r01\n" +      // 13 fits in 13
                col + " w=13" + nums + ".S...... f00-0002.001 r02\n" +  // 14 less one for '.'
                col + " w=13" + nums + ".S...... f00-0002.002 r03\n" +  // 15 less two for 'O'
                col + " w=12" + nums + "ESPGFDCJ f00-0002.003 r04\n" +
                // In code, against the English length.
                col + " w=.." + nums + ".S...... SHOW.C     00001 Show\n" + col + " w=.." + nums +
                ".S....../SHOW.C     00001 Show\n");
  const std::string list = blocks[static_cast<size_t>(MAX_PHRASE_ID + 7051 - FIRST_LIS)];
  EXPECT_EQ(list.substr(0, 11), "LIS_OFF_ON ");
  EXPECT_NE(list.find(" w=10 l=.. e=03 f=03 ........ v00-0002.000 r05 Get_mmi_fld"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("\"Off\" w=.. l=.. e=03 f=03 ........ SHOW.C     00002 (global)"),
            std::string::npos)
      << list;
  EXPECT_EQ(list.find("LISTS.H"), std::string::npos);  // the lists' own header
  // Exactly the screen record and the one in show.c.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2);

  // An object used nowhere: its own name and text.
  const int menu = Find_moi_by_name("FPH_Main_Menu");
  EXPECT_EQ(blocks[static_cast<size_t>(menu - 1)],
            "FPH_Main_Menu" + std::string(27, ' ') +
                "\"Main Menu\" w=.. l=.. e=09 f=09 ........ (NO FILE)  00000 (no references)\n");
}

// Each limit ends the run with its message: no listing is written (one
// there was stays) and the records found so far stay in the record file.
TEST_F(Xref, EachLimitEndsTheRunWithItsMessage) {
  // Lies beside the tree, not in it, as the place where a tool would end up if it followed one of
  // the links made below.
  const std::string outside = dir + "/outside";
  fs::create_directories(outside);
  // Joins the first count parameter numbers of the dictionary. They differ from each other, so
  // each is a reference to another parameter.
  auto numbers = [](int count, const char* sep) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(parm_defs[i].pnum) + sep;
    return s;
  };
  const struct {
    const char* tool;
    // Changes the fresh tree, whose root it is given, so that the tool runs into the limit.
    std::function<void(const fs::path&)> make;
    std::string message;
    // False where the record file itself cannot be made; then the message is the whole output,
    // without the line that says the tool is running.
    bool records;  // the record file was made
  } cases[] = {
      {"DBTXT",
       [](const fs::path& t) {
         // With the four directories of the fixture this makes 101, one over the limit.
         for (int i = 0; i < 97; ++i) fs::create_directories(t / ("d" + std::to_string(i)));
       },
       "ERROR: Exceeded limit of 100 Source Directories\n", true},
      {"PHRTXT",
       [](const fs::path& t) {
         for (int i = 0; i < 97; ++i) fs::create_directories(t / ("d" + std::to_string(i)));
       },
       "ERROR: Exceeded limit of 100 Source Directories\n", true},
      {"DBTXT", [](const fs::path& t) { fs::create_directories(t / "abcdefghijklm"); },
       "ERROR: Source Directory name (abcdefghijklm) exceeds 12 characters\n", true},
      {"DBTXT", [](const fs::path& t) { Put_file(t, "src/abcdefghijklmnopqrstuv.c", "int a;\n"); },
       "ERROR: Source FilePath (../src/abcdefghijklmnopqrstuv.c) exceeds 30 characters\n", true},
      {"DBTXT",
       [](const fs::path& t) {
         // Numbers from 10000 give all names the same short length, so the limit on path length is
         // not met first.
         for (int i = 0; i < 2001; ++i) Put_file(t, "src/f" + std::to_string(10000 + i) + ".h", "");
       },
       "ERROR: too many Source Files (limit is 2000)\n", true},
      {"DBTXT",
       [](const fs::path& t) {
         std::string s;
         // Each line is one reference and so one output line: 50001 is one over the limit.
         for (int i = 0; i < 50001; ++i) s += "4828\n";
         Put_file(t, "src/many.h", s);
       },
       "ERROR: too many Output Lines (limit is 50000)\n", true},
      {"DBTXT",
       [](const fs::path& t) { Put_file(t, "src/p.c", "int x = ((((((((((4828))))))))));\n"); },
       "ERROR: Exceeded limit of 10 Levels of Parentheses\n", true},
      {"DBTXT",
       [numbers](const fs::path& t) {
         // 21 parameters on one line, one over the limit of 20.
         Put_file(t, "src/p.c", "int t[] = { " + numbers(21, ", ") + "};\n");
       },
       "ERROR: Exceeded limit of 20 Parameters Per Line\n", true},
      {"DBTXT",
       [numbers](const fs::path& t) {
         // A record inside a call waits until the call ends. Eleven arguments on lines of their
         // own are all waiting before the closing parenthesis, one more than the 10 allowed.
         Put_file(t, "src/p.c", "void f(void) {\n  g(" + numbers(11, ",\n    ") + "0);\n}\n");
       },
       "ERROR: Exceeded limit of 10 Pending Out Lines\n", true},
      {"DBTXT", [](const fs::path&) { session_state.session_key = SESSION_KEY_ESC; },
       "Aborted DBTXT (user hit ESC)\n", true},
      // The files are never written through a link, nor outside the tree.
      {"DBTXT",
       [outside](const fs::path& t) {
         // The record file's name is already taken by a link to a file with known content, which
         // must stay as it is.
         Write_file(outside + "/target", "kept");
         fs::create_symlink(outside + "/target", t / "Database" / "db~.txt");
       },
       "ERROR: Could not create file ../Database/db~.txt\n", false},
      {"DBTXT",
       [outside](const fs::path& t) {
         // Here the whole output directory is a link to the outside, so the file name alone looks
         // harmless.
         fs::remove_all(t / "Database");
         fs::create_directory_symlink(outside, t / "Database");
       },
       "ERROR: Could not create file ../Database/db~.txt\n", false},
      {"PHRTXT", [](const fs::path& t) { fs::remove_all(t / "Mmi"); },
       "ERROR: Could not create file ../Mmi/phr~.txt\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const bool db = std::string(c.tool) == "DBTXT";
    const std::string out_dir = db ? "Database" : "Mmi";
    const std::string listing = out_dir + (db ? "/db.txt" : "/phr.txt");
    const std::string records = out_dir + (db ? "/db~.txt" : "/phr~.txt");
    // An earlier listing is put in place before the case changes the tree, so that its survival
    // can be checked. This has to come first, as some cases remove or replace the directory.
    if (fs::is_directory(fs::symlink_status(root_ / out_dir))) Put(listing, "the listing before\n");
    c.make(root_);
    const std::string out = Run(c.tool, false);
    if (c.records) {
      EXPECT_EQ(out, std::string(c.tool) + " is running.. (press ESC to abort)\n" + c.message);
      EXPECT_EQ(Get(listing), "the listing before\n");
      // The work file must be a plain file in the tree; only a successful run removes it.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / records)));
    } else {
      EXPECT_EQ(out, c.message);
    }
    // Nothing reached the directory outside the tree.
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(outside)) there.push_back(e.path().filename());
    // The outside directory is not cleared between cases, so target stays there from the case that
    // makes it on.
    EXPECT_TRUE(there.empty() || there == std::vector<std::string>{"target"});
    if (!there.empty()) {
      EXPECT_EQ(Read_file(outside + "/target"), "kept");
    }
    // A fresh tree for the next case.
    session_state.session_key = 0;
    // run/ stays because it is the working directory. For a link remove_all removes just the link,
    // so what it points to outside the tree is kept.
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename() != "run") fs::remove_all(e.path());
    for (const char* d : {"Database", "Mmi", "src"}) fs::create_directories(root_ / d);
  }
}

TEST_F(Xref, HelpNamesBothGenerators) {
  // The neighbouring entries are part of the expected text, so the place of both commands in the
  // list is checked along with their wording.
  const std::string help = Run("HELP");
  EXPECT_NE(help.find("\nDBMEM      (display database memory usage)\n"
                      "DBTXT      (create ../Database/db.txt param usage info file)\n"
                      "DIMLIST "),
            std::string::npos);
  EXPECT_NE(help.find("\nPHRTXT     (create ../Mmi/phr.txt phrase usage info file)\n"
                      "PIDX "),
            std::string::npos);
}

}  // namespace
