// Loading description files into slots: both forms, the sections, the
// designations, and malformed files refused with their message.
#include "../Database/image_fixture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "platform/str_cat.h"
#include "tests/test_dir.h"

namespace {

// Loads description files into device slots and checks the slot, the database and the reported
// lines. A test takes base_sections, alters it with Replace and wraps it with Edf; Load then
// writes the file, enters its name and id for the slot and calls the loader. The loader's report
// lines collect in this string through View_line, which the fixture hooks in for each test. Slots,
// language and database path are globals, so the fixture sets them up before each test and puts
// them back afterwards.
std::string view;
void View_line(const char* t) { view += t; }

// Each section starts with its row count. In parameter 2, the 6 in the third field holds the
// hidden flag in bit 0 and the history code above it, so 6 gives code 3. After the type come
// value, minimum, maximum, group and decimals: group 1 is stored as 2, and two decimals turn the
// maximum 10 into 1000. A text list row gives list number, kind, name and item count, then pairs
// of text and value.
const std::string base_sections =
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n2,\n"
    "1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,,,,,\n"
    "2,1,6,3,0,11,0,x,F,2.35,0,10,1,2,R,Frac,,,,,,,\n"
    "<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Alarm one,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n2,\n3,0,Modes,2,Off,0,On,1,\n3,3,x,2,Aus,0,,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<DEVICE_SPECIFIC_END>\n";

// Modification blocks go in through the second argument, since they stand between the end of the
// base description and the end tag of the file.
std::string Edf(const std::string& sections, const std::string& after = "") {
  return "<EDF_FILE_VERSION> Revision: 1.2 \n<EDF_FILE_LAYOUT_TYPE> 1\n"
         "<BASE_DESCRIPTION_START>\n" +
         sections + "<BASE_DESCRIPTION_END>\n" + after + "<EDF_EOF>\n";
}

// Only the first match changes, and some rows rely on that: "START>\n2," also occurs at the text
// lists, but the parameter section comes first. A passage that is not found fails the test, so a
// row can't pass with an unaltered file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

class DeviceLoad : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    saved_ = szDbPath;
    dir_ = Make_test_dir("qx_devload_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    device_report_link = {View_line, nullptr};
    view.clear();
    // The slots outlive a test, so they are cleared both here and in TearDown; leftovers in one
    // slot could otherwise satisfy or upset another test.
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    sram_language = 0;
  }
  void TearDown() override {
    device_report_link = {};
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    sram_language = 0;
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_.c_str());
    Remove_test_dir(dir_);
    ImageTest::TearDown();
  }
  int Load(const std::string& text, int slot = 0, const char* name = "dev.edf",
           const char* id = "DEV_010x") {
    // A name with a path is not written, which keeps the test from creating files outside its
    // directory. It still goes into the database, so the loader itself has to refuse it.
    if (Device_file_name_plain(name)) Write_file(dir_ + "/" + name, text);
    // Database positions count from 1 and slots from 0: slot 2 has its file name at position 3.
    Db_puts(name, octl_generic_filename, slot + 1);
    Db_puts(id, octl_generic_device_id, slot + 1);
    // A slot marked as loaded returns at once, so without this a second Load into the same slot
    // would never read the new text.
    device_slots[slot].loaded = 0;
    view.clear();
    return Load_device_description(slot);
  }
  uint16_t Word(int slot, int w) {
    uint16_t v;
    // The storage is addressed in bytes, so word 2 is bytes 4 and 5. Copying avoids any demand on
    // alignment.
    memcpy(&v, device_slots[slot].designations.shared + 2 * w, 2);
    return v;
  }
  std::string saved_, dir_;
};

