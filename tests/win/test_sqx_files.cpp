// Settings files and the stored image file: layout, loads of sound and
// damaged files, the check trailer of WINQX.RAM, failed saves, the search for
// the file of the current unit.
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "Mmi/text/phrases.h"
#include "flash/flash_files.h"
#include "slib/crc32.h"
#include "slib/db_ready.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/util.h"
#include "tests/win/win_test_env.h"
#include "win/sqx_files.h"

namespace {

using bytes = std::vector<uint8_t>;

class Sqx_files : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    Db_fill_all_defaults();
    Log_capture_take();
    phrase_reader = Phrase_text_current;
  }
  void TearDown() override {
    File_fault_writes(0, 0);
    Win_test::TearDown();
  }
  std::string Path(const std::string& name) { return dir + "/" + name; }
  bytes Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const bytes& b) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  bool Save(const char* name, const char* desc, bool ident = false) {
    char d[64];
    snprintf(d, sizeof d, "%s", desc);
    return Save_sqx_file(name, d, ident);
  }
  // Some values of every type away from their defaults.
  static void Set_values() {
    // Stored values only: the layout hooks would lay racks out around them.
    Db_raw_put(refr_num_of_sctn_groups, 3);
    Db_raw_put(refr_two_stage_cntl_enabl, 1, 4);
    Db_puts("Corner Market", syst_store_name);
  }
  static bool Values_set() {
    char text[16] = {};
    Db_gets(text, syst_store_name);
    return Db_getval(refr_num_of_sctn_groups) == 3 &&
           Db_getval(refr_two_stage_cntl_enabl, 4) == 1 && std::string(text) == "Corner Market";
  }
};

TEST_F(Sqx_files, SavedFileLayout) {
  ASSERT_TRUE(Save("SHOP1.SQX", "Shop one"));
  const bytes f = Read("SHOP1.SQX");
  ASSERT_GT(f.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data())), "Shop one");
  // Mode 2 and this program's version code after the description.
  EXPECT_EQ(f[9 + 1], SAVE_ALL);
  EXPECT_EQ(f[9 + 4], 0x00);
  EXPECT_EQ(f[9 + 5], 0x04);
  EXPECT_EQ(f[9 + 6], 0x9C);
  EXPECT_EQ(f[9 + 7], 0x15);
  // The stream ends the file: no trailer on a settings file.
  EXPECT_EQ(f[f.size() - 1], 0);
  EXPECT_EQ(f[f.size() - 2], 0);
  const std::string log = Log_capture_take();
  const std::string saved = "Saved " + std::to_string(f[9 + 2] << 8 | f[9 + 3]) + " parameters (" +
                            std::to_string(f.size() - 9) + " bytes) to: SHOP1.SQX\n";
  EXPECT_NE(log.find(saved), std::string::npos) << log;
  EXPECT_EQ(bDbDirty, 0);

  // The stored image ends with "QXCK" and the CRC-32 of everything before.
  ASSERT_TRUE(Save(RAM_FILE_NAME, "Win Velkor, Unit 0"));
  const bytes r = Read(RAM_FILE_NAME);
  ASSERT_GT(r.size(), 8u);
  EXPECT_EQ(std::string(r.end() - 8, r.end() - 4), "QXCK");
  const uint32_t crc = Crc32(0, r.data(), r.size() - 8);
  EXPECT_EQ(r[r.size() - 4], crc >> 24);
  EXPECT_EQ(r[r.size() - 1], crc & 0xFF);
}

