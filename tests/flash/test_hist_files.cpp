// The history files: range checks that never touch a file, round trips
// through the page cache, the head table and the kept handles, and failures
// as one "Bad" line and a 0 result.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "platform/log.h"
#include "slib/files.h"
#include "tests/test_dir.h"

namespace {

class Hist_files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_hist_") + "/";
    snprintf(szDbPath, sizeof szDbPath, "%s", dir.c_str());
    Init_flash_files();
    Arc_cache_clear();
    memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
    hist_files_state.hist_archive_pages = ARC_HEADS_MAX;
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Close_flash_files();
    Log_capture(false);
    hist_files_state.hist_archive_pages = 0;
    strcpy(szDbPath, "./");
    Remove_test_dir(dir);
  }
  bool Exists(const char* name) { return access((dir + name).c_str(), F_OK) == 0; }
  // A page of 528 bytes: 512 data bytes and the head, all derived from seed.
  static std::vector<uint8_t> Page(int seed) {
    std::vector<uint8_t> p(ARC_PAGE_SIZE + ARC_HEAD_SIZE);
    for (size_t i = 0; i < p.size(); i++) p[i] = static_cast<uint8_t>(seed * 31 + i);
    return p;
  }
  std::string dir;
};

TEST_F(Hist_files, OutOfRangeNeverTouchesAFile) {
  uint8_t buf[ARC_PAGE_SIZE + ARC_HEAD_SIZE] = {};
  std::vector<uint8_t> big(HIST_SECTOR_SIZE);
  uint8_t* b = buf;
  uint8_t* d = big.data();
  struct range_case {
    std::function<int()> call;
    const char* line;
  };
  const range_case cases[] = {
      {[&] { return Arcpage_get(b, 2000); }, "Bad arcpage get 1: 2000\n"},
      {[&] { return Arcpage_get(b, 18001); }, "Bad arcpage get 1: 18001\n"},
      {[&] { return Arcpage_put(b, 2000); }, "Bad arcpage put 1: 2000\n"},
      {[&] { return Archead_get(b, 18001); }, "Bad archead get: 18001\n"},
      {[&] { return Curhist_put(d, 2, 16000, 500); }, "Bad curhist put 2: 2,16000,500\n"},
      {[&] { return Curhist_put(d, 1, 0, 10); }, "Bad curhist put 1: 1,0,10\n"},
      {[&] { return Curhist_put(d, 51, 0, 10); }, "Bad curhist put 1: 51,0,10\n"},
      {[&] { return Curhist_put(d, 2, -4, 10); }, "Bad curhist put 2: 2,-4,10\n"},
      {[&] { return Curhist_get(d, 2, 16000, 500); }, "Bad curhist get 2: 2,16000,500\n"},
      {[&] { return Curhist_get(d, 0, 0, 1); }, "Bad curhist get 1: 0,0,1\n"},
  };
  for (const range_case& c : cases) {
    EXPECT_EQ(c.call(), 0) << c.line;
    EXPECT_EQ(Log_capture_take(), c.line);
  }
  EXPECT_FALSE(Exists("current.hst"));
  EXPECT_FALSE(Exists("arcdata.hst"));
  EXPECT_FALSE(Exists("archead.hst"));
  // No archive pages until the count is set.
  hist_files_state.hist_archive_pages = 0;
  EXPECT_EQ(Archead_get(buf, 2001), 0);
  EXPECT_EQ(Log_capture_take(), "Bad archead get: 2001\n");
}

