// Block streams over the stored image: the save modes' selections, whole
// loads with their end processing (heap posts, change counts), round trips of
// every storage class, damaged streams, and the two-pass image restore.
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "Database/image/db_after_startup.h"
#include "Database/image/db_files.h"
#include "Database/image/db_migrate.h"
#include "Database/image/db_stream.h"
#include "image_fixture.h"
#include "stream_fixture.h"

namespace {

class StreamImage : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    date_time dt{0, 35, 14, 13, 12, 9, 7, 20};
    Set_pc_clock(&dt);
  }
  void TearDown() override {
    Clock_set_offset_secs(0);
    ImageTest::TearDown();
  }
  // The first parameter of a storage class that the tests can put numbers into.
  static int32_t Find(uint8_t fa_any, uint8_t fb_all, uint8_t fb_none, int min_dims,
                      bool text = false) {
    for (int p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      if (fa_any && !(d.flags_a & fa_any)) continue;
      if (!fa_any && (d.flags_a & FA_R)) continue;
      if ((d.flags_b & fb_all) != fb_all || (d.flags_b & fb_none)) continue;
      if (d.ndims < min_dims || d.index_mode == IM_BOARDPOINT || d.pnum < 1002) continue;
      bool roomy = true;
      for (int k = 0; k < min_dims; ++k) roomy &= dim_defs[d.dims[k]].bound >= 3;
      if (!roomy) continue;
      if (text != (d.dtype == DT_STRING)) continue;
      if (!text && (d.dtype > DT_S32 || d.max < 7 || d.min > 1)) continue;
      if (Hook_put_of(p) || Hook_init_of(p) || (d.flags_a & FA_B)) continue;
      return d.pnum;
    }
    return 0;
  }
  // One element of a parameter: indices 3, 2, 1 as far as it has them.
  static int Put_at(int32_t pnum, int32_t v) {
    const db_arg at[3] = {3, 2, 1};
    return Db_putval_v(OP_PUTVAL, v, pnum, at, Def(pnum).ndims);
  }
  static int32_t Get_at(int32_t pnum) {
    const db_arg at[3] = {3, 2, 1};
    return Db_getval_v(pnum, at, Def(pnum).ndims);
  }
  // Puts values away from their defaults into rows of every storage class.
  void Configure() {
    static_p = Find(0, 0, FB_HEAP | FB_FLASH, 1);
    heap_p = Find(0, FB_HEAP, FB_EACHROW, 2);
    name_p = syst_store_name;
    runtime_p = Find(FA_R, 0, 0, 1);
    ASSERT_NE(static_p, 0);
    ASSERT_NE(heap_p, 0);
    ASSERT_TRUE(Def(name_p).flags_b & FB_HEAP);
    ASSERT_NE(runtime_p, 0);
    ASSERT_EQ(Put_at(static_p, 7), DB_AOK);
    ASSERT_EQ(Put_at(heap_p, 5), DB_AOK);
    ASSERT_EQ(Db_puts("Corner Market", name_p), DB_AOK);
    ASSERT_EQ(Put_at(runtime_p, 6), DB_AOK);
    // The each-row parameter: rows 2 and 5.
    const parm_def& e = Def(octl_generic_value);
    ASSERT_TRUE(e.flags_b & FB_EACHROW);
    const int32_t per = dim_defs[e.dims[1]].bound;
    for (int r : {2, 5})
      for (int k : {1, per})
        ASSERT_EQ(Db_putval(100 * r + k, octl_generic_value, r, k), DB_AOK) << r << " " << k;
  }
  // A digest of every value of each parameter a whole load restores (not the
  // image's own attribute arrays); texts up to their NUL.
  static std::vector<uint64_t> Homes() {
    std::vector<uint64_t> out;
    std::hash<std::string_view> hash;
    for (int p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      if (d.pnum == parm_addr || (d.pnum > parm_number && d.pnum <= parm_dbfcache)) continue;
      const char* v = reinterpret_cast<const char*>(Db_elem_ptr(&d, 0));
      const int32_t n = Db_elem_count(&d);
      if (d.dtype != DT_STRING) {
        out.push_back(hash(std::string_view(v, static_cast<size_t>(n) * d.esize)));
        continue;
      }
      uint64_t h = 0;
      for (int32_t e = 0; e < n; ++e, v += d.esize)
        h = h * 31 + hash(std::string_view(v, strnlen(v, d.esize)));
      out.push_back(h);
    }
    return out;
  }
  int32_t static_p = 0, heap_p = 0, name_p = 0, runtime_p = 0;
};

