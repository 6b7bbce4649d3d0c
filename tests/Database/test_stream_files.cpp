// Block streams in files and memory, settings-file names, the unit
// descriptor and the engineering-unit names.
#include <unistd.h>

#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "slib/db_ready.h"
#include "slib/router.h"
#include "stream_fixture.h"

namespace {

class StreamFiles : public StreamTest {
 protected:
  // Address 0 is what makes the default description in the backup test end in "Unit 0".
  void SetUp() override {
    StreamTest::SetUp();
    ok_to_access_db = 1;
    this_QX_addr = 0;
  }
  // Resetting the link matters after the backup test, whose progress callback writes through a
  // pointer to a vector local to that test.
  void TearDown() override {
    if (file) fclose(file);
    db_files_link = {};
    StreamTest::TearDown();
  }
  // The handle of an open file holding a description, its NUL and the
  // stream, placed at the stream.
  int File_of(const bytes& stream, const char* desc = "Test file") {
    file = tmpfile();
    fwrite(desc, 1, strlen(desc) + 1, file);
    fwrite(stream.data(), 1, stream.size(), file);
    // The reader works on the descriptor, which doesn't see stdio's buffer, so the data must be
    // flushed first. Writing also leaves the offset at the end, hence the seek back to just behind
    // the description's NUL.
    fflush(file);
    lseek(fileno(file), static_cast<off_t>(strlen(desc) + 1), SEEK_SET);
    return fileno(file);
  }
  // Owned by the fixture and closed in TearDown. File_of overwrites it, so a test that needs
  // another file closes the current one first.
  FILE* file = nullptr;
};

// Numbers of n parameters that a load mode does or does not take.
std::vector<uint16_t> Pnums_where(bool loadable, size_t n) {
  // May return fewer than n when the table runs out, which is why the filter test asserts the
  // sizes before indexing.
  std::vector<uint16_t> out;
  for (int p = 2; p < parm_count && out.size() < n; ++p) {
    const parm_def& d = parm_defs[p];
    if (d.pnum >= parm_number && d.pnum <= parm_dbfcache) continue;
    if (((d.flags_b & FB_LOADABLE) != 0) == loadable) out.push_back(d.pnum);
  }
  return out;
}

std::vector<obj_parm> Bytes_of(const std::vector<uint16_t>& pnums) {
  std::vector<obj_parm> parms;
  for (uint16_t p : pnums) parms.push_back(obj_parm{p, ST_BYTE, 1, {3}, {1, 2, 3}, {}});
  return parms;
}

}  // namespace

TEST_F(StreamFiles, FilterKeepsWhatTheLoadModeTakes) {
  const std::vector<uint16_t> taken = Pnums_where(true, 3), dropped = Pnums_where(false, 4);
  ASSERT_EQ(taken.size(), 3u);
  ASSERT_EQ(dropped.size(), 4u);
  std::vector<uint16_t> all = {dropped[0], taken[0], dropped[1], taken[1],
                               dropped[2], taken[2], dropped[3]};
  // Records are coded with the difference to the preceding parameter number, so the numbers have
  // to ascend.
  std::sort(all.begin(), all.end());
  const bytes file_stream = Object_stream(Bytes_of(all));
  uint8_t out[2000];
  // On entry the length is the room in the buffer, on return the bytes written, or 0 on failure.
  // It therefore has to be set again before each call.
  int32_t len = sizeof out;
  ASSERT_EQ(Db_load_file(File_of(file_stream), out, &len, LOAD_LOADABLE), DB_AOK);
  std::vector<uint16_t> kept = taken;
  std::sort(kept.begin(), kept.end());
  // The filter can't simply copy records: number differences, cached bounds and the header's count
  // all depend on what was dropped before. The result has to equal a stream built from the kept
  // parameters alone.
  bytes want = Object_stream(Bytes_of(kept));
  EXPECT_EQ(Hex_text(bytes(out, out + len)), Hex_text(want));
  EXPECT_EQ(Check_stream(bytes(out, out + len)), STREAM_END);

  // Nothing taken: the header with count 0 and the end marker.
  fclose(file);
  len = sizeof out;
  ASSERT_EQ(Db_load_file(File_of(Object_stream(Bytes_of(dropped))), out, &len, LOAD_LOADABLE),
            DB_AOK);
  EXPECT_EQ(len, 15);
  EXPECT_EQ(Hex_text(bytes(out, out + len)),
            Hex_text(Hex({0, 5, 0, 0, 0, 4, 0x9C, 0x15, 12, 13, 9, 14, 35, 0, 0})));

  // Room for the header but not for every record; then a file cut short.
  for (int32_t room : {20, static_cast<int32_t>(want.size()) - 1}) {
    // 20 bytes take the 13-byte header but not all records; one byte less than the full result
    // lacks only the last byte of the end marker.
    fclose(file);
    len = room;
    EXPECT_EQ(Db_load_file(File_of(file_stream), out, &len, LOAD_LOADABLE), DB_BUFLEN) << room;
    EXPECT_EQ(len, 0);
  }
  fclose(file);
  len = sizeof out;
  // Dropping three bytes removes the end marker and the last element, so the input stops inside a
  // record.
  EXPECT_EQ(Db_load_file(File_of(bytes(file_stream.begin(), file_stream.end() - 3)), out, &len,
                         LOAD_LOADABLE),
            DB_LDFMT);
  EXPECT_EQ(len, 0);
}

