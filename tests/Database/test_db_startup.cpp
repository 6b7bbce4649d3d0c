// The database start-up over prepared images and files: the path each image
// state takes, its outcome, its boxes, and what it keeps.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Database/image/db_files.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_startup_files.h"
#include "Database/image/db_stream.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "image_fixture.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "tests/test_dir.h"

namespace {

class StartupTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    dir = Make_test_dir("qx_startup_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    std::snprintf(flash_files_state.backup_fname, sizeof flash_files_state.backup_fname,
                  "%slatest.bqx", szDbPath);
    std::snprintf(flash_files_state.staged_fname, sizeof flash_files_state.staged_fname,
                  "%slatest.lqx", szDbPath);
    db_startup_state.load_fname12[0] = 0;
    db_startup_link = {};
    phrase_reader = Phrase_text_current;
    db_startup_link.view_text = [](const char* t) { view += t; };
    view.clear();
    Restart();
  }
  void TearDown() override {
    db_startup_link = {};
    unit_type = QX;
    Remove_test_dir(dir);
    ImageTest::TearDown();
  }
  // A restart of the unit on the same battery memory; the log it wrote.
  std::string Restart(int* path = nullptr) {
    ok_to_access_db = 0;
    db_startup_state.db_is_initialized = 0;
    Log_capture_take();
    const int p = Db_startup();
    if (path) *path = p;
    return Log_capture_take();
  }
  static std::string Outcome() { return Sram_bootup_msg(); }
  // Writes a block file as the database interface task leaves a staged
  // download: descriptor, then the stream in 528-byte blocks.
  static void Write_staged(int save_mode, const char* desc = "Shop, Unit 1") {
    db_stream s;
    ASSERT_EQ(Db_prepare_to_save(&s, DB_FILE_BLOCK, save_mode, nullptr), DB_AOK);
    std::string bytes(desc, std::strlen(desc) + 1);
    int r;
    do {
      r = Db_save(&s);
      ASSERT_TRUE(r == STREAM_BLOCK || r == STREAM_END);
      bytes.append(reinterpret_cast<const char*>(Db_stream_block(&s)), DB_FILE_BLOCK);
    } while (r == STREAM_BLOCK);
    Write_file(flash_files_state.staged_fname, bytes);
  }
  // Writes the heap row of a 4-byte parameter as an older dictionary with a
  // byte row left it: one byte an element, in place, and the row's stored
  // attributes saying so.
  static void Store_heap_row_as_bytes(int32_t pnum) {
    const int row = Row(pnum);
    ASSERT_EQ(Def(pnum).dtype, DT_S32);
    ASSERT_TRUE(Dbm_is(row) & IS_HEAP);
    ASSERT_EQ(Db_heap_post(row), DB_AOK);
    const int32_t n = Dbm_dim(row, 0) * Dbm_dim(row, 1) * Dbm_dim(row, 2);
    uint8_t* rec = Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)), static_cast<uint32_t>(4 * n));
    ASSERT_NE(rec, nullptr);
    for (int32_t i = 0; i < n; ++i) {
      int32_t v;
      std::memcpy(&v, rec + 4 * i, 4);
      rec[i] = static_cast<uint8_t>(v);
    }
    Db_raw_put(parm_esize, 1, row + 1);
    Db_raw_put(parm_is, (Db_raw_get(parm_is, row + 1) & ~IS_DTYPE) | DT_U8, row + 1);
  }
  std::string dir;
  static std::string view;
};
std::string StartupTest::view;

TEST_F(StartupTest, FirstStartClearsAndLaterStartsKeep) {
  Db_startup_reset();
  int path = -1;
  std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_CLEAR);
  EXPECT_EQ(Outcome(), "DB cleared (no prior DB existed)");
  EXPECT_NE(log.find("Clearing Database...\n"), std::string::npos) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(syst_dst_fb_month), 11);
  EXPECT_EQ(db_startup_state.db_is_initialized, 1);
  EXPECT_EQ(ok_to_access_db, 1);

  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
  ASSERT_EQ(Db_puts("Shop", syst_store_name), DB_AOK);
  log = Restart(&path);
  EXPECT_EQ(path, DB_START_NORMAL);
  EXPECT_EQ(log, "");
  EXPECT_EQ(Outcome(), "");
  EXPECT_EQ(std::string(Sram_text(SRAM_PREV_MSG, 36)), "DB cleared (no prior DB existed)");
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  char name[32] = {};
  Db_gets(name, syst_store_name);
  EXPECT_STREQ(name, "Shop");
  EXPECT_EQ(Db_getval(dbsy_upgrade_counter), 3);
}

