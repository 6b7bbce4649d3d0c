// User files laid over a loaded description: what they may change, the files
// that are refused with their message, and the hook of the user file name.
#include <cstring>
#include <string>

#include "devices/device_userfile.h"
#include "tests/devices/device_files_env.h"

namespace {

// Parameter 1 shown (-5 C), 2 hidden, 3 history code 1 (fixed); alarm 1
// setting 1 (fixed), alarm 2 setting 0.
const std::string base_sections =
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n3,\n"
    "1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,,,,,\n"
    "2,0,1,0,0,11,0,x,I,3,0,10,0,255,W,Hidden,,,,,,,\n"
    "3,0,2,0,0,12,0,x,I,4,0,10,0,255,W,Logged,,,,,,,\n"
    "<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n2,\n1,1,Fixed,,,,,,,\n2,0,Free,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<DEVICE_SPECIFIC_END>\n";

const std::string head =
    "<UDF_DEVICE_ID> DEV_010x\n<UDF_FROM_EDF> dev.edf\n<UDF_FILE_LAYOUT_TYPE> 1\n";
// Hides 1 and 2 (2 hidden already), unhides nothing, changes 1's default to
// -10 C, renames 1, history 3 on parameter 3 (its base code is fixed); alarm
// settings 0 on 1 (fixed) and 1 on 2.
const std::string sections =
    "<NO_GROUP_MOD>\n"
    "<PARAMETER_SECTION_START>\n2,\n1,1,-10,Cold,,,,,,,\n3,6,9,Renamed,,,,,,,\n"
    "<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n2,\n1,0,Still fixed,,,,,,,\n2,1,Set,,,,,,,\n<ALARM_SECTION_END>\n"
    "<NO_DYNLIST_MOD>\n";
const std::string good = head + sections + "<UDF_EOF>\n";

std::string Replace(std::string s, const std::string& what, const std::string& by = "") {
  const size_t at = s.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) s.replace(at, what.size(), by);
  return s;
}
std::string Cut(const std::string& s, const std::string& what) { return Replace(s, what); }

class UserFile : public DeviceFilesTest {
 protected:
  void SetUp() override {
    DeviceFilesTest::SetUp();
    ASSERT_EQ(Load_desc(Edf(base_sections), 0), LOAD_DONE);
  }
  int Apply(const std::string& text, const char* name = "site.udf") {
    Write(name, text);
    View().clear();
    return Load_udf_file(0, name);
  }
};

TEST_F(UserFile, OverridesReachTheWorkingCopyWithinTheirRules) {
  ASSERT_EQ(Apply(good), UDF_APPLIED) << View();
  EXPECT_EQ(View(), "Loading:site.udf 0\n");
  EXPECT_EQ(Db_getval(syst_file_err, 3), 0);
  const device_desc_slot& s = device_slots[0];
  EXPECT_EQ(s.work_param_value[0], 14);  // -10 C as F, the base's unit
  EXPECT_EQ(s.param_value[0], 23);       // the base copy stays
  EXPECT_STREQ(s.work_param_name[0], "Cold");
  EXPECT_STREQ(s.work_param_name[2], "Renamed");
  EXPECT_EQ(s.work_param_hidden[0], 1);  // hiding takes effect
  EXPECT_EQ(s.param_hidden[0], 0);
  EXPECT_EQ(s.work_param_hidden[2], 0);   // flags 6 unhide nothing, and
  EXPECT_EQ(s.work_param_hist[2], 1);     // a history code with bit 0 stays
  EXPECT_EQ(s.work_alarm_setting[0], 1);  // a fixed setting stays
  EXPECT_EQ(s.work_alarm_setting[1], 1);
  EXPECT_STREQ(s.work_alarm_text[1], "Set");
  EXPECT_STREQ(s.work_group_text[0], "Main");  // "<NO_GROUP_MOD>"
  EXPECT_EQ(s.param_count, 3);
  EXPECT_EQ(s.alarm_count, 2);

  // Unhiding a parameter the base hides does nothing.
  const std::string unhide =
      head +
      "<NO_GROUP_MOD>\n<PARAMETER_SECTION_START>\n1,\n2,0,5,Shown,,,,,,,\n"
      "<PARAMETER_SECTION_END>\n<NO_ALARM_MOD>\n<NO_DYNLIST_MOD>\n<UDF_EOF>\n";
  ASSERT_EQ(Apply(unhide), UDF_APPLIED) << View();
  EXPECT_EQ(device_slots[0].work_param_hidden[1], 1);
  EXPECT_EQ(device_slots[0].work_param_hidden[0], 0);  // each application starts from the base
  EXPECT_EQ(device_slots[0].work_param_value[0], 23);
}

