// The diagnostic views of the database and the file store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/fmem.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "slib/db_ready.h"
#include "tests/service/view_test_env.h"
#include "win/browse_state.h"

namespace {

// Each test puts shared program state (the database folder path, the SRAM header, the dbparm map,
// the flash journal) into a known condition, calls a view function and checks the text it leaves
// in view_state.view_text or in the browser's output buffer. Lines() cuts that text at its
// newlines, so text ending in a newline gives an empty last element, which the line counts
// include. The state is global: a test puts back what it altered, mostly before its checks. The
// fixtures take care of the folder path and of the flag that lets record views read the database.
class Diag_views : public View_test {
 protected:
  // The path is saved after the base set-up and put back before the base tear-down, so the base
  // class finds szDbPath as it left it.
  void SetUp() override {
    View_test::SetUp();
    snprintf(saved_path, sizeof saved_path, "%s", szDbPath);
  }
  void TearDown() override {
    snprintf(szDbPath, DB_PATH_SIZE, "%s", saved_path);
    View_test::TearDown();
  }
  // Creates a file of exactly the given number of bytes in the scratch folder. A failed ASSERT
  // here leaves only this helper; the calling test goes on.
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
    // The size equals the file's number, so a row can be checked from its index alone and the sum
    // over 40 files is 40 * 41 / 2 = 820.
    Write(n, static_cast<size_t>(i));
    total += i;
  }
  snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  Ffs_dir_view(1, 16, 3);  // action 3 on the console path: nothing is deleted
  const auto l = Lines(view_state.view_text);
  ASSERT_GE(l.size(), 17u);
  char summary[64];
  // The summary is padded or cut to 40 columns: "16..30 of 40 files;  820 bytes" has 30 characters
  // and gets ten blanks. The byte sum covers all 40 files although 15 are listed.
  snprintf(summary, sizeof summary, "%-40.40s",
           ("16..30 of 40 files;  " + std::to_string(total) + " bytes").c_str());
  EXPECT_EQ(l[1], summary);
  // Rows follow two heading lines, so file 16 is l[2] and file 30 is l[16]. The prefix compared is
  // 26 characters: name, ten blanks, size in eight columns and a blank; what follows it on the row
  // is not checked.
  for (int i = 16; i <= 30; ++i) {
    char want[32];
    snprintf(want, sizeof want, "f%02d.dat%10s%8d ", i, "", i);
    EXPECT_EQ(l[i - 14].substr(0, strlen(want)), want) << i;
  }
  EXPECT_EQ(l[17], "");
  struct stat st;
  // Action 3 went in with the listing, so each file must still exist, the listed ones as well as
  // those outside the page.
  for (int i = 1; i <= 40; ++i) {
    char n[64];
    snprintf(n, sizeof n, "%s/f%02d.dat", dir.c_str(), i);
    EXPECT_EQ(stat(n, &st), 0) << n;
  }
  const struct {
    int mask, action;
    const char* text;
  } bad[] = {{9, 1, "*** Error, bad file mask ***"}, {1, 4, "*** Error, bad file action ***"}};
  // A bad mask or action replaces the whole view text with its message; no listing remains in
  // front of it.
  for (const auto& b : bad) {
    Ffs_dir_view(b.mask, 1, b.action);
    EXPECT_STREQ(view_state.view_text, b.text);
  }
}

TEST_F(Diag_views, DeepTreesStopAtFiveLevels) {
  std::string p = dir;
  // Each pass extends the same path, which nests seven folders, d0 down to d6, each inside the one
  // before.
  for (int i = 0; i < 7; ++i) {
    p += "/d" + std::to_string(i);
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
  }
  snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  Ffs_dir_view(1, 1, 1);
  const std::string t = view_state.view_text;
  // The number of '>' is the depth below the start folder: d0 has none and d4 has four. A listed
  // d5 would have five, which the search for ">d5" would find.
  EXPECT_NE(t.find(">>>>d4           <DIR ...>"), std::string::npos) << t;
  // An entry shows its depth as leading '>'; the scratch folder's own name
  // (in the header) may hold "d5" by chance.
  EXPECT_EQ(t.find(">d5"), std::string::npos) << t;
  // Folders count as entries but add nothing to the byte sum: d0 to d4 make five files and 0
  // bytes.
  EXPECT_NE(t.find("1..5 of 5 files;  0 bytes"), std::string::npos);
}

