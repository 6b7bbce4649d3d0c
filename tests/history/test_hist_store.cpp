// The history files, ring and heaps: archive pages and their wrap, the backup
// pass, flushes, the heap check, restarts and the start-up steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Database/image/db_files.h"
#include "hist_store_fixture.h"
#include "history/hist_bytes.h"
#include "platform/log.h"
#include "slib/phrase.h"

namespace {

// The ring's data may run over its end, so the end can be below the start. For a ring of size S,
// start S - 10 and end 20 give 30 bytes. Equal bounds count as empty, so this cannot tell a full
// ring from an empty one.
int Ring_used() {
  const hist_heap_entry r = Hist_heap_entry(0);
  return (Heap_end(r) - Heap_start(r) + HIST_RING_SIZE) % HIST_RING_SIZE;
}

// Page numbers run from 2001 to 2000 plus the number of archive pages. After the last page the
// next number must be 2001 again, and the new page in memory must link to the page just written.
TEST_F(HistStoreTest, ArchivePagesWrapAndFailuresKeepTheChain) {
  Points(1);
  // Gives the point a page with content, which the call below archives.
  Sample(1, T0);
  // The last page of the archive: the next one is the first.
  Db_putval(ARC_PAGE_FIRST - 1 + hist_files_state.hist_archive_pages, hist_sram_next_pgnum);
  Hist_archive_page(0, T0 + 5, 1, HDT_S32);
  EXPECT_EQ(Db_getval(hist_sram_next_pgnum), 2001);
  ASSERT_EQ(hist_new_page_count, 1);
  EXPECT_EQ(hist_new_page_queue[0].older, 2000 + hist_files_state.hist_archive_pages);
  uint8_t head[16];
  ASSERT_EQ(Archead_get(head, 2000 + hist_files_state.hist_archive_pages), 16);
  // Offset 12 of a head is the point number; the page that was written belongs to point 1.
  EXPECT_EQ(Le_get16(head + 12), 1);
  // Every write failing: the page is lost, the link stays the previous page.
  hist_new_page_count = 0;
  Hist_set_previous_page(1, 2345);
  // From the first write on, each one fails until the fault is cleared with zeros.
  File_fault_writes(1, -1);
  Hist_archive_page(0, T0 + 10, 1, HDT_S32);
  File_fault_writes(0, 0);
  EXPECT_EQ(Db_getval(hist_sram_next_pgnum), 2001);
  // A new page is queued even though the old one could not be stored, so sampling goes on. Its
  // link skips the lost page; a link to the unwritten page would lead the chain to whatever that
  // page held before.
  ASSERT_EQ(hist_new_page_count, 1);
  EXPECT_EQ(hist_new_page_queue[0].older, 2345);
}

// The order of the three writes is the protection: while the bytes are being replaced the head
// names no point, so a half-written page is not taken for the old point's or the new one's.
TEST_F(HistStoreTest, AStopBetweenPageBytesAndHeadLeavesThePageUnreachable) {
  Points(1);
  Sample(1, T0);
  ASSERT_EQ(Arcpage_put(hist_dram_page[0], 2001), HIST_PAGE_SIZE);
  // Writes: cleared head, the bytes, the new head. Stop after the bytes.
  File_fault_writes(3, -1);
  uint8_t other[HIST_PAGE_SIZE] = {7};
  Hist_head_store(other, {1, 2, 3, 9, 0});
  EXPECT_EQ(Arcpage_put(other, 2001), 0);
  File_fault_writes(0, 0);
  // Archead_get answers from the heads in memory. They are overwritten and loaded from the file
  // again, so that the check sees what really reached the file, as a start-up would.
  std::memset(hist_files_state.hist_archead, 0xEE, 16);
  const int h = File_open(flash_files_state.archead_fname, FILE_RDONLY);
  ASSERT_GE(h, 0);
  ASSERT_EQ(File_read(h, hist_files_state.hist_archead, 16), 16);
  File_close(h);
  uint8_t head[16];
  ASSERT_EQ(Archead_get(head, 2001), 16);
  EXPECT_EQ(Le_get16(head + 12), 0) << "no point: never read with the new bytes";
}

// One pass follows 12 slots, a minute of samples. The ring must keep its reserve free after each
// pass, flushing into heaps when it would not.
TEST_F(HistStoreTest, BackupKeepsTheReserveDropsDeletedPointsAndWaitsForAFreeHeap) {
  Points(120);
  int32_t t = T0;
  for (int pass = 0; pass < 40; ++pass) {
    for (int k = 0; k < 12; ++k, t += 5) Sample(120, t);
    Hist_backup_pass();
    ASSERT_LE(Ring_used(), HIST_RING_SIZE - HIST_RING_RESERVE) << pass;
  }
  EXPECT_GE(Hist_heap_count(0), 2) << "the ring was flushed";
  // Point 119 deleted: its record leaves the ring at the next pass.
  for (int k = 0; k < 12; ++k, t += 5) Sample(120, t);
  // Point 119 has to be in the chain before it is deleted, or its absence afterwards would prove
  // nothing.
  Hist_backup_pass();
  hist_heap_check chk;
  char text[100];
  ASSERT_EQ(Hist_check_heap(&chk, 1, Hist_sram_ring(), text, sizeof text), 0) << text;
  // point_loc goes by point number and gives the place of the point's record; -1 means there is
  // none.
  ASSERT_GE(chk.point_loc[119], 0);
  Hist_delete_ldp(119);
  for (int k = 0; k < 12; ++k, t += 5) Sample(120, t);
  Hist_backup_pass();
  ASSERT_EQ(Hist_check_heap(&chk, 1, Hist_sram_ring(), text, sizeof text), 0) << text;
  EXPECT_EQ(chk.point_loc[119], -1);
  // The neighbour must survive, so dropping the deleted record may not take other records with it.
  EXPECT_GE(chk.point_loc[118], 0);
  // No free heap: the pass stops, the bytes stay pending.
  for (int e = 1; e < HIST_HEAP_ENTRIES; ++e)
    if (Hist_heap_entry(e).bounds == 0) Hist_set_heap_entry(e, {Heap_bounds(0, 6), 0, 0});
  // With each free entry now marked as in use, a flush has nowhere to go. The 400 slots produce
  // more bytes than the ring can take.
  for (int k = 0; k < 400; ++k, t += 5) Sample(118, t);
  Hist_backup_pass();
  int pending = 0;
  for (int i = 0; i < 118; ++i) {
    hist_info s;
    Hist_info_load(&s, Hist_info_of(i));
    // Bytes from the dirty index up to used are not saved yet. They have to stay counted as such,
    // so that a later pass can still save them.
    if (Hist_dirty_idx(i) < s.used) ++pending;
  }
  EXPECT_GT(pending, 0);
  // Even without a free heap the pass may not use up the reserve.
  EXPECT_LE(Ring_used(), HIST_RING_SIZE - HIST_RING_RESERVE);
}

// Runs 150 minutes of backup with the compaction check after each pass, as a running system would,
// then restarts and compares the rebuilt pages with copies taken before.
TEST_F(HistStoreTest, RestartRestoresThePagesAndCompactionKeepsUp) {
  Points(60);
  int32_t t = T0;
  int most = 0;
  for (int pass = 0; pass < 150; ++pass) {
    for (int k = 0; k < 12; ++k, t += 5) Sample(60, t);
    Hist_backup_pass();
    Hist_compact_check();
    // The highest number of heaps at any time is kept, not the final one, since a last compaction
    // could hide a peak.
    most = std::max(most, Hist_heap_count(0));
  }
  EXPECT_LT(most, 20);
  std::vector<std::vector<uint8_t>> before;
  for (int i = 0; i < 60; ++i)
    before.emplace_back(hist_dram_page[i], hist_dram_page[i] + HIST_PAGE_SIZE);
  Restart();
  for (int i = 0; i < 60; ++i) {
    hist_info s;
    // After the restart, used is the number of bytes that were restored, so the comparison covers
    // just these. It must be above 0, or an empty page would pass as equal.
    Hist_info_load(&s, Hist_info_of(i));
    // What was saved is the page as it was (the last samples may be missing).
    EXPECT_EQ(std::memcmp(hist_dram_page[i], before[i].data(), s.used), 0) << i;
    EXPECT_GT(s.used, 0) << i;
  }
  // Sampling goes on in the restored pages, and the walk along the older links then shows that old
  // and new data form one chain.
  for (int k = 0; k < 100; ++k, t += 5) Sample(60, t);
  for (int p = 1; p <= 60; ++p) {
    int valid = 0, pages = 0;
    std::string why;
    EXPECT_TRUE(Walk(p, &valid, &pages, &why)) << why;
    EXPECT_GT(valid, 0);
  }
}

// Does by hand what a flush does up to the moment before its journal entry is applied, so the
// restart itself has to finish it.
TEST_F(HistStoreTest, RingFlushPendingAtRestartMovesTheRingOnce) {
  Points(5);
  int32_t t = T0;
  for (int k = 0; k < 50; ++k, t += 5) Sample(5, t);
  Hist_backup_pass();
  const int used = Ring_used();
  ASSERT_GT(used, 0);
  // The heap is written, the journal entry made, the restart comes before it
  // is applied.
  std::vector<uint8_t> ring(Hist_sram_ring(), Hist_sram_ring() + used);
  // The bytes are copied as one run from offset 0, which holds after a first backup pass while the
  // ring has not wrapped.
  ASSERT_EQ(Curhist_put(ring.data(), 2, 0, used), used);
  // The layout is the operation, the heap number, the 8 bytes of the new heap entry, and at offset
  // 10 the new count of the ring.
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_RING_FLUSHED, 2};
  Hist_entry_store(e + 2, {Heap_bounds(0, used), 1, 0});
  Le_put16(e + 10, static_cast<uint16_t>(Hist_heap_entry(0).count + 1));
  std::memcpy(Hist_sram_atomic(), e, sizeof e);
  Restart();
  EXPECT_EQ(Hist_heap_entry(1).bounds, used);
  EXPECT_EQ(Hist_heap_entry(0).older, 2);
  EXPECT_EQ(Ring_used(), 0);
  EXPECT_EQ(Hist_heap_count(0), 1);
  // A second restart finds the operation byte cleared. If it were applied again, the count would
  // go to 2 or heap 2 would link to itself.
  Restart();
  EXPECT_EQ(Hist_heap_count(0), 1);
  EXPECT_EQ(Hist_heap_entry(0).older, 2);
  for (int p = 1; p <= 5; ++p) {
    int valid = 0, pages = 0;
    std::string why;
    EXPECT_TRUE(Walk(p, &valid, &pages, &why)) << why;
    // 50 samples were taken; a few at the end may be missing, since they are saved only up to the
    // last backed-up byte.
    EXPECT_GE(valid, 45) << p;
  }
}

