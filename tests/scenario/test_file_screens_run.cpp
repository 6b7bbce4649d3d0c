// The file screens driven by keys: a generic device's settings written to a
// ".cfx" file through the device settings file screen and read back, and a
// text file of the data-file listing, which counts its files, shown by the
// text viewer.
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/winqx_run.h"

namespace {

// Three parameters in one group, one alarm; parameter 3 is written with 5.
const char* const description =
    "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n<BASE_DESCRIPTION_START>\n"
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n3,\n"
    "1,0,0,0,0,10,0,x,I,0,0,1,0,255,R,Main switch,,,,,,,\n"
    "2,0,0,0,0,11,0,x,I,0,-50,50,0,255,R,Air in,,,,,,,\n"
    "3,0,0,0,0,12,0,x,I,5,0,100,0,255,W,Cut in,,,,,,,\n<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Probe fault,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<DEVICE_SPECIFIC_END>\n"
    "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";

constexpr const char* DEVICE_ID = "DEV_010x";

// The description loaded into slot 0, the device at node 10 (address 40),
// node 10 the generic device of air handler 1; edits allowed.
const std::string setup = std::string("PUT 4828 1 = 1; PUTS 4343 1 = ") + DEVICE_ID +
                          "; PUTS 4355 1 = dev.edf; PUT 4354 10 = 1; PUT 4717 BPINDEX 10 = 0; "
                          "PUT 4717 BPINDEX 10 = 40; PUT 3121 1 = 10";
// Main menu → Configuration → File Management → Device Settings File (01-1210).
const std::string to_settings_file =
    "KEY DOWN RIGHT ENTER DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN ENTER";
// Main menu → Configuration → File Management → Data Files (09-0350).
const std::string to_data_files = "KEY DOWN RIGHT ENTER DOWN DOWN DOWN DOWN ENTER ENTER";

class FileScreensRun : public Screen_run {
 protected:
  // Device files: in the device-file folder of the database directory.
  void Write(const char* name, const std::string& text) {
    mkdir((dir + "/devices").c_str(), 0700);
    std::ofstream(dir + "/devices/" + name, std::ios::binary) << text;
  }
  std::string Read(const char* name) {
    std::ifstream in(dir + "/devices/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

TEST_F(FileScreensRun, DeviceSettingsAreWrittenToAFileAndReadBack) {
  Write("dev.edf", description);
  int code = -1;
  // Write: direction 1, the name "site" (the only name line a write shows),
  // Start, confirm. Then another value, and read the file back (direction 0:
  // the file chosen from the list, the entry after "None"); then a written
  // name that leaves the directory, which is refused: nothing is written.
  const std::string out =
      Run(setup + "; " + to_settings_file +
              "; KEY \"1\" ENTER DOWN \"site\" ENTER DOWN ENTER \"1\"; SCREEN DUMP zw; "
              "GET 4370 10 3; PUT 4370 10 3 = 9; "
              "KEY UP UP \"0\" ENTER DOWN PM; WAIT 1; KEY DOWN ENTER; WAIT 1; KEY DOWN ENTER "
              "\"1\"; SCREEN DUMP zr; GET 4370 10 3; PUT 4370 10 3 = 9; "
              "KEY UP UP \"1\" ENTER DOWN \"../site\" ENTER; SCREEN DUMP zx; GET 4370 10 3; "
              "LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(Row(out, 0).find("01-1210"), std::string::npos) << out;
  EXPECT_EQ(Trimmed(Row(out, 23, 0)), "Operation Successful") << out;
  const std::string file = Read("site.cfx");
  const std::string head =
      std::string("<CFG_DEVICE_ID>") + DEVICE_ID + "\n<CFG_FILE_LAYOUT_TYPE>1\n";
  EXPECT_EQ(file.size(), 40 + std::strlen(DEVICE_ID) + 1864);
  EXPECT_EQ(file.substr(0, head.size()), head);
  // Parameter 3's value 5, little-endian after the 150 alarm actions.
  EXPECT_EQ(file.substr(head.size() + 150 + 8, 4), std::string("\x05\0\0\0", 4));
  // Read back: the value of the file again.
  EXPECT_EQ(Trimmed(Row(out, 23, 1)), "Operation Successful") << out;
  const size_t read_back = out.find("GETI(4370,10,3) = 5\n", out.find("PUTI(4370,10,3) = 9"));
  EXPECT_NE(read_back, std::string::npos) << out;
  // The refused name: said so, nothing written, the value stays.
  EXPECT_EQ(Trimmed(Row(out, 23, 2)), "Not a plain file name") << out;
  EXPECT_NE(out.find("GETI(4370,10,3) = 9\n", read_back), std::string::npos) << out;
  EXPECT_EQ(Read("site.cfx"), file);
  EXPECT_FALSE(std::ifstream(dir + "/site.cfx").good());
  EXPECT_FALSE(std::ifstream(dir + "/../site.cfx").good());
}

// The file choice lists the settings files of the device's own kind only (a
// file of another device and a text file are left out); one is chosen with
// the keys and read.
TEST_F(FileScreensRun, ASettingsFileOfTheDeviceIsChosenByTheKeysAndRead) {
  Write("dev.edf", description);
  int code = -1;
  // A file of the device, written through the screen; then the same bytes
  // under another name, a file of another device and a text file.
  std::string out = Run(setup + "; " + to_settings_file +
                            "; KEY \"1\" ENTER DOWN \"site\" ENTER DOWN ENTER \"1\"; LOGOFF",
                        &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  std::string file = Read("site.cfx");
  ASSERT_EQ(file.substr(0, 23), std::string("<CFG_DEVICE_ID>") + DEVICE_ID);
  Write("plant.cfx", file);
  Write("other.cfx", "<CFG_DEVICE_ID>OTH_020x" + file.substr(23));
  Write("notes.txt", "text\n");
  // Direction 0, down to "Choose file..." (a read shows no typed name): its
  // list, then the entry after "None" (plant.cfx), and Start with a value
  // changed since.
  out = Run("PUT 4828 1 = 1; " + to_settings_file +
                "; PUT 4370 10 3 = 9; KEY \"0\" ENTER DOWN PM; SCREEN DUMP l; "
                "KEY DOWN ENTER; WAIT 1; KEY DOWN ENTER \"1\"; WAIT 1; SCREEN DUMP r; "
                "GET 4370 10 3; LOGOFF",
            &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(Trimmed(Row(out, 6, 0)), " Choose file... None") << out;
  EXPECT_EQ(Trimmed(Row(out, 7, 0)), "                plant.cfx") << out;
  EXPECT_EQ(Trimmed(Row(out, 8, 0)), "                site.cfx") << out;
  EXPECT_EQ(out.find("other.cfx"), std::string::npos) << out;
  EXPECT_EQ(out.find("notes.txt"), std::string::npos) << out;
  EXPECT_EQ(Trimmed(Row(out, 6, 1)), " Choose file... plant.cfx") << out;
  EXPECT_EQ(Trimmed(Row(out, 23, 1)), "Operation Successful") << out;
  EXPECT_NE(out.find("GETI(4370,10,3) = 5\n"), std::string::npos) << out;
}

TEST_F(FileScreensRun, TheTextViewerShowsAListedFile) {
  Write("notes.txt", "first line\nsecond line\nthird line\n");
  Write("other.txt", "another file\n");
  int code = -1;
  // Info on the listed file, then the detail's "View Text".
  const std::string out =
      Run("PUT 4828 1 = 1; " + to_data_files +
              "; SCREEN DUMP l; KEY \"1\" ENTER; KEY ENTER; SCREEN DUMP v; KEY ESC; SCREEN DUMP d; "
              "KEY NEXT; SCREEN DUMP n; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  // The listing counts the files it lists.
  int listed = 0;
  for (int r = 4; r <= 18; r++) listed += !Trimmed(Row(out, r, 0)).empty();
  ASSERT_GE(listed, 2) << out;
  EXPECT_EQ(Row(out, 3, 0).substr(0, 10),
            " Files " + std::string(listed < 10 ? "  " : " ") + std::to_string(listed))
      << out;
  EXPECT_NE(Row(out, 0, 1).find("09-0353"), std::string::npos) << out;
  EXPECT_NE(Row(out, 1, 1).find("notes.txt"), std::string::npos) << out;
  EXPECT_EQ(Trimmed(Row(out, 3, 1)), "first line") << out;
  EXPECT_EQ(Trimmed(Row(out, 4, 1)), "second line") << out;
  EXPECT_EQ(Trimmed(Row(out, 5, 1)), "third line") << out;
  EXPECT_EQ(Trimmed(Row(out, 6, 1)), "") << out;
  // Next on the detail shows the file listed after it.
  const auto name_on = [&](int row, int dump, size_t col) {
    const std::string t = Row(out, row, dump).substr(col);
    return t.substr(0, t.find(' '));
  };
  EXPECT_EQ(name_on(4, 2, 12), name_on(4, 0, 1)) << out;
  EXPECT_EQ(name_on(4, 3, 12), name_on(5, 0, 1)) << out;
}

}  // namespace
