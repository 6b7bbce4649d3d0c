// Private-profile settings files: reads with defaults, the integer reader's
// rules, bounded text reads, atomic rewrites and where bare names live.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/profile.h"
#include "platform/profile_file.h"
#include "platform/str_cat.h"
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
  // Counts the error lines a call writes to standard error.
  template <typename F>
  static int Error_lines(F f) {
    ::testing::internal::CaptureStderr();
    f();
    std::string err = ::testing::internal::GetCapturedStderr();
    int n = 0;
    for (char c : err) n += c == '\n';
    return n;
  }
  // An old modification time: the cache trusts the file's identity at once.
  void Backdate() {
    struct timespec t[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (dir + "/T.INI").c_str(), t, 0);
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
  // A file the program makes is the user's alone; one that was there keeps
  // the permissions the user gave it.
  struct stat st;
  ASSERT_EQ(stat((nested + "/T.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(chmod((nested + "/T.INI").c_str(), 0640), 0);
  ASSERT_TRUE(Profile_write_int("T.INI", "Zud AD", "TendRight", 0));
  ASSERT_EQ(stat((nested + "/T.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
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

TEST_F(ProfileTest, OnlyRegularFilesAreReadAndNothingElseIsWrittenOver) {
  struct odd_case {
    const char* what;
    int (*make)(const char* path);
    mode_t type;  // what must still be there afterwards (lstat)
  };
  const odd_case cases[] = {
      {"FIFO", [](const char* p) { return mkfifo(p, 0600); }, S_IFIFO},
      {"link to a FIFO",
       [](const char* p) {
         const std::string fifo = std::string(p) + ".fifo";
         return mkfifo(fifo.c_str(), 0600) | symlink(fifo.c_str(), p);
       },
       S_IFLNK},
      {"directory", [](const char* p) { return mkdir(p, 0700); }, S_IFDIR},
  };
  for (const odd_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir + "/T.INI";
    ASSERT_EQ(c.make(path.c_str()), 0);
    char buf[16];
    int lines = Error_lines([&] {
      for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "MonReads", 7), 7);
        EXPECT_EQ(Profile_get_string("T.INI", "Telvio", "SimDbPath", "d", buf, sizeof buf), 1);
      }
    });
    EXPECT_EQ(lines, 1);  // one line for the file, not one per key
    // The writes fail for the reason already said: no line per setting.
    EXPECT_EQ(Error_lines([] {
                for (const char* key : {"A", "B", "C"})
                  EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", key, 1));
              }),
              0);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    // No lock or temporary file beside it, nor beside the FIFO it leads to.
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      EXPECT_TRUE(name == "." || name == ".." || name == "T.INI" || name == "T.INI.fifo") << name;
    }
    closedir(d);
    EXPECT_NE(system(("rm -rf '" + path + "' '" + path + ".fifo'").c_str()), -1);
  }
}

TEST_F(ProfileTest, AFileThatCannotBeWrittenIsSaidOncePerReason) {
  const std::string path = dir + "/T.INI";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Written before it was ever read: the first refusal says why, once.
  EXPECT_EQ(Error_lines([] {
              for (const char* key : {"A", "B", "A"})
                EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", key, 1));
            }),
            1);
  EXPECT_EQ(Error_lines([] { EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "A", 7), 7); }), 0);
  // Once it can be written again, a new refusal is said again.
  ASSERT_EQ(unlink(path.c_str()), 0);
  EXPECT_EQ(Error_lines([] { EXPECT_TRUE(Profile_write_int("T.INI", "Zud AD", "A", 2)); }), 0);
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(Error_lines([] {
              EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", "A", 3));
              EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", "B", 3));
            }),
            1);
  rmdir(path.c_str());
}

TEST_F(ProfileTest, OversizedFileIsNeitherReadNorReplaced) {
  std::string big = "[Zud AD]\nA=1\n;" + std::string(PROFILE_MAX_BYTES, 'x') + "\n";
  Write(big);
  EXPECT_EQ(Error_lines([] { EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "A", 5), 5); }), 1);
  // Refused for the reason the read said.
  EXPECT_EQ(Error_lines([] { EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", "A", 2)); }), 0);
  EXPECT_EQ(Read().size(), big.size());
  // Nor may a write make a file grow past the limit.
  Write("[Zud AD]\n");
  std::string huge(PROFILE_MAX_BYTES, 'v');
  EXPECT_FALSE(Profile_write_string("T.INI", "Zud AD", "B", huge.c_str()));
  EXPECT_EQ(Read(), "[Zud AD]\n");
}

TEST_F(ProfileTest, ReadOnceUntilTheFileChanges) {
  Write("[Zud AD]\nA=1\nB=2\n[QX Options]\nC=3\n");
  Backdate();
  int before = Profile_reads();
  for (int i = 0; i < 50; i++) {
    EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "A", 0), 1);
    EXPECT_EQ(Profile_get_int("T.INI", "qx options", "c", 0), 3);
    EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "missing", 9), 9);
  }
  EXPECT_EQ(Profile_reads() - before, 1);
  // Another program replaces the file: the next read sees it.
  Write("[Zud AD]\nA=4\n");
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "A", 0), 4);
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "B", 0), 0);
  // A write of our own needs no read afterwards.
  Backdate();
  Profile_get_int("T.INI", "Zud AD", "A", 0);
  before = Profile_reads();
  ASSERT_TRUE(Profile_write_int("T.INI", "Zud AD", "B", 8));
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "B", 0), 8);
  EXPECT_EQ(Profile_reads() - before, 1);  // the read under the lock only
}

