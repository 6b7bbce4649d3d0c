// Crash injection: a run of sampling, archiving, backups, flushes, merges and
// compaction is stopped at its n-th write (files and battery records alike),
// for n = 1, 2, ... until the run ends, or the n-th write is torn. After the
// restart no page may claim bytes that were not saved: every decoded sample
// equals the sample of its time, or is missing.
#include <gtest/gtest.h>

#include "hist_store_fixture.h"

namespace {

constexpr int POINTS = 12;

class HistCrash : public HistStoreTest {
 protected:
  void SetUp() override {
    HistStoreTest::SetUp();
    hist_files_durable = false;  // one process: the order of writes is what counts
  }
  void TearDown() override {
    hist_files_durable = true;
    HistStoreTest::TearDown();
  }
  void Fresh() {
    File_fault_writes(0, 0);
    Hist_reinit(true);
    Points(POINTS);
  }
  // The run; stops early once the fault has struck. The last slot time.
  static int32_t Run(int32_t t) {
    for (int slot = 0; slot < 240 && !File_fault_struck(); ++slot, t += 5) {
      Sample(POINTS, t);
      if (slot % 8 == 7) Hist_backup_pass();
      if (slot % 60 == 59) Hist_flush_ring(Heap_end(Hist_heap_entry(0)));
      if (slot % 80 == 79) Hist_check_heaps(false);
    }
    return t;
  }
  static void Check_all(const char* when, long n) {
    for (int p = 1; p <= POINTS; ++p) {
      int valid = 0, pages = 0;
      std::string why;
      ASSERT_TRUE(Walk(p, &valid, &pages, &why)) << when << " n=" << n << ": " << why;
    }
  }
};

TEST_F(HistCrash, EveryStopAndTornWriteRestartsConsistent) {
  Fresh();
  const long start = File_write_count();
  Run(T0);
  const long writes = File_write_count() - start;
  ASSERT_GT(writes, 500);
  // The run archives pages, flushes the ring and reuses heaps.
  EXPECT_GT(Db_getval(hist_sram_next_pgnum), 2004);
  EXPECT_GE(Hist_heap_count(2), 2);
  int reused = 0;
  for (int e = 1; e < HIST_HEAP_ENTRIES; ++e) reused += Hist_heap_entry(e).count > 1;
  EXPECT_GT(reused, 0);
  // Each write stopped before it; every seventh torn after 3 bytes.
  for (long n = 1; n <= writes; ++n) {
    for (int keep : {-1, 3}) {
      if (keep == 3 && n % 7 != 0) continue;
      Fresh();
      File_fault_writes(static_cast<int>(n), keep);
      const int32_t t = Run(T0);
      Restart();
      Check_all("after restart", n);
      // It goes on sampling after the gap.
      for (int k = 0; k < 30; ++k) Sample(POINTS, t + 600 + 5 * k);
      Hist_backup_pass();
      Restart();
      Check_all("after a second run", n);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