TEST_F(StreamImage, PrepareNeedsAnImageAndAMap) {
  static db_stream s;
  const uint16_t rows = dbparm.count;
  dbparm.count = 0;
  EXPECT_EQ(Db_prepare_to_save(&s, 54, SAVE_ALL, nullptr), DB_DB);  // image first
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_IMAGE, nullptr), DB_DB);
  dbparm.count = rows;
  dbparm.bNewDB = 0;
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_ALL, nullptr), DB_DB);
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_IMAGE, nullptr), DB_AOK);
  dbparm.bNewDB = 1;
  EXPECT_EQ(Db_prepare_to_save(&s, 1000, SAVE_ALL, nullptr), DB_AOK);
}

TEST_F(StreamImage, SaveModesSelect) {
  Configure();
  // Mode 2: every row with stored data, in dictionary order.
  db_stream s;
  ASSERT_EQ(Db_prepare_to_save(&s, 1000, SAVE_ALL, nullptr), DB_AOK);
  int with_data = 0, backup = 0, stamped_or_independent = 0;
  for (int p = 0; p < parm_count; ++p) {
    const bool data = !(Dbm_is(p) & IS_EMPTY);
    with_data += data;
    backup += data && (parm_defs[p].flags_b & FB_LOCALSET_SAVE);
    stamped_or_independent += (parm_defs[p].flags_a & FA_INDEPENDENT) != 0;
  }
  EXPECT_EQ(s.count, with_data);
  EXPECT_LT(with_data, parm_count);  // empty heap rows are not saved
  ASSERT_EQ(Db_prepare_to_save(&s, 1000, SAVE_BACKUP, nullptr), DB_AOK);
  EXPECT_EQ(s.count, backup);
  // Mode 0 takes the same set, in the image's row order, with a version record.
  const stream_version v = {2090, 302090};
  int rc = 0;
  const bytes image_order = Save_stream(SAVE_IMAGE, &v, 1000, &rc);
  ASSERT_EQ(rc, STREAM_END);
  EXPECT_EQ(image_order[4] << 24 | image_order[5] << 16 | image_order[6] << 8 | image_order[7],
            302090);
  EXPECT_EQ(image_order[2] << 8 | image_order[3], backup);
  // Mode 3: the independent ones and the changes since a revision level.
  const uint16_t level = 0xFFFF;
  ASSERT_EQ(Db_prepare_to_save(&s, 1000, SAVE_CHANGES, &level), DB_AOK);
  EXPECT_EQ(s.count, stamped_or_independent);
  Db_raw_put(quik_prl, 0xFFFF, Row(static_p) + 1);
  const uint16_t below = 0xFFFE;
  ASSERT_EQ(Db_prepare_to_save(&s, 1000, SAVE_CHANGES, &below), DB_AOK);
  EXPECT_EQ(s.count, stamped_or_independent + ((Def(static_p).flags_b & FB_STAMP) ? 1 : 0));
}

TEST_F(StreamImage, WholeLoadRoundTripsEveryStorageClass) {
  std::vector<uint8_t> cleared(Db_snapshot_size());
  Db_snapshot_take(cleared.data());
  Configure();
  // Every load rebuilds what the image does not keep (owner maps, formula
  // version, runtime tables): that is part of the state a load gives back.
  Db_restore_bp_maps(false);
  Cal_convert_reset();
  Cal_convert_formulas();
  Db_rebuild_io_tables();
  const std::vector<uint64_t> want = Homes();
  const bytes reference = Save_stream(SAVE_ALL, nullptr, 1000);
  ASSERT_GT(reference.size(), 100u);
  std::vector<int32_t> lengths;
  for (int32_t l = STREAM_MIN_BLOCK; l <= 600; ++l) lengths.push_back(l);
  lengths.push_back(1000);
  for (int32_t l : lengths) {
    // The same stream whatever the block length (heap records may have moved
    // since the last load, so parm_addr differs from the first stream).
    const bytes now = Save_stream(SAVE_ALL, nullptr, 1000);
    ASSERT_EQ(Save_stream(SAVE_ALL, nullptr, l), now) << l;
    Db_snapshot_restore(cleared.data());
    ASSERT_NE(Homes(), want);
    ASSERT_EQ(Load_stream(now, LOAD_ALL, l), STREAM_END) << l;
    ASSERT_EQ(Homes(), want) << l;
  }
  // The heap copies came back too: the image matches and the heap rows have
  // their records again.
  Db_check_image();
  EXPECT_STREQ(dbparm.msg, "");
  EXPECT_FALSE(Dbm_is(Row(heap_p)) & IS_EMPTY);
  EXPECT_FALSE(Dbm_is(Row(name_p)) & IS_EMPTY);
  EXPECT_NE(Dbm_row_ptr(Row(octl_generic_value), 1), 0u);
  EXPECT_NE(Dbm_row_ptr(Row(octl_generic_value), 4), 0u);
  EXPECT_EQ(Dbm_row_ptr(Row(octl_generic_value), 0), 0u);
}