// A new battery is a first start: its formulas are converted to the present
// codes, however many starts this program made before.
TEST_F(StartupTest, EveryNewBatteryHasItsFormulasConverted) {
  int32_t version[2] = {};
  for (int32_t& v : version) {
    Db_startup_reset();
    Restart();
    v = Db_getval(cal_formula_version);
  }
  EXPECT_GT(version[0], 0);
  EXPECT_EQ(version[1], version[0]);
}

TEST_F(StartupTest, SignaturesDecideThePath) {
  struct sig_case {
    uint32_t signature;
    int32_t version;
    int path;
    const char* outcome;
    const char* box;  // begins the logged box text; null: none
  };
  const sig_case cases[] = {
      {DB_SIG_CORRUPT, DB_VERSION, DB_START_CLEAR, "DB cleared (signature = CORRUPT)",
       "The database has been corrupted\nThe database is cleared (no key is awaited)."},
      {0x12345678, DB_VERSION, DB_START_CLEAR, "DB cleared (no prior DB existed)",
       "Clearing Database..."},
      {DB_SIG_UPGRADING, DB_VERSION, DB_START_CLEAR, "DB cleared (Load/Upgrade failed)",
       "A conversion error has occurred."},
      {DB_SIG_VALID, 2115, DB_START_CLEAR, "DB cleared (Up L02.115=>L02.101)",
       "The Old Version is a later Release\nFROM L02.115\nTO L02.101"},
  };
  for (const sig_case& c : cases) {
    SCOPED_TRACE(c.outcome);
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
    Sram_set_signature(c.signature);
    Sram_set_version(c.version);
    Sram_set_u32(SRAM_VER_EXT, static_cast<uint32_t>(c.version + 300000));
    int path = -1;
    const std::string log = Restart(&path);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_NE(log.find(c.box), std::string::npos) << log;
    EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
    EXPECT_EQ(Sram_version(), DB_VERSION);
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), Def(refr_num_of_sctn_groups).dflt);
  }
}

TEST_F(StartupTest, ImageLackingAStaticParameterIsUpgraded) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  ASSERT_EQ(Db_puts("Shop", syst_store_name), DB_AOK);
  // As an older program wrote it: the static rows after it lie lower.
  const int s = First_row(Row_from(5000), false);
  const int32_t gap = Addr(First_row(s + 1, false)) - Addr(s);
  // A setting of the backup set that lies after it.
  int32_t moved = 0;
  for (int p = s + 1; p < parm_count && !moved; ++p) {
    const parm_def& d = parm_defs[p];
    if ((d.flags_b & FB_LOCALSET_SAVE) && !(d.flags_b & (FB_HEAP | FB_FLASH)) &&
        !(d.flags_a & (FA_R | FA_H)) && d.dtype == DT_U8 && d.ndims == 0 && d.max > d.dflt &&
        !d.on_put && !d.initialiser)
      moved = d.pnum;
  }
  ASSERT_NE(moved, 0);
  const int32_t moved_value = Def(moved).dflt + 1;
  ASSERT_EQ(Db_putval(moved_value, moved), DB_AOK);
  Remove_row(s);
  const int32_t lacking = parm_defs[s].pnum;
  for (int r = s; r < parm_count - 1; ++r)
    if (!(Db_raw_get(parm_is, r + 1) & (IS_HEAP | IS_FLASH | IS_NOSTORE))) {
      const uint8_t* from = db_region + (Addr(r) - DB_SMEM_LOC + 256);
      std::memmove(const_cast<uint8_t*>(from) - gap, from, Db_raw_get(parm_esize, r + 1));
      Set_addr(r, Addr(r) - gap);
    }
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE);
  std::string outcome = Outcome();
  EXPECT_EQ(outcome.rfind("DB Upgrade from L02.101, ", 0), 0u) << outcome << log;
  EXPECT_NE(log.find("The Version Number has not changed:\nFROM L02.101\nTO L02.101"),
            std::string::npos)
      << log;
  EXPECT_NE(Read_file(flash_files_state.backup_fname).size(), 0u);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  EXPECT_EQ(Db_getval(moved), moved_value) << moved;
  EXPECT_EQ(Db_getval(lacking), Def(lacking).dflt);
  char name[32] = {};
  Db_gets(name, syst_store_name);
  EXPECT_STREQ(name, "Shop");
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  // The next start finds the converted image unchanged.
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
}

