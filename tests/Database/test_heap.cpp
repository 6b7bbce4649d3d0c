// The database heap: used bounds, row records, compaction, a full heap, and a
// compaction reset at every step of its moves.
#include <algorithm>
#include <array>
#include <string>

#include "image_fixture.h"

namespace {

using Heap = ImageTest;

int32_t Dim(int row, int k) { return Db_raw_get(parm_dim1 + k, row + 1); }
int32_t Is(int row) { return Db_raw_get(parm_is, row + 1); }

// A copy of a heap record, empty when the row has none.
std::vector<uint8_t> Record(int row) {
  if (Is(row) & IS_EMPTY) return {};
  const uint8_t* p = Db_loc_ptr(static_cast<uint32_t>(Db_raw_get(parm_addr, row + 1)), 1);
  return std::vector<uint8_t>(p, p + dbparm.size[row]);
}

TEST_F(Heap, OnlyTheUsedBoxIsKept) {
  const int row = Row(rfct_shut_days);  // u8 [5][40][8], heap
  ASSERT_TRUE(Is(row) & IS_EMPTY);
  const int32_t free_tot = dbparm.free_tot;
  ASSERT_EQ(Db_putval(9, rfct_shut_days, 3, 1, 2), DB_AOK);
  // The first put keeps the whole parameter; a post keeps only the box.
  EXPECT_EQ(dbparm.size[row], 5 * 40 * 8);
  EXPECT_EQ(Db_heap_post(row), DB_AOK);
  EXPECT_EQ(Dim(row, 0), 3);
  EXPECT_EQ(Dim(row, 1), 1);
  EXPECT_EQ(Dim(row, 2), 2);
  EXPECT_EQ(Record(row), (std::vector<uint8_t>{0, 0, 0, 0, 0, 9}));
  EXPECT_FALSE(Is(row) & IS_EMPTY);
  // Within the box a put writes in place.
  const int32_t at = Db_raw_get(parm_addr, row + 1);
  ASSERT_EQ(Db_putval(4, rfct_shut_days, 2, 1, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(parm_addr, row + 1), at);
  EXPECT_EQ(Record(row), (std::vector<uint8_t>{0, 0, 4, 0, 0, 9}));
  // All default again: no record, bounds 1, 1, 1, empty.
  Db_putval(0, rfct_shut_days, 3, 1, 2);
  Db_putval(0, rfct_shut_days, 2, 1, 1);
  EXPECT_EQ(Db_heap_post(row), DB_AOK);
  EXPECT_EQ(Db_raw_get(parm_addr, row + 1), 0);
  EXPECT_TRUE(Is(row) & IS_EMPTY);
  EXPECT_EQ(Dim(row, 0) * Dim(row, 1) * Dim(row, 2), 1);
  EXPECT_EQ(dbparm.free_tot, free_tot);  // the records' bytes are free again
}

TEST_F(Heap, EachRowParametersKeepOneRecordPerRow) {
  const int row = Row(octl_generic_value);
  ASSERT_TRUE(Is(row) & IS_EACHROW);
  ASSERT_EQ(Db_putval(17, octl_generic_value, 2, 10), DB_AOK);
  ASSERT_EQ(Db_putval(-3, octl_generic_value, 5, 1), DB_AOK);
  auto rows_with_records = [&] {
    std::vector<int> v;
    for (int r = 0; r < Dim(row, 0); ++r)
      if (Dbm_row_ptr(row, r)) v.push_back(r + 1);
    return v;
  };
  EXPECT_EQ(rows_with_records(), (std::vector<int>{2, 5}));
  EXPECT_EQ(Db_heap_post(row), DB_AOK);
  EXPECT_EQ(rows_with_records(), (std::vector<int>{2, 5}));
  EXPECT_FALSE(Is(row) & IS_EMPTY);
  // A row that is default again loses its record at the next post.
  Db_putval(0, octl_generic_value, 2, 10);
  EXPECT_EQ(Db_heap_post(row), DB_AOK);
  EXPECT_EQ(rows_with_records(), (std::vector<int>{5}));
  // Compaction closes the hole of row 2's record; the value stays.
  const uint32_t at = Dbm_row_ptr(row, 4);
  Db_heap_compact();
  EXPECT_EQ(Dbm_row_ptr(row, 4), at - 1200);
  Db_heap_to_home(row, row);
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 1), -3);
  EXPECT_EQ(Db_getval(octl_generic_value, 2, 10), 0);
}

