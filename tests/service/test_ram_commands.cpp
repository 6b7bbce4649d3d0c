// SAVERAM and KILLRAM fail when the stored image was not written or not
// deleted, and a failed save leaves the file that was there.
#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "console_test_env.h"
#include "flash/flash_files.h"
#include "slib/files.h"
#include "tests/test_dir.h"

namespace {

class Ram_commands : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    snprintf(saved_path_, sizeof saved_path_, "%s", szDbPath);
    snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  }
  void TearDown() override {
    File_fault_writes(0, 0);
    snprintf(szDbPath, DB_PATH_SIZE, "%s", saved_path_);
    Console_test::TearDown();
  }
  std::string Ram() { return dir + "/WINQX.RAM"; }

 private:
  char saved_path_[DB_PATH_SIZE];
};

TEST_F(Ram_commands, SaveFailsWhenTheFileIsNotWritten) {
  Run("SAVERAM");
  const std::string saved = Read_file(Ram());
  ASSERT_GT(saved.size(), 100u);
  // Each write of the save in turn fails, as on a full disk.
  for (int nth : {1, 2, 5}) {
    SCOPED_TRACE(nth);
    Msg_box_reset();
    File_fault_writes(nth, -1);
    Run("SAVERAM", false);
    File_fault_writes(0, 0);
    EXPECT_EQ(Msg_box_count(), 1);
    EXPECT_EQ(Read_file(Ram()), saved);
  }
}

// On a full disk the save says why it failed.
TEST_F(Ram_commands, AFullDiskIsSaidWithItsReason) {
  Run("SAVERAM");
  const std::string saved = Read_file(Ram());
  Msg_box_reset();
  File_fault_no_space(true);
  Run("SAVERAM", false);
  File_fault_no_space(false);
  ASSERT_EQ(Msg_box_count(), 1);
  EXPECT_NE(Msg_box_last().text.find(std::string("(") + File_why(ENOSPC) + ")"), std::string::npos)
      << Msg_box_last().text;
  EXPECT_EQ(Read_file(Ram()), saved);
}

TEST_F(Ram_commands, KillFailsWhenTheFileStays) {
  Run("SAVERAM");
  EXPECT_EQ(Run("KILLRAM"), Ram() + " deleted\n");
  // Nothing to delete is what was asked for.
  EXPECT_EQ(Run("KILLRAM"), "");
  ASSERT_EQ(mkdir(Ram().c_str(), 0700), 0);
  EXPECT_EQ(Run("KILLRAM", false), "Cannot delete " + Ram() + ": Is a directory\n");
  rmdir(Ram().c_str());
}

}  // namespace
