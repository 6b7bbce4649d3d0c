// SCREEN DUMP seen from outside: the files a run writes, their sizes by the
// display type of the settings file, and a dump that cannot be written.
#include <fstream>
#include <sstream>
#include <string>

#include "winqx_run.h"

namespace {

// Runs the program headless in a test directory and judges a screen dump by what is left behind:
// the exit code, the printed rows, a PNG, a text file and the settings file. A test that needs a
// display type writes the settings before its run, since the run reads them from the same
// directory. PNG fields are then picked out at fixed byte offsets, with no image decoder.
class Screen_dump : public Winqx_run {
 protected:
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream ss;
    // A missing file gives an empty string, so the tests assert a size before they index into the
    // bytes.
    ss << in.rdbuf();
    return ss.str();
  }
  void Settings(const std::string& text) const {
    // The temporary stream truncates the old file and closes at the end of the statement, so the
    // next run sees only this text.
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\n" << text;
  }
  static uint32_t Be32(const std::string& s, size_t at) {
    // Each char goes through uint8_t because a signed char of 0x80 or more would spread its sign
    // over the higher bytes. Bytes 00 00 01 40 give 320.
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint8_t>(s[at + 1]) << 16 | static_cast<uint8_t>(s[at + 2]) << 8 |
           static_cast<uint8_t>(s[at + 3]);
  }
};

TEST_F(Screen_dump, WritesPngAndTextAndPrintsTheRows) {
  int code;
  const std::string out = Run("SCREEN DUMP d; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  for (int r = 0; r < 24; r++) {
    char row[8];
    snprintf(row, sizeof row, "\n%02d|", r);
    EXPECT_NE(out.find(row), std::string::npos) << row;
  }
  const std::string png = Read("d.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(Be32(png, 16), 320u);
  EXPECT_EQ(Be32(png, 20), 240u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 3);  // palette
  EXPECT_EQ(png.substr(37, 4), "PLTE");
  // The chunk after the 33 bytes of signature and header starts with its length: 16 colours of 3
  // bytes make 48.
  EXPECT_EQ(Be32(png, 33), 48u);  // 16 colours
  const std::string txt = Read("d.txt");
  int lines = 0;
  for (char c : txt) lines += c == '\n';
  // 24 rows of characters, an empty line and 24 rows of attributes.
  EXPECT_EQ(lines, 49);
  EXPECT_EQ(txt.substr(0, 3), "00|");
  // The status line (attribute 1) over the start screen, the main menu.
  EXPECT_NE(txt.find("\n\n00|1111111111111111111111111111111111111111|\n"), std::string::npos);
  EXPECT_NE(txt.find("\n01|               Main Menu                |\n"), std::string::npos);
}

TEST_F(Screen_dump, DisplayTypeOfTheSettingsGivesTheSize) {
  struct {
    const char* style;
    // Three bytes a colour: 6 is 2 colours, 48 is 16 and 768 is 256.
    uint32_t width, height, palette_bytes;
  } cases[] = {{"1", 320, 240, 6}, {"2", 320, 240, 48}, {"4", 640, 480, 768}, {"0", 320, 240, 48}};
  for (const auto& c : cases) {
    Settings(std::string("LCDstyle=") + c.style + "\n");
    int code;
    Run("SCREEN DUMP s; LOGOFF", &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.style;
    const std::string png = Read("s.png");
    ASSERT_GT(png.size(), 41u) << c.style;
    EXPECT_EQ(Be32(png, 16), c.width) << c.style;
    EXPECT_EQ(Be32(png, 20), c.height) << c.style;
    EXPECT_EQ(Be32(png, 33), c.palette_bytes) << c.style;
    // Type 0 runs as type 2 without writing the setting back.
    EXPECT_NE(Read("TELVIO.INI").find(std::string("LCDstyle=") + c.style), std::string::npos);
  }
}

TEST_F(Screen_dump, UnknownDisplayTypeIsWrittenBackAsNone) {
  Settings("LCDstyle=3\n");
  int code;
  Run("SCREEN DUMP s; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0);
  EXPECT_NE(Read("TELVIO.INI").find("LCDstyle=0"), std::string::npos);
  EXPECT_EQ(Be32(Read("s.png"), 16), 320u);
}

TEST_F(Screen_dump, UnwritableDumpFailsWithOneLineAndLeavesNothing) {
  int code;
  const std::string out = Run("SCREEN DUMP nodir/d; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("ERROR: SCREEN DUMP: nodir/d.png"), std::string::npos) << out;
  EXPECT_EQ(out.find("00|"), std::string::npos);
  int ls_code;
  // grep -c prints 0 but exits with 1 when nothing matches, so the printed count is compared and
  // the exit code ignored.
  EXPECT_EQ(Shell_output("ls -A '" + dir + "' | grep -c '^d\\.'", &ls_code), "0\n");
}

}  // namespace