TEST_F(ProfileTest, WritersAtOnceLoseNothing) {
  constexpr int WRITERS = 6, ROUNDS = 20;
  Write("[Zud AD]\nKeep=1\n");
  std::vector<pid_t> kids;
  for (int w = 0; w < WRITERS; w++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string key = "K" + std::to_string(w);
      bool ok = true;
      for (int r = 1; r <= ROUNDS; r++)
        ok = Profile_write_int("T.INI", "Zud AD", key.c_str(), r) && ok;
      _exit(ok ? 0 : 1);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < WRITERS; w++)
    EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", Str_cat({"K", std::to_string(w)}).c_str(), 0),
              ROUNDS)
        << w;
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "Keep", 0), 1);
}

TEST_F(ProfileTest, LinkedFileStaysLinked) {
  std::string real = dir + "/real.ini";
  std::ofstream(real) << "[Zud AD]\nA=1\n";
  ASSERT_EQ(symlink(real.c_str(), (dir + "/T.INI").c_str()), 0);
  ASSERT_TRUE(Profile_write_int("T.INI", "Zud AD", "A", 2));
  struct stat st;
  ASSERT_EQ(lstat((dir + "/T.INI").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::ifstream in(real);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "[Zud AD]\nA=2\n");
}

TEST_F(ProfileTest, SettingsDirectoryThatIsAFileFailsWrites) {
  std::string file = dir + "/plain";
  std::ofstream(file) << "x";
  setenv("WINQX_CONFIG", file.c_str(), 1);
  EXPECT_EQ(Error_lines([] { EXPECT_FALSE(Profile_write_int("T.INI", "Zud AD", "A", 1)); }), 1);
  EXPECT_EQ(Profile_get_int("T.INI", "Zud AD", "A", 3), 3);
  setenv("WINQX_CONFIG", dir.c_str(), 1);
}

TEST_F(ProfileTest, WhereBareNamesLive) {
  EXPECT_EQ(Profile_path("T.INI"), dir + "/T.INI");
  EXPECT_EQ(Profile_path("/etc/x.ini"), "/etc/x.ini");
  unsetenv("WINQX_CONFIG");
  const char* old_xdg = getenv("XDG_CONFIG_HOME");
  std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(Profile_dir(), "/cfg/winqx");
  const char* home = getenv("HOME");
  std::string saved_home = home ? home : "";
  setenv("HOME", "/h", 1);
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(Profile_dir(), "/h/.config/winqx");
  unsetenv("XDG_CONFIG_HOME");
  // Without HOME the password database names the home, never the working
  // directory.
  unsetenv("HOME");
  struct passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    EXPECT_EQ(Profile_dir(), std::string(pw->pw_dir) + "/.config/winqx");
  } else {
    EXPECT_EQ(Profile_dir(), "");
    EXPECT_EQ(Profile_path("T.INI"), "");
  }
  if (home) setenv("HOME", saved_home.c_str(), 1);
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