TEST_F(StreamImage, ParameterListLoadCountsItsChanges) {
  Configure();
  const uint16_t list[] = {2, static_cast<uint16_t>(static_p), static_cast<uint16_t>(heap_p)};
  const bytes s = Save_stream(SAVE_LIST, list);
  Db_clear(true, nullptr);
  const int32_t row = Row(static_p);
  Db_raw_put(quik_prl, 3, row + 1);
  Db_raw_put(quik_prc, 4, row + 1);
  ASSERT_TRUE(Dbm_is(Row(heap_p)) & IS_EMPTY);
  ASSERT_EQ(Load_stream(s, LOAD_LOADABLE), STREAM_END);
  EXPECT_EQ(Get_at(static_p), 7);
  EXPECT_EQ(Get_at(heap_p), 5);
  EXPECT_EQ(db_load_marks[row], 1);
  EXPECT_EQ(Db_raw_get(quik_prc, row + 1), 5);
  // The heap parameter was posted: it has a record again.
  EXPECT_FALSE(Dbm_is(Row(heap_p)) & IS_EMPTY);
  Db_check_image();
  EXPECT_STREQ(dbparm.msg, "");
}

TEST_F(StreamImage, ASaveForAnotherProcessCarriesSecretsAsZeros) {
  Configure();
  for (int k = 1; k <= 7; ++k) ASSERT_EQ(Db_putval(31330 + k, syst_auth_codes, k), DB_AOK);
  // Guarded: an account, an account's level, a level's permissions.
  ASSERT_EQ(Db_putval(42, syst_acct_codes, 2, 3), DB_AOK);
  ASSERT_EQ(Db_putval(5, syst_auth_cs_level, 3), DB_AOK);
  ASSERT_EQ(Db_putval(0x123456, syst_auth_cs_level_bits, 2), DB_AOK);
  ASSERT_EQ(Db_putval(24680, syst_auth_view_password), DB_AOK);
  ASSERT_EQ(Db_puts("97531", syst_auth_cs_pass, 1), DB_AOK);
  const std::string text = "97531";
  const uint16_t list[] = {3, static_cast<uint16_t>(static_p), uint16_t(syst_auth_codes),
                           uint16_t(syst_auth_cs_pass)};
  struct row {
    int mode;
    const void* arg;
    int load;
  } rows[] = {{SAVE_ALL, nullptr, LOAD_ALL}, {SAVE_LIST, list, LOAD_LOADABLE}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.mode);
    const bytes plain = Save_stream(r.mode, r.arg);
    const bytes redacted = Save_stream(r.mode, r.arg, 1000, nullptr, true);
    EXPECT_NE(std::search(plain.begin(), plain.end(), text.begin(), text.end()), plain.end());
    EXPECT_EQ(std::search(redacted.begin(), redacted.end(), text.begin(), text.end()),
              redacted.end());
    // A whole stream still, with every parameter in it. Loaded back into the
    // unit, the zeros it carries never take the place of the unit's own
    // secrets (nobody could log in then); everything else is as it was.
    ASSERT_EQ(Check_stream(redacted), STREAM_END);
    ASSERT_EQ(Load_stream(redacted, r.load), STREAM_END);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(Db_getval(syst_auth_codes, k), 31330 + k) << k;
    char pass[32] = "x";
    Db_gets(pass, syst_auth_cs_pass, 1);
    EXPECT_STREQ(pass, "97531");
    if (r.mode == SAVE_ALL) {
      EXPECT_EQ(Db_getval(syst_auth_view_password), 24680);
      EXPECT_EQ(Db_getval(syst_acct_codes, 2, 3), 42);
      EXPECT_EQ(Db_getval(syst_auth_cs_level, 3), 5);
      EXPECT_EQ(Db_getval(syst_auth_cs_level_bits, 2), 0x123456);
    }
    EXPECT_EQ(Get_at(static_p), 7);
    // Saved for this unit itself, they come back.
    ASSERT_EQ(Load_stream(plain, r.load), STREAM_END);
    EXPECT_EQ(Db_getval(syst_auth_codes, 7), 31337);
    Db_gets(pass, syst_auth_cs_pass, 1);
    EXPECT_STREQ(pass, "97531");
    if (r.mode == SAVE_ALL) {
      EXPECT_EQ(Db_getval(syst_acct_codes, 2, 3), 42);
      EXPECT_EQ(Db_getval(syst_auth_cs_level_bits, 2), 0x123456);
    }
  }
}