TEST_F(StartupTest, StagedDownloadIsBackedUpThenLoaded) {
  // A setting of the backup set that the local set does not take: loaded in
  // load mode 0, re-initialised in load mode 1.
  int32_t probe = 0;
  for (int p = 0; p < parm_count && !probe; ++p) {
    const parm_def& d = parm_defs[p];
    if ((d.flags_b & FB_LOCALSET_SAVE) && !(d.flags_b & (FB_LOCALSET_LOAD | FB_HEAP | FB_FLASH)) &&
        !(d.flags_a & (FA_R | FA_H)) && d.dtype == DT_U8 && d.ndims == 0 && d.max > d.dflt &&
        !d.initialiser && std::strncmp(Db_parm_name(p), "quik_", 5) != 0 && !d.on_put)
      probe = d.pnum;
  }
  ASSERT_NE(probe, 0);
  for (int save_mode : {SAVE_BACKUP, SAVE_ALL}) {
    SCOPED_TRACE(save_mode);
    ASSERT_EQ(Db_putval(4, refr_num_of_sctn_groups), DB_AOK);
    ASSERT_EQ(Db_putval(Def(probe).dflt + 1, probe), DB_AOK);
    ASSERT_EQ(Db_putval(5, audt_next_bnum), DB_AOK);
    Write_staged(save_mode);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_groups), DB_AOK);
    Db_set_load_info("STAGED1", "From the PC");
    Db_mark_staged();
    int path = -1;
    const std::string log = Restart(&path);
    EXPECT_EQ(path, DB_START_LOAD);
    EXPECT_EQ(Outcome().rfind("DB Loaded (STAGED1; ", 0), 0u) << Outcome() << log;
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 4);
    EXPECT_EQ(Db_getval(probe), save_mode == SAVE_BACKUP ? Def(probe).dflt + 1 : Def(probe).dflt);
    // The audit trail starts afresh with its login entry.
    EXPECT_EQ(Db_getval(audt_next_bnum), Def(audt_next_bnum).dflt + 1);
    char text[40] = {};
    Db_gets(text, syst_load_file_name);
    EXPECT_STREQ(text, "STAGED1");
    Db_gets(text, syst_load_file_desc);
    EXPECT_STREQ(text, "From the PC");
    EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
    // The database as it was before the load is the backup.
    EXPECT_GT(Read_file(flash_files_state.backup_fname).size(), 31u);
  }
}

TEST_F(StartupTest, UnsoundStagedFileKeepsTheDatabase) {
  ASSERT_EQ(Db_putval(4, refr_num_of_sctn_groups), DB_AOK);
  Write_staged(SAVE_ALL, "A descriptor of 31 characters..");
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
  Db_mark_staged();
  Restart();
  EXPECT_EQ(Outcome(), "Load DB aborted (err=15)");
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  // A stream cut short.
  Write_staged(SAVE_ALL);
  std::string bytes = Read_file(flash_files_state.staged_fname);
  Write_file(flash_files_state.staged_fname, bytes.substr(0, bytes.size() / 2));
  Db_mark_staged();
  Restart();
  EXPECT_EQ(Outcome(), "Load DB aborted (err=16)");
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
}

