// The settings file under careless use, seen from outside: files that are not
// settings files, stop signals while a run waits, several units writing one
// file at once, and a settings directory that is a file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/str_cat.h"
#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

class Settings_run : public Winqx_run {
 protected:
  std::string Ini() const { return dir + "/TELVIO.INI"; }
  // A shell line that starts winqx (our options and commands follow); each
  // unit needs a database directory of its own.
  std::string Winqx(const std::string& rest, const std::string& db = "") const {
    return "env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' '" + WINQX_PATH +
           "' --headless --db '" + (db.empty() ? dir : db) + "' " + rest;
  }
  std::string Read_file(const std::string& path) const {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(Settings_run, FilesThatAreNoSettingsFileGiveDefaultsAndStopSignalsEndTheRun) {
  struct odd_case {
    const char* what;
    std::string make;
  };
  const odd_case cases[] = {
      {"link to a FIFO", "mkfifo '" + dir + "/fifo' && ln -s '" + dir + "/fifo' '" + Ini() + "'"},
      {"FIFO", "mkfifo '" + Ini() + "'"},
      {"directory", "mkdir '" + Ini() + "'"},
  };
  for (const odd_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(system(("rm -rf '" + Ini() + "' '" + dir + "/fifo' && " + c.make).c_str()), 0);
    int code = -1;
    std::string out = Shell_output(
        "cd '" + dir + "' && " + Winqx("'INI w320; LOGOFF' </dev/null 2>'" + dir + "/err'"), &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("INI w320=0; INI h320=10\n"), std::string::npos) << out;  // defaults
    std::string err = Read_file(dir + "/err");
    // Said once: the window geometry that start-up writes is refused for the
    // same reason, not a line per key.
    EXPECT_EQ(err, "winqx: settings file " + Ini() +
                       ": not a regular file; defaults used, nothing saved to it\n");

    // A run that waits (no end given) ends on SIGTERM with 128 + 15; a
    // watchdog kills it (137) should it not.
    out = Shell_output("cd '" + dir + "' && { " + Winqx("VARS >out 2>/dev/null </dev/null") +
                           " & p=$!; for i in $(seq 100); do grep -q unit_type out && break; "
                           "sleep 0.1; done; (sleep 10; kill -KILL $p) >/dev/null 2>&1 & w=$!; "
                           "kill -TERM $p; wait $p; echo \"rc=$?\"; kill $w 2>/dev/null; }",
                       &code);
    EXPECT_NE(out.find("rc=143"), std::string::npos) << out;
    // Nothing was written over it.
    struct stat st;
    ASSERT_EQ(lstat(Ini().c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

TEST_F(Settings_run, UnitsWritingAtOnceLoseNothing) {
  const char* keys[6] = {"h320", "h640", "TendRight", "TendBottom", "w320", "w640"};
  for (int k = 0; k < 6; k++)
    ASSERT_EQ(system(("mkdir '" + dir + "/db" + std::to_string(k) + "'").c_str()), 0);
  for (int round = 1; round <= 10; round++) {
    std::string script = "cd '" + dir + "' && { ";
    for (int k = 0; k < 6; k++) {
      int value = k == 2 || k == 3 ? round % 2 : round;  // the offsets are 0 or 1
      script += "{ " +
                Winqx("'INI " + std::string(keys[k]) + " " + std::to_string(value) +
                          "; LOGOFF' >/dev/null 2>&1 </dev/null",
                      dir + "/db" + std::to_string(k)) +
                " || echo failed; } & ";
    }
    script += "wait; }";
    int code = -1;
    EXPECT_EQ(Shell_output(script, &code), "") << "round " << round;
    std::string ini = Read_file(Ini());
    for (int k = 0; k < 6; k++) {
      int value = k == 2 || k == 3 ? round % 2 : round;
      EXPECT_NE(ini.find(Str_cat({"\n", keys[k], "=", std::to_string(value), "\n"})),
                std::string::npos)
          << "round " << round << ", " << keys[k] << ":\n"
          << ini;
    }
  }
}

TEST_F(Settings_run, SettingsDirectoryThatIsAFileFailsTheWrite) {
  std::string file = dir + "/plain";
  std::ofstream(file) << "x";
  int code = -1;
  std::string out =
      Shell_output("cd '" + dir + "' && env WINQX_CONFIG='" + file + "' '" + WINQX_PATH +
                       "' --headless --db '" + dir + "' 'INI w320 5; VARS; LOGOFF' </dev/null 2>&1",
                   &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("cannot write [Zud AD] w320"), std::string::npos) << out;
  EXPECT_EQ(out.find("unit_type"), std::string::npos) << out;  // nothing after the failure
  EXPECT_EQ(Read_file(file), "x");
}

}  // namespace
