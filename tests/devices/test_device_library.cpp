// The device library: the device list file, its limits and defects, the
// emergency files and the sort by display name.
#include <string>

#include "devices/device_library.h"
#include "platform/str_cat.h"
#include "tests/devices/device_files_env.h"

namespace {

// Writes device list and emergency files into a test directory, lets the loaders read them, and
// compares the library in the database and the reported messages with what the text should give.
// Entry and List build the list text and Emf an emergency file; Load writes the list and reads it,
// while Text and Count look up the result. Library positions count from 1. Loads and stores add to
// what the library already holds, so a test that repeats them has to allow for the earlier
// entries.
std::string Entry(const std::string& model, const std::string& name, const std::string& version,
                  const std::string& info = "") {
  return "<MODEL> " + model + "\n<NAME> " + name + "\n<CATEGORY> 2\n<SUBCATEGORY> 5\n<VERSION> " +
         version + "\n<FILENAME> " + model + ".edf\n" + info;
}

// The text opens with the UTF-8 byte order mark, which the reader has to pass over to find the
// revision tag. The closing tag and its newline are the last 6 characters; the row without an end
// cuts off exactly these.
std::string List(const std::string& entries, const std::string& layout = "1") {
  return "\xEF\xBB\xBF<CORVANE DEVICE LIB REVISION> 1.04\n<LST_FILE_LAYOUT_TYPE> " + layout +
         "\n<START>\n" + entries + "<END>\n";
}

class DeviceLibrary : public DeviceFilesTest {
 protected:
  int Load(const std::string& text) {
    Write("device.lst", text);
    return Load_device_list();
  }
  static std::string Text(int32_t pnum, int k) {
    char b[64] = "";
    Db_gets(b, pnum, k);
    return b;
  }
  static int Count() { return Db_getval(octl_generic_devlist_num); }
};

TEST_F(DeviceLibrary, EntriesTakeIdNameFileCategoriesAndInfo) {
  sram_language = 3;  // German: column 3 replaces column 0 where it is not empty
  // In "Pack,,,Verbund," columns 1 and 2 are empty and column 3 is "Verbund", which language 3
  // selects. "Doors only," fills column 0 alone, so the third entry falls back to it.
  const std::string list =
      List(Entry("ABCD", "Rack", "0100", "<INFO> Pack,,,Verbund,\n") +
           Entry("EFGH", "Case", "0200") + Entry("IJKL", "Door", "0300", "<INFO> Doors only,\n"));
  ASSERT_EQ(Load(list), DL_READ);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Text(octl_generic_devlist_id, 1), "ABCD_0100");
  EXPECT_EQ(Text(octl_generic_devlist_name, 1), "Rack-0100");
  EXPECT_EQ(Text(octl_generic_devlist_filename, 1), "ABCD.edf");
  EXPECT_EQ(Db_getval(octl_generic_devlist_category, 1, 1), 2);
  EXPECT_EQ(Db_getval(octl_generic_devlist_category, 1, 2), 5);
  EXPECT_EQ(Text(octl_generic_devlist_info, 1), "Verbund");
  // An entry without "<INFO>" keeps a blank and leaves the next entry whole.
  EXPECT_EQ(Text(octl_generic_devlist_info, 2), " ");
  EXPECT_EQ(Text(octl_generic_devlist_id, 3), "IJKL_0300");
  EXPECT_EQ(Text(octl_generic_devlist_info, 3), "Doors only");
  // A second load appends.
  ASSERT_EQ(Load(list), DL_READ);
  EXPECT_EQ(Count(), 6);
}