// A backup stopped at any change of its file (a block write, whole or torn,
// the temporary, the sync, the rename): the backup is the old file or the
// whole new one, and nothing is left beside it.
TEST_F(StartupTest, BackupStoppedAnywhereIsOldOrWholeNew) {
  int blocks = 0;
  auto backup = [&] {
    return Db_block_file_write(flash_files_state.backup_fname, SAVE_BACKUP, nullptr, false, &blocks,
                               nullptr);
  };
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
  ASSERT_EQ(backup(), DB_AOK);
  const std::string old_file = Read_file(flash_files_state.backup_fname);
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const long start = File_write_count();
  ASSERT_EQ(backup(), DB_AOK);
  const long calls = File_write_count() - start;
  const std::string new_file = Read_file(flash_files_state.backup_fname);
  ASSERT_NE(old_file, new_file);
  ASSERT_GT(blocks, 1);
  for (long n = 1; n <= calls; ++n) {
    for (int keep : {-1, 3}) {
      SCOPED_TRACE(::testing::Message() << "stop at change " << n << ", keep " << keep);
      Write_file(flash_files_state.backup_fname, old_file);
      File_fault_writes(static_cast<int>(n), keep);
      const int r = backup();
      File_fault_writes(0, 0);
      const std::string got = Read_file(flash_files_state.backup_fname);
      // The stream holds the time of its save: a whole new file is told by
      // its size.
      if (r == DB_AOK) EXPECT_TRUE(got != old_file && got.size() == new_file.size());
      else EXPECT_EQ(got, old_file) << "result " << r;
      EXPECT_EQ(system(("test \"$(ls -A '" + dir + "')\" = latest.bqx").c_str()), 0);
    }
  }
  Log_capture_take();
}

TEST_F(StartupTest, InterruptedLoadRestoresTheBackup) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  int blocks = 0;
  ASSERT_EQ(Db_block_file_write(flash_files_state.backup_fname, SAVE_BACKUP, nullptr, false,
                                &blocks, nullptr),
            DB_AOK);
  ASSERT_EQ(Db_putval(1, refr_num_of_sctn_groups), DB_AOK);
  Sram_set_signature(DB_SIG_LOADING);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_RESTORE);
  EXPECT_EQ(Outcome(), "DB Restored from Backup (" + std::to_string(blocks) + " blks)");
  EXPECT_NE(log.find("Restoring DB from Backup\n"), std::string::npos) << log;
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  char text[40] = {};
  Db_gets(text, syst_load_file_name);
  EXPECT_STREQ(text, "Latest");
  // No backup to restore: cleared.
  std::remove(flash_files_state.backup_fname);
  Sram_set_signature(DB_SIG_UPGRADING);
  Sram_set_version(DB_VERSION + 1000000 - 1);
  Restart(&path);
  EXPECT_EQ(path, DB_START_RESTORE);
  EXPECT_EQ(Outcome(), "DB cleared (Restore failed)");
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), Def(refr_num_of_sctn_groups).dflt);
}

TEST_F(StartupTest, RemoteWindowRoleOnlyClears) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
  unit_type = JX;
  Sram_set_bootup_msg("kept");
  ok_to_access_db = 0;
  db_startup_state.db_is_initialized = 0;
  EXPECT_EQ(Db_startup(), DB_START_CLEAR);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), Def(refr_num_of_sctn_groups).dflt);
  EXPECT_EQ(ok_to_access_db, 0);
  EXPECT_EQ(db_startup_state.db_is_initialized, 0);
}