TEST_F(StreamImage, FullHeapFailsTheLoad) {
  // Every element of every heap row away from its default: more than a heap
  // of 200 KB holds.
  std::vector<obj_parm> parms;
  uint64_t wanted = 0;
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    if (!(d.flags_b & FB_HEAP) || (d.flags_b & FB_EACHROW) || d.dtype == DT_STRUCT) continue;
    obj_parm o{d.pnum, ST_INT, 4, {}, {}, {}};
    for (int k = 0; k < d.ndims; ++k) o.bounds.push_back(dim_defs[d.dims[k]].bound);
    const uint32_t n = Db_parm_elems(d);
    if (d.dtype == DT_STRING) {
      o.dtype = ST_STRING;
      o.esize = d.esize;
      o.texts.assign(n, "x");
    } else {
      const int32_t v = d.dflt == d.min ? d.max : d.min;
      o.numbers.assign(n, v);
      o.dtype = d.dtype == DT_TENTHS ? ST_TENTHS : ST_INT;
    }
    wanted += static_cast<uint64_t>(n) * d.esize;
    parms.push_back(o);
  }
  constexpr uint32_t kHeap = 200 * 1024;
  ASSERT_GT(wanted, kHeap);
  Sram_set_size(256 + db_heap_start + kHeap);
  Db_build_memory_map();
  EXPECT_EQ(Load_stream(Object_stream(parms), LOAD_ALL), DB_BYTES);
}

TEST_F(StreamImage, DamagedStreamsStayInsideTheirParameters) {
  Configure();
  const uint16_t list[] = {3, static_cast<uint16_t>(static_p), static_cast<uint16_t>(heap_p),
                           static_cast<uint16_t>(name_p)};
  const bytes small = Save_stream(SAVE_LIST, list);
  const bytes whole = Save_stream(SAVE_ALL, nullptr);
  auto outcome_ok = [](int r) { return r == STREAM_END || r == DB_LDFMT || r == DB_BYTES; };
  for (size_t i = 0; i < small.size(); ++i) {
    for (uint8_t x : {0x01, 0x80, 0xFF}) {
      bytes b = small;
      b[i] ^= x;
      const int r = Load_stream(b, LOAD_LOADABLE);
      ASSERT_TRUE(outcome_ok(r)) << i << " " << r;
      ASSERT_TRUE(outcome_ok(Load_stream(b, LOAD_ALL))) << i;
    }
    ASSERT_EQ(
        Load_stream(bytes(small.begin(), small.begin() + static_cast<long>(i)), LOAD_LOADABLE),
        DB_LDFMT)
        << i;
  }
  std::mt19937 rng(11);
  for (int k = 0; k < 60; ++k) {
    bytes b = whole;
    const size_t at = std::uniform_int_distribution<size_t>(13, b.size() - 1)(rng);
    b[at] = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng));
    EXPECT_TRUE(outcome_ok(Load_stream(b, LOAD_ALL))) << at;
    EXPECT_EQ(Load_stream(bytes(whole.begin(), whole.begin() + static_cast<long>(at)), LOAD_ALL),
              DB_LDFMT)
        << at;
  }
  // Whatever the loads did, the image still describes itself.
  Db_check_image();
  EXPECT_NE(dbparm.count, 0) << dbparm.msg;
}

}  // namespace
