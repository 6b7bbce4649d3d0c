// The battery file of a unit run black-box: made and sealed by a run, locked
// against a second unit, and a spoiled file set aside.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"
#include "tests/test_dir.h"

namespace {

constexpr size_t BBM_SIZE = 1048592;

class Battery_file : public Winqx_run {
 protected:
  std::string Bbm() { return dir + "/WINQX.BBM"; }
  // Seal state byte: 1 sealed, 2 running.
  int State() {
    std::string b = Read_file(Bbm());
    return b.size() == BBM_SIZE ? b[1048576 + 4] : -1;
  }
  // Whether some process holds the file's lock.
  bool Locked() {
    int fd = open(Bbm().c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
  }
};

TEST_F(Battery_file, MadeAndSealedByARun) {
  int code = -1;
  Run("LOGOFF", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read_file(Bbm()).size(), BBM_SIZE);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Read_file(Bbm()).substr(1048576, 4), "QXBB");
  // The remote-window role keeps its battery memory in ordinary memory.
  unlink(Bbm().c_str());
  Run("JX.1.2.E;LOGOFF", &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(access(Bbm().c_str(), F_OK), 0);
}

TEST_F(Battery_file, SecondUnitOnTheDirectoryEnds) {
  // The first unit runs on the real clock until it is told to stop.
  std::string cmd = "cd '" + dir + "' && exec env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' '" +
                    WINQX_PATH + "' --headless --run-for 60 --db '" + dir + "' '' >/dev/null 2>&1";
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The lock comes before the running mark: wait for both, however slow
  // the machine is.
  for (int i = 0; i < 2400 && !(Locked() && State() == 2); i++) usleep(50000);
  ASSERT_TRUE(Locked());
  ASSERT_EQ(State(), 2);

  int code = -1;
  std::string out = Run("LOGOFF", &code);
  EXPECT_EQ(code, 2);
  EXPECT_NE(out.find("ERROR: database directory " + dir + "/ is in use by another unit\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(State(), 2);

  // A stop signal is an orderly end: the first unit seals its file.
  kill(first, SIGTERM);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_EQ(State(), 1);
}

TEST_F(Battery_file, SpoiledFileIsSetAside) {
  struct spoil_case {
    const char* what;
    void (*spoil)(std::string& bytes);
    const char* line;
  };
  const spoil_case cases[] = {
      {"cut to 1000 bytes", [](std::string& b) { b.resize(1000); },
       "Bad battery check 1: %/WINQX.BBM has 1000 bytes, not 1048592; renamed to "
       "%/WINQX.BBM.bad\n"},
      {"one byte changed", [](std::string& b) { b[5000] ^= 0x40; },
       "Bad battery check 2: %/WINQX.BBM was sealed with CRC "},
  };
  for (const spoil_case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = -1;
    Run("LOGOFF", &code);
    ASSERT_EQ(code, 0);
    std::string bytes = Read_file(Bbm());
    c.spoil(bytes);
    Write_file(Bbm(), bytes);

    std::string out = Run("LOGOFF", &code);
    EXPECT_EQ(code, 0);
    std::string line = c.line;
    for (size_t at; (at = line.find('%')) != std::string::npos;) line.replace(at, 1, dir);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(Read_file(Bbm() + ".bad"), bytes);
    EXPECT_EQ(Read_file(Bbm()).size(), BBM_SIZE);
    EXPECT_EQ(State(), 1);
  }
}

// A battery file that cannot be taken (a directory, a FIFO): running on
// memory alone would lose every change at the next start, so the run ends
// at once with the one line that says why.
TEST_F(Battery_file, AFileThatCannotBeTakenEndsTheRun) {
  struct take_case {
    const char* what;
    int (*make)(const char* path);
  };
  const take_case cases[] = {
      {"directory", [](const char* p) { return mkdir(p, 0700); }},
      {"fifo", [](const char* p) { return mkfifo(p, 0600); }},
  };
  for (const take_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.make(Bbm().c_str()), 0);
    int code = -1;
    const std::string out = Run("PUT 7169 = 5; LOGOFF", &code);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("Bad battery open 1: " + Bbm() + " (not a regular file)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("PUTI"), std::string::npos) << out;
    struct stat st;
    ASSERT_EQ(lstat(Bbm().c_str(), &st), 0);  // left as it was
    EXPECT_FALSE(S_ISREG(st.st_mode));
    ASSERT_EQ(remove(Bbm().c_str()), 0);
  }
}

// A database directory whose disk cannot hold the battery file: the run ends
// before anything runs, with one line and a usage-class exit code, never
// with a store into a page the disk has no room for. Needs a small file
// system of its own: root, for the mount.
TEST_F(Battery_file, NoRoomForTheFileEndsTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string m = dir + "/m";
  ASSERT_EQ(mkdir(m.c_str(), 0700), 0);
  if (mount("tmpfs", m.c_str(), "tmpfs", 0, "size=600k") != 0) GTEST_SKIP() << "no tmpfs mount";
  const std::string db = m + "/db";
  ASSERT_EQ(mkdir(db.c_str(), 0700), 0);
  const std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir +
                          "' '" + WINQX_PATH + "' --headless --db '" + db +
                          "' 'PUT 7169 = 5; LOGOFF' </dev/null 2>&1";
  const std::string line = "no room for WINQX.BBM in " + db + ": No space left on device\n";
  int code = -1;
  std::string out = Shell_output(cmd, &code);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find("PUTI"), std::string::npos) << out;
  EXPECT_NE(access((db + "/WINQX.BBM").c_str(), F_OK), 0);
  // A sparse file brought from elsewhere is refused the same way and kept.
  const int fd = open((db + "/WINQX.BBM").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(BBM_SIZE)), 0);
  close(fd);
  out = Shell_output(cmd, &code);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find(line), std::string::npos) << out;
  struct stat st;
  EXPECT_EQ(stat((db + "/WINQX.BBM").c_str(), &st), 0);
  EXPECT_EQ(static_cast<size_t>(st.st_size), BBM_SIZE);
  umount2(m.c_str(), MNT_DETACH);
}

}  // namespace