TEST_F(StartupTest, OutOfRangeValuesAreRepaired) {
  // A u8 of range 0..5 and default 0.
  int32_t p6 = 0, arr = 0;
  for (int p = 0; p < parm_count && (!p6 || !arr); ++p) {
    const parm_def& d = parm_defs[p];
    if (d.dtype != DT_U8 || (d.flags_a & FA_R) || (d.flags_b & (FB_HEAP | FB_FLASH))) continue;
    if (d.min == 0 && d.max == 5 && d.dflt == 0 && d.ndims == 0 && !p6) p6 = d.pnum;
    if (d.dflt == 0 && d.max < 200 && d.ndims == 1 && Db_parm_elems(d) >= 11 && !arr) arr = d.pnum;
  }
  ASSERT_NE(p6, 0);
  ASSERT_NE(arr, 0);
  Db_raw_put(p6, 9);
  Restart();
  EXPECT_EQ(Db_getval(p6), 0);
  EXPECT_EQ(view, "FIX p=" + std::to_string(p6) + " v=9\n");
  EXPECT_EQ(Outcome(), "FIX n=1 pn1=" + std::to_string(p6) + " v1=9");
  // Eleven bad elements: ten lines and the count.
  view.clear();
  for (int i = 1; i <= 11; ++i) Db_raw_put(arr, 250, i);
  Restart();
  int lines = 0;
  for (size_t at = 0; (at = view.find("v=250\n", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 10) << view;
  EXPECT_NE(view.find("FIX p=" + std::to_string(arr) + " errcount=11\n"), std::string::npos);
  EXPECT_EQ(Db_getval(arr, 11), 0);
  // A stored default is never repaired, even outside the range.
  int32_t odd = 0;
  for (int p = 0; p < parm_count && !odd; ++p) {
    const parm_def& d = parm_defs[p];
    if (d.dtype == DT_S16 && (d.dflt < d.min || d.dflt > d.max) && !(d.flags_a & FA_R) &&
        !(d.flags_b & (FB_HEAP | FB_FLASH)))
      odd = d.pnum;
  }
  if (odd) {
    view.clear();
    Db_raw_put(odd, Def(odd).dflt);
    Restart();
    EXPECT_EQ(view.find("FIX p=" + std::to_string(odd) + " "), std::string::npos) << view;
    EXPECT_EQ(Db_getval(odd), Def(odd).dflt);
  }
}

// A setting shown through a list keeps a default its list has a text for;
// an image that still holds the old default 0, outside the setting's range,
// gets the default at start with a line saying so.
TEST_F(StartupTest, ListSettingsHoldingZeroGetTheirDefaultAtStart) {
  struct {
    int32_t pnum, a, b;
  } cases[] = {{rfct_mlc_time_length, 0, 0}, {rtc_ro_value_type, 2, 3}, {rtc_oi_value_type, 1, 4}};
  for (const auto& c : cases) {
    const parm_def& d = Def(c.pnum);
    EXPECT_GE(d.dflt, d.min) << c.pnum;
    EXPECT_LE(d.dflt, d.max) << c.pnum;
    if (c.a) Db_raw_put(c.pnum, 0, c.a, c.b);
    else Db_raw_put(c.pnum, 0);
  }
  view.clear();
  Restart();
  for (const auto& c : cases) {
    EXPECT_EQ(c.a ? Db_getval(c.pnum, c.a, c.b) : Db_getval(c.pnum), Def(c.pnum).dflt) << c.pnum;
    EXPECT_NE(view.find("FIX p=" + std::to_string(c.pnum) + " v=0\n"), std::string::npos)
        << c.pnum << "\n"
        << view;
  }
}

// The meter reset times were one byte a node before they held seconds: an
// image written with the byte rows converts to the wider rows with each
// node's value.
TEST_F(StartupTest, ResetTimesStoredAsBytesKeepTheirValuesWhenWidened) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  struct {
    int32_t pnum, node, value;
  } cases[] = {{octl_emon_last_acc_kwh_reset, 4, 200},
               {octl_emon_last_acc_kwh_reset, 9, 17},
               {octl_emon_last_peak_kw_reset, 2, 255},
               {octl_emon_last_peak_kw_reset, 7, 1}};
  for (const auto& c : cases) ASSERT_EQ(Db_putval(c.value, c.pnum, IDX_BPINDEX, c.node), DB_AOK);
  for (int32_t pnum : {octl_emon_last_acc_kwh_reset, octl_emon_last_peak_kw_reset})
    Store_heap_row_as_bytes(pnum);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  for (const auto& c : cases)
    EXPECT_EQ(Db_getval(c.pnum, IDX_BPINDEX, c.node), c.value) << c.pnum << " " << c.node;
  EXPECT_EQ(Db_getval(octl_emon_last_acc_kwh_reset, IDX_BPINDEX, 5), 0);
  // Stored wide now, a time above one byte stays.
  ASSERT_EQ(Db_putval(1700000000, octl_emon_last_acc_kwh_reset, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  EXPECT_EQ(Db_getval(octl_emon_last_acc_kwh_reset, IDX_BPINDEX, 4), 1700000000);
}

}  // namespace

// The nodes' IP addresses were one byte a node, too small for an address: an
// image written with the byte row converts with each node's value, and a
// whole address is kept from then on.
TEST_F(StartupTest, NodeIpAddressesStoredAsBytesKeepTheirValuesWhenWidened) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int32_t nodes[][2] = {{1, 10}, {7, 255}, {20, 1}};
  for (const auto& n : nodes) ASSERT_EQ(Db_putval(n[1], ndb_ip_addr, n[0]), DB_AOK);
  Store_heap_row_as_bytes(ndb_ip_addr);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  for (const auto& n : nodes) EXPECT_EQ(Db_getval(ndb_ip_addr, n[0]), n[1]) << n[0];
  EXPECT_EQ(Db_getval(ndb_ip_addr, 2), 0);
  // 10.0.1.33 stays whole.
  ASSERT_EQ(Db_putval(0x0A000121, ndb_ip_addr, 7), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  EXPECT_EQ(Db_getval(ndb_ip_addr, 7), 0x0A000121);
}

// The e-mail recipients were one text for all network destinations: an image
// written with the one-element row starts as it is (a heap row grows in
// place), keeps its text as the first recipient of the first destination,
// and every recipient is kept from then on.
TEST_F(StartupTest, OneEmailRecipientBecomesTheFirstOfTheFirstDestination) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int row = Row(acfg_email_send_to), one = Row(acfg_email_abbreviated);
  ASSERT_TRUE(Dbm_is(row) & IS_HEAP);
  ASSERT_EQ(Def(acfg_email_abbreviated).ndims, 0);
  ASSERT_EQ(Db_puts("service@store.example", acfg_email_send_to, 1, 1), DB_AOK);
  ASSERT_EQ(Db_heap_post(row), DB_AOK);
  // As the program before wrote it: the record holds the one element in
  // place (the first), its stored dimensions those of an unindexed row.
  for (int32_t pnum : {parm_dim1, parm_dim2, parm_dim3})
    Db_raw_put(pnum, Db_raw_get(pnum, one + 1), row + 1);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_NORMAL) << log;
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  char t[48] = "";
  Db_gets(t, acfg_email_send_to, 1, 1);
  EXPECT_STREQ(t, "service@store.example");
  Db_gets(t, acfg_email_send_to, 4, 5);
  EXPECT_STREQ(t, "");
  ASSERT_EQ(Db_puts("night@store.example", acfg_email_send_to, 4, 5), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  Db_gets(t, acfg_email_send_to, 4, 5);
  EXPECT_STREQ(t, "night@store.example");
}

// The destinations' number was one text, which every network destination
// (4..7) showed as its address: an image written with the one-text row
// converts with that text as the address of each network destination and
// no number for the phones and the printer, and each destination's number
// is kept from then on.
TEST_F(StartupTest, OneNumberBecomesTheAddressOfEachNetworkDestination) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int s = Row_from(comm_phone_number);
  ASSERT_EQ(parm_defs[s].pnum, comm_phone_number);
  ASSERT_FALSE(Dbm_is(s) & (IS_HEAP | IS_FLASH));
  const parm_def& d = parm_defs[s];
  ASSERT_EQ(d.ndims, 1);
  const int32_t n = dim_defs[d.dims[0]].bound;
  ASSERT_EQ(n, 8);
  ASSERT_EQ(Db_puts("10.0.0.17", comm_phone_number, 1), DB_AOK);
  // As the program before wrote it: the row held one text (the first
  // element's place), so the static rows after it lay lower.
  Db_raw_put(parm_dim1, 1, s + 1);
  Lower_static_rows_after(s, (n - 1) * d.esize);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  char t[32];
  for (int k = 1; k <= n; ++k) {
    ASSERT_EQ(Db_gets(t, comm_phone_number, k), DB_AOK) << k;
    EXPECT_STREQ(t, k >= 4 && k <= 7 ? "10.0.0.17" : "") << k;
  }
  ASSERT_EQ(Db_puts("5551234", comm_phone_number, 2), DB_AOK);
  ASSERT_EQ(Db_puts("10.0.0.20", comm_phone_number, 5), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  ASSERT_EQ(Db_gets(t, comm_phone_number, 2), DB_AOK);
  EXPECT_STREQ(t, "5551234");
  ASSERT_EQ(Db_gets(t, comm_phone_number, 5), DB_AOK);
  EXPECT_STREQ(t, "10.0.0.20");
  ASSERT_EQ(Db_gets(t, comm_phone_number, 4), DB_AOK);
  EXPECT_STREQ(t, "10.0.0.17");
}

// A dial-out schedule's times and masks were one text each for every
// destination and schedule: an image written so converts with a text of the
// row's form (a time hhmm or hh:mm, a mask as a number) in each
// destination's each schedule, any other text leaving the default, and each
// destination's schedule is its own from then on.
TEST_F(StartupTest, OneScheduleTextBecomesEachDestinationsSchedules) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const struct {
    int32_t pnum;
    const char* text;
    int32_t want;
  } rows[] = {{comm_phone_sched_days, "62", 62},
              {comm_phone_sched_hdays, "all", 255},
              {comm_phone_sched_start, "7:30", 730},
              {comm_phone_sched_stop, "1800", 1800}};
  // As the program before wrote them: one text of 16 bytes a row, so the
  // static rows after each lay lower; from the last row back, and the texts
  // once every row has its place.
  for (int i = 3; i >= 0; --i) {
    const int s = Row_from(rows[i].pnum);
    ASSERT_EQ(parm_defs[s].pnum, rows[i].pnum);
    ASSERT_FALSE(Dbm_is(s) & (IS_HEAP | IS_FLASH));
    const parm_def& d = parm_defs[s];
    ASSERT_EQ(d.ndims, 2);
    const int32_t bytes = d.esize * dim_defs[d.dims[0]].bound * dim_defs[d.dims[1]].bound;
    Db_raw_put(parm_is, (Dbm_is(s) & ~IS_DTYPE) | DT_STRING, s + 1);
    Db_raw_put(parm_esize, 16, s + 1);
    Db_raw_put(parm_dim1, 1, s + 1);
    Db_raw_put(parm_dim2, 1, s + 1);
    Lower_static_rows_after(s, bytes - 16);
  }
  for (const auto& r : rows) {
    uint8_t* at = db_region + (Addr(Row_from(r.pnum)) - DB_SMEM_LOC + 256);
    std::memset(at, 0, 16);
    std::memcpy(at, r.text, std::strlen(r.text));
  }
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  for (const auto& r : rows)
    for (int d = 1; d <= 8; ++d)
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(Db_getval(r.pnum, d, k), r.want) << r.pnum << " " << d;
  ASSERT_EQ(Db_putval(900, comm_phone_sched_start, 2, 3), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  EXPECT_EQ(Db_getval(comm_phone_sched_start, 2, 3), 900);
  EXPECT_EQ(Db_getval(comm_phone_sched_start, 2, 2), 730);
  EXPECT_EQ(Db_getval(comm_phone_sched_start, 3, 3), 730);
}

TEST_F(StartupTest, AnImageWithTheFlashTestBufferOfOneRowStarts) {
  // As the program before wrote it: info_runQX_test was 32 bytes, so the
  // static rows after it lay lower.
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int s = Row_from(info_runQX_test);
  ASSERT_EQ(parm_defs[s].pnum, info_runQX_test);
  ASSERT_EQ(Db_raw_get(parm_dim1, s + 1), 32);
  ASSERT_EQ(Db_raw_get(parm_dim2, s + 1), 528);
  const int32_t gap = 32 * 528 - 32;
  int32_t moved = 0;
  for (int p = s + 1; p < parm_count && !moved; ++p) {
    const parm_def& d = parm_defs[p];
    if ((d.flags_b & FB_LOCALSET_SAVE) && !(d.flags_b & (FB_HEAP | FB_FLASH)) &&
        !(d.flags_a & (FA_R | FA_H)) && d.dtype == DT_U8 && d.ndims == 0 && d.max > d.dflt &&
        !d.on_put && !d.initialiser)
      moved = d.pnum;
  }
  ASSERT_NE(moved, 0);
  const int32_t moved_value = Def(moved).dflt + 1;
  ASSERT_EQ(Db_putval(moved_value, moved), DB_AOK);
  Db_raw_put(parm_dim2, 1, s + 1);
  Lower_static_rows_after(s, gap);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  EXPECT_EQ(Db_getval(moved), moved_value) << moved;
  EXPECT_EQ(Db_getval(info_runQX_test, 32, 528), 0);
  // The next start finds the converted image unchanged.
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
}

// The service screens' settings were one byte an element, too small for the
// browse and watch parameter numbers and the browse screen number they keep:
// an image written with the byte row converts with each element's value, and
// a number above 255 is kept from then on.
TEST_F(StartupTest, BackDoorSettingsStoredAsBytesKeepTheirValuesWhenWidened) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int s = Row(syst_backdoor_settings);
  const parm_def& d = parm_defs[s];
  ASSERT_EQ(d.ndims, 1);
  const int32_t n = dim_defs[d.dims[0]].bound;
  ASSERT_EQ(n, 8);
  ASSERT_GT(d.esize, 1);
  const uint8_t bytes[8] = {0, 0, 255, 4, 0, 0, 0, 7};
  // As the program before wrote it: the row held one byte an element, so
  // the static rows after it lay lower.
  uint8_t* at = db_region + (Addr(s) - DB_SMEM_LOC + 256);
  std::memcpy(at, bytes, sizeof bytes);
  Db_raw_put(parm_esize, 1, s + 1);
  Db_raw_put(parm_is, (Db_raw_get(parm_is, s + 1) & ~IS_DTYPE) | DT_U8, s + 1);
  Lower_static_rows_after(s, n * (d.esize - 1));
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Db_getval(syst_backdoor_settings, k + 1), bytes[k]) << k;
  // Stored wide now: a screen number above 65535 stays.
  ASSERT_EQ(Db_putval(120502, syst_backdoor_settings, 2), DB_AOK);
  ASSERT_EQ(Db_putval(4941, syst_backdoor_settings, 1), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 2), 120502);
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 1), 4941);
}