TEST_F(Diag_views, HeaderViewHasItsFieldsAtTheirPlaces) {
  Sram_hdr_view(1, 1, 1);
  const auto l = Lines(view_state.view_text);
  // 18 rows and the empty piece after the last newline. Rows have a fixed width of 160, so the
  // right-hand column can be checked by position: its '|' stands at column 19.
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
  // This changes the live header, so the byte is put back below once the view has been read.
  Sram_set_u8(SRAM_BOOTUP_MSG, '\a');
  Sram_hdr_view(1, 1, 1);
  EXPECT_EQ(Lines(view_state.view_text)[16].substr(0, 6), "boot: ");
  Sram_set_u8(SRAM_BOOTUP_MSG, keep);
}

TEST_F(Diag_views, HeaderViewGoldenText) {
  // Header and map are saved whole, because the test overwrites nearly every field that the view
  // prints.
  std::vector<uint8_t> saved_hdr(Sram(), Sram() + SRAM_HEADER_SIZE);
  const db_memory_map saved_map = dbparm;
  // Zeroing first gives the fields that are not set below a known value, such as flash_db and the
  // atomic line, and leaves a zero byte behind each text.
  memset(Sram(), 0, SRAM_HEADER_SIZE);
  Sram_set_u32(SRAM_SIGNATURE, DB_SIG_VALID);
  Sram_set_u32(SRAM_VERSION, 2025);
  Sram_set_u32(SRAM_VER_EXT, 3);
  Sram()[SRAM_DB_SCHEME] = 2;
  Sram_set_u32(SRAM_DBHEAP, 0x10020000);
  Sram_set_u32(SRAM_HDR_SIZE, 256);
  Sram_set_u32(SRAM_SIZE, 1048576);
  Sram_set_u16(SRAM_PARM_PIDX, 430);
  Sram()[SRAM_LANG_ID] = 1;
  // Copies the characters without their terminator; the header was zeroed beforehand, so the text
  // still ends where it should.
  const auto text = [](uint32_t off, const char* t) { memcpy(Sram() + off, t, strlen(t)); };
  text(SRAM_LDFNAME, "STORE1");
  text(SRAM_LDFDESC, "Main store");
  text(SRAM_RESERVED_TEXT, "Velkor unit");
  text(SRAM_BOOTUP_MSG, "Started");
  // The escape stops at '!', which is no hex digit, so one control character is stored. It must
  // come out as a blank: "Stopped !".
  text(SRAM_PREV_MSG, "Stopped\x01!");
  dbparm.bNewDB = 1;
  dbparm.count = 2800;
  dbparm.smem_db = 0x10000100;
  dbparm.fmem_db = 0x10100100;
  dbparm.f_sect_cnt = 0;
  dbparm.fm_db_size = 0;
  dbparm.heap_end = 0x10100000;
  dbparm.free_addr = 0x100F0000;
  dbparm.free_size = 4096;
  dbparm.free_tot = 8192;
  Sram_hdr_view(1, 1, 1);
  // The text is copied and the live state restored before the comparison, so a mismatch here
  // cannot upset later tests.
  const std::string got = view_state.view_text;
  memcpy(Sram(), saved_hdr.data(), saved_hdr.size());
  dbparm = saved_map;
  // Rows 0 to 8 pair a header field with a dbparm field; the later rows hold header fields alone.
  // The empty string is a row of blanks, not a missing row.
  const char* const golden[18] = {
      "signature 90832478 | bNewDB,cnt 1,2800",
      "version   2025     | smem_db   x10000100",
      "ver_ext   3        | fmem_db   x10100100",
      "db_scheme 2        | f_sect_cnt 0",
      "flash_db x00000000 | fm_db_size 0",
      "dbheap   x10020000 | heap_end  x10100000",
      "hdr_size  256      | free_addr x100F0000",
      "size      1048576  | free_size  4096",
      "parm_pidx 430      | free_tot   8192",
      "lang_id   1",
      "unused   x00000000",
      "",
      "ldfname STORE1",
      "ldfdesc Main store",
      "atomic u=0 s=0 p=0 r=0 a=00000000x",
      "Velkor unit",
      "boot:Started",
      "prev:Stopped !",
  };
  std::string want;
  for (const char* line : golden) {
    std::string l = line;
    // Rows are padded to the full width before the newline, so the expected text has 18 * 161 =
    // 2898 characters and trailing blanks count in the comparison.
    l.resize(160, ' ');
    want += l + "\n";
  }
  EXPECT_EQ(got, want);
}