TEST_F(StreamFiles, FilterCarriesLargeStreams) {
  // A stream of several blocks in and out, with texts and runs.
  std::vector<obj_parm> parms;
  for (uint16_t p : Pnums_where(true, 200)) {
    obj_parm o{p, ST_STRING, 20, {30}, {}, {}};
    for (int i = 0; i < 30; ++i) o.texts.push_back("text " + std::to_string(p * i));
    parms.push_back(o);
  }
  const bytes s = Object_stream(parms);
  ASSERT_GT(s.size(), 3000u);
  std::vector<uint8_t> out(s.size());
  int32_t len = static_cast<int32_t>(out.size());
  ASSERT_EQ(Db_load_file(File_of(s), out.data(), &len, LOAD_LOADABLE), DB_AOK);
  // Every parameter here is loadable, so filtering must give back the input byte for byte.
  EXPECT_EQ(bytes(out.begin(), out.begin() + len), s);
}

TEST_F(StreamFiles, BackupImageInMemory) {
  std::vector<uint8_t> out(200000);
  std::vector<std::string> progress;
  // A lambda without captures can't reach a local, so the callback finds the vector through this
  // static pointer.
  static std::vector<std::string>* seen;
  seen = &progress;
  db_files_link.show_progress = [](const char* text) { seen->push_back(text); };
  // The empty description asks for the unit's own text, and the returned length covers that text,
  // its NUL and the stream.
  const int32_t n = Db_save_to_memory(out.data(), static_cast<int32_t>(out.size()), nullptr, 1, "");
  ASSERT_GT(n, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(out.data()), "Win Velkor, Unit 0");
  const size_t at = strlen("Win Velkor, Unit 0") + 1;
  const bytes stream(out.begin() + static_cast<long>(at), out.begin() + n);
  EXPECT_EQ(stream, Save_stream(SAVE_BACKUP, nullptr, 528));
  EXPECT_EQ(Check_stream(stream, 528), STREAM_END);
  // One progress call per 528-byte block, the last partial block included, hence the rounding up.
  EXPECT_EQ(progress.size(), (stream.size() + 527) / 528);

  EXPECT_EQ(Db_save_to_memory(out.data(), 30, nullptr, 0, "x"), 0);
  // n - 1 and n mark the exact limit: one byte too few yields 0 and no partial length.
  EXPECT_EQ(Db_save_to_memory(out.data(), n - 1, nullptr, 0, ""), 0);
  EXPECT_EQ(Db_save_to_memory(out.data(), n, nullptr, 0, ""), n);
  const volatile int cancel = 1;
  EXPECT_EQ(Db_save_to_memory(out.data(), n, &cancel, 0, ""), 0);
  // The shorter description takes 12 bytes instead of 19, so the image still fits into n.
  EXPECT_GT(Db_save_to_memory(out.data(), n, nullptr, 0, "Shop backup"), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(out.data()), "Shop backup");
}

