// The device-file folder of the database directory: made at the start when
// missing, with the device files of a directory of the older layout moved
// into it (the unit's own files stay), made only once, and a name taken by
// something else said in one line.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "flash/flash_files.h"
#include "platform/log.h"
#include "tests/test_dir.h"

namespace {

class DeviceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_devfolder_") + "/";
    snprintf(szDbPath, sizeof szDbPath, "%s", dir.c_str());
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Close_flash_files();
    Log_capture(false);
    Flash_files_reset();
    strcpy(szDbPath, "./");
    Remove_test_dir(dir);
  }
  void Write(const std::string& name) { std::ofstream(dir + name) << name; }
  std::set<std::string> Names(const std::string& sub) const {
    std::set<std::string> names;
    if (DIR* d = opendir((dir + sub).c_str())) {
      while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
  std::string dir;
};

TEST_F(DeviceFolder, AnOlderDirectoryHasItsDeviceFilesMovedOnceAndKeepsItsOwn) {
  for (const char* n :
       {"a.edf", "B.GDF", "c.udf", "d.emf", "device.lst", "site.cfx", "logo.lgo", "tx01_002.upd",
        "notes.txt", "WINQX.BBM.bad", "WINQX.RAM", "current.hst", "current.hst.old", "latest.lqx",
        "params.pqx", "ZZ-00001.SQX", "alarm_print.txt", "pmem.txt", "pval.txt"})
    Write(n);
  ASSERT_EQ(symlink("a.edf", (dir + "link.edf").c_str()), 0);
  EXPECT_EQ(Init_flash_files(), 0);
  EXPECT_EQ(std::string(flash_files_state.device_dir), dir + "devices/");
  EXPECT_EQ(Names("devices"),
            (std::set<std::string>{"a.edf", "B.GDF", "c.udf", "d.emf", "device.lst", "site.cfx",
                                   "logo.lgo", "tx01_002.upd", "notes.txt"}));
  EXPECT_EQ(Names(""),
            (std::set<std::string>{"devices", "WINQX.BBM.bad", "WINQX.RAM", "current.hst",
                                   "current.hst.old", "latest.lqx", "params.pqx", "ZZ-00001.SQX",
                                   "alarm_print.txt", "pmem.txt", "pval.txt", "link.edf"}));
  EXPECT_EQ(Read_file(dir + "devices/site.cfx"), "site.cfx");
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("Device files moved into " + dir + "devices/: "), std::string::npos) << log;
  EXPECT_NE(log.find("tx01_002.upd"), std::string::npos) << log;

  // The folder is there: a device file put beside the unit's own later stays.
  Write("later.edf");
  EXPECT_EQ(Init_flash_files(), 0);
  EXPECT_EQ(Names("").count("later.edf"), 1u);
  EXPECT_EQ(Names("devices").count("later.edf"), 0u);
  EXPECT_EQ(Log_capture_take().find("moved"), std::string::npos);
}

TEST_F(DeviceFolder, ANameTakenBySomethingElseIsSaidAndNothingMoves) {
  Write("devices");
  Write("a.edf");
  EXPECT_EQ(Init_flash_files(), 0);
  EXPECT_NE(Log_capture_take().find("ERROR: no device-file folder " + dir +
                                    "devices: the name is taken by something else"),
            std::string::npos);
  EXPECT_EQ(Names("").count("a.edf"), 1u);
}

}  // namespace