TEST_F(Hist_files, ArchivePagesRoundTrip) {
  const int pages[] = {2001, 2033, 2040, 18000};  // 2001 and 2033 share a slot
  for (int p : pages) ASSERT_EQ(Arcpage_put(Page(p).data(), p), 528) << p;
  EXPECT_EQ(Log_capture_take(), "");
  // Both files grow to the highest page, the head table follows.
  const std::string data = Read_file(dir + "arcdata.hst"), heads = Read_file(dir + "archead.hst");
  EXPECT_EQ(data.size(), static_cast<size_t>(16000 * 512));
  EXPECT_EQ(heads.size(), static_cast<size_t>(16000 * 16));
  const std::vector<uint8_t> p2040 = Page(2040);
  EXPECT_EQ(data.substr(39 * 512, 512), std::string(p2040.begin(), p2040.begin() + 512));
  EXPECT_EQ(heads.substr(39 * 16, 16), std::string(p2040.begin() + 512, p2040.end()));
  EXPECT_EQ(memcmp(hist_files_state.hist_archead + 39 * 16, p2040.data() + 512, 16), 0);

  for (int round = 0; round < 2; round++) {
    for (int p : pages) {
      uint8_t buf[528] = {};
      ASSERT_EQ(Arcpage_get(buf, p), 528) << p;
      EXPECT_EQ(std::vector<uint8_t>(buf, buf + 528), Page(p)) << p;
      uint8_t head[16];
      ASSERT_EQ(Archead_get(head, p), 16);
      EXPECT_EQ(memcmp(head, Page(p).data() + 512, 16), 0);
    }
    // Then again from the files alone.
    File_close_handle(&hist_files_state.arcdata_handle);
    File_close_handle(&hist_files_state.archead_handle);
    EXPECT_EQ(hist_files_state.arcdata_handle, -1);
    Arc_cache_clear();
  }
  // A page inside the count but past the end of the file: 0, silently.
  uint8_t buf[528];
  EXPECT_EQ(Arcpage_get(buf, 17999 + 2), 0);  // 18001 is outside the count
  Log_capture_take();
  ASSERT_EQ(Arcpage_put(Page(1).data(), 2001), 528);
  Close_flash_files();
  Init_flash_files();
  ASSERT_EQ(truncate((dir + "arcdata.hst").c_str(), 512 * 10), 0);
  Arc_cache_clear();
  EXPECT_EQ(Arcpage_get(buf, 2011), 0);
  EXPECT_EQ(Arcpage_get(buf, 2010), 528);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Hist_files, CurrentSectorsRoundTrip) {
  std::vector<uint8_t> data(500), back(500);
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 3);
  // Nothing written yet: the read fails and says how.
  EXPECT_EQ(Curhist_get(back.data(), 3, 0, 10), 0);
  EXPECT_EQ(Log_capture_take(), "Bad curhist get 3: 3,0,10(-1,-1,-1)\n");

  ASSERT_EQ(Curhist_put(data.data(), 3, 15884, 500), 500);
  EXPECT_EQ(Read_file(dir + "current.hst").size(), static_cast<size_t>(16384 + 15884 + 500));
  ASSERT_EQ(Curhist_get(back.data(), 3, 15884, 500), 500);
  EXPECT_EQ(back, data);
  File_close_handle(&hist_files_state.curhist_handle);
  File_close_handle(&hist_files_state.curhist_handle);  // closing a closed handle does nothing
  back.assign(500, 0);
  ASSERT_EQ(Curhist_get(back.data(), 3, 15884, 500), 500);
  EXPECT_EQ(back, data);
  // Sector 2 lies in front, written as zeros by the growth.
  ASSERT_EQ(Curhist_get(back.data(), 2, 0, 500), 500);
  EXPECT_EQ(back, std::vector<uint8_t>(500, 0));
  // Past the end of the file.
  EXPECT_EQ(Curhist_get(back.data(), 4, 0, 10), 0);
  EXPECT_EQ(Log_capture_take().rfind("Bad curhist get 3: 4,0,10(", 0), 0u);
}

TEST_F(Hist_files, WriteFailuresAreLogged) {
  // Names that are directories cannot be opened as files.
  Close_flash_files();
  ASSERT_EQ(mkdir((dir + "current.hst").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir + "arcdata.hst").c_str(), 0700), 0);
  Init_flash_files();
  uint8_t buf[528] = {};
  // The first failed write says why; the next failures are only counted.
  EXPECT_EQ(Curhist_put(buf, 2, 0, 16), 0);
  EXPECT_EQ(Log_capture_take(),
            "Bad curhist put 3: 2,0,16(-1,-1,-1): not a regular file; history writes fail "
            "until one works again\n");
  EXPECT_EQ(Arcpage_put(buf, 2001), 0);
  EXPECT_EQ(Log_capture_take(), "");
  EXPECT_EQ(Arcpage_get(buf, 2001), 0);
  EXPECT_EQ(Log_capture_take().rfind("Bad arcpage get 2: 2001(", 0), 0u);
}

TEST_F(Hist_files, AFullDiskIsSaidOnceAndItsEndOnce) {
  const std::vector<uint8_t> page = Page(3);
  std::vector<uint8_t> sector(500, 7);
  ASSERT_EQ(Arcpage_put(page.data(), 2001), ARC_PAGE_SIZE + ARC_HEAD_SIZE);
  File_fault_no_space(true);
  for (int k = 0; k < 50; k++) {
    EXPECT_EQ(Arcpage_put(page.data(), 2002 + k), 0);
    EXPECT_EQ(Curhist_put(sector.data(), 2, 0, 500), 0);
  }
  const std::string full = Log_capture_take();
  EXPECT_EQ(full.rfind("Bad arcpage put 3: 2002(", 0), 0u) << full;
  EXPECT_NE(full.find("): No space left on device; history writes fail until one works again\n"),
            std::string::npos)
      << full;
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 1) << full;
  // Room again: the next write that works says so, once.
  File_fault_no_space(false);
  EXPECT_EQ(Curhist_put(sector.data(), 2, 0, 500), 500);
  EXPECT_EQ(Arcpage_put(page.data(), 2002), ARC_PAGE_SIZE + ARC_HEAD_SIZE);
  EXPECT_EQ(Log_capture_take(), "History files written again after 100 failed writes\n");
  // A full disk later is said again.
  File_fault_no_space(true);
  EXPECT_EQ(Curhist_put(sector.data(), 2, 0, 500), 0);
  File_fault_no_space(false);
  EXPECT_EQ(Curhist_put(sector.data(), 2, 0, 500), 500);
  const std::string again = Log_capture_take();
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 2) << again;
  EXPECT_NE(again.find("History files written again after 1 failed writes\n"), std::string::npos)
      << again;
}

}  // namespace
