// The check of a stored image against the program's dictionary, on copies of
// a real image: every message of a fault, a difference or a match.
#include <cstdio>
#include <string>

#include "image_fixture.h"
#include "platform/str_cat.h"

namespace {

using ImageCheck = ImageTest;

std::string Check(int* count) {
  *count = Db_check_image();
  return dbparm.msg;
}

TEST_F(ImageCheck, ThisProgramsImageMatches) {
  int count;
  EXPECT_EQ(Check(&count), "");
  EXPECT_EQ(count, parm_count);
  EXPECT_EQ(Db_raw_get(parm_count_pnum), parm_count);
  // The rows describe the layout: static rows at their locations, heap rows
  // empty, runtime rows without storage.
  EXPECT_EQ(Addr(0), static_cast<int32_t>(DB_SMEM_LOC));
  EXPECT_EQ(Db_raw_get(parm_is, Row(refr_num_of_sctn_groups) + 1), DT_U8);
  EXPECT_EQ(Db_raw_get(parm_is, Row(syst_current_day) + 1), IS_NOSTORE | DT_U8);
  EXPECT_EQ(Sram_u32(SRAM_DBHEAP), DB_SMEM_LOC + db_heap_start);
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Sram_version(), DB_VERSION);
}

TEST_F(ImageCheck, StructuralFaultsMakeTheImageUnusable) {
  const std::vector<uint8_t> good = Battery();
  const int32_t pidx = Sram_parm_pidx();
  struct Case {
    const char* what;
    void (*spoil)(int32_t pidx);
    std::string msg;
  } cases[] = {
      {"zeroed header", [](int32_t) { std::memset(Sram(), 0, 256); }, "bad sram.signature: 0"},
      {"corrupt", [](int32_t) { Sram_set_signature(DB_SIG_CORRUPT); },
       "bad sram.signature: 90832470"},
      {"version", [](int32_t) { Sram_set_version(1078); }, "bad version: 1078"},
      {"parm_pidx", [](int32_t) { Sram_set_parm_pidx(1); }, "bad parm_pidx: 1"},
      {"hdr_size", [](int32_t) { Sram_set_u32(SRAM_HDR_SIZE, 255); }, "bad hdr_size: 255"},
      {"p1000", [](int32_t) { Set_addr(0, 5); }, "bad p1000 addr: 5"},
      {"p1001", [](int32_t) { Set_addr(1, DB_SMEM_LOC + 20000); },
       "bad p1001 addr: " + std::to_string(DB_SMEM_LOC + 20000)},
      {"count", [](int32_t) { Db_raw_put(parm_count_pnum, 3501); }, "bad parm_count: 3501"},
      {"p4786", [](int32_t p) { Db_raw_put(parm_number, 4000, p + 7); },
       "bad p4786: " + std::to_string(Addr(pidx + 6)) + ",4000"},
      {"p4782 number", [](int32_t p) { Db_raw_put(parm_number, 4000, p + 3); },
       "bad p4782: " + std::to_string(Addr(pidx + 2)) + ",4000"},
      {"heap past battery", [](int32_t) { Sram_set_size(DB_IMAGE_SIZE + 4); },
       "bad heap end: " + std::to_string(DB_IMAGE_END + 4)},
      {"pnum", [](int32_t) { Db_raw_put(parm_number, 999, 3); }, "bad pnum[2]: 999"},
      {"class byte", [](int32_t) { Db_raw_put(parm_is, 0x30, 3); }, "bad is: p1002 = 48"},
      {"esize", [](int32_t) { Db_raw_put(parm_esize, 2, 3); }, "bad esize: p1002 = 2"},
      {"dim", [](int32_t) { Db_raw_put(parm_dim2, 0, 3); }, "bad dim: p1002 = 1,0,1"},
      {"journal outside the heap",
       [](int32_t) {
         const int32_t row = First_row(0, true);
         Sram_set_u16(ATOM_P, static_cast<uint16_t>(row));
         for (int k = 0; k < 3; ++k) Sram_set_u16(ATOM_DIMS + 2 * k, 1);
         Sram_set_u32(ATOM_A, DB_SMEM_LOC + 16);
         Sram_set_u8(ATOM_U, 1);
       },
       "bad atomic: 1"},
      {"journal operation", [](int32_t) { Sram_set_u8(ATOM_U, 9); }, "bad atomic: 9"},
      {"journal copy over the journal",
       [](int32_t) {
         // A byte copy whose destination is the journal's own positions.
         Sram_set_u8(ATOM_S, 0);
         for (uint32_t at : {ATOM_DST, ATOM_NEXT_DST})
           Sram_set_u32(at, DB_SMEM_LOC - 256 + ATOM_OUTER_IX);
         for (uint32_t at : {ATOM_SRC, ATOM_NEXT_SRC}) Sram_set_u32(at, DB_SMEM_LOC + 64);
         Sram_set_u16(ATOM_RUN, 6);
         Sram_set_u16(ATOM_OUTER_COUNT, 1);
         Sram_set_u16(ATOM_INNER_COUNT, 1);
         for (uint32_t at :
              {ATOM_INNER_SKIP, ATOM_OUTER_SKIP, ATOM_OUTER_IX, ATOM_INNER_IX, ATOM_BYTE_IX})
           Sram_set_u16(at, 0);
         Sram_set_u8(ATOM_U, 2);
       },
       "bad atomic: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore(good);
    c.spoil(pidx);
    int count = -1;
    EXPECT_EQ(Check(&count), c.msg);
    EXPECT_EQ(count, 0);
  }
  // The refused journal entry changed nothing.
  Restore(good);
  int count;
  EXPECT_EQ(Check(&count), "");
}

TEST_F(ImageCheck, LocationsOfHeaderImageAndFlashCopy) {
  struct loc_case {
    uint32_t loc, len;
    const uint8_t* want;
  } cases[] = {
      {DB_SMEM_LOC - 256, 256, db_region},
      {DB_SMEM_LOC - 4, 8, db_image - 4},
      {DB_SMEM_LOC, 4, db_image},
      {DB_IMAGE_END - 4, 4, db_region + DB_IMAGE_SIZE - 4},
      {DB_FMEM_LOC, 4, db_image + (DB_FMEM_LOC - DB_SMEM_LOC)},
      {DB_FMEM_LOC + DB_FMEM_MAX - 2, 2, db_image + (DB_FMEM_LOC - DB_SMEM_LOC) + DB_FMEM_MAX - 2},
      {DB_SMEM_LOC - 257, 4, nullptr},
      {DB_IMAGE_END - 3, 4, nullptr},
      {DB_FMEM_LOC + DB_FMEM_MAX - 1, 2, nullptr},
      {0xFFFFFFFF, 2, nullptr},
  };
  for (const loc_case& c : cases) EXPECT_EQ(Db_loc_ptr(c.loc, c.len), c.want) << std::hex << c.loc;
}

TEST_F(ImageCheck, LocationsOfStaticAndHeapRows) {
  const std::vector<uint8_t> good = Battery();
  // A static row 4 bytes after the end of the static row before it.
  const int prev = First_row(10, false);
  const int r = First_row(prev + 1, false);
  const int32_t end =
      Addr(prev) + parm_defs[prev].esize * static_cast<int32_t>(Db_parm_elems(parm_defs[prev]));
  Set_addr(r, end + 4);
  int count;
  char msg[80];
  std::snprintf(msg, sizeof msg, "S%d loc>%d: %d", parm_defs[r].pnum, end + 3, end + 4);
  EXPECT_EQ(Check(&count), msg);
  EXPECT_EQ(count, 0);
  // A heap record outside the heap.
  Restore(good);
  const int h = First_row(0, true);
  Db_raw_put(parm_is, Db_raw_get(parm_is, h + 1) & ~IS_EMPTY, h + 1);
  Set_addr(h, DB_IMAGE_END);
  std::snprintf(msg, sizeof msg, "M%d loc>%d: %d", parm_defs[h].pnum,
                static_cast<int32_t>(DB_IMAGE_END - 1), static_cast<int32_t>(DB_IMAGE_END));
  EXPECT_EQ(Check(&count), msg);
  // An each-row table out of place.
  Restore(good);
  const int e = Row(octl_generic_value);
  Set_addr(e, Addr(e) + 4);
  std::snprintf(msg, sizeof msg, "E%d loc!=%d: %d", octl_generic_value, Addr(e) - 4, Addr(e));
  EXPECT_EQ(Check(&count), msg);
}

TEST_F(ImageCheck, DifferencesNeedAConversion) {
  const std::vector<uint8_t> good = Battery();
  int count;
  // A static parameter the image lacks.
  // As an older program wrote it: the static rows after it lie that much
  // lower.
  const int s = First_row(Row_from(5000), false);
  const int32_t gap = Addr(First_row(s + 1, false)) - Addr(s);
  Remove_row(s);
  for (int r = s; r < parm_count - 1; ++r)
    if (!(Db_raw_get(parm_is, r + 1) & (IS_HEAP | IS_FLASH | IS_NOSTORE)))
      Set_addr(r, Addr(r) - gap);
  EXPECT_EQ(Check(&count), Str_cat({"p", std::to_string(parm_defs[s].pnum), " added to S Memory"}));
  EXPECT_EQ(count, parm_count - 1);
  // A heap parameter the image lacks: no conversion.
  Restore(good);
  Remove_row(First_row(Row_from(5000), true));
  EXPECT_EQ(Check(&count), "");
  EXPECT_EQ(count, parm_count - 1);
  // Heap bounds: smaller stored ones are accepted, larger ones are not.
  int h = -1;
  for (int r = 0; r < parm_count && h < 0; ++r)
    if ((parm_defs[r].flags_b & FB_HEAP) && !(parm_defs[r].flags_b & FB_EACHROW) &&
        !(parm_defs[r].flags_a & FA_R) && parm_defs[r].ndims >= 2)
      h = r;
  ASSERT_GE(h, 0);
  const int32_t b1 = dim_defs[parm_defs[h].dims[0]].bound;
  Restore(good);
  Db_raw_put(parm_dim1, b1 - 1, h + 1);
  EXPECT_EQ(Check(&count), "");
  Restore(good);
  Db_raw_put(parm_dim1, b1 + 1, h + 1);
  EXPECT_EQ(Check(&count), Str_cat({"p", std::to_string(parm_defs[h].pnum), " dim1 ",
                                    std::to_string(b1 + 1), "=>", std::to_string(b1)}));
  EXPECT_GT(count, 0);
  // Another data type.
  Restore(good);
  Db_raw_put(parm_is, DT_U16, 3);
  Db_raw_put(parm_esize, 2, 3);
  EXPECT_EQ(Check(&count), "p1002 dtype 1=>0");
  // The stream scheme.
  Restore(good);
  Sram_set_db_scheme(1);
  EXPECT_EQ(Check(&count), "scheme 1=>0");
  EXPECT_GT(count, 0);
}

TEST_F(ImageCheck, OldLayoutImages) {
  // An old image keeps offsets from the base; its translated arrays hold 3300
  // rows, so a larger one is refused.
  Sram_set_version(2050);
  Set_addr(0, 0);
  const int32_t count_offset = Addr(1) - static_cast<int32_t>(DB_SMEM_LOC);
  Set_addr(1, count_offset);
  Db_raw_put(parm_count_pnum, 3400);
  int count;
  EXPECT_EQ(Check(&count), "bad parm_count: 3400");
  Db_raw_put(parm_count_pnum, parm_count);
  Set_addr(0, 7);
  EXPECT_EQ(Check(&count), "bad p1000 offset: 7");
  EXPECT_EQ(count, 0);
}

TEST_F(ImageCheck, FindAndReadTheStoredImage) {
  int count;
  Check(&count);
  Db_raw_put(refr_num_of_sctn_groups, 4);
  uint8_t v = 0;
  EXPECT_NE(Db_image_read(&v, refr_num_of_sctn_groups, 0, 1), &v);
  EXPECT_EQ(v, 4);
  // Another element size, an element past the row, a heap row: nothing.
  uint16_t w = 7;
  EXPECT_EQ(Db_image_read(&w, refr_num_of_sctn_groups, 0, 2), &w);
  EXPECT_EQ(Db_image_read(&v, refr_num_of_sctn_groups, 1, 1), &v);
  EXPECT_EQ(Db_image_find(refr_num_of_sctn_groups), Row(refr_num_of_sctn_groups));
  int insert = 0;
  while (parm_defs[insert].pnum < 1020) ++insert;
  EXPECT_EQ(Db_image_find(1020), -1 - insert);
  // The version decoder learns stored bounds through the image.
  ASSERT_NE(db_stored_dim1_of, nullptr);
  EXPECT_EQ(db_stored_dim1_of(refr_refrigerant), dim_defs[Def(refr_refrigerant).dims[0]].bound);
}

TEST_F(ImageCheck, DamagedImagesAreCheckedWithoutHarm) {
  // Bytes of the header, the attribute arrays and the journal changed at
  // random: the check answers (the sanitizer build sees every access).
  const std::vector<uint8_t> good = Battery();
  const uint32_t arrays_end = Def(parm_dbfcache).storage + 256;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  int unusable = 0;
  for (int n = 0; n < 300; ++n) {
    Restore(good);
    const int changes = 1 + next() % 6;
    for (int c = 0; c < changes; ++c) {
      const uint32_t at = (next() >> 4) % (256 + arrays_end);
      db_region[at] = static_cast<uint8_t>(next() >> 16);
    }
    if (n % 5 == 0) Sram_set_u8(ATOM_U, static_cast<uint8_t>(1 + next() % 3));
    int count = -1;
    Check(&count);
    unusable += count == 0;
  }
  EXPECT_GT(unusable, 0);
  Restore(good);
}

}  // namespace