TEST_F(Diag_views, ParameterDefinitionsMarkDifferences) {
  const int32_t row = Db_image_find(info_pool_buffers);
  ASSERT_GE(row, 0);
  // Rows are counted from 0 in the map but from 1 in the view's argument, hence row + 1.
  Parm_defs_view(1, row + 1, 1);
  std::string t = view_state.view_text;
  EXPECT_EQ(t.size(), 35u);
  EXPECT_EQ(t.substr(0, 6), " 4941 ");
  EXPECT_EQ(t.find('*'), std::string::npos);
  const uint8_t es = dbparm.esize[row];
  // Only the stored element size is changed, so the definition and the map disagree in one column.
  // It is put back before the checks.
  dbparm.esize[row] = static_cast<uint8_t>(es + 1);
  Parm_defs_view(1, row + 1, 1);
  t = view_state.view_text;
  dbparm.esize[row] = es;
  // A difference is marked twice: in column 0 for the row and beside the field, here column 18.
  // The search from column 1 shows that no other field is marked before it.
  EXPECT_EQ(t[0], '*');
  EXPECT_EQ(t[18], '*');
  EXPECT_EQ(t.find('*', 1), 18u);
  // Bounds: a heap row stored smaller than the dictionary gets '+', any other
  // difference '*'.
  int heap_row = -1, static_row = -1;
  // Takes the first heap row and the first plain stored row that have a dimension. Both bounds
  // must be at least 2, so that lowering the stored one by 1 still leaves a valid size. The loop
  // ends as soon as both are found.
  for (int r = 0; r < dbparm.count && (heap_row < 0 || static_row < 0); ++r) {
    const parm_def* d = Db_parm_def(Dbm_number(r));
    if (!d || d->ndims < 1 || dim_defs[d->dims[0]].bound < 2 || Dbm_dim(r, 0) < 2) continue;
    if ((Dbm_is(r) & IS_HEAP) && heap_row < 0) heap_row = r;
    if (!(Dbm_is(r) & (IS_HEAP | IS_EACHROW | IS_FLASH | IS_NOSTORE)) && static_row < 0)
      static_row = r;
  }
  ASSERT_GE(heap_row, 0);
  ASSERT_GE(static_row, 0);
  // The same one-step change is read differently by kind and direction: a heap row one short gets
  // '+', while a heap row one over or a static row one short gets '*'.
  const struct {
    int row, delta;
    char mark;
  } bounds[] = {{heap_row, -1, '+'}, {heap_row, +1, '*'}, {static_row, -1, '*'}};
  for (const auto& b : bounds) {
    const int32_t keep = Dbm_dim(b.row, 0);
    Dbm_set_dim(b.row, 0, keep + b.delta);
    Parm_defs_view(1, b.row + 1, 1);
    // The bound goes back before the checks, so the next case starts from the true map even when
    // this one fails.
    Dbm_set_dim(b.row, 0, keep);
    t = view_state.view_text;
    EXPECT_EQ(t[0], b.mark) << t;
    EXPECT_EQ(t[21], b.mark) << t;
    // Starting at column 1 skips the row mark; the first mark after it must be the one beside the
    // bound.
    EXPECT_EQ(t.find_first_of("*+", 1), 21u) << t;
  }
}

TEST_F(Diag_views, HeapViewAndItsInvalidForm) {
  Db_heap_view(1, 1, 1);
  const auto l = Lines(view_state.view_text);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[3].substr(0, 17), "DB Heap capacity:");
  const uint32_t heap = Sram_u32(SRAM_DBHEAP);
  // A heap address of zero makes the view answer with one line instead of its table. The real
  // address is restored before the comparison, since the database depends on it.
  Sram_set_u32(SRAM_DBHEAP, 0);
  Db_heap_view(1, 1, 1);
  Sram_set_u32(SRAM_DBHEAP, heap);
  EXPECT_STREQ(view_state.view_text, "DB Heap is invalid");
}