// Each case spoils the chain in one way and gives the start of the line that must be logged. The
// heaps are dropped as a whole, but the points and their settings are kept.
TEST_F(HistStoreTest, ABadChainIsLoggedAndSoftReinitialisesWithThePointsKept) {
  struct bad {
    const char* line;
    void (*spoil)();
  };
  const bad cases[] = {
      {"Bad back-link, heap 2: 2 (multi-linked);",
       [] {
         // Heap 2 names itself as the older heap, a loop that would keep a plain walk from ending.
         Hist_set_heap_entry(1, {Heap_bounds(0, 10), 1, 2});
       }},
      {"Bad back-link, heap 2: 77;",
       [] {
         // 77 is beyond the heaps that exist.
         Hist_set_heap_entry(1, {Heap_bounds(0, 10), 1, 77});
       }},
      {"Bad dataloc 3 in heap 2;",
       [] {
         Hist_set_heap_entry(1, {Heap_bounds(3, 10), 1, 0});
       }},
      {"Bad data, heap 2: DP0 f0 i0 l0 b1;",
       [] {
         // Zero bytes read as a record of point 0, which is no point.
         const uint8_t zeros[12] = {};
         Curhist_put(zeros, 2, 0, 12);
         Hist_set_heap_entry(1, {Heap_bounds(0, 12), 1, 0});
       }},
      {"Bad data, heap 1: DP3 f",
       [] {
         // A record past byte 512 of its page.
         uint8_t r[8] = {3, 0, 0xFF, 1, 2, 0};
         // The record is for point 3: offset 0x01FF is 511, and with its 2 bytes it would end at
         // 513.
         Hist_sram_write(Hist_sram_ring(), r, 8);
         Hist_set_heap_entry(0, {Heap_bounds(0, 8), 1, 0});
       }},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(c.line);
    Hist_reinit(true);
    Points(5);
    for (int k = 0; k < 20; ++k) Sample(5, T0 + 5 * k);
    c.spoil();
    // The check follows the links from the ring, so heap 2 has to be linked or its damage would
    // not be seen. In the last case the damage is in the ring itself and is reported first.
    if (Hist_heap_entry(0).older == 0) Hist_set_heap_entry(0, {Hist_heap_entry(0).bounds, 1, 2});
    Log_capture(true);
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    // One line: what was wrong, current.hst kept aside, the heaps dropped.
    EXPECT_EQ(log.rfind(std::string("Bad history heaps: ") + c.line, 0), 0u) << log;
    EXPECT_NE(log.find("current.hst.bad, the heaps start again\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(Db_getval(hist_num_of_ldps), 5);
    EXPECT_NE(Db_getval(hist_ldp_create_time, 5), 0);
    // The clear time is set because stored history was lost, although no point was deleted.
    EXPECT_NE(Db_getval(hist_clear_time), 0);
    EXPECT_EQ(Hist_heap_entry(0).older, 0) << "the heaps were dropped";
  }
}

// current.hst that the start-up cannot read back (not a regular file, cut
// short, bytes that are not records): one line, the file kept as
// current.hst.bad; the heaps it held start again, the points stay.
TEST_F(HistStoreTest, AnUnreadableCurrentFileIsKeptAside) {
  // Spoiling the file by name works like a fault found at power-up: the files are closed, the name
  // is changed or its bytes damaged, and Restart has to cope with what it finds.
  struct current_case {
    const char* what;
    bool heaps;  // heaps in use when the start-up comes
    void (*spoil)(const std::string& name);
    const char* says;
  };
  const current_case cases[] = {
      {"a directory, heaps in use", true,
       [](const std::string& n) {
         std::remove(n.c_str());
         mkdir(n.c_str(), 0700);
       },
       "current.hst is not a regular file"},
      {"a directory, no heap in use", false,
       [](const std::string& n) {
         std::remove(n.c_str());
         mkdir(n.c_str(), 0700);
       },
       "current.hst is not a regular file"},
      {"cut", true, [](const std::string& n) { Write_file(n, Read_file(n).substr(0, 100)); },
       "current.hst has 100 bytes, heap "},
      {"records spoiled", true,
       [](const std::string& n) {
         std::string b = Read_file(n);
         // One byte in seven is changed, so the length still fits the heaps and the damage shows
         // only when the records are read.
         for (size_t k = 0; k < b.size(); k += 7) b[k] = static_cast<char>(0xA5);
         Write_file(n, b);
       },
       "Bad data, heap "},
  };
  constexpr int POINTS = 150;  // enough for the ring to overflow into heaps
  for (const current_case& c : cases) {
    SCOPED_TRACE(c.what);
    Hist_reinit(true);
    Points(POINTS);
    int32_t t = T0;
    // Runs until the ring has been flushed once, at most 200 passes. The case without heaps skips
    // the loop, so current.hst holds nothing that is still needed.
    for (int pass = 0; pass < 200 && c.heaps && Hist_heap_entry(0).older == 0; ++pass) {
      for (int k = 0; k < 12; ++k, t += 5) Sample(POINTS, t);
      Hist_backup_pass();
    }
    for (int k = 0; k < 3; ++k, t += 5) Sample(POINTS, t);
    // An open handle would go on using the old file after the name has been given to a directory.
    Hist_files_close();
    ASSERT_EQ(Hist_heap_entry(0).older != 0, c.heaps);
    const std::string name = flash_files_state.curhist_fname, bad = name + ".bad";
    c.spoil(name);
    struct stat st;
    const bool dir_made = stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // A directory has no bytes to compare; for it the test checks only that the directory itself
    // was moved aside.
    const std::string spoiled = dir_made ? "" : Read_file(name);
    Log_capture(true);
    // Takes what was logged before, so that the text checked below comes from the restart alone.
    Log_capture_take();
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    EXPECT_EQ(log.rfind(std::string("Bad history heaps: ") + c.says, 0), 0u) << log;
    EXPECT_NE(log.find("kept as " + bad), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    ASSERT_EQ(stat(bad.c_str(), &st), 0);
    if (dir_made) EXPECT_TRUE(S_ISDIR(st.st_mode));
    else EXPECT_EQ(Read_file(bad), spoiled);
    // A link left in the ring would lead into the new, empty file at the next start.
    EXPECT_EQ(Hist_heap_entry(0).older, 0) << "no heap is left that names the old file";
    EXPECT_EQ(Db_getval(hist_num_of_ldps), POINTS);
    // The history goes on in a new current.hst, and the next start is quiet.
    for (int pass = 0; pass < 10; ++pass) {
      for (int k = 0; k < 12; ++k, t += 5) Sample(POINTS, t);
      Hist_backup_pass();
    }
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    Log_capture(true);
    Log_capture_take();
    Restart();
    // An empty log shows that the new file and the new heaps agree with each other.
    EXPECT_EQ(Log_capture_take(), "");
    Log_capture(false);
    // The name is a file in some cases and a directory in others. Whichever call does not suit it
    // fails without effect, and the next case finds the name free.
    std::remove(bad.c_str());
    rmdir(bad.c_str());
  }
}

class HistArchiveTest : public HistStoreTest {
 protected:
  // An archive of a few pages per point, then a restart: what it logs.
  static std::string Archive_and_restart(int32_t* t) {
    for (int k = 0; k < 1200; ++k, *t += 5) Sample(3, *t);
    Hist_backup_pass();
    Log_capture(true);
    Log_capture_take();
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    return log;
  }
};

// Each kind of damage to either archive file: one line, the pair kept as
// *.bad, a new archive that pages go into again.
TEST_F(HistArchiveTest, DamagedArchiveIsKeptAsideAndANewOneStarts) {
  // spoil works on a copy of the bytes in memory. If it leaves none, the file is removed instead
  // of being written.
  struct damage_case {
    const char* what;
    bool head;  // archead.hst, else arcdata.hst
    void (*spoil)(std::string& bytes);
    const char* says;
  };
  // The seed is static because the cases hold plain function pointers: a lambda can become one
  // only without captures, and static variables can be used without capturing. The fixed seed
  // gives the same noise in each run.
  static uint32_t seed = 12345;
  const auto noise = [](std::string& b, size_t n) {
    b.resize(n);
    for (char& c : b) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  };
  static void (*fill)(std::string&, size_t) = noise;
  // A head has 16 bytes, so 48 and 160 are whole heads, and 7 and 1000 are not. Odd lengths are
  // found from one file alone; whole heads or pages too many or too few show only when the two
  // files are compared.
  const damage_case cases[] = {
      {"heads cut", true, [](std::string& b) { b.resize(b.size() - 7); }, "archead.hst has"},
      {"heads cut by whole heads", true, [](std::string& b) { b.resize(b.size() - 48); },
       "arcdata.hst holds"},
      {"heads grown", true, [](std::string& b) { b.append(1000, '\0'); }, "archead.hst has"},
      {"heads grown by whole heads", true, [](std::string& b) { b.append(160, 'w'); },
       "arcdata.hst holds"},
      {"heads zeroed", true, [](std::string& b) { b.assign(b.size(), '\0'); },
       "the heads of the pages in use are empty"},
      {"heads random", true, [](std::string& b) { fill(b, b.size()); }, "the head of page"},
      {"heads missing", true, [](std::string& b) { b.clear(); }, "archead.hst is missing"},
      {"pages cut", false, [](std::string& b) { b.resize(b.size() - 100); }, "arcdata.hst has"},
      {"pages cut by whole pages", false, [](std::string& b) { b.resize(b.size() - 1024); },
       "arcdata.hst holds"},
      {"pages grown", false, [](std::string& b) { b.append(1536, 'x'); }, "arcdata.hst holds"},
      {"pages zeroed", false, [](std::string& b) { b.assign(b.size(), '\0'); },
       "has a head but its bytes are zero"},
      {"pages random", false, [](std::string& b) { fill(b, b.size() * 2 + 77); },
       "arcdata.hst has"},
      {"pages missing", false, [](std::string& b) { b.clear(); }, "arcdata.hst is missing"},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    Hist_reinit(true);
    Points(3);
    int32_t t = T0;
    // The undamaged archive must pass the check first, or the line expected below could have
    // another cause.
    ASSERT_EQ(Archive_and_restart(&t).find("Bad history archive"), std::string::npos);
    // At least four pages are in use, so cutting off three heads still leaves one, and the file is
    // shortened, not emptied.
    ASSERT_GT(Db_getval(hist_sram_next_pgnum), 2004);
    const std::string data = Read_file(flash_files_state.arcdata_fname),
                      head = Read_file(flash_files_state.archead_fname);
    std::string spoiled = c.head ? head : data;
    c.spoil(spoiled);
    const char* name = c.head ? flash_files_state.archead_fname : flash_files_state.arcdata_fname;
    if (spoiled.empty()) std::remove(name);
    else Write_file(name, spoiled);

    Log_capture(true);
    Log_capture_take();
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    EXPECT_EQ(log.rfind("Bad history archive: ", 0), 0u) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find("a new archive starts\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    if (!spoiled.empty()) {
      EXPECT_EQ(Read_file(std::string(name) + ".bad"), spoiled);
    }
    const char* other = c.head ? flash_files_state.arcdata_fname : flash_files_state.archead_fname;
    // The sound file is moved aside with the damaged one, since heads and pages are of use only
    // together. Both copies must be unchanged.
    EXPECT_EQ(Read_file(std::string(other) + ".bad"), c.head ? data : head);
    EXPECT_EQ(Read_file(flash_files_state.arcdata_fname), "");
    EXPECT_EQ(Read_file(flash_files_state.archead_fname), "");
    // Numbering starts again and the older links are cleared. A link that was kept would name a
    // page of the old archive and later find an unrelated one under the same number.
    EXPECT_EQ(Db_getval(hist_sram_next_pgnum), 2001);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Db_getval(hist_sram_previous_page, p), 0) << p;
    // The new archive takes pages again, and the next start finds it sound.
    EXPECT_EQ(Archive_and_restart(&t).find("Bad history archive"), std::string::npos);
    // Pages were really archived again, so the quiet restart above was not that of an empty
    // archive.
    EXPECT_GT(Db_getval(hist_sram_next_pgnum), 2001);
    for (int p = 1; p <= 3; ++p) {
      int valid = 0, pages = 0;
      std::string why;
      EXPECT_TRUE(Walk(p, &valid, &pages, &why)) << why;
    }
    // Old copies are removed, so that the next case cannot pass on files left by this one.
    for (const char* n : {flash_files_state.arcdata_fname, flash_files_state.archead_fname})
      std::remove((std::string(n) + ".bad").c_str());
  }
}

// A directory or a FIFO in place of an archive file has no pages to count:
// the line says what it is, and the pair goes aside as damaged archives do.
TEST_F(HistArchiveTest, ANameThatIsNoFileIsSaidAsWhatItIs) {
  const struct {
    bool head;  // archead.hst, else arcdata.hst
    bool fifo;  // else a directory
    const char* says;
  } cases[] = {
      {false, false, "arcdata.hst is a directory, not a file"},
      {true, false, "archead.hst is a directory, not a file"},
      {false, true, "arcdata.hst is a FIFO, not a file"},
      {true, true, "archead.hst is a FIFO, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Hist_reinit(true);
    Points(3);
    int32_t t = T0;
    ASSERT_EQ(Archive_and_restart(&t).find("Bad history archive"), std::string::npos);
    const char* name = c.head ? flash_files_state.archead_fname : flash_files_state.arcdata_fname;
    std::remove(name);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
    // start-up has to find out what the name is before it reads from it.
    ASSERT_EQ(c.fifo ? mkfifo(name, 0600) : mkdir(name, 0700), 0);
    Log_capture(true);
    Log_capture_take();
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    // The semicolon belongs to the expected text: nothing about sizes or counts may stand between
    // what the name is and the rest of the line.
    EXPECT_EQ(log.rfind(std::string("Bad history archive: ") + c.says + ";", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    struct stat st;
    EXPECT_EQ(stat((std::string(name) + ".bad").c_str(), &st), 0);
    EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
    EXPECT_EQ(Read_file(flash_files_state.arcdata_fname), "");
    EXPECT_EQ(Read_file(flash_files_state.archead_fname), "");
    for (const char* n : {flash_files_state.arcdata_fname, flash_files_state.archead_fname}) {
      const std::string bad = std::string(n) + ".bad";
      // rmdir succeeds for a directory; a FIFO or a regular file is left for remove.
      if (rmdir(bad.c_str()) != 0) std::remove(bad.c_str());
    }
  }
}

// A stop inside a page write leaves a state the check takes: a cleared head
// past the last page, or a cleared head over old bytes.
TEST_F(HistArchiveTest, StopsInsideAPageWriteAreNoDamage) {
  // Stop 1 fails before anything is changed, stop 2 leaves a cleared head over the old bytes, and
  // stop 3 a cleared head with the new bytes.
  for (int stop : {1, 2, 3}) {
    SCOPED_TRACE(stop);
    Hist_reinit(true);
    Points(3);
    int32_t t = T0;
    ASSERT_EQ(Archive_and_restart(&t).find("Bad history archive"), std::string::npos);
    const int32_t next = Db_getval(hist_sram_next_pgnum);
    // Writes of a page: cleared head, the bytes, the new head.
    File_fault_writes(stop, -1);
    Hist_archive_page(0, t, 1, HDT_S32);
    File_fault_writes(0, 0);
    // The queued new page is dropped, because the test is about the files and restarts at once.
    hist_new_page_count = 0;
    // The number does not move on after a failed write, so the next archived page goes to the same
    // place and replaces the half-written one.
    EXPECT_EQ(Db_getval(hist_sram_next_pgnum), next);
    Log_capture(true);
    Log_capture_take();
    Restart();
    const std::string log = Log_capture_take();
    Log_capture(false);
    EXPECT_EQ(log.find("Bad history archive"), std::string::npos) << log;
  }
}

// Builds an old archive file in which each record is a whole page, and expects the restart to turn
// record k into page 2001 + k.
TEST_F(HistStoreTest, ArchiveFileImportShowsItsProgress) {
  // The lines are static so that the callback can reach them without a capture, as the link holds
  // a plain function pointer.
  static std::vector<std::string> lines;
  db_files_link.show_progress = [](const char* text) { lines.emplace_back(text); };
  phrase_reader = [](int id) -> const char* { return id == 1514 ? "History" : nullptr; };
  for (int records : {50, 250}) {
    Points(1);
    lines.clear();
    std::string bytes;
    for (int k = 0; k < records; ++k) {
      uint8_t rec[HIST_PAGE_SIZE] = {static_cast<uint8_t>(k)};
      // Record k links to 2000 + k, the page number that the record before it receives; the first
      // one has no older page.
      Hist_head_store(rec, {T0, T0, T0 + 5, 1, static_cast<uint16_t>(k ? 2000 + k : 0)});
      bytes.append(reinterpret_cast<char*>(rec), sizeof rec);
    }
    Write_file(flash_files_state.archive_fname, bytes);
    Restart();
    // The count shows the records still to do, at whole hundreds: 200, 100 and 0 for 250 records.
    // With 50 the text stands without a number.
    std::vector<std::string> want = {"Upgrading History"};
    if (records == 250)
      want = {"Upgrading History: 200", "Upgrading History: 100", "Upgrading History: 0"};
    want.push_back("Upgrading History (saving)");
    EXPECT_EQ(lines, want);
    EXPECT_EQ(Read_file(flash_files_state.archive_fname), "");
    uint8_t page[HIST_PAGE_SIZE];
    // The last record is at page 2000 + records: for 250 that is page 2250, and its first byte is
    // 249.
    ASSERT_EQ(Arcpage_get(page, 2000 + records), HIST_PAGE_SIZE);
    EXPECT_EQ(page[0], records - 1);
    EXPECT_EQ(Db_getval(hist_sram_next_pgnum), 2001 + records);
  }
  // Both hooks are global and would go on being called by later tests.
  db_files_link.show_progress = nullptr;
  phrase_reader = nullptr;
}

}  // namespace