TEST_F(DeviceLoad, AValidDescriptionFillsTheSlot) {
  ASSERT_EQ(Load(Edf(base_sections), 2), LOAD_DONE) << view;
  const device_desc_slot& s = device_slots[2];
  // Comparing the whole text also proves that the load reported no complaint.
  EXPECT_EQ(view, "Loading:dev.edf 2\n");
  EXPECT_EQ(s.loaded, 1);
  EXPECT_EQ(s.edf_loaded, 1);
  EXPECT_STREQ(s.device_id, "DEV_010x");
  EXPECT_EQ(s.param_count, 2);
  EXPECT_EQ(s.param_value[0], 23);  // -5 C, whole
  // -40 is the same in Celsius and Fahrenheit, so the converted limit looks unconverted; the value
  // -5 shows the conversion with -9 + 32 = 23.
  EXPECT_EQ(s.param_min[0], -40);
  EXPECT_EQ(s.param_value[1], 234);  // 2.35 hundredths, single precision, cut
  EXPECT_EQ(s.param_max[1], 1000);
  EXPECT_EQ(s.param_hist[1], 3);
  EXPECT_EQ(s.param_list[1], 3);
  EXPECT_EQ(s.param_group[1], 2);
  EXPECT_EQ(s.param_access[1], 'R');
  EXPECT_STREQ(s.param_name[0], "Temp");
  EXPECT_STREQ(s.work_param_name[0], "Temp");
  EXPECT_EQ(s.work_param_value[1], 234);
  EXPECT_EQ(s.alarm_count, 1);
  EXPECT_STREQ(s.alarm_text[0], "Alarm one");
  EXPECT_EQ(s.xml_count, 0);
  EXPECT_EQ(s.main_switch_parm, 1);
  EXPECT_STREQ(s.text_list[2].name, "Modes");
  EXPECT_STREQ(s.text_list[2].text[0], "Off");  // the kind-3 list is not the display's
  EXPECT_EQ(Db_getval(syst_file_err, 2), 0);
  char rev[16] = "";
  Db_gets(rev, octl_generic_pvcs_rev, 3);
  // Only the number is kept from "Revision: 1.2 ", without the word before it or the blank after
  // it.
  EXPECT_STREQ(rev, "1.2");

  // Loaded: returns at once, without reading.
  Write_file(dir_ + "/dev.edf", "");
  // The emptied file would be refused, as the first malformed row shows, so success here can come
  // only from the loaded flag.
  EXPECT_EQ(Load_device_description(2), LOAD_DONE);
  EXPECT_EQ(Load_device_description(10), LOAD_BAD_SLOT);
}

TEST_F(DeviceLoad, DisplayLanguageListsAndTexts) {
  // The language has to be set before the load, because the texts are chosen while the file is
  // read.
  sram_language = 3;
  const std::string t = Replace(base_sections, "1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,,,,,",
                                "1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,Temperatur,,,,");
  ASSERT_EQ(Load(Edf(t)), LOAD_DONE) << view;
  const device_desc_slot& s = device_slots[0];
  EXPECT_STREQ(s.param_name[0], "Temperatur");
  EXPECT_STREQ(s.text_list[2].text[0], "Aus");  // kind 3 overwrites kind 0
  EXPECT_STREQ(s.text_list[2].text[1], "On");   // its empty text keeps kind 0's
  EXPECT_EQ(s.text_list[2].count, 2);
}

TEST_F(DeviceLoad, ExpandedAlarmsAndModificationBlocks) {
  const std::string alarms =
      Replace(base_sections, "1,\n1,0,Alarm one,,,,,,,\n",
              "2,\n1,0,A1,,,,,,,\n2,1,A2,,,,,,,\n<ALARM_EXPANDED_SUPPORT> 4,\n"
              "3,0,A3,,,,,,,\n4,0,A4,,,,,,,\n");
  ASSERT_EQ(Load(Edf(alarms)), LOAD_DONE) << view;
  // The 4 of the expanded tag is the new total, not an addition to the 2 of the section.
  EXPECT_EQ(device_slots[0].alarm_count, 4);
  EXPECT_STREQ(device_slots[0].alarm_text[3], "A4");

  // This id differs from the slot's DEV_010x, so the block has to be passed over to reach the
  // matching one behind it.
  const std::string mod_other =
      "<EDF_DEVICE_ID> OTHER_010x\n<BASE_MODIFICATIONS_START>\n<NO_GROUP_MOD>\n"
      "<BASE_MODIFICATIONS_END>\n";
  const std::string mod_mine =
      "<EDF_DEVICE_ID> DEV_010x\n<BASE_MODIFICATIONS_START>\n<NO_GROUP_MOD> <NO_XMLNAME_MOD> "
      "<NO_ALARM_MOD> <NO_DYNLIST_MOD>\n<PARAMETER_SECTION_START>\n1,\n"
      "1,4,0,0,0,10,0,x,I,0,-40,50,0,255,W,Mod,,,,,,,\n<PARAMETER_SECTION_END>\n"
      "<DEVICE_SPECIFIC_START>\n<1000_NEW_PARM_CNT> 1\n<DEVICE_SPECIFIC_END>\n"
      "<BASE_MODIFICATIONS_END>\n";
  ASSERT_EQ(Load(Edf(base_sections, mod_other + mod_mine)), LOAD_DONE) << view;
  EXPECT_STREQ(device_slots[0].param_name[0], "Mod");
  // The default 0 C becomes 32 F, so modification rows are converted like those of the base.
  EXPECT_EQ(device_slots[0].param_value[0], 32);
  // The base has two parameters; the value of tag 1000 replaces that count with 1.
  EXPECT_EQ(device_slots[0].param_count, 1);
  EXPECT_NE(view.find("Read mod info for DEV_010x\n"), std::string::npos) << view;

  // Without the mark and without a group section the block is incomplete, and the whole load is
  // refused, not just the modification.
  const std::string no_group = Replace(mod_mine, "<NO_GROUP_MOD> ", "");
  EXPECT_EQ(Load(Edf(base_sections, no_group)), LOAD_UNREADABLE);
  EXPECT_NE(view.find("Could not install mod group info!\n"), std::string::npos) << view;
}

