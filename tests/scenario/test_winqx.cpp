// The winqx program run black-box: command lines, output, exit codes and the
// virtual clock. Every run has its own settings and database directory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "platform/str_cat.h"
#include "qx_test_paths.h"
#include "slib/tasks.h"
#include "tests/scenario/winqx_run.h"
#include "tests/test_dir.h"

namespace {

struct run_result {
  std::string out;
  int code;
};

class Winqx : public ::testing::Test {
 protected:
  void SetUp() override { dir = Make_test_dir("qx_scenario_"); }
  void TearDown() override { Remove_test_dir(dir); }
  static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  // Runs winqx in the scenario directory with it as settings and database
  // directory; standard output and the exit code.
  run_result Run(const std::vector<std::string>& args, bool own_db = true) {
    std::string cmd = Str_cat({"cd ", Quote(dir), " && env WINQX_CONFIG=", Quote(dir),
                               " HOME=", Quote(dir), " ", Quote(WINQX_PATH)});
    if (own_db) cmd += Str_cat({" --db ", Quote(dir)});
    for (const std::string& a : args) cmd += Str_cat({" ", Quote(a)});
    cmd += " </dev/null 2>/dev/null";
    run_result r{"", -1};
    r.out = Shell_output(cmd, &r.code);
    return r;
  }
  // The same with standard error in the output, without our own --db.
  run_result Run_with_stderr(const std::vector<std::string>& args) {
    std::string cmd = Str_cat({"cd ", Quote(dir), " && env WINQX_CONFIG=", Quote(dir),
                               " HOME=", Quote(dir), " ", Quote(WINQX_PATH)});
    for (const std::string& a : args) cmd += Str_cat({" ", Quote(a)});
    cmd += " </dev/null 2>&1";
    run_result r{"", -1};
    r.out = Shell_output(cmd, &r.code);
    return r;
  }
  static bool Has(const std::string& out, const std::string& what) {
    return out.find(what) != std::string::npos;
  }
  std::string dir;
};

TEST_F(Winqx, DateConversions) {
  run_result r = Run({"--headless", "GETSECONDS 2 29 2000 0 0 0; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "Seconds since 1970  : 951782400\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "mm/dd/ccyy hh:mm:sec: 02/29/2000 00:00:00\n"));
  EXPECT_TRUE(Has(r.out, "Day of Week         : Tue (2)\n"));

  r = Run({"--headless", "GETTIME 0; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out,
                  "Seconds since 1970  : 0\nmm/dd/ccyy hh:mm:sec: 01/01/1970 00:00:00\n"
                  "Day of Week         : Thu (4)\nWithin fallback hour: NO\n"))
      << r.out;
}

TEST_F(Winqx, PutAndGetTrace) {
  run_result r = Run({"--headless", "PUT 1002 = 2; GET 1002; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "refr_num_of_sctn_groups          PUTI(1002) = 2\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "refr_num_of_sctn_groups          GETI(1002) = 2\n")) << r.out;
}

TEST_F(Winqx, ByteArrayPutsAndPrecisionLoss) {
  // A five-element byte parameter that takes 0..255 and has no hooks.
  int32_t p = 0;
  for (int i = 0; i < parm_count && !p; i++) {
    const parm_def& d = parm_defs[i];
    if (d.dtype == DT_U8 && d.ndims == 1 && dim_defs[d.dims[0]].bound == 5 &&
        d.index_mode != IM_BOARDPOINT && !d.on_put && !d.text_hook && !d.initialiser &&
        d.min == 0 && d.max >= 255 && !(d.flags_a & FA_B))
      p = d.pnum;
  }
  if (!p) GTEST_SKIP() << "no five-element byte parameter in the dictionary";
  std::string n = std::to_string(p);
  run_result r = Run({"--headless", "PUTB " + n + " ALL = 1 2; GETB " + n + " ALL; PUTB " + n +
                                        " 1 = 300; GETB " + n + " 1; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "GETB(" + n + ",ALL) = 1 2 2 2 2\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "GETB(" + n + ",1) = 44\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "1 value(s) lost precision due to data-type conversion.\n")) << r.out;
}

TEST_F(Winqx, SearchAndPidx) {
  run_result r = Run({"--headless", "SEARCH num_of_sctn; PIDX 999; PIDX 1000; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "\n1002 ")) << r.out;
  size_t line = r.out.find("\n1002 ");
  EXPECT_NE(r.out.find("refr_num_of_sctn_groups", line), std::string::npos);
  size_t a = r.out.find("Db_pidx(999) = -1\n"), b = r.out.find("Db_pidx(1000) = 0\n");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_LT(line, a);
  EXPECT_LT(a, b);
}

TEST_F(Winqx, FailedCommandStopsTheLineAndFailsTheRun) {
  run_result r = Run({"--headless", "FOO; GETTIME 0"});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(Has(r.out, "Unknown command: FOO")) << r.out;
  EXPECT_FALSE(Has(r.out, "Seconds since 1970")) << r.out;
}

TEST_F(Winqx, RemoteWindowRoleAndLoadToken) {
  run_result r = Run({"--headless", "JX.1.2.E", ";VARS;LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "unit_type          = " + std::to_string(JX) + "\n")) << r.out;
  EXPECT_TRUE(
      Has(r.out, "this_unit_addr     = 101\nthis_QX_addr       = 2\nthis_QX_connport   = 1\n"))
      << r.out;

  r = Run({"--headless", "JX.1.2.e; VARS; LOGOFF"});
  EXPECT_NE(r.code, 0);  // not a role token: an unknown command in the unit role
  EXPECT_TRUE(Has(r.out, "Unknown command: JX.1.2.E")) << r.out;

  // A name that cannot be a settings file fails the run before its commands.
  r = Run({"--headless", "LOAD abc.txt;VARS;LOGOFF"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.out, "[Sim QX Startup Error] Cannot LOAD file: abc.txt\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "unit_type")) << r.out;
}

TEST_F(Winqx, SettingsFileFormats) {
  std::ofstream(dir + "/TELVIO.INI")
      << "[Zud AD]\nPresFormat=7\nTimeFormat=-1\nTempFormat=4\nTendRight=5\n";
  run_result r = Run({"--headless", "GETB 4801; GETB 4802; GETB 4803; INI TendRight; LOGOFF"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "GETB(4801) = 1\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "GETB(4802) = 4\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "GETB(4803) = 0\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "INI TendRight=1; INI TendBottom=0\n")) << r.out;
}

TEST_F(Winqx, DatabaseDirectoryAndLogFile) {
  // The settings file names the directory and switches the log file on.
  std::string db = dir + "/data";
  ASSERT_EQ(system(("mkdir -p '" + db + "'").c_str()), 0);
  std::ofstream(dir + "/TELVIO.INI")
      << "[Zud AD]\nPcPrintfFile=1\n[Telvio]\nSimDbPath=" << db << "\n";
  run_result r = Run({"--headless", "PIDX 1002; LOGOFF"}, false);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "Database Path: " + db + "/\n")) << r.out;
  std::ifstream log(dir + "/simqx.out");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Has(text, "Db_pidx(1002) = ")) << text;
}

TEST_F(Winqx, DatabaseDirectoryOptionMustBeUsable) {
  // --db names a directory that cannot be used: a usage error, never the
  // current directory instead.
  ASSERT_EQ(
      system(("touch '" + dir + "/file' && mkdir '" + dir + "/ro' && chmod 500 '" + dir + "/ro'")
                 .c_str()),
      0);
  std::vector<std::string> bad = {dir + "/nowhere", dir + "/file", "/" + std::string(300, 'a')};
  if (geteuid() != 0) bad.push_back(dir + "/ro");  // root writes anywhere
  for (const std::string& db : bad) {
    run_result r = Run_with_stderr({"--headless", "--db", db, "LOGOFF"});
    EXPECT_EQ(r.code, 2) << db;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_TRUE(Has(r.out, "winqx: --db ")) << r.out;
    EXPECT_TRUE(Has(r.out, "; try --help\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "Database Path")) << r.out;
  }
}

TEST_F(Winqx, SessionOutputSwitchedOffLeavesOnlyTheLogFile) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nPcPrintfScrn=0\nPcPrintfFile=1\n";
  run_result r = Run({"--headless", "PIDX 1002; FOO"});
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.out, "[Sim Velkor] Unknown command: FOO\n");  // boxes still show
  std::ifstream log(dir + "/simqx.out");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Has(text, "Db_pidx(1002) = ")) << text;
}

// Processor seconds of the children waited for so far.
double Children_cpu_s() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

TEST_F(Winqx, VirtualDayWithTheTestTimer) {
  auto start = std::chrono::steady_clock::now();
  const double cpu0 = Children_cpu_s();
  run_result r = Run({"--headless", "--virtual-clock", "--run-for", "86400", "STARTTIMER 600"});
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = Children_cpu_s() - cpu0;
  EXPECT_EQ(r.code, 0);
  size_t lines = 0;
  for (size_t p = 0;
       (p = r.out.find("Windows Test Timer expired - restarting (600)\n", p)) != std::string::npos;
       p++)
    lines++;
  EXPECT_EQ(lines, 1440u);  // once a minute of unit time
  // The day waits on no real clock: its wall time is what its processor
  // time takes, with room for a machine at many times its cores' load (a
  // day of the real clock would take 86,400 s).
  EXPECT_LT(secs, 60.0 + 20.0 * cpu) << cpu << " s of processor time";
}

TEST_F(Winqx, OptionsAndUsage) {
  run_result r = Run({"--help"}, false);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "Usage: winqx [--headless]")) << r.out;
  // -h is --help; nothing is created in the working directory.
  const run_result h = Run({"-h"}, false);
  EXPECT_EQ(h.code, 0);
  EXPECT_EQ(h.out, r.out);
  // A usage error: one line naming the fault and where to look, not the help.
  const struct {
    std::vector<std::string> args;
    std::string line;
  } usage_cases[] = {
      {{"--bogus"}, "winqx: unknown option: --bogus; try --help\n"},
      {{"--run-for", "abc"}, "winqx: bad --run-for: abc; try --help\n"},
      {{"--run-for"}, "winqx: missing value of: --run-for; try --help\n"},
      {{"--db"}, "winqx: missing value of: --db; try --help\n"},
      {{"--db", dir + "/nowhere"},
       "winqx: --db " + dir + "/nowhere: no such directory; try --help\n"},
      {{"--headless", "LOAD"}, "winqx: LOAD needs a file name; try --help\n"},
      {{"--headless", "VARS", "--run-for", "3"},
       "winqx: option after the command text: --run-for; try --help\n"},
      // One dash before the command text: an option word, refused.
      {{"-x"}, "winqx: unknown option: -x; try --help\n"},
      {{"--headless", "-help"}, "winqx: unknown option: -help; try --help\n"},
      {{"-"}, "winqx: unknown option: -; try --help\n"},
  };
  for (const auto& c : usage_cases) {
    r = Run_with_stderr(c.args);
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_EQ(r.out, c.line);
  }
  // Neither the help nor a refused option made a file where it ran.
  std::error_code ec;
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    made.push_back(e.path().filename().string());
  EXPECT_TRUE(made.empty()) << made.front();
  // Without LOGOFF, --run-for ends the run cleanly.
  r = Run({"--headless", "--virtual-clock", "--run-for", "5", "VARS"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "unit_type"));
}

}  // namespace
