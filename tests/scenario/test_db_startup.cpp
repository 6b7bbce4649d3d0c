// The unit keeps its settings across restarts: in battery memory, through a
// kill, and from the stored image WINQX.RAM when battery memory is new; a
// damaged WINQX.RAM or settings file never takes the place of the database.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

class Db_startup_run : public Winqx_run {
 protected:
  std::string Path(const char* name) { return dir + "/" + name; }
  bool Exists(const char* name) {
    struct stat st;
    return stat(Path(name).c_str(), &st) == 0;
  }
  // Runs the commands (virtual clock) and expects a clean end.
  std::string Unit(const std::string& commands) {
    int code = -1;
    std::string out = Run(commands, &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
};

TEST_F(Db_startup_run, SettingsSurviveLogoffAndKill) {
  std::string out = Unit("PUT 1002 = 2; PUTS 4829 = Shop; LOGOFF");
  EXPECT_TRUE(Has(out, "DB cleared (no prior DB existed)") || Has(out, "Clearing Database..."))
      << out;
  out = Unit("GET 1002; GETS 4829; GET 4835; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 2\n")) << out;
  EXPECT_TRUE(Has(out, "GETS(4829) = Shop\\0\n")) << out;
  EXPECT_TRUE(Has(out, "GETI(4835) = 11\n")) << out;
  EXPECT_FALSE(Has(out, "Clearing Database")) << out;

  // Killed while running (real clock): the put is in the battery file.
  const std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir +
                          "' '" + WINQX_PATH + "' --headless --run-for 600 --db '" + dir +
                          "' 'PUT 1002 = 3' </dev/null >'" + dir +
                          "/kill.out' 2>/dev/null & p=$!; i=0; while [ $i -lt 200 ] && ! grep -q "
                          "'PUTI(1002) = 3' '" +
                          dir +
                          "/kill.out' 2>/dev/null; do sleep 0.1; i=$((i+1)); done; kill -9 $p; "
                          "wait $p";
  int code = -1;
  Shell_output(cmd, &code);
  EXPECT_EQ(code, 128 + 9);
  out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 3\n")) << out;
}

TEST_F(Db_startup_run, NewBatteryRestoresTheStoredImage) {
  Unit("PUT 1002 = 5; SAVERAM; PUT 1002 = 1; LOGOFF");
  // A battery file the file layer refuses (one byte changed after its seal).
  FILE* f = fopen(Path("WINQX.BBM").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, 100, SEEK_SET);
  fputc('x', f);
  fclose(f);
  std::string out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "Restored ")) << out;
  EXPECT_TRUE(Has(out, " SRAM and Flash params from WINQX.RAM\n")) << out;
  EXPECT_TRUE(Has(out, "GETI(1002) = 5\n")) << out;
  // A battery that holds an image is used as it is: the snapshot does not
  // take its place.
  Unit("PUT 1002 = 4; LOGOFF");
  out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 4\n")) << out;
  EXPECT_FALSE(Has(out, "from WINQX.RAM")) << out;
}

// An image in battery memory that the start-up would clear, as a killed
// unit leaves it (running seal): kept aside, and the values of the last
// SAVERAM take its place.
TEST_F(Db_startup_run, ImageTheStartupWouldClearIsKeptAside) {
  struct damage_case {
    const char* what;
    size_t at;
    std::string bytes;  // written over the image at `at`; empty: 2,000 bytes inverted
    const char* why;
  };
  const damage_case cases[] = {
      {"2,000 bytes changed", 4, "", "holds an image that fails its check ("},
      {"marked corrupt", 0, std::string("\x56\xFE\x69\x05", 4), "holds an image marked CORRUPT"},
      {"signature unknown", 0, "QQQQ", "holds no image this program knows"},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit("PUT 1002 = 5; SAVERAM; PUT 1002 = 2; LOGOFF");
    std::string bbm = Read_file(Path("WINQX.BBM"));
    ASSERT_EQ(bbm.size(), 1048592u);
    bbm[1048576 + 4] = 2;  // running: the unit was killed
    if (c.bytes.empty()) {
      for (size_t i = c.at; i < c.at + 2000; i++) bbm[i] = static_cast<char>(~bbm[i]);
    } else {
      bbm.replace(c.at, c.bytes.size(), c.bytes);
    }
    Write_file(Path("WINQX.BBM"), bbm);
    std::string out = Unit("GET 1002; LOGOFF");
    EXPECT_TRUE(Has(out, "Bad battery image: " + Path("WINQX.BBM") + " " + c.why)) << out;
    EXPECT_TRUE(Has(out, "; renamed to " + Path("WINQX.BBM.bad") + "\n")) << out;
    EXPECT_TRUE(Has(out, " SRAM and Flash params from WINQX.RAM\n")) << out;
    EXPECT_TRUE(Has(out, "GETI(1002) = 5\n")) << out;
    const std::string bad = Read_file(Path("WINQX.BBM.bad"));
    ASSERT_EQ(bad.size(), bbm.size());
    EXPECT_EQ(bad.substr(0, 2100), bbm.substr(0, 2100));
    std::remove(Path("WINQX.BBM.bad").c_str());
  }
}

