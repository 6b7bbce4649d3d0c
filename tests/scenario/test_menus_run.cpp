// The menus and dialogs of the windows driven by script: MENU picks items the
// menus show, DIALOG answers the next dialog or box.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/winqx_run.h"

namespace {

// Runs the program headless of any user, with scripts of menu picks and dialog answers, and judges
// each run by its exit code, its printed output and the TELVIO.INI it leaves in the test's
// directory. The file helpers set up and read back that INI, while Item_line cuts one item out of
// a printed menu listing so that its tick and grey marks can be compared.
class Menus_run : public Winqx_run {
 protected:
  void Write_ini(const std::string& text) { std::ofstream(dir + "/TELVIO.INI") << text; }
  std::string Read_ini() {
    std::ifstream in(dir + "/TELVIO.INI");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The MENU listing line of an item, "" when it is not listed.
  static std::string Item_line(const std::string& out, const std::string& name) {
    // The spaces on both sides keep a longer name from matching, and also an error line, where a
    // colon follows the name.
    const size_t at = out.find(" " + name + " ");
    if (at == std::string::npos) return "";
    // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the output.
    const size_t start = out.rfind('\n', at) + 1;
    return out.substr(start, out.find('\n', at) - start);
  }
};

TEST_F(Menus_run, SimulatorTaskItemTicksAndUnticks) {
  int code = -1;
  std::string out = Run("MENU MPH_ID_Refrig_Task; MENU; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Item_line(out, "MPH_ID_Refrig_Task"),
            "3942 MPH_ID_Refrig_Task                       x  Refrig Task");
  // Picked by name, then by number: two toggles end unticked only if the tick of the run before
  // was not carried over.
  out = Run("MENU MPH_ID_Refrig_Task; MENU 3942; MENU; LOGOFF", &code);
  EXPECT_EQ(Item_line(out, "MPH_ID_Refrig_Task"),
            "3942 MPH_ID_Refrig_Task                          Refrig Task");
  // A fresh run places the main window on the table size nearest half the screen.
  EXPECT_NE(Read_ini().find("wLCDQX0=672\nhLCDQX0=504\n"), std::string::npos) << Read_ini();

  out = Run("MENU MPH_ID_Make_it_so", &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("ERROR: MENU MPH_ID_Make_it_so: not in this program's menus\n"),
            std::string::npos);
  out = Run("MENU MPH_ID_Nothing", &code);
  EXPECT_EQ(code, 1);
}

TEST_F(Menus_run, SessionMenuCommands) {
  Write_ini("[Zud AD]\nSessionWin=1\n");
  int code = -1;
  std::string out = Run("MENU MPH_ID_Monitor_Reads; MENU MPH_ID_Pixel_Info; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(Read_ini().find("MonReads=0\n"), std::string::npos);
  EXPECT_NE(
      out.find("ZOV-Style screen and keypad\nlcd_sizes(0-30): Sm=0 Lg=10 320=43 640=44 Cur=11\n"),
      std::string::npos)
      << out;

  out = Run("MENU MPH_ID_ZOV_320x240_Monochrome; MENU; MENU MPH_ID_Print_Screen", &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(Read_ini().find("LCDstyle=1\n"), std::string::npos);
  EXPECT_EQ(Item_line(out, "MPH_ID_Print_Screen"),
            "3945 MPH_ID_Print_Screen                       g &Print Screen...");
  // 48 characters reach just past the tick in column 47, leaving the label out; an unlisted item
  // gives "" and fails the comparison.
  EXPECT_EQ(Item_line(out, "MPH_ID_ZOV_320x240_Monochrome").substr(0, 48),
            "3919 MPH_ID_ZOV_320x240_Monochrome            x ");
  EXPECT_NE(out.find("ERROR: MENU MPH_ID_Print_Screen: the item is grey\n"), std::string::npos);
}

TEST_F(Menus_run, DialogsWithoutAnAnswerAreCancelled) {
  int code = -1;
  std::string out =
      Run("MENU MPH_ID_Options; DIALOG 3987 PRESS 1; MENU MPH_ID_Options; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  // First and last match being equal means at most one cancellation, but also holds when there is
  // none, so the check below is needed too.
  EXPECT_EQ(out.find("dialog 3987: no answer, cancelled\n"),
            out.rfind("dialog 3987: no answer, cancelled\n"))
      << "the scripted one was answered";
  EXPECT_NE(out.find("dialog 3987: no answer, cancelled\n"), std::string::npos);

  for (const char* bad : {"DIALOG BOX 9", "DIALOG COLOR 1 2", "DIALOG 3987 PUSH 1",
                          "DIALOG FONT Courier 10 400", "DIALOG", "DIALOG 3987"}) {
    // The LOGOFF that follows must not turn the failure into exit code 0.
    out = Run(std::string(bad) + "; LOGOFF", &code);
    EXPECT_EQ(code, 1) << bad;
    EXPECT_NE(out.find("ERROR: DIALOG"), std::string::npos) << bad << "\n" << out;
  }
}

}  // namespace
