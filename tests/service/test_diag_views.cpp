// The diagnostic views of the database and the file store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Database/db_image.h"
#include "Database/dict.h"
#include "Database/pnums.h"
#include "Database/sram.h"
#include "flash/flash_files.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "tests/service/view_test_env.h"
#include "win/browse_state.h"

namespace {

class Diag_views : public View_test {
 protected:
  void SetUp() override {
    View_test::SetUp();
    snprintf(saved_path, sizeof saved_path, "%s", szDbPath);
  }
  void TearDown() override {
    snprintf(szDbPath, DB_PATH_SIZE, "%s", saved_path);
    View_test::TearDown();
  }
  void Write(const std::string& name, size_t bytes) {
    FILE* f = fopen((dir + "/" + name).c_str(), "w");
    ASSERT_TRUE(f);
    fputs(std::string(bytes, 'x').c_str(), f);
    fclose(f);
  }
  char saved_path[DB_PATH_SIZE];
};

TEST_F(Diag_views, DirectoryListsFifteenFromTheStartAndSumsAll) {
  long total = 0;
  for (int i = 1; i <= 40; ++i) {
    char n[16];
    snprintf(n, sizeof n, "f%02d.dat", i);
    Write(n, static_cast<size_t>(i));
    total += i;
  }
  snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  Ffs_dir_view(1, 16, 3);  // action 3 on the console path: nothing is deleted
  const auto l = Lines(view_text);
  ASSERT_GE(l.size(), 17u);
  char summary[64];
  snprintf(summary, sizeof summary, "%-40.40s",
           ("16..30 of 40 files;  " + std::to_string(total) + " bytes").c_str());
  EXPECT_EQ(l[1], summary);
  for (int i = 16; i <= 30; ++i) {
    char want[32];
    snprintf(want, sizeof want, "f%02d.dat%10s%8d ", i, "", i);
    EXPECT_EQ(l[i - 14].substr(0, strlen(want)), want) << i;
  }
  EXPECT_EQ(l[17], "");
  struct stat st;
  for (int i = 1; i <= 40; ++i) {
    char n[64];
    snprintf(n, sizeof n, "%s/f%02d.dat", dir.c_str(), i);
    EXPECT_EQ(stat(n, &st), 0) << n;
  }
  const struct {
    int mask, action;
    const char* text;
  } bad[] = {{9, 1, "*** Error, bad file mask ***"}, {1, 4, "*** Error, bad file action ***"}};
  for (const auto& b : bad) {
    Ffs_dir_view(b.mask, 1, b.action);
    EXPECT_STREQ(view_text, b.text);
  }
}

TEST_F(Diag_views, DeepTreesStopAtFiveLevels) {
  std::string p = dir;
  for (int i = 0; i < 7; ++i) {
    p += "/d" + std::to_string(i);
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
  }
  snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  Ffs_dir_view(1, 1, 1);
  const std::string t = view_text;
  EXPECT_NE(t.find(">>>>d4           <DIR ...>"), std::string::npos) << t;
  EXPECT_EQ(t.find("d5"), std::string::npos);
  EXPECT_NE(t.find("1..5 of 5 files;  0 bytes"), std::string::npos);
}

TEST_F(Diag_views, HeaderViewHasItsFieldsAtTheirPlaces) {
  Sram_hdr_view(1, 1, 1);
  const auto l = Lines(view_text);
  ASSERT_EQ(l.size(), 19u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(l[i].size(), 160u) << i;
  char want[64];
  snprintf(want, sizeof want, "signature %d", static_cast<int32_t>(Sram_u32(SRAM_SIGNATURE)));
  EXPECT_EQ(l[0].substr(0, strlen(want)), want);
  snprintf(want, sizeof want, "| bNewDB,cnt %d,%d", dbparm.bNewDB, dbparm.count);
  EXPECT_EQ(l[0].substr(19, strlen(want)), want);
  snprintf(want, sizeof want, "| free_tot   %d", dbparm.free_tot);
  EXPECT_EQ(l[8].substr(19, strlen(want)), want);
  EXPECT_EQ(l[16].substr(0, 5), "boot:");
  EXPECT_EQ(l[18], "");
  // Header texts are data: a control character shows as a blank.
  const uint8_t keep = Sram_u8(SRAM_BOOTUP_MSG);
  Sram_set_u8(SRAM_BOOTUP_MSG, '\a');
  Sram_hdr_view(1, 1, 1);
  EXPECT_EQ(Lines(view_text)[16].substr(0, 6), "boot: ");
  Sram_set_u8(SRAM_BOOTUP_MSG, keep);
}

TEST_F(Diag_views, ParameterDefinitionsMarkDifferences) {
  const int32_t row = Db_image_find(info_pool_buffers);
  ASSERT_GE(row, 0);
  Parm_defs_view(1, row + 1, 1);
  std::string t = view_text;
  EXPECT_EQ(t.size(), 35u);
  EXPECT_EQ(t.substr(0, 6), " 4941 ");
  EXPECT_EQ(t.find('*'), std::string::npos);
  const uint8_t es = dbparm.esize[row];
  dbparm.esize[row] = static_cast<uint8_t>(es + 1);
  Parm_defs_view(1, row + 1, 1);
  t = view_text;
  dbparm.esize[row] = es;
  EXPECT_EQ(t[0], '*');
  EXPECT_EQ(t[18], '*');
  EXPECT_EQ(t.find('*', 1), 18u);
}

TEST_F(Diag_views, HeapViewAndItsInvalidForm) {
  Db_heap_view(1, 1, 1);
  const auto l = Lines(view_text);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[3].substr(0, 17), "DB Heap capacity:");
  const uint32_t heap = Sram_u32(SRAM_DBHEAP);
  Sram_set_u32(SRAM_DBHEAP, 0);
  Db_heap_view(1, 1, 1);
  Sram_set_u32(SRAM_DBHEAP, heap);
  EXPECT_STREQ(view_text, "DB Heap is invalid");
}

TEST_F(Diag_views, PagesOfTheBrowser) {
  int32_t ctx[BROWSE_DIM_ENTRIES];
  for (int32_t& x : ctx) x = 1;
  std::vector<char> out(4026);
  for (int n : {4, 5}) {
    Browse_param_view(out.data(), -1, "Browse param", n, 24, 40, 4026, ctx);
    EXPECT_NE(std::string(out.data()).find("Not supported in Windows"), std::string::npos) << n;
  }
  ctx[BK_FMASK] = 9;
  Browse_param_view(out.data(), -1, "Browse param", 3, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("(dimension error)"), std::string::npos);
  ctx[BK_FMASK] = 4;
  Browse_param_view(out.data(), -1, "Browse param", 3, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("html/*"), std::string::npos);
  Browse_param_view(out.data(), -1, "Browse param", 7, 24, 40, 4026, ctx);
  char h[64];
  snprintf(h, sizeof h, "sram hdr x%08X | dbparm    x", DB_SMEM_LOC - 256);
  EXPECT_NE(std::string(out.data()).find(h), std::string::npos);
}

}  // namespace
