// Battery memory on its file: creation, the seal, refused files, the lock
// against a second unit, stores that survive a kill, and the roles that keep
// ordinary memory.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flash/battery.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/crc32.h"
#include "slib/files.h"
#include "slib/tasks.h"
#include "tests/test_dir.h"

namespace {

class Battery : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_bbm_") + "/";
    file = dir + BATTERY_FILE_NAME;
    region = static_cast<uint8_t*>(
        mmap(nullptr, kBatterySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(region, MAP_FAILED);
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Battery_close();
    munmap(region, kBatterySize);
    Log_capture(false);
    Remove_test_dir(dir);
  }
  static uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
  }
  // A sealed file whose megabyte holds text at offset 100.
  void Make_sealed(const char* text) {
    ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
    ASSERT_EQ(Battery_map_at(region), region);
    memcpy(region + 100, text, strlen(text));
    Battery_close();
  }
  std::string dir, file;
  uint8_t* region = nullptr;
};

TEST_F(Battery, NewFileIsZeroAndSealedAtTheEnd) {
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_NEW);
  std::string bytes = Read_file(file);
  ASSERT_EQ(bytes.size(), kBatteryFileSize);
  EXPECT_EQ(bytes.substr(kBatterySize, 4), "QXBB");
  EXPECT_EQ(Le32(bytes, kBatterySize + 4), BATTERY_RUNNING);
  EXPECT_EQ(bytes.find_first_not_of('\0'), kBatterySize);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  memset(region, 0x5A, 64);
  ASSERT_EQ(Battery_map_at(region), region);
  // The file's contents replace what the reserved memory held.
  EXPECT_EQ(region[0], 0);
  region[0] = 1;
  region[kBatterySize - 1] = 2;
  ASSERT_TRUE(Battery_seal());
  bytes = Read_file(file);
  EXPECT_EQ(Le32(bytes, kBatterySize + 4), BATTERY_SEALED);
  EXPECT_EQ(Le32(bytes, kBatterySize + 8), Crc32(0, bytes.data(), kBatterySize));
  EXPECT_EQ(Le32(bytes, kBatterySize + 12), kBatterySize);

  // After the close the memory keeps its bytes but no longer writes the file.
  Battery_close();
  region[5] = 9;
  EXPECT_EQ(region[0], 1);
  EXPECT_EQ(Read_file(file)[5], '\0');

  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_SEALED);
  ASSERT_EQ(Battery_map_at(region), region);
  EXPECT_EQ(region[0], 1);
  EXPECT_EQ(region[5], 0);
  EXPECT_EQ(region[kBatterySize - 1], 2);
  EXPECT_EQ(Log_capture_take(), "");
}

// A unit stopped at any change of the file (its seal, a sync, the close) or
// with a torn seal write: the next start takes the file, never refuses it as
// bad, and finds the stores that reached the mapping.
TEST_F(Battery, EveryStopRestartsWithTheStores) {
  auto run = [&] {
    if (Battery_open(dir.c_str()) != BATTERY_IN_FILE || Battery_map_at(region) != region)
      return false;
    memcpy(region + 100, "second", 6);
    Battery_sync(region + 100, 6);
    Battery_close();
    return true;
  };
  Make_sealed("first!");
  const long start = File_write_count();
  ASSERT_TRUE(run());
  const long calls = File_write_count() - start;
  ASSERT_GE(calls, 4);  // the running seal, a sync, the sync and seal of the close
  for (long n = 1; n <= calls; ++n) {
    for (int keep : {-1, 3}) {
      SCOPED_TRACE(::testing::Message() << "stop at change " << n << ", keep " << keep);
      Remove_test_dir(dir);
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
      Make_sealed("first!");
      File_fault_writes(static_cast<int>(n), keep);
      const bool stored = run();
      File_fault_writes(0, 0);
      ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
      EXPECT_NE(Battery_last_state(), BATTERY_FOUND_BAD);
      ASSERT_EQ(Battery_map_at(region), region);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(region) + 100, 6),
                stored ? "second" : "first!");
      Battery_close();
      struct stat st;
      EXPECT_NE(stat((file + ".bad").c_str(), &st), 0);
    }
  }
}