TEST_F(DeviceLibrary, DefectsEndTheReadingWithTheirCode) {
  const std::string two = Entry("AA", "A", "0001") + Entry("BB", "B", "0002");
  struct row {
    const char* what;
    std::string text;
    int result;
    // Entries in the library after the row. A fault in the frame leaves 0 although both entries
    // are whole, so the frame is checked before anything is stored. A fault in the second entry
    // leaves the first one in place, hence 1. Where BB has no version the result is still DL_READ,
    // yet CC behind it is not stored either.
    int stored;
  } rows[] = {
      {"no revision tag", "<LST_FILE_LAYOUT_TYPE> 1\n<START>\n" + two + "<END>\n",
       DL_NO_REVISION_TAG, 0},
      {"no start", "<CORVANE DEVICE LIB REVISION> 1\n<LST_FILE_LAYOUT_TYPE> 1\n" + two + "<END>\n",
       DL_NO_START, 0},
      {"no end", List(two).substr(0, List(two).size() - 6), DL_NO_END, 0},
      {"revision too long", "<CORVANE DEVICE LIB REVISION> 1234567\n" + List(two).substr(35),
       DL_NO_REVISION, 0},
      {"no layout", "<CORVANE DEVICE LIB REVISION> 1\n<START>\n" + two + "<END>\n", DL_NO_LAYOUT,
       0},
      {"layout 2", List(two, "2"), DL_BAD_LAYOUT, 0},
      {"second entry without name",
       List(Entry("AA", "A", "0001") + "<MODEL> BB\n<CATEGORY> 1\n<SUBCATEGORY> 1\n"), DL_NO_NAME,
       1},
      {"second entry without version",
       List(Entry("AA", "A", "0001") + "<MODEL> BB\n<NAME> B\n<CATEGORY> 1\n<SUBCATEGORY> 1\n" +
            "<FILENAME> BB.edf\n" + Entry("CC", "C", "0003")),
       DL_READ, 1},
      {"version of five characters", List(Entry("AA", "A", "0001") + Entry("BB", "B", "00002")),
       DL_NO_VERSION, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Loads append, so the count goes back to 0 for each row. Otherwise the entry left by the row
    // without a name would make the next row count 2 instead of 1.
    Db_putval(0, octl_generic_devlist_num);
    EXPECT_EQ(Load(r.text), r.result);
    EXPECT_EQ(Count(), r.stored);
  }
  View().clear();
  Write_file(dir_ + "/device.lst", "");
  EXPECT_EQ(Load_device_list(), DL_UNREADABLE);
  EXPECT_EQ(View(), "Could not read device.lst file!\n");
  char name[16];
  EXPECT_STREQ(Get_device_list_name(name), "device.lst");
}

TEST_F(DeviceLibrary, AFileReadsAtMost390AndTheLibraryHolds400) {
  std::string entries;
  for (int i = 1; i <= 391; ++i) entries += Entry(Str_cat({"M", std::to_string(i)}), "N", "0001");
  // The 391st entry is dropped without an error: the result is still DL_READ, and the last id
  // stored is M390_0001.
  ASSERT_EQ(Load(List(entries)), DL_READ);
  EXPECT_EQ(Count(), 390);
  EXPECT_EQ(Text(octl_generic_devlist_id, 390), "M390_0001");
  View().clear();
  // From 390 entries, ten of these stores fill the library to 400 and the eleventh is refused with
  // the one message. All have the same id, so a store does not merge duplicates.
  for (int i = 0; i < 11; ++i) Store_device_list_entry("X", "0001", "X", "x.edf", 1, 1, " ");
  EXPECT_EQ(Count(), 400);
  EXPECT_EQ(View(), "Device library full: X_0001 not stored\n");
}

TEST_F(DeviceLibrary, SortByNameIgnoresCaseAndKeepsEqualNamesInOrder) {
  const char* names[] = {"beta", "Alpha", "gamma", "alpha", "ALPHA"};
  int k = 0;
  for (const char* n : names) {
    const std::string model = Str_cat({"M", std::to_string(++k)});
    // Category, subcategory and info are derived from k, so that each field shows after the sort
    // which entry it came from: M4 carries 4, 14 and "M4".
    Store_device_list_entry(model.c_str(), "0001", n, "f.edf", k, 10 + k, model.c_str());
  }
  Sort_device_list();
  const char* ids[] = {"M2_0001", "M4_0001", "M5_0001", "M1_0001", "M3_0001"};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const std::string id = ids[i - 1];
    EXPECT_EQ(Text(octl_generic_devlist_id, i), id);
    const int was = id[1] - '0';  // every field moved with its entry
    EXPECT_EQ(Text(octl_generic_devlist_info, i), id.substr(0, 2));
    EXPECT_EQ(Db_getval(octl_generic_devlist_category, i, 1), was);
    EXPECT_EQ(Db_getval(octl_generic_devlist_category, i, 2), 10 + was);
  }
}

// There is no name tag here, so the library builds the name from model and version, as in
// "WXYZ-0200". Categories 7 and 8 differ from the 2 and 5 of the stored entry, which shows which
// source was used.
std::string Emf(const std::string& model, const std::string& version) {
  return "<EDF_FILE_VERSION>\n<EDF_FILE_LAYOUT_TYPE> 1\n<BASICINFO_SECTION_START>\n<MODEL> " +
         model + "\n<CATEGORY> 7\n<SUBCATEGORY> 8\n<VERSION> " + version +
         "\n<BASICINFO_SECTION_END>\n<EDF_EOF>\n";
}

TEST_F(DeviceLibrary, EmergencyFilesRefreshTheirSlotOrJoinTheLibrary) {
  Store_device_list_entry("ABCD", "0100", "Rack", "ABCD.edf", 2, 5, " ");
  Db_puts("ABCD_0100", octl_generic_device_id, 4);  // slot 3 uses the known type
  Db_puts("old name", octl_generic_device_name, 4);
  Db_puts("old.edf", octl_generic_filename, 4);
  Write("known.emf", Emf("ABCD", "0100"));
  Write("new.emf", Emf("WXYZ", "0200"));
  // The content is valid; only the file name ending keeps QQ_0300 out of the library.
  Write("other.txt", Emf("QQ", "0300"));
  Load_emf_files();
  EXPECT_EQ(Text(octl_generic_device_name, 4), "Rack-0100");  // from the library, not the file
  EXPECT_EQ(Text(octl_generic_filename, 4), "ABCD.edf");
  EXPECT_EQ(Db_getval(octl_generic_category, 4, 1), 2);
  EXPECT_EQ(Db_getval(octl_generic_category, 4, 2), 5);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Text(octl_generic_devlist_id, 2), "WXYZ_0200");
  EXPECT_EQ(Text(octl_generic_devlist_name, 2), "WXYZ-0200");
  EXPECT_EQ(Text(octl_generic_devlist_filename, 2), "new.emf");
  EXPECT_EQ(Text(octl_generic_devlist_info, 2), "Emergency");
  EXPECT_EQ(Db_getval(octl_generic_devlist_category, 2, 1), 7);

  // A file without the basic-info end adds nothing.
  Remove_test_dir(dir_);
  // A fresh directory keeps known.emf and new.emf from being read a second time, so a change in
  // the count could only come from bad.emf.
  dir_ = Make_test_dir("qx_devfiles_");
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
  std::string bad = Emf("BAD", "0001");
  // The tag is 23 characters long. Model, categories and version stay in the text, so its absence
  // is the only reason to refuse the file.
  bad.erase(bad.find("<BASICINFO_SECTION_END>"), 23);
  Write("bad.emf", bad);
  Load_emf_files();
  EXPECT_EQ(Count(), 2);
}

}  // namespace