TEST_F(UserFile, ApplyingTwiceGivesTheSameWorkingCopy) {
  ASSERT_EQ(Apply(good), UDF_APPLIED);
  static device_desc_slot first;
  first = device_slots[0];
  ASSERT_EQ(Apply(good), UDF_APPLIED);
  EXPECT_EQ(memcmp(&first, &device_slots[0], sizeof first), 0);
}

TEST_F(UserFile, RefusedFilesSayWhyAndKeepTheSlotNumber) {
  const std::string pad(100, ' ');
  struct row {
    const char* what;
    std::string text;
    const char* name;
    int result;
    std::string view;  // after the loading line ("" when none is written)
    bool loading_line;
  } rows[] = {
      {"foreign device", Replace(good, "DEV_010x", "DEV_010xY"), "site.udf", 3, "", true},
      {"id tag after byte 100", pad + good, "site.udf", 3, "No device id!\n", true},
      {"no description name", Cut(good, "<UDF_FROM_EDF> dev.edf\n"), "site.udf", 3,
       "No edf filename in the udf!\n", true},
      {"no end tag", Cut(good, "<UDF_EOF>\n"), "site.udf", 3, "", false},
      {"no layout", Cut(good, "<UDF_FILE_LAYOUT_TYPE> 1\n"), "site.udf", 4,
       "Missing layout!\nCould not parse .udf file!\n", true},
      {"layout 2", Replace(good, "TYPE> 1", "TYPE> 2"), "site.udf", 4,
       "Layout not supported!\nCould not parse .udf file!\n", true},
      {"no group section nor its mark", Cut(good, "<NO_GROUP_MOD>\n"), "site.udf", 4,
       "Could not install group info!\nCould not parse .udf file!\n", true},
      {"parameter 301", Replace(good, "3,6,9,Renamed", "301,6,9,Renamed"), "site.udf", 4,
       "Could not install parameter info!\nCould not parse .udf file!\n", true},
      {"not a user file name", good, "site.edf", 3, "Not a user file name: site.edf\n", false},
      {"missing file", "", "gone.udf", 3, "", false},
  };
  for (row& r : rows) {
    SCOPED_TRACE(r.what);
    Db_putval(0, syst_file_err, 3);
    if (r.text.empty()) View().clear();
    const int got = r.text.empty() ? Load_udf_file(0, r.name) : Apply(r.text, r.name);
    EXPECT_EQ(got, r.result);
    EXPECT_EQ(View(), (r.loading_line ? std::string("Loading:") + r.name + " 0\n" : "") + r.view);
    EXPECT_EQ(Db_getval(syst_file_err, 3), 1);
  }
}

TEST_F(UserFile, NoneAndTheHookOfTheName) {
  ASSERT_EQ(Apply(good), UDF_APPLIED);
  EXPECT_EQ(Load_udf_file(0, "none"), UDF_APPLIED);  // nothing to apply, nothing changed
  EXPECT_EQ(Db_getval(syst_file_err, 3), 0);
  EXPECT_EQ(device_slots[0].work_param_value[0], 14);

  // The name's hook: "None" restores the base; a file that does not apply
  // leaves the base; a good one applies.
  ASSERT_EQ(Db_puts("None", octl_generic_userfile, 1), DB_AOK);
  EXPECT_EQ(device_slots[0].work_param_value[0], 23);
  Write("site.udf", good);
  ASSERT_EQ(Db_puts("site.udf", octl_generic_userfile, 1), DB_AOK);
  EXPECT_EQ(device_slots[0].work_param_value[0], 14);
  Write("bad.udf", Cut(good, "<NO_GROUP_MOD>\n"));
  ASSERT_EQ(Db_puts("bad.udf", octl_generic_userfile, 1), DB_AOK);
  EXPECT_EQ(device_slots[0].work_param_value[0], 23);
  EXPECT_EQ(device_slots[0].work_param_hidden[0], 0);
  EXPECT_EQ(Db_getval(syst_file_err, 3), 1);

  // A description load applies the slot's user file.
  Db_puts("site.udf", octl_generic_userfile, 1);
  device_slots[0].loaded = 0;
  ASSERT_EQ(Load_device_description(0), LOAD_DONE);
  EXPECT_EQ(device_slots[0].work_param_value[0], 14);
  EXPECT_EQ(device_slots[0].param_value[0], 23);
}

}  // namespace