TEST_F(Sqx_files, DescriptionsOfThirtyCharacters) {
  char desc[40] = "123456789012345678901234567890X";
  ASSERT_TRUE(Save_sqx_file("LONG.SQX", desc, false));
  EXPECT_STREQ(desc, "123456789012345678901234567890");  // cut in the caller's buffer
  EXPECT_TRUE(Load_sqx_file("LONG.SQX", nullptr, nullptr, LOAD_ALL));
  // A file whose description has 31 characters is invalid.
  bytes f = Read("LONG.SQX");
  f.insert(f.begin(), 'X');
  Write("LONG.SQX", f);
  Msg_box_reset();
  EXPECT_FALSE(Load_sqx_file("LONG.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_EQ(Msg_box_last().text.find("LONG.SQX"), Msg_box_last().text.size() - 8);
}

TEST_F(Sqx_files, LoadRestoresAndRemembers) {
  Set_values();
  ASSERT_TRUE(Save("SHOP1.SQX", "Shop one"));
  Db_fill_all_defaults();
  ASSERT_FALSE(Values_set());
  uint8_t header[16];
  db_version v{};
  Log_capture_take();
  ASSERT_TRUE(Load_sqx_file("SHOP1.SQX", header, &v, LOAD_ALL));
  EXPECT_TRUE(Values_set());
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find(" parameters from: SHOP1.SQX\n"), std::string::npos) << log;
  EXPECT_EQ(log.rfind("Loaded ", 0), 0u) << log;
  EXPECT_EQ(header[1], SAVE_ALL);
  EXPECT_EQ(v.number, 2101);
  EXPECT_STREQ(sqx_files_state.sqx_last_name, "SHOP1");
  EXPECT_STREQ(startup_state.szLcdDesc, "Sim Velkor - SHOP1");
  EXPECT_NE(Read_ini().find("LastFile=SHOP1"), std::string::npos);
  // A newer database version is refused without a message.
  bytes f = Read("SHOP1.SQX");
  f[9 + 6] = 0x9C;
  f[9 + 7] = 0x1F;  // 302111
  Write("NEWER.SQX", f);
  Msg_box_reset();
  EXPECT_FALSE(Load_sqx_file("NEWER.SQX", header, &v, LOAD_ALL));
  EXPECT_EQ(Msg_box_count(), 0);
}

TEST_F(Sqx_files, DamagedFilesAreNeverHalfLoaded) {
  Set_values();
  ASSERT_TRUE(Save("SHOP1.SQX", "Shop one"));
  const bytes good = Read("SHOP1.SQX");
  Db_fill_all_defaults();
  Db_putval(2, refr_num_of_sctn_groups);
  // Cut short: "Invalid file".
  Write("CUT.SQX", bytes(good.begin(), good.end() - 5));
  Msg_box_reset();
  EXPECT_FALSE(Load_sqx_file("CUT.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_EQ(Msg_box_last().caption, "Database Load Error");
  EXPECT_EQ(Msg_box_last().text, "Invalid file: CUT.SQX");
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  // An empty file holds nothing to look at.
  Write("EMPTY.SQX", bytes{});
  EXPECT_FALSE(Load_sqx_file("EMPTY.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_EQ(Msg_box_last().text, "Invalid file: EMPTY.SQX");
  EXPECT_FALSE(Sqx_file_sound(nullptr, 0, true));
  // Every single-byte change of a small file is refused or loads cleanly.
  for (size_t i = 9; i < good.size(); i += 1 + good.size() / 40) {
    bytes f = good;
    f[i] ^= 0x5A;
    Write("BAD.SQX", f);
    Db_putval(2, refr_num_of_sctn_groups);
    if (!Load_sqx_file("BAD.SQX", nullptr, nullptr, LOAD_ALL)) {
      EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2) << i;
    }
  }
  // Unknown bytes after the stream; an identity of 16 is allowed.
  bytes longer = good;
  longer.insert(longer.end(), 16, 0xAB);
  Write("IDENT.SQX", longer);
  EXPECT_TRUE(Load_sqx_file("IDENT.SQX", nullptr, nullptr, LOAD_ALL));
  longer.push_back(0);
  Write("EXTRA.SQX", longer);
  EXPECT_FALSE(Load_sqx_file("EXTRA.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_FALSE(Load_sqx_file("NONE.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_EQ(Msg_box_last().text, "Cannot open file: NONE.SQX");
}

TEST_F(Sqx_files, EveryChangeOfTheStoredImageIsRefused) {
  Set_values();
  ASSERT_TRUE(Save(RAM_FILE_NAME, "Win Velkor, Unit 0"));
  const bytes good = Read(RAM_FILE_NAME);
  ASSERT_TRUE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_ALL));
  ASSERT_TRUE(Sqx_file_sound(good.data(), good.size(), true));
  for (size_t i = 0; i < good.size(); ++i) {
    bytes f = good;
    f[i] ^= static_cast<uint8_t>(1u << (i % 8));
    ASSERT_FALSE(Sqx_file_sound(f.data(), f.size(), true)) << i;
    if (i % 500 == 0 || i + 8 >= good.size()) {
      Write(RAM_FILE_NAME, f);
      Db_putval(2, refr_num_of_sctn_groups);
      ASSERT_FALSE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_ALL)) << i;
      EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2) << i;
    }
  }
  for (size_t cut : {size_t{1}, size_t{4}, size_t{7}, size_t{9}, good.size() / 2}) {
    Write(RAM_FILE_NAME, bytes(good.begin(), good.end() - static_cast<long>(cut)));
    EXPECT_FALSE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_ALL)) << cut;
  }
  // Without the trailer (another writer's file) it is read as it stands.
  Write(RAM_FILE_NAME, bytes(good.begin(), good.end() - 8));
  EXPECT_TRUE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_ALL));
  EXPECT_TRUE(Values_set());
}