TEST_F(Db_startup_run, DamagedStoredImageIsNeverUsed) {
  Unit("PUT 1002 = 5; SAVERAM; LOGOFF");
  std::string good = Read_file(Path("WINQX.RAM"));
  ASSERT_GT(good.size(), 100u);
  std::string changed = good;
  changed[good.size() / 3] ^= 0x20;
  for (const std::string& bad : {good.substr(0, good.size() / 2), changed}) {
    std::remove(Path("WINQX.BBM").c_str());
    std::remove(Path("WINQX.RAM.bad").c_str());
    Write_file(Path("WINQX.RAM"), bad);
    std::string out = Unit("GET 1002; LOGOFF");
    EXPECT_TRUE(Has(out, "ERROR: could not restore non-Runtime DB from WINQX.RAM\n")) << out;
    EXPECT_TRUE(Has(out, "The database has been corrupted")) << out;
    EXPECT_TRUE(Has(out, "GETI(1002) = 0\n")) << out;
    EXPECT_FALSE(Exists("WINQX.RAM"));
    EXPECT_EQ(Read_file(Path("WINQX.RAM.bad")), bad);
  }
}

// No battery file and a damaged WINQX.RAM: the database is cleared, and the
// history archive it no longer knows was emptied without a word. The pair
// goes aside as .old, said in one line; the clear's lines ask for no key
// (headless nothing waits for one) but say what the start does.
TEST_F(Db_startup_run, AClearedDatabaseKeepsTheArchiveAside) {
  Unit("PUT 1002 = 5; SAVERAM; LOGOFF");
  std::string ram = Read_file(Path("WINQX.RAM"));
  ram[ram.size() / 3] ^= 0x20;
  Write_file(Path("WINQX.RAM"), ram);
  std::remove(Path("WINQX.BBM").c_str());
  const std::string data(1024, 'd'), heads(64, 'h');
  Write_file(Path("arcdata.hst"), data);
  Write_file(Path("archead.hst"), heads);
  const std::string out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out,
                  "The database has been corrupted\nThe database is cleared (no key is "
                  "awaited).\n"))
      << out;
  EXPECT_FALSE(Has(out, "key 9")) << out;
  EXPECT_TRUE(Has(out, "History archive kept aside as " + Path("arcdata.hst.old") + " and " +
                           Path("archead.hst.old") +
                           ": the database holds no history of it; a new archive starts\n"))
      << out;
  EXPECT_EQ(Read_file(Path("arcdata.hst.old")), data);
  EXPECT_EQ(Read_file(Path("archead.hst.old")), heads);
  EXPECT_TRUE(Has(out, "GETI(1002) = 0\n")) << out;
}

TEST_F(Db_startup_run, NamedLoadReplacesOnlyWithASoundFile) {
  Unit("PUT 1002 = 5; SAVERAM; PUT 1002 = 2; LOGOFF");
  // A file that cannot be loaded fails the run before its commands.
  int code = -1;
  std::string out = Run("LOAD NOSUCH.SQX; GET 1002; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(Has(out, "Cannot open file: NOSUCH.SQX")) << out;
  EXPECT_TRUE(Has(out, "Load DB failed (DB kept)")) << out;
  EXPECT_FALSE(Has(out, "GETI(1002)")) << out;
  out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 2\n")) << out;
  // A cut settings file is refused whole.
  const std::string ram = Read_file(Path("WINQX.RAM"));
  Write_file(Path("CUT.SQX"), ram.substr(0, ram.size() - 40));
  out = Run("LOAD cut.sqx; GET 1002; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(Has(out, "Invalid file: CUT.SQX")) << out;
  out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 2\n")) << out;
  // A copy of the stored image under a settings file's name.
  Write_file(Path("ABC.SQX"), ram);
  out = Unit("LOAD abc.sqx; GET 1002; GETS 4857; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 5\n")) << out;
  EXPECT_TRUE(Has(out, "GETS(4857) = ABC\\0\n")) << out;
  out = Unit("GET 1002; LOGOFF");
  EXPECT_TRUE(Has(out, "GETI(1002) = 5\n")) << out;
}

}  // namespace