TEST_F(Battery, RefusedFilesAreKeptAsBad) {
  struct bad_case {
    const char* what;
    void (*spoil)(std::string& bytes);
    const char* line;
  };
  const bad_case cases[] = {
      {"cut", [](std::string& b) { b.resize(1000); }, "Bad battery check 1: "},
      {"grown", [](std::string& b) { b += 'x'; }, "Bad battery check 1: "},
      {"changed while sealed", [](std::string& b) { b[100] ^= 1; }, "Bad battery check 2: "},
      {"seal damaged", [](std::string& b) { b[kBatterySize] = 'X'; }, "Bad battery check 3: "},
      {"unknown state", [](std::string& b) { b[kBatterySize + 4] = 7; }, "Bad battery check 3: "},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink((file + ".bad").c_str());
    Make_sealed("kept");
    std::string bytes = Read_file(file);
    c.spoil(bytes);
    Write_file(file, bytes);
    Log_capture_take();

    ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
    EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_BAD);
    std::string log = Log_capture_take();
    EXPECT_EQ(log.rfind(c.line, 0), 0u) << log;
    EXPECT_NE(log.find("renamed to " + file + ".bad\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(Read_file(file + ".bad"), bytes);
    ASSERT_EQ(Battery_map_at(region), region);
    EXPECT_EQ(region[100], 0);
    EXPECT_EQ(Read_file(file).size(), kBatteryFileSize);
    Battery_close();
  }
}

TEST_F(Battery, ChangedWhileRunningIsKept) {
  // A killed run leaves "running": whatever the file then holds is the memory.
  Make_sealed("x");
  std::string bytes = Read_file(file);
  bytes[kBatterySize + 4] = BATTERY_RUNNING;
  bytes[100] = 'y';
  Write_file(file, bytes);
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_RUNNING);
  ASSERT_EQ(Battery_map_at(region), region);
  EXPECT_EQ(region[100], 'y');
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Battery, SecondUnitIsRefused) {
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  // Another process (a lock on another open file of the same file).
  int fd = open(file.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
  Battery_close();

  fd = open(file.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Battery_open(dir.c_str()), BATTERY_IN_USE);
  EXPECT_FALSE(Battery_in_file());
  close(fd);
}

TEST_F(Battery, StoresSurviveAKill) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No sync, no seal: the stores alone must reach the file.
    if (Battery_open(dir.c_str()) != BATTERY_IN_FILE || Battery_map_at(region) != region) _exit(1);
    for (uint32_t i = 0; i < kBatterySize; i += 4093)
      region[i] = static_cast<uint8_t>(i / 4093 + 1);
    region[kBatterySize - 1] = 0xEE;
    (void)!write(ready[1], "k", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::string bytes = Read_file(file);
  ASSERT_EQ(bytes.size(), kBatteryFileSize);
  for (uint32_t i = 0; i < kBatterySize; i += 4093)
    ASSERT_EQ(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(i / 4093 + 1)) << i;
  EXPECT_EQ(static_cast<uint8_t>(bytes[kBatterySize - 1]), 0xEE);
  EXPECT_EQ(Le32(bytes, kBatterySize + 4), BATTERY_RUNNING);
  // The lock went with the killed process; the next unit keeps the bytes.
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_RUNNING);
}

// A file the disk cannot hold is refused before the unit stores into it;
// the file it began is gone again. (A file-size limit stands for the full
// disk: the reservation fails the same way.)
TEST_F(Battery, NoRoomForTheFileIsRefused) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {512 * 1024, 512 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
    Log_capture_take();
    const int r = Battery_open(dir.c_str());
    const std::string line = Log_capture_take();
    (void)!write(out[1], line.data(), line.size());
    _exit(r == BATTERY_NO_ROOM ? 0 : 1);
  }
  close(out[1]);
  std::string line;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    line.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(line, "no room for WINQX.BBM in " + dir.substr(0, dir.size() - 1) + ": " +
                      strerror(EFBIG) + "\n");
  EXPECT_NE(access(file.c_str(), F_OK), 0);
}