TEST_F(Sqx_files, FailedSaveKeepsThePreviousFile) {
  ASSERT_TRUE(Save(RAM_FILE_NAME, "first"));
  const bytes before = Read(RAM_FILE_NAME);
  Set_values();
  bDbDirty = 1;
  for (int nth : {1, 2, 3}) {
    File_fault_writes(nth, 10);
    Msg_box_reset();
    EXPECT_FALSE(Save(RAM_FILE_NAME, "second")) << nth;
    File_fault_writes(0, 0);
    EXPECT_EQ(Msg_box_last().caption, "Database Save Error");
    EXPECT_EQ(Read(RAM_FILE_NAME), before) << nth;
    EXPECT_EQ(bDbDirty, 1);
  }
  // No temporary file is left behind.
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.' && std::string(e->d_name) != "TELVIO.INI") names.push_back(e->d_name);
    closedir(d);
  }
  EXPECT_EQ(names, std::vector<std::string>{"WINQX.RAM"});
}

TEST_F(Sqx_files, NamesAreFoundWithoutRegardToCase) {
  Set_values();
  ASSERT_TRUE(Save("SHOP1.SQX", "upper"));
  ASSERT_EQ(rename(Path("SHOP1.SQX").c_str(), Path("shop1.sqx").c_str()), 0);
  Db_fill_all_defaults();
  EXPECT_TRUE(Load_sqx_file("SHOP1.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_TRUE(Values_set());
  // The exact spelling wins over another one.
  Write("SHOP1.SQX", Read("shop1.sqx"));
  char path[FILE_NAME_MAX];
  Sqx_path(path, "SHOP1.SQX");
  EXPECT_EQ(std::string(path), Path("SHOP1.SQX"));
  Sqx_path(path, "Shop1.sqx");
  EXPECT_TRUE(std::string(path) == Path("SHOP1.SQX") || std::string(path) == Path("shop1.sqx"));
}

// Find_sqx_for_db over quick-upload files with identities.
class Find_sqx : public Sqx_files {
 protected:
  void SetUp() override {
    Sqx_files::SetUp();
    Db_putval(7, quik_rl_QX);
    Db_putval(1234567, quik_new_db_time);
    Db_putval(7654321, quik_first_JX_time);
    for (int k = 1; k <= 6; ++k) Db_putval(k * 11, quik_QX_neuron_id, k);
    Get_unit_ident(ident);
  }
  // A quick-upload file whose identity is ours with some bytes changed.
  void Quick_file(const char* name, std::initializer_list<int> changed_bytes, uint8_t rl = 9) {
    bytes id(ident, ident + 16);
    id[0] = rl;
    id[1] = 0;
    for (int b : changed_bytes) id[static_cast<size_t>(b)] ^= 0xFF;
    bytes f = {'d', 0, 0, 2, 0, 0};
    f.insert(f.end(), id.begin(), id.end());
    Write(name, f);
  }
  std::string Find(uint16_t* rl = nullptr) {
    char load[13], save[13], del[13];
    const uint16_t r = Find_sqx_for_db(load, save, del);
    if (rl) *rl = r;
    return std::string(load) + "|" + save + "|" + del;
  }
  uint8_t ident[16];
};

TEST_F(Find_sqx, EdgeCases) {
  Db_puts("", quik_sQX_fname8, 1);
  EXPECT_EQ(Find(), "|ZZ-00001|");
  // The same database: its name and release word.
  Quick_file("ZZ-00001.SQX", {});
  uint16_t rl = 0;
  EXPECT_EQ(Find(&rl), "ZZ-00001|ZZ-00001|");
  EXPECT_EQ(rl, 9);
  // Only the release word differs: still the same database.
  Quick_file("ZZ-00001.SQX", {0, 1});
  EXPECT_EQ(Find(&rl), "ZZ-00001|ZZ-00001|");
  EXPECT_EQ(rl, 0xFFF6);
  // The same unit, another database: its name is proposed for saving.
  Quick_file("ZZ-00001.SQX", {3});
  EXPECT_EQ(Find(&rl), "|ZZ-00001|");
  EXPECT_EQ(rl, 0);
  // Another unit: the next free name.
  Quick_file("ZZ-00001.SQX", {12});
  EXPECT_EQ(Find(), "|ZZ-00002|");
  // Element 1 names a file that does not exist: that name, and the file of
  // the same unit becomes obsolete.
  Quick_file("ZZ-00001.SQX", {3});
  Db_puts("ZZ-00042", quik_sQX_fname8, 1);
  EXPECT_EQ(Find(), "|ZZ-00042|ZZ-00001");
  // Element 1 names a file of another unit: the same unit's file is reused.
  Quick_file("ZZ-00042.SQX", {12});
  EXPECT_EQ(Find(), "|ZZ-00001|");
  // Element 1 names the same database: found first, and kept.
  Quick_file("ZZ-00042.SQX", {});
  EXPECT_EQ(Find(), "ZZ-00042|ZZ-00042|");
  // Names are matched without regard to case.
  remove(Path("ZZ-00042.SQX").c_str());
  Quick_file("zz-00007.sqx", {});
  Db_puts("", quik_sQX_fname8, 1);
  EXPECT_EQ(Find(), "ZZ-00007|ZZ-00007|ZZ-00001");
}

}  // namespace

namespace {

// The stored image restored from WINQX.RAM (load mode 5) and loads that fail
// after the check.
class Sqx_image : public Sqx_files {
 protected:
  void SetUp() override {
    Sqx_files::SetUp();
    ok_to_access_db = 0;
    Sram_set_size(DB_IMAGE_SIZE);
    Db_clear(true, nullptr);
    ok_to_access_db = 1;
  }
  // Static, heap and each-row values away from their defaults.
  static void Configure() {
    Set_values();
    ASSERT_EQ(Db_putval(321, octl_generic_value, 2, 1), DB_AOK);
    ASSERT_EQ(Db_putval(654, octl_generic_value, 5, 3), DB_AOK);
  }
  // The bytes of every stored row (static rows, heap records) as the image
  // holds them.
  static std::vector<bytes> Stored_rows() {
    std::vector<bytes> out;
    for (int r = 0; r < dbparm.count; ++r) {
      const uint8_t is = Dbm_is(r);
      if (is & (IS_NOSTORE | IS_EMPTY)) {
        out.emplace_back();
        continue;
      }
      const uint32_t loc = static_cast<uint32_t>(Dbm_addr(r));
      const uint32_t n =
          static_cast<uint32_t>((is & IS_EACHROW) ? 4 * Dbm_dim(r, 0) : dbparm.size[r]);
      const uint8_t* p = Db_loc_ptr(loc, n);
      out.emplace_back(p, p + (p ? n : 0));
      if (is & IS_EACHROW)
        for (int k = 0; k < Dbm_dim(r, 0); ++k)
          if (const uint32_t row = Dbm_row_ptr(r, k)) {
            const uint8_t* q = Db_loc_ptr(row, static_cast<uint32_t>(dbparm.size[r]));
            out.back().insert(out.back().end(), q, q + dbparm.size[r]);
          }
    }
    return out;
  }
};

TEST_F(Sqx_image, RestoreOfTheStoredImage) {
  Configure();
  ASSERT_TRUE(Save(RAM_FILE_NAME, "Win Velkor, Unit 0"));
  const std::vector<bytes> before = Stored_rows();
  Db_clear(true, nullptr);
  ASSERT_FALSE(Values_set());
  ASSERT_NE(Stored_rows(), before);
  Log_capture_take();
  ASSERT_TRUE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_IMAGE));
  const std::string log = Log_capture_take();
  EXPECT_EQ(log.rfind("Restored ", 0), 0u) << log;
  EXPECT_NE(log.find(" SRAM and Flash params from WINQX.RAM\n"), std::string::npos) << log;
  ASSERT_GT(Db_check_image(), 0);
  EXPECT_STREQ(dbparm.msg, "");
  EXPECT_EQ(Stored_rows(), before);
  EXPECT_STREQ(Sram_text(SRAM_LDFNAME, 9), "");
  EXPECT_STREQ(Sram_text(SRAM_LDFDESC, 31), "Win Velkor, Unit 0");
  // The homes follow the image at the next start-up.
  Db_build_memory_map();
  for (int p = 0; p < parm_count; ++p)
    if (parm_defs[p].flags_b & FB_HEAP) Db_heap_to_home(p, p);
  EXPECT_TRUE(Values_set());
  EXPECT_EQ(Db_getval(octl_generic_value, 2, 1), 321);
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 3), 654);
}

