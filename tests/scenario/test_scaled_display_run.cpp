// The scaled display and printing, black-box: the display picture dumped at
// the window's client size, a print job into a PDF, and RGB.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/winqx_run.h"

namespace {

class Scaled_run : public Winqx_run {
 protected:
  void SetUp() override {
    Winqx_run::SetUp();
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nSessionWin=1\n";
  }
  std::string File(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // An integer key of the settings file, -1 when it is not there.
  int Ini_int(const std::string& key) {
    const std::string ini = File("TELVIO.INI");
    const size_t at = ini.find("\n" + key + "=");
    return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + key.size() + 2);
  }
  static uint32_t Be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(
        static_cast<uint8_t>(s[at]) << 24 | static_cast<uint8_t>(s[at + 1]) << 16 |
        static_cast<uint8_t>(s[at + 2]) << 8 | static_cast<uint8_t>(s[at + 3]));
  }
};

TEST_F(Scaled_run, DumpAndPrintTheScaledDisplay) {
  int code = -1;
  const std::string out = Run(
      "MENU MPH_ID_Win_Standard; SCREEN DUMP s; DIALOG PRINT p.pdf 2; MENU MPH_ID_Print_Screen; "
      "LOGOFF",
      &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  // The picture of the entry now applied: headless windows have no frame.
  const std::string png = File("s.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<int>(Be32(png, 16)), Ini_int("wLCDQX0"));
  EXPECT_EQ(static_cast<int>(Be32(png, 20)), Ini_int("hLCDQX0"));
  EXPECT_EQ(png[24], 8);  // 8 bits a sample
  EXPECT_EQ(png[25], 2);  // RGB
  EXPECT_NE(File("s.txt").find("Main Menu"), std::string::npos);
  const std::string pdf = File("p.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

TEST_F(Scaled_run, PrintJobsThatCannotStartOrHaveNothingLeaveNoFile) {
  int code = -1;
  const std::string out =
      Run("DIALOG PRINT l.pdf 1; MENU MPH_ID_Print_Points; DIALOG PRINT none/x.pdf 1; "
          "MENU MPH_ID_Print_Points; LOGOFF",
          &code, "--virtual-clock");
  // Nothing to print is no failure; a job that cannot start fails its
  // command, and so the run.
  EXPECT_EQ(code, 1) << out;
  EXPECT_TRUE(File("l.pdf").empty());
  EXPECT_NE(out.find("Unable to start print job"), std::string::npos) << out;
}

TEST_F(Scaled_run, RgbSetsAColourOrFails) {
  int code = -1;
  std::string out = Run("RGB 255 0 0 FGMMI; MENU MPH_ID_Color_Info; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("crFgMmi 255   0   0"), std::string::npos) << out;
  EXPECT_NE(out.find("crFg    255   0   0"), std::string::npos) << out;
  out = Run("RGB 1 2 X; MENU MPH_ID_Color_Info; LOGOFF", &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("Syntax:  RGB  Red#  Green#  Blue#  ScrnAttr"), std::string::npos) << out;
}

}  // namespace
