// The history journal: each operation's effect, and a replay after a restart
// between the operation byte and its clearing gives the records of one apply.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Database/engine/dim_sizes.h"
#include "hist_fixture.h"
#include "history/hist_bytes.h"
#include "history/hist_journal.h"
#include "history/hist_sram.h"

namespace {

// The tests work on a heap chain laid by hand over the base fixture. Operations are written as raw
// journal bytes with Pending or made by the Hist_journal_ calls, and the result is compared
// through Snapshot.
class HistJournalTest : public HistTest {
 protected:
  void SetUp() override {
    HistTest::SetUp();
    // Ring holds bytes; chain: ring -> 5 -> 3 -> 7; heap 9 free.
    std::memset(Hist_sram_ring(), 0xAB, 100);
    // The entry index is one less than the heap number that the links use: entry 0 is the ring,
    // entry 4 is heap 5. The values are bounds, count and older link; an older link of 0 ends the
    // chain and bounds of 0 mark a free heap.
    Set(0, {Heap_bounds(10, 90), 4, 5});
    Set(4, {Heap_bounds(0, 300), 2, 3});
    Set(2, {Heap_bounds(0, 200), 1, 7});
    Set(6, {Heap_bounds(0, 100), 6, 0});
    Set(8, {0, 11, 0});
    // Count 0 is the number of heaps chained behind the ring, here 5, 3 and 7, so it must agree
    // with the links above.
    Hist_set_heap_count(0, 3);
    Hist_set_heap_count(2, 3);
  }
  static void Set(int e, hist_heap_entry v) { Hist_set_heap_entry(e, v); }
  // Flattens the ring, heap entries, counters, point states, page links and the journal itself
  // into one vector, so that one comparison finds a stray write in any of them.
  static std::vector<uint8_t> Snapshot() {
    std::vector<uint8_t> s(Hist_sram_ring(), Hist_sram_ring() + HIST_RING_SIZE);
    for (int e = 0; e < HIST_HEAP_ENTRIES; ++e) {
      uint8_t b[8];
      Hist_entry_store(b, Hist_heap_entry(e));
      s.insert(s.end(), b, b + 8);
    }
    for (int k = 0; k < 3; ++k) s.push_back(static_cast<uint8_t>(Hist_heap_count(k)));
    for (int p = 1; p <= DIM_LDP; ++p) {
      s.insert(s.end(), Hist_sram_state(p), Hist_sram_state(p) + HIST_INFO_SIZE);
      s.push_back(static_cast<uint8_t>(Db_getval(hist_sram_previous_page, p)));
    }
    s.insert(s.end(), Hist_sram_atomic(), Hist_sram_atomic() + HIST_JOURNAL_SIZE);
    return s;
  }
  static void Pending(const uint8_t* e) { std::memcpy(Hist_sram_atomic(), e, HIST_JOURNAL_SIZE); }
};

struct journal_case {
  const char* name;
  std::vector<uint8_t> entry;
};

// Bytes not listed stay zero. The list must not be longer than HIST_JOURNAL_SIZE, as the index is
// not checked.
std::vector<uint8_t> Entry(std::initializer_list<int> bytes) {
  std::vector<uint8_t> e(HIST_JOURNAL_SIZE, 0);
  int k = 0;
  for (int b : bytes) e[k++] = static_cast<uint8_t>(b);
  return e;
}

TEST_F(HistJournalTest, EachOperationReplayedGivesTheStateOfOneApply) {
  uint8_t state[16];
  for (int k = 0; k < 16; ++k) state[k] = static_cast<uint8_t>(k + 1);
  // Operands are little-endian: D1 07 is 2001, and 44, 1 in the merge is 300. "free heap" carries
  // heap 3 and its new count 2, one above the 1 set up.
  std::vector<journal_case> cases = {
      {"clear point", Entry({1, 7, 0})},
      {"set point", Entry({2, 7, 0, 0xD1, 0x07})},
      {"save point", Entry({3, 7, 0, 0x50, 0, 0x20, 0, 5, 0, 5, 0})},
      {"free heap", Entry({4, 3, 2, 0})},
      {"ring flushed", Entry({5, 9, 90, 0, 0, 0, 12, 0, 5, 0, 5, 0})},
      {"heaps merged", Entry({6, 9, 5, 44, 1, 0, 0, 12, 0, 7, 0})},
  };
  // The 16 state bytes follow the operands, at offset 5 for "set point" and at 11 for "save
  // point".
  std::memcpy(&cases[1].entry[5], state, 16);
  std::memcpy(&cases[2].entry[11], state, 16);
  const std::vector<uint8_t> before = Snapshot();
  for (const journal_case& c : cases) {
    SCOPED_TRACE(c.name);
    Pending(c.entry.data());
    Hist_journal_apply();
    const std::vector<uint8_t> once = Snapshot();
    EXPECT_NE(once, before);
    EXPECT_EQ(Hist_sram_atomic()[0], HJ_NONE);
    // A restart before the operation byte was cleared replays it.
    Pending(c.entry.data());
    Hist_journal_apply();
    EXPECT_EQ(Snapshot(), once);
    // Lays the chain again, because the next case is also compared with the one snapshot taken
    // before the loop.
    SetUp();
  }
}

// The steps build on each other: the merge needs the chain 5 -> 7 that freeing heap 3 leaves, and
// the flush links to the heap 9 that the merge made.
TEST_F(HistJournalTest, OperationsChangeTheChainAsDescribed) {
  // Free heap 3: 5 now links to 7; 3 is free with its count + 1.
  Hist_journal_free_heap(3);
  EXPECT_EQ(Hist_heap_entry(4).older, 7);
  EXPECT_EQ(Hist_heap_entry(2).bounds, 0);
  EXPECT_EQ(Hist_heap_entry(2).count, 2);
  EXPECT_EQ(Hist_heap_count(0), 2);
  // Heaps 5 and 7 merged into 9: ring -> 9 -> none; 5 and 7 free.
  Hist_journal_heaps_merged(9, 5, {Heap_bounds(0, 400), 12, 0});
  EXPECT_EQ(Hist_heap_entry(0).older, 9);
  EXPECT_EQ(Hist_heap_entry(8).bounds, 400);
  EXPECT_EQ(Hist_heap_entry(4).bounds, 0);
  EXPECT_EQ(Hist_heap_entry(6).bounds, 0);
  EXPECT_EQ(Hist_heap_count(0), 1);
  // The ring flushed into heap 2: ring empty and zero, links to 2 -> 9.
  Hist_journal_ring_flushed(2, {Heap_bounds(0, 80), 1, 9});
  EXPECT_EQ(Hist_heap_entry(0).bounds, 0);
  EXPECT_EQ(Hist_heap_entry(0).older, 2);
  EXPECT_EQ(Hist_heap_entry(0).count, 5);
  EXPECT_EQ(Hist_sram_ring()[10], 0);
  EXPECT_EQ(Hist_heap_count(0), 2);
  EXPECT_EQ(Hist_heap_count(2), 3);
  // Out-of-range operands change nothing but clear the entry.
  std::memset(Hist_sram_atomic(), 0, HIST_JOURNAL_SIZE);
  const std::vector<uint8_t> before = Snapshot();
  // Heap 1 is the ring and cannot be freed or merged, 0x59, 2 is point 601, and 9 is no operation.
  for (auto e :
       {Entry({4, 1}), Entry({4, 51}), Entry({1, 0x59, 2}), Entry({6, 9, 1}), Entry({9})}) {
    Pending(e.data());
    Hist_journal_apply();
    EXPECT_EQ(Hist_sram_atomic()[0], HJ_NONE);
    // Snapshot covers the journal too, so operand bytes left behind the cleared operation byte
    // would count as a difference.
    std::memset(Hist_sram_atomic(), 0, HIST_JOURNAL_SIZE);
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