TEST_F(DeviceLoad, Designations) {
  const std::string t =
      Replace(base_sections, "<0000_MAIN_SWITCH> 1\n",
              "<0101_EVAP_MAX_CASES> 7 <0137x> 9 <0005_OI_BDPT_LIST> 10 1 2 3 4 5 6 7 8 9 10 "
              "<0012_Solvo_HEARTBEAT> 44\n");
  ASSERT_EQ(Load(Edf(t)), LOAD_DONE) << view;
  // The reference stays good over the later loads into slot 0, and each check sees the result of
  // the latest one.
  const device_desc_slot& s = device_slots[0];
  // The file gives 7, but the cases count is held at 4.
  EXPECT_EQ(Word(0, 0), 4);
  // The tag is written "<0137x>": the number selects the field, and the name behind it plays no
  // part.
  EXPECT_EQ(s.designations.defrost_parm, 9);
  // Of the ten given values eight are kept. Unlike the longer lists below, the rest is not dropped
  // but read on as a tag and its value.
  EXPECT_EQ(s.oi_bdpt.count, 8);
  EXPECT_EQ(s.oi_bdpt.v[7], 8);
  EXPECT_EQ(s.main_switch_parm, 10);  // the surplus two: tag "9" (number 0) and its value
  // The surplus was exactly one pair, so the reading is back in step for the next real tag.
  EXPECT_EQ(s.heartbeat_parm, 44);

  ASSERT_EQ(Load(Edf(Replace(base_sections, "<0000_MAIN_SWITCH> 1", "<0300_PACK_PO> 7"))),
            LOAD_DONE);
  EXPECT_EQ(Word(0, 0), 7);  // same storage as the cases count

  // Lists whose count the readers walk keep at most their storage; the rest
  // of the given count is read and dropped.
  std::string quill = "<0002_Quill_ALM_LIST> 35";
  for (int i = 1; i <= 35; ++i) quill += Str_cat({" ", std::to_string(i)});
  // A negative count gives an empty list. The count of 300 has only one value behind it, so the
  // values run on into the text that follows.
  quill += " <0125_EVAP_Quill_CASE_ALM_LIST1> -2 <0103_EVAP_STATUS_MLC_CODES> 300 5";
  quill += " <0000_MAIN_SWITCH> 3";
  ASSERT_EQ(Load(Edf(Replace(base_sections, "<0000_MAIN_SWITCH> 1", quill))), LOAD_DONE) << view;
  EXPECT_EQ(s.quill_alarm_list.count, 30);
  EXPECT_EQ(s.quill_alarm_list.v[29], 30);
  EXPECT_EQ(s.designations.case_alarm_list[0].count, 0);
  // Word 2 holds the number of codes, 300 held at 101.
  EXPECT_EQ(Word(0, 2), 101);
  // The first load had left 10 here, so a reload does not keep earlier values.
  EXPECT_EQ(s.main_switch_parm, 0);  // consumed as the MLC codes' surplus
  EXPECT_NE(view.find("Tag 2: 35 values, 30 kept\n"), std::string::npos) << view;
}

TEST_F(DeviceLoad, GdfForm) {
  // The first line carries the marks of both forms; the GDF mark decides, and edf_loaded stays 0.
  std::string g = "<GDF> <EDF_FILE_VERSION>\n[Identification]\nx\n[Grouptexts]\n";
  for (int i = 1; i <= 16; ++i) g += "Group " + std::to_string(i) + ",\n";
  // This form has no row counts: rows are counted up to the closing mark. After the type come
  // value, maximum, group and decimals, so with one decimal -1.5 becomes -15 and 3 becomes 30,
  // while group 2 is stored as 3.
  g += "[Parameters]\n5,0,x,F,-1.5,3,2,1,W,Setpoint,z,\n6,0,x,I,0,9,0,7,R,A name far too long for "
       "it\n[End]\n";
  g += "[AlarmText]\nHigh,\nLow,\n[AlarmEnd]\n";
  ASSERT_EQ(Load(g, 1, "old.gdf"), LOAD_DONE) << view;
  const device_desc_slot& s = device_slots[1];
  EXPECT_EQ(s.edf_loaded, 0);
  EXPECT_STREQ(s.group_text[15], "Group 16");
  EXPECT_EQ(s.param_count, 2);
  EXPECT_EQ(s.param_value[0], -15);
  EXPECT_EQ(s.param_max[0], 30);
  EXPECT_EQ(s.param_group[0], 3);
  EXPECT_STREQ(s.param_name[1], "A name far too long ");  // cut at its field
  EXPECT_EQ(s.alarm_count, 2);
  EXPECT_STREQ(s.alarm_text[1], "Low");
  EXPECT_EQ(Db_getval(syst_file_err, 2), 0);
}