// A pack's name was one byte a rack: an image written with the byte row
// converts each value other than 0 to its decimal text (0 leaves no name),
// and a name is kept from then on.
TEST_F(StartupTest, PackNamesStoredAsBytesBecomeTheirDecimalText) {
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_groups), DB_AOK);
  const int s = Row(refr_oil_type);
  const parm_def& d = parm_defs[s];
  ASSERT_EQ(d.dtype, DT_STRING);
  ASSERT_EQ(d.ndims, 1);
  const int32_t n = dim_defs[d.dims[0]].bound;
  ASSERT_EQ(n, 5);
  const uint8_t bytes[5] = {7, 0, 255, 1, 42};
  // As the program before wrote it: the row held one byte a rack (padded to
  // a word), so the static rows after it lay lower.
  uint8_t* at = db_region + (Addr(s) - DB_SMEM_LOC + 256);
  std::memcpy(at, bytes, sizeof bytes);
  Db_raw_put(parm_esize, 1, s + 1);
  Db_raw_put(parm_is, (Db_raw_get(parm_is, s + 1) & ~IS_DTYPE) | DT_U8, s + 1);
  Lower_static_rows_after(s, n * d.esize - (n + 3) / 4 * 4);
  int path = -1;
  const std::string log = Restart(&path);
  EXPECT_EQ(path, DB_START_UPGRADE) << log;
  EXPECT_EQ(Sram_signature(), DB_SIG_VALID);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  const char* names[5] = {"7", "", "255", "1", "42"};
  char t[32];
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(Db_gets(t, refr_oil_type, k + 1), DB_AOK);
    EXPECT_STREQ(t, names[k]) << k;
  }
  ASSERT_EQ(Db_puts("North Pack", refr_oil_type, 2), DB_AOK);
  EXPECT_EQ(Restart(&path), "");
  EXPECT_EQ(path, DB_START_NORMAL);
  ASSERT_EQ(Db_gets(t, refr_oil_type, 2), DB_AOK);
  EXPECT_STREQ(t, "North Pack");
  ASSERT_EQ(Db_gets(t, refr_oil_type, 1), DB_AOK);
  EXPECT_STREQ(t, "7");
}