// Every block of a kept file is reserved when it is taken, also of a sparse
// one.
TEST_F(Battery, TakenFileHasItsBlocks) {
  Make_sealed("kept");
  std::string bytes = Read_file(file);
  unlink(file.c_str());
  int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kBatteryFileSize), 0);
  ASSERT_EQ(pwrite(fd, bytes.data() + 100, 4, 100), 4);
  ASSERT_EQ(pwrite(fd, bytes.data() + kBatterySize, kBatterySealSize, kBatterySize),
            static_cast<ssize_t>(kBatterySealSize));
  close(fd);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  ASSERT_LT(st.st_blocks * 512, kBatterySize);
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_last_state(), BATTERY_FOUND_SEALED);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_GE(st.st_blocks * 512, kBatteryFileSize);
  EXPECT_EQ(st.st_size, kBatteryFileSize);
  ASSERT_EQ(Battery_map_at(region), region);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(region) + 100, 4), "kept");
}

TEST_F(Battery, OrdinaryMemoryWithoutTheFile) {
  region[3] = 7;
  EXPECT_EQ(Battery_map_at(region), region);
  EXPECT_EQ(region[3], 7);
  // Placed only at page boundaries.
  ASSERT_EQ(Battery_open(dir.c_str()), BATTERY_IN_FILE);
  EXPECT_EQ(Battery_map_at(region + 8), nullptr);
  EXPECT_EQ(Log_capture_take().rfind("Bad battery map 1: ", 0), 0u);
}

TEST_F(Battery, InitFlashFilesByRole) {
  snprintf(szDbPath, sizeof szDbPath, "%s", dir.c_str());
  struct role_case {
    uint8_t role;
    bool wanted;
    bool file;
  };
  for (role_case c : {role_case{QX, false, false}, {JX, true, false}, {QX, true, true}}) {
    unit_type = c.role;
    Flash_use_battery_file(c.wanted);
    EXPECT_EQ(Init_flash_files(), 0);
    EXPECT_EQ(Battery_in_file(), c.file);
    EXPECT_EQ(access(file.c_str(), F_OK) == 0, c.file);
    Close_flash_files();
  }
  // Names are built on the path and never cut.
  EXPECT_EQ(std::string(flash_files_state.arcdata_fname), dir + "arcdata.hst");
  EXPECT_EQ(std::string(flash_files_state.params_fname), dir + "params.pqx");
  EXPECT_STREQ(flash_files_state.fmem_fname, "");

  // The temporaries of saves a killed unit left go once this unit holds
  // the directory (a link of such a name stays, never followed).
  Log_capture_take();
  for (const char* n : {".WINQX.RAM.Ab12Cd", ".params.pqx.x1Y2z3", ".keep", "keep.Ab12Cd"})
    std::ofstream(dir + n) << "k";
  ASSERT_EQ(symlink("keep", (dir + ".linked.Ab12Cd").c_str()), 0);
  EXPECT_EQ(Init_flash_files(), 0);
  Close_flash_files();
  for (const char* n : {".WINQX.RAM.Ab12Cd", ".params.pqx.x1Y2z3"})
    EXPECT_NE(access((dir + n).c_str(), F_OK), 0) << n;
  for (const char* n : {".keep", "keep.Ab12Cd", ".linked.Ab12Cd"})
    EXPECT_EQ(faccessat(AT_FDCWD, (dir + n).c_str(), F_OK, AT_SYMLINK_NOFOLLOW), 0) << n;
  const std::string said = Log_capture_take();
  EXPECT_EQ(said.rfind("Temporaries of unfinished saves removed: ", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  int fd = open(file.c_str(), O_RDWR);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Init_flash_files(), -1);
  EXPECT_EQ(Log_capture_take(),
            "ERROR: database directory " + dir + " is in use by another unit\n");
  close(fd);
  unit_type = QX;
  Flash_use_battery_file(false);
  strcpy(szDbPath, "./");
}

}  // namespace