TEST_F(Sqx_image, ALoadThatFailsPutsTheDatabaseBack) {
  Configure();
  // An image whose row 1002 lies 4 bytes off: it passes the file check, the
  // restore's image check refuses it.
  const int32_t row = Db_pidx(refr_num_of_sctn_groups);
  Dbm_set_addr(row, Dbm_addr(row) + 4);
  ASSERT_TRUE(Save(RAM_FILE_NAME, "odd image"));
  Dbm_set_addr(row, Dbm_addr(row) - 4);
  const std::vector<uint8_t> region(db_region, db_region + 256 + db_image_size);
  Msg_box_reset();
  EXPECT_FALSE(Load_sqx_file(RAM_FILE_NAME, nullptr, nullptr, LOAD_IMAGE));
  EXPECT_EQ(Msg_box_last().caption, "Database Load Error");
  EXPECT_TRUE(std::equal(region.begin(), region.end(), db_region));
  EXPECT_TRUE(Values_set());

  // A settings file whose values do not fit a small heap.
  ASSERT_TRUE(Save("BIG.SQX", "big"));
  Db_fill_all_defaults();
  Sram_set_size(256 + db_heap_start + 64);
  Db_build_memory_map();
  const std::vector<uint8_t> small(db_region, db_region + 256 + db_image_size);
  Msg_box_reset();
  EXPECT_FALSE(Load_sqx_file("BIG.SQX", nullptr, nullptr, LOAD_ALL));
  EXPECT_EQ(Msg_box_last().text.find("Error 7"), 0u) << Msg_box_last().text;
  EXPECT_TRUE(std::equal(small.begin(), small.end(), db_region));
}

}  // namespace