TEST_F(Diag_views, PagesOfTheBrowser) {
  int32_t ctx[BROWSE_DIM_ENTRIES];
  // The browser takes a view's arguments from this context array; 1 is a valid value to start with
  // in the entries used here.
  for (int32_t& x : ctx) x = 1;
  // The length matches the 4026 passed to each call below; the two must change together.
  std::vector<char> out(4026);
  for (int n : {4, 5}) {
    Browse_param_view(out.data(), -1, "Browse param", n, 24, 40, 4026, ctx);
    EXPECT_NE(std::string(out.data()).find("Not supported in Windows"), std::string::npos) << n;
  }
  // A mask of 9 is refused here by the browser with its own dimension error, whereas the direct
  // call in the directory test gives the view's "bad file mask" text.
  ctx[BK_FMASK] = 9;
  Browse_param_view(out.data(), -1, "Browse param", 3, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("(dimension error)"), std::string::npos);
  ctx[BK_FMASK] = 4;
  Browse_param_view(out.data(), -1, "Browse param", 3, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("html/*"), std::string::npos);
  Browse_param_view(out.data(), -1, "Browse param", 7, 24, 40, 4026, ctx);
  char h[64];
  // The header lies in the 256 bytes directly below the database, so its address is derived from
  // DB_SMEM_LOC.
  snprintf(h, sizeof h, "sram hdr x%08X | dbparm    x", DB_SMEM_LOC - 256);
  EXPECT_NE(std::string(out.data()).find(h), std::string::npos);
}

TEST_F(Diag_views, FlashCacheShowsTheFirstAndLastRecord) {
  ASSERT_NE(Fmem_journal_start(), nullptr);
  // A flash working copy of two sectors, one of them dirty.
  std::vector<uint8_t> work(2048);
  const db_memory_map saved = dbparm;
  Fmem_set_working(work.data(), 2048);
  dbparm.fm_db_size = 2048;
  dbparm.f_sect_cnt = 2;
  Fmem_clear_dirty();
  // Of 2048 bytes in two sectors, bytes 1500 and 1501 lie in the second, so exactly one sector is
  // dirty.
  Fmem_mark_range(1500, 2);
  Fmem_journal_reset();
  Flash_cache_view(1, 1, 1);
  auto l = Lines(view_state.view_text);
  char want[64];
  snprintf(want, sizeof want, "addr 0x%08X", dbparm.dbfcache_loc);
  EXPECT_EQ(l[0], want);
  // An empty journal has no previous record, shown as address zero, and its next free place is the
  // start of the cache, offset 0.
  EXPECT_EQ(l[1], "prev 0x00000000");
  snprintf(want, sizeof want, "next 0x%08X (0)", dbparm.dbfcache_loc);
  EXPECT_EQ(l[2], want);
  EXPECT_EQ(l[6], "entry fcc  esize offset       data count");
  EXPECT_EQ(l[8], "(no entries)");
  const uint16_t v = 1234;
  // Notes the two-byte value 1234 at offset 10. It becomes a SOLO record, the first and only one,
  // so "prev" now points to offset 0.
  Fmem_journal_note(&v, 10, 2, false);
  Flash_cache_view(1, 1, 1);
  l = Lines(view_state.view_text);
  snprintf(want, sizeof want, "prev 0x%08X (0)", dbparm.dbfcache_loc);
  EXPECT_EQ(l[1], want);
  EXPECT_EQ(l[8], "First SOLO     2     10       1234     1");
  EXPECT_EQ(l[9], "(only 1 entry)");
  // A range of 7 elements of 4 bytes from offset 100 becomes one SAME record. It starts at offset
  // 8, directly after the first, and "prev" moves there.
  Fmem_journal_add_range(100, 4, 7, false);
  Flash_cache_view(1, 1, 1);
  l = Lines(view_state.view_text);
  snprintf(want, sizeof want, "prev 0x%08X (8)", dbparm.dbfcache_loc + 8);
  EXPECT_EQ(l[1], want);
  EXPECT_EQ(l[9], "Final SAME     4    100          0     7") << view_state.view_text;
  EXPECT_EQ(l[10], "Flash DB SRAM size:      2048");
  EXPECT_EQ(l[13], "number of dirty sectors:    1");
  Fmem_journal_reset();
  Fmem_clear_dirty();
  dbparm.fm_db_size = saved.fm_db_size;
  dbparm.f_sect_cnt = saved.f_sect_cnt;
  // The working copy must point into the database image again before this test returns, because
  // work is a local buffer that is freed then.
  Fmem_set_working(db_image + (DB_FMEM_LOC - DB_SMEM_LOC), static_cast<uint32_t>(saved.fm_db_size));
  const uint32_t loc = dbparm.dbfcache_loc;
  // With no cache address the view prints only its message. The address is put back before the
  // check.
  dbparm.dbfcache_loc = 0;
  Flash_cache_view(1, 1, 1);
  dbparm.dbfcache_loc = loc;
  EXPECT_STREQ(view_state.view_text, "DB Flash Cache is invalid");
}