TEST_F(DeviceLoad, MalformedFilesAreRefusedWithTheirMessage) {
  const std::string ok = Edf(base_sections);
  std::string nul = ok;
  // The file keeps its full length with the end tag still in it, but now behind a zero byte.
  nul[nul.find("Temp")] = '\0';
  // 0xC3 opens a two-byte UTF-8 character whose second byte never comes.
  std::string cut_utf8 = ok.substr(0, ok.find("<BASE_DESCRIPTION_END>")) + "\xC3";
  std::string list150 = "3,0,Big,150,";
  // The list really has its 150 pairs, so the limit of 101 is what refuses it and not a count that
  // doesn't match.
  for (int i = 0; i < 150; ++i) list150 += "t,1,";
  const struct {
    const char* what;
    std::string text;
    const char* name;
    int result;
    // A part of the expected report, searched for within the view, so it may stop short of the
    // full line.
    const char* line;
  } rows[] = {
      {"empty", "", "dev.edf", 5, "Could not read file! dev"},
      {"no eof", Replace(ok, "<EDF_EOF>", ""), "dev.edf", 5, "Error processing file... dev"},
      {"no base", Replace(ok, "<BASE_DESCRIPTION_START>", ""), "dev.edf", 5, "Error processing"},
      {"layout 2", Replace(ok, "TYPE> 1", "TYPE> 2"), "dev.edf", 5, "Error processing"},
      {"parm 0", Replace(ok, "\n1,4,0", "\n0,4,0"), "dev.edf", 5, "Could not install param info!"},
      {"parm 301", Replace(ok, "\n1,4,0", "\n301,4,0"), "dev.edf", 5, "Could not install param"},
      {"count 301", Replace(ok, "START>\n2,", "START>\n301,"), "dev.edf", 5,
       "parameter count 301 above 300"},
      {"last comma", Replace(ok, "Aus,0,,1,", "Aus,0,,1"), "dev.edf", 5,
       "Could not install text list"},
      {"list 150", Replace(ok, "3,3,x,2,Aus,0,,1,", list150), "dev.edf", 5,
       "list items 150 above 101"},
      {"11 codes",
       Replace(ok, "<DYN_LIST_START>",
               "<SP_IO_FUNC2_SECTION_START>\n1,2,11,1,2,3,4,5,6,7,8,9,10,11,\n"
               "<SP_IO_FUNC2_SECTION_END>\n<DYN_LIST_START>"),
       "dev.edf", 5, "booleanize codes 11 above 10"},
      {"xml 301",
       Replace(ok, "<ALARM_SECTION_START>",
               "<XMLNAME_SECTION_START>\n1,x,301,,,,,,,,\n<XMLNAME_SECTION_END>\n<ALARM_SECTION_"
               "START>"),
       "dev.edf", 5, "XML parameter 301 above 300"},
      {"alarms 600",
       Replace(ok, "1,0,Alarm one,,,,,,,\n", "1,0,A,,,,,,,\n<ALARM_EXPANDED_SUPPORT> 600,\n"),
       "dev.edf", 5, "expanded alarm count 600 above 500"},
      {"tag 1000", Replace(ok, "<0000_MAIN_SWITCH> 1", "<1000_NEW_PARM_CNT> 400"), "dev.edf", 5,
       "new parameter count 400 above 300"},
      {"no list section", Replace(ok, "<DYN_LIST_START>", "<X>"), "dev.edf", 5,
       "Could not install text list info!"},
      {"cut utf-8", "\xEF\xBB\xBF" + cut_utf8, "dev.edf", 5, "Error processing"},
      {"nul", nul, "dev.edf", 5, "Error processing"},
      {"neither form", "hello", "dev.edf", 6, "Error processing file... dev"},
      {"gdf no end", "<GDF>\n[Identification]\n[Grouptexts]\n[Parameters]\n[End]\n[AlarmText]\n",
       "dev.gdf", 7, "Could not parse .gdf file! dev"},
      {"path", ok, "../x.edf", 5, "Could not read file!"},
  };
  for (const auto& r : rows) {
    const int res = Load(r.text, 4, r.name);
    EXPECT_EQ(res, r.result) << r.what << "\n" << view;
    EXPECT_NE(view.find(r.line), std::string::npos) << r.what << "\n" << view;
    EXPECT_EQ(device_slots[4].loaded, 0) << r.what;
    // The 5 is the slot number counted from 1, that is slot 4, and not the result code: the rows
    // that return 6 and 7 leave 5 here too.
    EXPECT_EQ(Db_getval(syst_file_err, 2), 5) << r.what;
  }
}

}  // namespace
