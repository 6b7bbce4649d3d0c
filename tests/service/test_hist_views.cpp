// The diagnostic views of the history logging.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dim_sizes.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_disp.h"
#include "history/hist_sram.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "slib/datetime.h"
#include "tests/service/view_test_env.h"
#include "win/browse_state.h"

namespace {

// Puts known bytes where the history views read them (slot pages, memory pages, the SRAM ring, the
// heap entries) and compares the text they leave in view_state.view_text row by row. That storage
// is global, so the fixture clears points and slot pages around the tests and sets the archive
// page count to 0 until TearDown restores it. Spacing is part of what is checked: a changed column
// width fails here.
class Hist_views : public View_test {
 protected:
  void SetUp() override {
    View_test::SetUp();
    saved_pages = hist_files_state.hist_archive_pages;
    hist_files_state.hist_archive_pages = 0;
    for (int i = 0; i < DIM_LDP; ++i) Hist_clear_point(i);
    // The fields run from seconds upward: 30, 20, 10, then day 14, month 12, year 26. The views
    // show this moment as 12/14/26 10:20:30.
    date_time d{30, 20, 10, 14, 12, 26, 1, 20};
    when = static_cast<int32_t>(Secs_of_date(&d));
  }
  void TearDown() override {
    hist_files_state.hist_archive_pages = saved_pages;
    for (int i = 0; i < DIM_LDP; ++i) Hist_clear_point(i);
    for (int s = 0; s < HIST_DISP_SLOTS; ++s) memset(Hist_slot_page(s), 0, HIST_PAGE_SIZE);
    View_test::TearDown();
  }
  // Point and older page are narrowed to 16 bits. Hist_head_store places the head at the end of
  // the page, behind the data bytes.
  static void Head(uint8_t* page, int32_t serial, int32_t first, int32_t last, int point,
                   int older) {
    hist_page_head h{serial, first, last, static_cast<uint16_t>(point),
                     static_cast<uint16_t>(older)};
    Hist_head_store(page, h);
  }
  int32_t saved_pages = 0;
  int32_t when = 0;
};

TEST_F(Hist_views, SlotHeadRowsAndTheirDashedForms) {
  uint8_t* slot = Hist_slot_page(1);
  ASSERT_TRUE(slot);
  uint8_t* h = slot + HIST_PAGE_DATA;
  // Stores the low byte first. The cast to unsigned makes the shifts well defined for -1 as well.
  const auto put32 = [](uint8_t* p, int32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
  };
  // One real time, then 0 and -1: both of the latter must appear as dashes.
  put32(h, when);
  put32(h + 4, 0);
  put32(h + 8, -1);
  // Bytes 12 and 13 are the point, low byte first; 14 is the rate and 15 the status.
  h[12] = 17, h[13] = 0, h[14] = 3, h[15] = 4;
  const struct {
    int row;
    const char* text;
  } rows[] = {{1, "Ret 12/14/26 10:20:30  DP:   17"},
              {2, "Beg ----------------- Rate:   3"},
              {3, "End ----------------- Status: 4"}};
  for (const auto& r : rows) {
    // The view counts slots from 1, so its slot 2 is Hist_slot_page(1).
    Hist_slot_view(2, r.row, 1);
    EXPECT_STREQ(view_state.view_text, r.text) << r.row;
    EXPECT_EQ(strlen(view_state.view_text), 31u);
  }
  // Without a time the label changes from " DP" to "LDP", and the row keeps its width.
  put32(h, 0);
  Hist_slot_view(2, 1, 1);
  EXPECT_STREQ(view_state.view_text, "Ret ----------------- LDP:   17");
}

TEST_F(Hist_views, PageHeadsFromTheChosenPage) {
  // Index 2 is shown as page 3. The last time is 0, so the "End" row stays blank.
  Head(Hist_page_of(2), when, when, 0, 3, 2005);
  Hist_heads_view(1, 3, 1);
  auto l = Lines(view_state.view_text);
  // Two heading lines, five pages of three rows each, and one closing line.
  ASSERT_EQ(l.size(), 2u + 15u + 1u) << view_state.view_text;
  EXPECT_EQ(l[0], " Page  LDP PrevPg      Timestamp");
  EXPECT_EQ(l[2], "    3    3   2005  Cre 12/14/26 10:20:30");
  EXPECT_EQ(l[3], std::string(19, ' ') + "Beg 12/14/26 10:20:30");
  EXPECT_EQ(l[4], std::string(19, ' ') + "End");
  EXPECT_EQ(l[5], "    4    0      0  Cre");
  // Memory pages end at 600; without archive pages MILLE 2 shows none.
  Hist_heads_view(1, 598, 1);
  // Pages 598, 599 and 600 remain: three times three rows.
  EXPECT_EQ(Lines(view_state.view_text).size(), 2u + 9u + 1u);
  Hist_heads_view(2, 1, 1);
  EXPECT_EQ(Lines(view_state.view_text).size(), 3u);
  // The browser's page of number 19 at MILLE 1, page 3.
  int32_t ctx[BROWSE_DIM_ENTRIES];
  for (int32_t& x : ctx) x = 1;
  Init_diag_views();
  // View number 19 is at index 18, and its second dimension tells which entry of ctx holds the
  // page. Init_diag_views has to run before that is read.
  ctx[diag_views[18].dim[1]] = 3;
  std::vector<char> out(4026);
  Browse_param_view(out.data(), -1, "Browse param", 19, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("    3    3   2005  Cre 12/14/26 10:20:30"),
            std::string::npos)
      << out.data();
}

TEST_F(Hist_views, PageBytesFromTheChosenColumn) {
  uint8_t* p = Hist_page_of(4);
  for (int k = 0; k < 7; ++k) p[k] = static_cast<uint8_t>(k + 1);
  Head(p, when, when, when, 5, 0);
  Hist_pages_view(1, 5, 1);
  auto l = Lines(view_state.view_text);
  // Here a page takes one row, so 16 pages fit.
  ASSERT_EQ(l.size(), 2u + 16u + 1u);
  EXPECT_EQ(l[0], " Page  LDP    1   2   3   4   5   6   7");
  EXPECT_EQ(l[1], "_____ ____ ___ ___ ___ ___ ___ ___ ___");
  EXPECT_EQ(l[2], "    5    5    1   2   3   4   5   6   7");
  EXPECT_EQ(l[3], "    6    0    0   0   0   0   0   0   0");
  // The head's bytes at the end of the page; no column past 528.
  Hist_pages_view(1, 5, 525);
  l = Lines(view_state.view_text);
  EXPECT_EQ(l[0], " Page  LDP  525 526 527 528");
  // Columns 525 to 528 are the head's last four bytes: point 5 as 5 0, then older page 0 as 0 0.
  EXPECT_EQ(l[2], "    5    5    5   0   0   0");
}

TEST_F(Hist_views, BackupHeapWithAPointsWindow) {
  Hist_heap_view(1, 7, 1);
  EXPECT_STREQ(view_state.view_text, "\nSRAM heap 1 is not used");
  Hist_heap_view(3, 7, 1);
  EXPECT_STREQ(view_state.view_text, "\nFlash heap 3 is not used");
  // A flash heap this unit has no history file for.
  Hist_set_heap_entry(2, hist_heap_entry{Heap_bounds(0, 100), 1, 0});
  Hist_heap_view(3, 7, 1);
  EXPECT_STREQ(view_state.view_text, "\n***** ERROR *****\nCannot read Flash heap 3, len=100");
  Hist_set_heap_entry(2, hist_heap_entry{});
  // One record in the ring at 100: point 7, page bytes 20..24.
  uint8_t* ring = Hist_sram_ring();
  ASSERT_TRUE(ring);
  // Three 16-bit values, low byte first: point 7, page index 20, length 5. With the five data
  // bytes that makes 11, hence the bounds 100 to 111 and "data = 00011".
  const uint8_t rec[] = {7, 0, 20, 0, 5, 0, 9, 8, 7, 6, 5};
  memcpy(ring + 100, rec, sizeof rec);
  Hist_set_heap_entry(0, hist_heap_entry{Heap_bounds(100, 111), 4, 0});
  Hist_heap_view(1, 7, 1);
  auto l = Lines(view_state.view_text);
  ASSERT_EQ(l.size(), 6u + 12u) << view_state.view_text;
  EXPECT_EQ(l[0], "heap   :  this =    01   prev    =    00");
  EXPECT_EQ(l[1], "datagap:  data = 00011   gap     = 16885");
  EXPECT_EQ(l[2], "counts :  LDP  =   001   updates = 00004");
  EXPECT_EQ(l[3], "LDP's  :  1st  =   007   final   =   007");
  EXPECT_EQ(l[4], "LDP 007:  loc  = 00100   idx,len 020,005");
  EXPECT_EQ(l[6], " 000 001 002 003 004 005 006 007 008 009");
  EXPECT_EQ(l[8], "   .   .   .   .   .   .   .   .   .   .");
  // The window shows ten page bytes per row starting at l[8], so l[10] begins at byte 20, where
  // the record's data belongs. A dot marks a byte the record does not cover.
  EXPECT_EQ(l[10], "   9   8   7   6   5   .   .   .   .   .");
  Hist_heap_view(1, 8, 1);
  EXPECT_EQ(Lines(view_state.view_text)[4], "LDP 008: (not in heap)");
  // A record of no point is reported, not walked past.
  ring[100] = 0;
  Hist_heap_view(1, 7, 1);
  EXPECT_NE(std::string(view_state.view_text).find("***** ERROR *****\nBad LDP 0 at loc 100"),
            std::string::npos)
      << view_state.view_text;
}

}  // namespace