// Adds board-point records to the fixture. The flag is raised because a record view answers "DB
// not ready" while it is 0; its old value returns before the base class cleans up.
class Node_views : public Diag_views {
 protected:
  void SetUp() override {
    Diag_views::SetUp();
    saved_ready = ok_to_access_db;
    ok_to_access_db = 1;
  }
  void TearDown() override {
    ok_to_access_db = saved_ready;
    Diag_views::TearDown();
  }
  // A node of the type at board point bp with its address and value record.
  static void Node(int type, int32_t bp, int address, int32_t pnum,
                   const std::vector<uint8_t>& bytes) {
    // The address goes into the parameter that the type's own definition names first, so one
    // helper serves different node types.
    Db_raw_put(bptype_defs[type].pnum[0], address, bp);
    Db_raw_put(dbsy_nclass_ntype, type, PC_NODE + 1, bp);
    const parm_def* d = Db_parm_def(pnum);
    ASSERT_TRUE(d);
    // The element is found through the dictionary definition and written in place, past the normal
    // put calls.
    uint8_t* r = Db_elem_ptr(d, Db_elem_of(d, bp));
    // Clearing the whole element first means a short byte vector leaves zeros behind it and
    // nothing of an earlier node at this point; a longer one is cut to the element size.
    memset(r, 0, d->esize);
    memcpy(r, bytes.data(), std::min<size_t>(bytes.size(), d->esize));
  }
  uint8_t saved_ready = 0;
};

TEST_F(Node_views, RooftopRecordInTwoColumns) {
  std::vector<uint8_t> rec(22, 0);
  // Values are stored in tenths, low byte first: 455 is 0xC7 then 0x01 and shows as 45.5.
  rec[0] = 455 & 0xFF, rec[1] = 455 >> 8;  // zone 1 humidity 45.5
  // Two states share a byte: the high half, 2, appears as st.fan. In the same way the 4 of byte 20
  // appears as st_hvac and its lowest bit as oi_fan.
  rec[16] = 0x21;                          // fan state 2, cool 1 state 1
  rec[20] = 0x41;                          // fan proof, hvac state 4
  // 0x05 sets bits 0 and 2, so ro_fan and ro_cool1 show 1 and ro_damper between them shows 0.
  rec[21] = 0x05;                          // fan and cool 1 relays
  Node(5, 9, 7, octl_rtc_current_value, rec);
  // The name in the heading is reached in two steps: board point 9 leads to unit 3, and unit 3
  // holds the name "Roof 3".
  Db_raw_put(octl_rtc_ah_num, 3, 9);
  Db_puts("Roof 3", hvac_unit_name, 3);
  Rtc_value_view(1, 9, 1);
  const auto l = Lines(view_state.view_text);
  // A heading, a blank line, 16 value rows and the empty last piece. Value n stands in l[n + 1] on
  // the left, and value n + 16 starts at column 20 of the same row. The right side ends with value
  // 29, so the last three rows have a left half only.
  ASSERT_EQ(l.size(), 19u) << view_state.view_text;
  EXPECT_EQ(l[0], "Name: Roof 3        address: 07   AH: 03");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], " 1:ro_fan   =1      17:oi_fan   =1    ");
  EXPECT_EQ(l[3], " 2:ro_damper=0      18:oi_cool1 =0    ");
  EXPECT_EQ(l[4], " 3:ro_cool1 =1      19:oi_3     =0    ");
  EXPECT_EQ(l[6].substr(20), "21:st_hvac  =4    ");
  EXPECT_EQ(l[7].substr(20), "22:st.fan   =2    ");
  EXPECT_EQ(l[10].substr(0, 18), " 9:zone1_hum=45.5 ");
  EXPECT_EQ(l[14], "13:zone2_tmp=0.0    29:st.heat3 =0    ");
  EXPECT_EQ(l[15], "14:outsi_tmp=0.0  ");
  EXPECT_EQ(l[17], "16:retur_tmp=0.0  ");
  // The other rooftop records carry the same name line.
  Rtc_value3_view(1, 9, 1);
  EXPECT_EQ(Lines(view_state.view_text)[0], l[0]);
  EXPECT_EQ(Lines(view_state.view_text)[2].substr(0, 16), " 1: Heat Target ");
  ok_to_access_db = 0;
  // The flag is cleared first, so finding it set afterwards proves that this call asked the view
  // to stop.
  view_state.view_stop = false;
  Rtc_value2_view(1, 9, 1);
  EXPECT_STREQ(view_state.view_text, "DB not ready");
  EXPECT_TRUE(view_state.view_stop);
}

