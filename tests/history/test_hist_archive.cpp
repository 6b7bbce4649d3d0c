// The archive page count follows the size of the head table.
#include <gtest/gtest.h>

#include "flash/hist_files.h"
#include "history/hist_archive.h"

TEST(HistArchive, CountIsTheHeadTableSize) {
  hist_files_state.hist_archive_pages = 0;
  Hist_archive_count();
  EXPECT_EQ(hist_files_state.hist_archive_pages, 16000);
  uint8_t head[16];
  EXPECT_EQ(Archead_get(head, 18000), 16);
  EXPECT_EQ(Archead_get(head, 18001), 0);
  hist_files_state.hist_archive_pages = 0;
}
