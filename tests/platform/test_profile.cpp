// Private-profile settings files: reads with defaults, the integer reader's
// rules, bounded text reads, atomic rewrites and where bare names live.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/profile.h"
#include "tests/test_dir.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = Make_config_dir("qx_profile_"); }
  void TearDown() override { Remove_config_dir(dir); }
  void Write(const std::string& text) { std::ofstream(dir + "/T.INI", std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(dir + "/T.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir;
};

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "MonReads", 1), 1);
  char buf[16];
  EXPECT_EQ(Profile_get_string("T.INI", "Telvio", "SimDbPath", ".\\", buf, sizeof buf), 2);
  EXPECT_STREQ(buf, ".\\");
}

TEST_F(ProfileTest, IntegerReaderRules) {
  Write("[Zud AD]\r\nA=12ab\r\nB=abc\r\nC=-1\r\nD=\r\nE= 42 \r\nF=0x10\r\n[Other]\r\nG=5\r\n");
  struct {
    const char* key;
    int want;
  } cases[] = {
      {"A", 12}, {"B", 0}, {"C", -1}, {"D", 77}, {"E", 42}, {"F", 16}, {"G", 77}, {"missing", 77},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", c.key, 77), c.want) << c.key;
}

TEST_F(ProfileTest, SectionAndKeyIgnoreCaseFirstSectionWins) {
  Write("[zud ad]\nmonreads=3\n[Zud AD]\nMonReads=9\nMonWrites=4\n");
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "MONREADS", 1), 3);
  // Only the first section of that name is read.
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "MonWrites", 1), 1);
}

TEST_F(ProfileTest, TextReadIsBoundedAndUnquoted) {
  Write("[QX Options]\nlfFaceName=\"Courier New\"\nLong=0123456789ABCDEF\n");
  char buf[8];
  EXPECT_EQ(Profile_get_string("T.INI", "QX Options", "Long", "", buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "0123456");
  char face[32];
  Profile_get_string("T.INI", "QX Options", "lfFaceName", "Courier", face, sizeof face);
  EXPECT_STREQ(face, "Courier New");
}

TEST_F(ProfileTest, WritesCreateReplaceAndKeepOtherLines) {
  // The first write creates the directory, the file and the section.
  std::string nested = dir + "/deeper/cfg";
  setenv("WINQX_CONFIG", nested.c_str(), 1);
  ASSERT_TRUE(Profile_write_int("T.INI", "Zud AD", "TendRight", 1));
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "TendRight", 0), 1);
  setenv("WINQX_CONFIG", dir.c_str(), 1);

  Write("; comment\n[Zud AD]\nMonReads=1\n\n[Telvio]\nSimDbPath=/x\n");
  ASSERT_TRUE(Profile_write_int("T.INI", "zud ad", "monreads", 0));  // replaced in place
  ASSERT_TRUE(Profile_write_int("T.INI", "Zud AD", "w320", 400));    // added after the last key
  ASSERT_TRUE(Profile_write_string("T.INI", "DefMap", "x", "10"));   // new section at the end
  EXPECT_EQ(
      Read(),
      "; comment\n[Zud AD]\nmonreads=0\nw320=400\n\n[Telvio]\nSimDbPath=/x\n\n[DefMap]\nx=10\n");
  ASSERT_TRUE(Profile_write_string("T.INI", "Telvio", "SimDbPath", nullptr));  // removal
  char buf[8];
  Profile_get_string("T.INI", "Telvio", "SimDbPath", "none", buf, sizeof buf);
  EXPECT_STREQ(buf, "none");
}

TEST_F(ProfileTest, FailedWriteKeepsOldFile) {
  Write("[Zud AD]\nMonReads=5\n");
  // A directory in place of the temporary file makes the write fail.
  std::string blocker = dir + "/T.INI.tmp" + std::to_string(getpid());
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
  EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", "MonReads", 0));
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "MonReads", 1), 5);
  rmdir(blocker.c_str());
}

TEST_F(ProfileTest, WhereBareNamesLive) {
  EXPECT_EQ(Profile_path("T.INI"), dir + "/T.INI");
  EXPECT_EQ(Profile_path("/etc/x.ini"), "/etc/x.ini");
  unsetenv("WINQX_CONFIG");
  const char* old_xdg = getenv("XDG_CONFIG_HOME");
  std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(Profile_dir(), "/cfg/winqx");
  unsetenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  if (home && *home) {
    EXPECT_EQ(Profile_dir(), std::string(home) + "/.config/winqx");
  }
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