TEST_F(Heap, AFullHeapCompactsThenRefusesAndKeepsTheOldValue) {
  // A small heap: room for the shut-days record (1600 bytes) and a little more.
  dbparm.heap_end = dbparm.free_addr + 2000;
  dbparm.free_size = 2000;
  dbparm.free_tot = 2000;
  const int big = Row(rfct_shut_days);
  ASSERT_EQ(Db_putval(9, rfct_shut_days, 1, 1, 1), DB_AOK);
  Db_heap_post(big);  // a 1-byte record after the 1600-byte hole
  EXPECT_EQ(dbparm.free_size, 2000 - 1601);
  // The next full record (1600 bytes) fits only after the hole is closed.
  const int32_t at = Db_raw_get(parm_addr, big + 1);
  ASSERT_EQ(Db_putval(3, rfct_shut_hdays, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(parm_addr, big + 1), at - 1600);
  EXPECT_EQ(dbparm.free_size, 2000 - 1601);
  EXPECT_EQ(Log_capture_take(), "");
  // Nothing left for a third: refused, old value back, no hook.
  int calls = 0;
  static int* hook_calls;
  hook_calls = &calls;
  Hook_set_put(rfct_mlc_today_min, [](put_ctx*) {
    ++*hook_calls;
    return 0;
  });
  const int32_t before = Db_getval(rfct_mlc_today_min, 1, 1, 1);
  EXPECT_EQ(Db_putval(before + 5, rfct_mlc_today_min, 1, 1, 1), DB_BYTES);
  EXPECT_EQ(Db_getval(rfct_mlc_today_min, 1, 1, 1), before);
  EXPECT_EQ(calls, 0);
  EXPECT_NE(Log_capture_take().find("DB Heap FULL!  Could not put 1417 (size=6000)\n"),
            std::string::npos);
  EXPECT_TRUE(Is(Row(rfct_mlc_today_min)) & IS_EMPTY);
  // A post that does not fit says so too.
  Db_raw_put(rfct_mlc_today_min, before + 5, 5, 40, 15);
  EXPECT_EQ(Db_heap_post(Row(rfct_mlc_today_min)), DB_BYTES);
  EXPECT_NE(Log_capture_take().find("DB Heap FULL!  Could not post 1417 (size=6000)\n"),
            std::string::npos);
}

TEST_F(Heap, ACompactionResetAtAnyStepEndsAsAnUninterruptedOne) {
  // Records with holes between them: a name, a reshaped table, an each-row
  // row and a dropped record.
  ASSERT_EQ(Db_puts("ALPHA", gsp_name, 3), DB_AOK);
  ASSERT_EQ(Db_putval(9, rfct_shut_days, 2, 1, 2), DB_AOK);
  ASSERT_EQ(Db_putval(7, rfct_shut_hdays, 1, 1, 1), DB_AOK);
  ASSERT_EQ(Db_putval(123456, octl_generic_value, 3, 2), DB_AOK);
  ASSERT_EQ(Db_puts("BRAVO", glob_zone_name, 2, 2), DB_AOK);
  Db_heap_post(Row(gsp_name));
  Db_heap_post(Row(rfct_shut_days));
  Db_putval(0, rfct_shut_hdays, 1, 1, 1);
  Db_heap_post(Row(glob_zone_name));
  const std::vector<uint8_t> before = Battery();
  const int32_t rows[] = {Row(gsp_name), Row(rfct_shut_days), Row(rfct_shut_hdays),
                          Row(octl_generic_value), Row(glob_zone_name)};
  std::vector<std::vector<uint8_t>> homes;
  for (int32_t r : rows) {
    const parm_def& d = parm_defs[r];
    homes.emplace_back(db_image + d.storage, db_image + d.storage + d.esize * Db_parm_elems(d));
  }
  Db_heap_compact();
  const std::vector<uint8_t> after = Battery();
  ASSERT_NE(before, after);
  int64_t steps = 0;
  for (int64_t k = 0;; ++k) {
    Restore(before);
    Db_check_image();
    Db_build_memory_map();
    db_heap_stop_after = k;
    Db_heap_compact();
    const bool stopped = db_heap_stop_after < 0;
    db_heap_stop_after = -1;
    if (!stopped) break;
    ++steps;
    // The next start finishes the move; no value is lost.
    ASSERT_GT(Db_check_image(), 0) << k;
    ASSERT_STREQ(dbparm.msg, "") << k;
    ASSERT_EQ(Sram_u8(ATOM_U), 0) << k;
    Db_build_memory_map();
    for (size_t i = 0; i < std::size(rows); ++i) {
      Db_heap_to_home(rows[i], rows[i]);
      const parm_def& d = parm_defs[rows[i]];
      ASSERT_EQ(0, std::memcmp(homes[i].data(), db_image + d.storage, homes[i].size()))
          << k << " row " << i;
    }
    // Compacting again ends exactly where the uninterrupted compaction did.
    Db_heap_compact();
    ASSERT_EQ(Battery(), after) << k;
  }
  EXPECT_GT(steps, 100);
}

TEST_F(Heap, RemappingMovesPerRowArraysToTheirRows) {
  // An image written by a program without one heap parameter: its per-row
  // arrays lack that row.
  const int gone = First_row(Row_from(6000), true);
  for (int r = 0; r < parm_count; ++r) Db_raw_put(quik_prc, r + 1, r + 1);
  Remove_row(gone);
  const parm_def& prc = Def(quik_prc);
  uint8_t* base = db_image + prc.storage;
  std::memmove(base + 2 * gone, base + 2 * (gone + 1), 2 * (parm_count - gone - 1));
  ASSERT_GT(Db_check_image(), 0);
  EXPECT_STREQ(dbparm.msg, "");
  Db_remap_param_arrays("R", false);
  EXPECT_EQ(Db_raw_get(parm_count_pnum), parm_count);
  for (int r = 0; r < parm_count; ++r) {
    ASSERT_EQ(Db_raw_get(parm_number, r + 1), parm_defs[r].pnum) << r;
    ASSERT_EQ(Db_raw_get(quik_prc, r + 1), r == gone ? 0 : r + 1) << r;
  }
  EXPECT_TRUE(Is(gone) & IS_EMPTY);
  EXPECT_EQ(Db_raw_get(parm_addr, gone + 1), 0);
}

TEST_F(Heap, HeapToHomeRestoresTheStoredElements) {
  ASSERT_EQ(Db_puts("NAMED", glob_zone_name, 3, 4), DB_AOK);
  const int row = Row(glob_zone_name);
  Db_heap_post(row);
  char text[16];
  std::memset(db_image + Def(glob_zone_name).storage, 'x', 16 * 100);
  Db_heap_to_home(row, row);
  Db_gets(text, glob_zone_name, 3, 4);
  EXPECT_STREQ(text, "NAMED");
  Db_gets(text, glob_zone_name, 1, 1);
  EXPECT_STREQ(text, "");
  // A row of another type keeps the defaults only.
  Db_raw_put(parm_esize, 8, row + 1);
  Db_heap_to_home(row, row);
  Db_gets(text, glob_zone_name, 3, 4);
  EXPECT_STREQ(text, "");
}

// The used box by looking at every element of the RAM home.
std::array<int32_t, 3> Box_of_every_element(int row, bool* all_default) {
  const parm_def& d = parm_defs[row];
  int32_t b[3] = {1, 1, 1};
  for (int k = 0; k < d.ndims; ++k) b[k] = dim_defs[d.dims[k]].bound;
  std::vector<uint8_t> dflt(d.esize);
  Db_heap_fill_default(dflt.data(), row, d.esize);
  const uint8_t* p = db_image + d.storage;
  std::array<int32_t, 3> box = {1, 1, 1};
  *all_default = true;
  for (int32_t i = 0; i < b[0]; ++i)
    for (int32_t j = 0; j < b[1]; ++j)
      for (int32_t k = 0; k < b[2]; ++k, p += d.esize) {
        if (std::memcmp(p, dflt.data(), d.esize) == 0) continue;
        *all_default = false;
        box = {std::max(box[0], i + 1), std::max(box[1], j + 1), std::max(box[2], k + 1)};
      }
  return box;
}

TEST_F(Heap, TheUsedBoxReachesTheLastValueOnEachAxis) {
  // A heap row of each element size and number of indices the dictionary has.
  std::vector<int> rows;
  for (int nd = 1; nd <= 3; ++nd)
    for (int es : {1, 2, 4, 8, 16, 20}) {
      for (int r = 0; r < parm_count; ++r) {
        const parm_def& d = parm_defs[r];
        if ((d.flags_a & FA_R) || !(d.flags_b & FB_HEAP) || (d.flags_b & FB_EACHROW) ||
            d.ndims != nd || d.esize != es)
          continue;
        rows.push_back(r);
        break;
      }
    }
  ASSERT_GE(rows.size(), 5u);
  // Elements changed, as fractions of each bound (0 first, 1 last); the last
  // byte of the element or its first.
  struct mark {
    double at[3];
    bool last_byte;
  };
  const std::vector<std::vector<mark>> cases = {
      {},
      {{{0, 0, 0}, false}},
      {{{1, 1, 1}, true}},
      {{{0.5, 0.5, 0.5}, true}},
      {{{1, 0, 0}, false}, {{0, 1, 0}, true}, {{0, 0, 1}, false}},
      {{{0, 0, 1}, true}, {{0.3, 0.6, 0}, false}},
      {{{0.2, 1, 0.1}, false}, {{0.9, 0.1, 0.7}, true}},
  };
  for (int row : rows) {
    const parm_def& d = parm_defs[row];
    int32_t b[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) b[k] = dim_defs[d.dims[k]].bound;
    for (size_t c = 0; c < cases.size(); ++c) {
      uint8_t* home = db_image + d.storage;
      Db_heap_fill_default(home, row, static_cast<int32_t>(Db_parm_elems(d) * d.esize));
      for (const mark& m : cases[c]) {
        int32_t ix[3];
        for (int k = 0; k < 3; ++k) ix[k] = static_cast<int32_t>(m.at[k] * (b[k] - 1));
        uint8_t* e = home + ((static_cast<size_t>(ix[0]) * b[1] + ix[1]) * b[2] + ix[2]) * d.esize;
        e[m.last_byte ? d.esize - 1 : 0] ^= 0x5A;
      }
      bool all_default = false;
      const std::array<int32_t, 3> want = Box_of_every_element(row, &all_default);
      int32_t u[3] = {0, 0, 0};
      EXPECT_EQ(Db_heap_is_default(u, 0, row), all_default) << d.pnum << " case " << c;
      EXPECT_EQ((std::array<int32_t, 3>{u[0], u[1], u[2]}), want) << d.pnum << " case " << c;
    }
  }
}

TEST_F(Heap, AClearKeepsTheInitialisedValuesOfHeapParameters) {
  // Heap parameters whose initialisers leave values off the default get
  // records, so a restart keeps them.
  int posted = 0;
  for (int r = 0; r < parm_count; ++r) {
    if (!(parm_defs[r].flags_b & FB_HEAP) || (parm_defs[r].flags_a & FA_R)) continue;
    int32_t u[3] = {0, 0, 0};
    const bool dflt = Db_heap_is_default(u, 0, r);
    ASSERT_EQ(dflt, (Is(r) & IS_EMPTY) != 0) << parm_defs[r].pnum;
    posted += !dflt;
  }
  EXPECT_GT(posted, 0);
}

}  // namespace