TEST_F(Node_views, CaseNodeViewByNodeType) {
  std::vector<uint8_t> dm(53, 0);
  // 0x012A is 298, shown as 29.8.
  dm[8] = 0x2A, dm[9] = 0x01;  // case temperature 29.8
  // The time is held as minutes since midnight: 750 = 12 * 60 + 30 appears as 12:30.
  dm[26] = 750 & 0xFF, dm[27] = 750 >> 8;
  const char ver[] = "V1.2";
  memcpy(&dm[45], ver, 4);
  std::vector<uint8_t> zmx(18, 0);
  // 0xFFF6 read as a signed 16-bit number is -10, so this case covers temperatures below zero.
  zmx[0] = 0xF6, zmx[1] = 0xFF;  // -1.0
  const struct {
    int type, address;
    int32_t pnum;
    // A reference, so dm and zmx must outlive the table; both are locals of the same test.
    const std::vector<uint8_t>& rec;
    const char* kind;
    const char* first;  // first value line, "" none
    int lines;
  } cases[] = {
      {11, 12, octl_dm_current_value, dm, "Rozeva Ziduri", "01: Case Temp      29.8 ", 15},
      {4, 33, octl_zmx_current_value, zmx, "Mirex ZMX", "01: Case Temp      -1.0 ", 10},
      {5, 8, octl_rtc_current_value, zmx, "Error", "", 0},
  };
  for (const auto& c : cases) {
    Node(c.type, 20, c.address, c.pnum, c.rec);
    Case_node_view(1, 20, 1);
    const auto l = Lines(view_state.view_text);
    char want[32];
    snprintf(want, sizeof want, "Node Address: %03d", c.address);
    EXPECT_EQ(l[0], want) << c.kind;
    EXPECT_EQ(l[1], std::string("Node Type:    ") + c.kind);
    EXPECT_EQ(l[2], "");
    // Three heading lines and the empty last piece make four; the value lines come on top, 4 + 15
    // = 19 for the first case.
    EXPECT_EQ(l.size(), static_cast<size_t>(4 + c.lines)) << view_state.view_text;
    if (c.lines) {
      EXPECT_EQ(l[3], c.first);
    }
  }
  // The cases all reuse point 20 and the last one left a rooftop node there, so the first node is
  // written again. Item n then stands in l[n + 2].
  Node(11, 20, 12, octl_dm_current_value, dm);
  Case_node_view(1, 20, 1);
  const auto l = Lines(view_state.view_text);
  EXPECT_EQ(l[12], "10: Time of Day    12:30");
  EXPECT_EQ(l[17], "15: Ver No.        V1.2");
  // The browser shows the node of its OCTL row index.
  int32_t ctx[BROWSE_DIM_ENTRIES];
  for (int32_t& x : ctx) x = 1;
  Init_diag_views();
  // Page 14 is entry 13 of the table. Its dim[1] tells which context entry supplies the view's
  // second argument, the board point, and is read only after Init_diag_views has run.
  ctx[diag_views[13].dim[1]] = 20;
  std::vector<char> out(4026);
  Browse_param_view(out.data(), -1, "Browse param", 14, 24, 40, 4026, ctx);
  EXPECT_NE(std::string(out.data()).find("Node Type:    Rozeva Ziduri"), std::string::npos)
      << out.data();
}

}  // namespace
