// A generic device given its description file through the console: a valid
// file fills the node's values with the file's defaults; a file that is no
// description is refused (result 6) and the slot is released.
#include <sys/stat.h>
#include <cstdio>
#include <fstream>

#include "tests/scenario/winqx_run.h"

namespace {

const char* const description =
    "<EDF_FILE_VERSION> Revision: 1.2 \n<EDF_FILE_LAYOUT_TYPE> 1\n<BASE_DESCRIPTION_START>\n"
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n2,\n"
    "1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,,,,,\n"
    "2,1,6,3,0,11,0,x,F,2.35,0,10,1,2,R,Frac,,,,,,,\n<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Alarm one,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<DEVICE_SPECIFIC_END>\n"
    "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";

class DeviceFileRun : public Winqx_run {
 protected:
  // Into the device-file folder of the database directory.
  void Write(const char* name, const char* text) {
    mkdir((dir + "/devices").c_str(), 0700);
    std::ofstream(dir + "/devices/" + name) << text;
  }
};

TEST_F(DeviceFileRun, AValidFileGivesTheNodeItsDefaults) {
  Write("Dev.EDF", description);  // named in another case
  int code = -1;
  const std::string out =
      Run("PUTS 4355 1 = dev.edf; PUT 4354 1 = 1; GET 4370 1 1; GET 4370 1 2; GET 4872 2; "
          "GETS 4365 1; VIEW; LOGOFF",
          &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_NE(out.find("PUTI(4354,1) = 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4370,1,1) = 23\n"), std::string::npos) << out;   // -5 C whole
  EXPECT_NE(out.find("GETI(4370,1,2) = 234\n"), std::string::npos) << out;  // 2.35, hundredths
  EXPECT_NE(out.find("GETI(4872,2) = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(4365,1) = 1.2"), std::string::npos) << out;
  // The load's report in the view buffer: its file and slot, no error line.
  EXPECT_NE(out.find("\nLoading:dev.edf 0\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error processing"), std::string::npos) << out;
}

TEST_F(DeviceFileRun, AFileOfNeitherFormIsRefused) {
  Write("bad.edf", "hello");
  int code = -1;
  std::string out = Run("PUTS 4355 1 = bad.edf; PUT 4354 1 = 1; LOGOFF", &code);
  EXPECT_NE(code, 0) << out;  // a refused put fails the script
  // 6 is the code named VAL.
  EXPECT_NE(out.find("ERROR(VAL): octl_generic_file_idx"), std::string::npos) << out;
  out = Run("GET 4354 1; GETS 4355 1; GET 4872 2; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("GETI(4354,1) = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(4355,1) = nofile"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4872,2) = 1\n"), std::string::npos) << out;  // slot 1 failed
}

// A description a node uses that is gone or damaged by the next start: the
// start says so in one line naming the file and its fault (not only in the
// view buffer).
TEST_F(DeviceFileRun, AStartSaysWhyADescriptionDidNotLoad) {
  const struct {
    const char* what;
    const char* text;  // the file's text at the next start; null: no file
    const char* fault;
  } cases[] = {
      {"missing", nullptr, "cannot be opened (No such file or directory)"},
      {"empty", "", "the file is empty"},
      {"no description", "hello", "damaged: neither a <GDF> nor an <EDF_FILE_VERSION> description"},
      {"cut short", "<EDF_FILE_VERSION> Revision: 1.2 \n<EDF_FILE_LAYOUT_TYPE> 1\n",
       "damaged: its description cannot be parsed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("dev.edf", description);
    int code = -1;
    std::string out = Run("PUTS 4355 1 = dev.edf; PUT 4354 1 = 1; LOGOFF", &code);
    ASSERT_EQ(code, 0) << out;
    std::remove((dir + "/devices/dev.edf").c_str());
    if (c.text) Write("dev.edf", c.text);
    out = Run("GET 4354 1; LOGOFF", &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(
        out.find(std::string("Device description dev.edf (slot 1) not loaded: ") + c.fault + "\n"),
        std::string::npos)
        << out;
  }
}

// A user file over the slot of the valid description: applied, its load
// reported; one whose parameter section is broken is refused and leaves the
// slot's number in the user file error.
TEST_F(DeviceFileRun, AUserFileIsAppliedOrRefusedWithItsReport) {
  Write("dev.edf", description);
  const std::string head =
      "<UDF_DEVICE_ID> DEV_010x\n<UDF_FROM_EDF> dev.edf\n<UDF_FILE_LAYOUT_TYPE> 1\n"
      "<NO_GROUP_MOD>\n<PARAMETER_SECTION_START>\n1,\n";
  const std::string tail = "<PARAMETER_SECTION_END>\n<NO_ALARM_MOD>\n<NO_DYNLIST_MOD>\n<UDF_EOF>\n";
  Write("site.udf", (head + "1,1,-10,Cold,,,,,,,\n" + tail).c_str());
  Write("broken.udf", (head + "400,1,-10,Cold,,,,,,,\n" + tail).c_str());
  const std::string load = "PUTS 4343 1 = DEV_010x; PUTS 4355 1 = dev.edf; PUT 4354 1 = 1; ";
  int code = -1;
  std::string out = Run(load + "PUTS 4369 1 = site.udf; VIEW; GET 4872 3; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("\nLoading:site.udf 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4872,3) = 0\n"), std::string::npos) << out;
  out = Run(load + "PUTS 4369 1 = broken.udf; VIEW; GET 4872 3; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("\nCould not parse .udf file!\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4872,3) = 1\n"), std::string::npos) << out;
}

}  // namespace