TEST_F(StreamFiles, SettingsFileNames) {
  struct Case {
    int year, month, day, hhmm;
    const char* name;
  } cases[] = {
      {2009, 12, 13, 1435, "09CD1435.SQX"},
      {2010, 1, 1, 5, "10110005.SQX"},
      {1999, 10, 31, 2359, "99AV2359.SQX"},
  };
  // Month and day take one character each, counted on from 9 into the letters: 12 is C, 13 is D,
  // 31 is V. The time is padded to four digits, so 5 (00:05) becomes 0005.
  for (const Case& c : cases) {
    Db_raw_put(syst_current_year, c.year);
    Db_raw_put(syst_current_month, c.month);
    Db_raw_put(syst_current_day, c.day);
    Db_raw_put(syst_current_time, c.hhmm);
    char name[SQX_FILE_NAME_SIZE];
    EXPECT_STREQ(Sqx_file_name(name), c.name);
  }
  EXPECT_EQ(Sqx_name_char(0), '0');
  EXPECT_EQ(Sqx_name_char(35), 'Z');
  // 36 and -1 are the first values outside the 36 characters on either side.
  EXPECT_EQ(Sqx_name_char(36), '_');
  EXPECT_EQ(Sqx_name_char(-1), '_');
}

TEST_F(StreamFiles, UnitNames) {
  EXPECT_STREQ(Unit_name_text(-1), "");
  // 22 is the last unit with a name, so 23 tests the upper limit.
  EXPECT_STREQ(Unit_name_text(23), "");
  EXPECT_STREQ(Unit_name_text(0), "");
  EXPECT_STREQ(Unit_name_text(1), "psi");
  EXPECT_STREQ(Unit_name_text(16), "defcd");
  EXPECT_STREQ(Unit_name_text(22), "lps");
}

TEST_F(StreamFiles, UnitDescriptor) {
  const std::string s15 = "Corner Market 1", u15 = "Rack controller";
  struct Case {
    std::string store, unit, want;
  } cases[] = {
      {"", "", "Win Velkor, Unit 0"},
      {"", "Unit B", "Win Velkor, Unit B"},
      {"Shop", "", "Shop, Unit 0"},
      {"Shop", "Unit B", "Shop, Unit B"},
      {s15, u15, s15 + u15},                             // 15 + 15: no separator
      {"Corner Markets", u15, "Corner Markets " + u15},  // 14 + 15: a blank
      {"Corner Market", u15, "Corner Market, " + u15},   // 13 + 15
  };
  // The last three cases all come to exactly 30 characters. The separator gives way first, from
  // comma and blank to a blank to nothing, so that both names stay whole.
  for (const Case& c : cases) {
    ASSERT_EQ(Db_puts(c.store.c_str(), syst_store_name), DB_AOK);
    ASSERT_EQ(Db_puts(c.unit.c_str(), syst_velkor_name), DB_AOK);
    char desc[UNIT_DESC_MAX + 1];
    EXPECT_EQ(std::string(Db_unit_desc(desc)), c.want.substr(0, 30)) << c.store << "/" << c.unit;
  }
  // Before the database is ready the names come from the static rows of the
  // stored image; a name kept in the heap reads as its default.
  ASSERT_EQ(Db_puts("Shop", syst_store_name), DB_AOK);
  ASSERT_EQ(Db_puts("Unit B", syst_velkor_name), DB_AOK);
  ok_to_access_db = 0;
  this_QX_addr = 4;
  // Takes the expected text from the parameter's storage flags, so the test holds wherever the
  // table places the two names.
  const auto from_image = [](int32_t pnum, const char* live, const char* dflt) {
    const uint8_t is = Dbm_is(Db_pidx(pnum));
    return std::string((is & (IS_HEAP | IS_FLASH | IS_NOSTORE)) ? dflt : live);
  };
  char desc[UNIT_DESC_MAX + 1];
  EXPECT_EQ(std::string(Db_unit_desc(desc)), from_image(syst_store_name, "Shop", "Win Velkor") +
                                                 ", " +
                                                 from_image(syst_velkor_name, "Unit B", "Unit 4"));
  // Without a usable image: the defaults.
  const uint16_t rows = dbparm.count;
  // An image without rows counts as unusable. The check that follows is an EXPECT, so the shared
  // count is restored even if it fails.
  dbparm.count = 0;
  EXPECT_STREQ(Db_unit_desc(desc), "Win Velkor, Unit 4");
  dbparm.count = rows;
}