namespace {

TEST_F(Heap, StoredElementAddressesInTheRamHome) {
  const int row = Row(rfct_mlc_today_min);  // u16 [5][40][15]
  ASSERT_EQ(Db_putval(9, rfct_mlc_today_min, 2, 1, 3), DB_AOK);
  Db_heap_post(row);
  ASSERT_EQ(Dim(row, 0), 2);
  ASSERT_EQ(Dim(row, 2), 3);
  const uint32_t rec = static_cast<uint32_t>(Db_raw_get(parm_addr, row + 1));
  uint8_t* home = db_image + Def(rfct_mlc_today_min).storage;
  // Element (2, 1, 3) is the last of the stored box: 5 elements in.
  EXPECT_EQ(Db_image_elem_addr(row, row, rec + 10), home + ((1 * 40 + 0) * 15 + 2) * 2);
  EXPECT_EQ(Db_image_elem_addr(row, row, rec), home);
  EXPECT_EQ(Db_image_elem_addr(row, row, rec + 11), nullptr);  // inside an element
  EXPECT_EQ(Db_image_elem_addr(row, row, rec + 12), nullptr);  // past the record
  EXPECT_EQ(Db_image_elem_addr(row, Row(refr_num_of_sctn_groups), rec), nullptr);  // not a heap row
  // Each-row: the row's record.
  const int e = Row(octl_generic_value);
  Db_putval(5, octl_generic_value, 4, 3);
  const uint32_t r4 = Dbm_row_ptr(e, 3);
  EXPECT_EQ(Db_image_elem_addr(e, e, r4 + 8),
            db_image + Def(octl_generic_value).storage + (3 * 300 + 2) * 4);
}

TEST_F(Heap, HeaderInitialisationAndChangeStamps) {
  Db_mark_staged();
  EXPECT_EQ(Sram_signature(), DB_SIG_STAGED);
  // A stream of one object gives its versions; modes 0..2 leave the signature.
  const db_header_src one = {5, 2050, 302050, 1};
  Db_init_header(&one, false);
  EXPECT_EQ(Sram_version(), 2050);
  EXPECT_EQ(Sram_db_scheme(), 1);
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  Sram_set_signature(DB_SIG_LOADING);
  const db_header_src load = {1, 0, 0, 0};
  Db_init_header(&load, false);
  EXPECT_EQ(Sram_version(), DB_VERSION);
  EXPECT_EQ(Sram_signature(), DB_SIG_LOADING);
  // Stamps: stamped parameters get the current level, others none.
  const int32_t stamped = Row(refr_num_of_sctn_groups), plain = Row(syst_current_day);
  Db_raw_put(quik_rl_QX, 6);
  Db_raw_put(quik_prl, 0, stamped + 1);
  Db_raw_put(quik_prl, 3, plain + 1);
  Db_init_change_stamps();
  EXPECT_EQ(Db_raw_get(quik_prl, stamped + 1), 6);
  EXPECT_EQ(Db_raw_get(quik_prc, stamped + 1), 1);
  EXPECT_EQ(Db_raw_get(quik_prl, plain + 1), 0);
}

// A stored element size that no default fits (a damaged image seen before
// its check) is never used to build a default element.
TEST_F(Heap, AStoredElementSizeBeyondAnyElementIsNotUsed) {
  const int row = Row(rfct_shut_days);
  for (int32_t es : {0, 65, 200}) {
    Db_raw_put(parm_esize, es, row + 1);
    int32_t b[3] = {1, 1, 1};
    EXPECT_FALSE(Db_heap_is_default(b, 0, row)) << es;
    std::vector<uint8_t> area(300, 0xEE);
    Db_heap_fill_default(area.data(), row, static_cast<int32_t>(area.size()));
    EXPECT_EQ(area, std::vector<uint8_t>(300, 0)) << es;
  }
}

// One Db_putval of an element given by nd one-based indices.
int Put_at(int32_t v, int32_t pnum, int nd, const int32_t* ix) {
  switch (nd) {
    case 0: return Db_putval(v, pnum);
    case 1: return Db_putval(v, pnum, ix[0]);
    case 2: return Db_putval(v, pnum, ix[0], ix[1]);
    default: return Db_putval(v, pnum, ix[0], ix[1], ix[2]);
  }
}

// What a put of a heap-kept element may change: the RAM home, the row's
// record and map entry, the heap's free space, the journal and the change
// count.
struct heap_state {
  std::vector<int> results;
  std::vector<uint8_t> home, record;
  std::vector<int32_t> map;
  bool operator==(const heap_state&) const = default;
};

heap_state State_of(int row, const std::vector<int>& results) {
  const parm_def& d = parm_defs[row];
  heap_state s;
  s.results = results;
  const uint8_t* home = db_image + d.storage;
  s.home.assign(home, home + Db_parm_elems(d) * d.esize);
  s.record = Record(row);
  s.map = {Db_raw_get(parm_addr, row + 1),
           Dim(row, 0),
           Dim(row, 1),
           Dim(row, 2),
           Is(row),
           dbparm.size[row],
           static_cast<int32_t>(dbparm.free_addr),
           dbparm.free_size,
           dbparm.free_tot,
           Sram_u8(ATOM_U),
           Db_raw_get(quik_prc, row + 1)};
  for (int r = 0; (Is(row) & IS_EACHROW) && r < Dim(row, 0); ++r) {
    const uint32_t at = Dbm_row_ptr(row, r);
    s.map.push_back(static_cast<int32_t>(at));
    const uint32_t n = static_cast<uint32_t>(dbparm.size[row]);
    if (const uint8_t* rec = at ? Db_loc_ptr(at, n) : nullptr)
      s.record.insert(s.record.end(), rec, rec + n);
  }
  return s;
}

// Db_putval stores a heap-kept element in place when its record holds it;
// it must leave everything as the engine's put does: for every heap-kept row
// the short way takes, at the first and the last element and with each
// index alone at its bound, on a whole record and on one a post shrank to
// the used box, for a new value, the same value and an element past the box.
TEST_F(Heap, ShortPutsAgreeWithTheEngine) {
  const int saved_writes = MonWrites;
  MonWrites = 1;
  int rows = 0;
  for (int row = 0; row < parm_count; ++row) {
    const parm_def& d = parm_defs[row];
    if (!(d.flags_b & FB_HEAP) || (d.flags_b & FB_FLASH) || d.index_mode != IM_PLAIN ||
        d.dtype > DT_S32 || d.dtype == DT_TENTHS || d.ndims > 3 || Hook_put_of(row) ||
        !(Dbm_is(row) & IS_HEAP))
      continue;
    // Two admitted values away from the default and from each other.
    std::vector<int32_t> vals;
    for (int64_t c : {int64_t{d.max}, int64_t{d.min}, int64_t{d.max} - 1, int64_t{d.min} + 1})
      if (c >= d.min && c <= d.max && c != d.dflt &&
          std::find(vals.begin(), vals.end(), c) == vals.end())
        vals.push_back(static_cast<int32_t>(c));
    if (vals.size() < 2) continue;
    int32_t last[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) last[k] = dim_defs[d.dims[k]].bound;
    std::vector<std::array<int32_t, 3>> places = {{1, 1, 1}, {last[0], last[1], last[2]}};
    for (int k = 0; k < d.ndims; ++k) {
      std::array<int32_t, 3> p = {1, 1, 1};
      p[k] = last[k];
      if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
    }
    // The row keeps a change stamp, so the count is compared too.
    Db_raw_put(quik_prl, 1, row + 1);
    const std::vector<uint8_t> battery = Battery();
    const std::vector<uint8_t> home(db_image + d.storage,
                                    db_image + d.storage + Db_parm_elems(d) * d.esize);
    const db_memory_map map = dbparm;
    for (const auto& p : places)
      for (bool posted : {false, true}) {
        heap_state got[2];
        for (int way = 0; way < 2; ++way) {
          Restore(battery);
          std::memcpy(db_image + d.storage, home.data(), home.size());
          dbparm = map;
          iPcMon = way;  // 1: the engine's own way (nothing is due at level 1)
          std::vector<int> res;
          res.push_back(Put_at(vals[0], d.pnum, d.ndims, p.data()));
          if (posted) res.push_back(Db_heap_post(row));
          res.push_back(Put_at(vals[1], d.pnum, d.ndims, p.data()));
          res.push_back(Put_at(vals[1], d.pnum, d.ndims, p.data()));
          res.push_back(Put_at(vals[0], d.pnum, d.ndims, last));
          iPcMon = 0;
          got[way] = State_of(row, res);
        }
        EXPECT_TRUE(got[0] == got[1]) << Db_parm_name(row) << " at " << p[0] << "," << p[1] << ","
                                      << p[2] << (posted ? " posted" : "");
      }
    Restore(battery);
    std::memcpy(db_image + d.storage, home.data(), home.size());
    dbparm = map;
    ++rows;
  }
  MonWrites = saved_writes;
  EXPECT_GT(rows, 20);
}

// A stored element size of 0 (a damaged map) places no heap element: a put
// of a new value is refused as the map's fault (DB_DB, not the full heap's
// DB_BYTES), with the RAM home, the records, the map and the change count as
// they were, and says why in the log.
TEST_F(Heap, AStoredElementSizeOfZeroRefusesThePut) {
  struct put_case {
    int32_t pnum;
    int nd;
    int32_t at[3];
  };
  const put_case cases[] = {
      {octl_generic_value, 2, {2, 10, 1}},  // a record per row
      {rfct_shut_days, 3, {3, 1, 2}},       // one record of the used box
  };
  for (const put_case& c : cases) {
    const int row = Row(c.pnum);
    ASSERT_EQ(Put_at(9, c.pnum, c.nd, c.at), DB_AOK) << c.pnum;  // the row has a record
    Db_raw_put(quik_prl, 1, row + 1);
    Db_raw_put(parm_esize, 0, row + 1);
    Log_capture_take();
    const heap_state before = State_of(row, {DB_DB});
    const heap_state after = State_of(row, {Put_at(4, c.pnum, c.nd, c.at)});
    EXPECT_TRUE(after == before) << c.pnum;
    EXPECT_EQ(Log_capture_take(),
              "DB Heap: " + std::to_string(c.pnum) + " has no element size, put refused\n");
  }
}

// A map whose free space lies outside battery memory places no new record:
// the put is refused as the map's fault too, where it was taken as stored.
TEST_F(Heap, AFreeSpaceOutsideBatteryMemoryRefusesThePut) {
  const int row = Row(rfct_shut_days);
  ASSERT_TRUE(Is(row) & IS_EMPTY);
  dbparm.free_addr = DB_IMAGE_END - 1;
  dbparm.free_size = DB_IMAGE_SIZE;
  Log_capture_take();
  const int32_t at[3] = {3, 1, 2};
  const heap_state before = State_of(row, {DB_DB});
  const heap_state after = State_of(row, {Put_at(4, rfct_shut_days, 3, at)});
  EXPECT_TRUE(after == before);
  EXPECT_EQ(Log_capture_take(), "DB Heap: free space at " + std::to_string(DB_IMAGE_END - 1) +
                                    " lies outside the heap, put of " +
                                    std::to_string(rfct_shut_days) + " refused\n");
}

}  // namespace

TEST_F(Heap, BoardPointElementsKeepTheirPlaceInTheRecord) {
  // Written through the point index, read back from the record after the
  // RAM home is lost: each value at its own point.
  ASSERT_EQ(Db_putval(5, anlg_value_type, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Db_putval(7, anlg_value_type, IDX_BPINDEX, 2), DB_AOK);
  const int row = Row(anlg_value_type);
  ASSERT_TRUE(Dbm_is(row) & IS_HEAP);
  std::memset(db_image + Def(anlg_value_type).storage, 0, 255);
  Db_heap_to_home(row, row);
  EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, 1), 5);
  EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, 2), 7);
}
