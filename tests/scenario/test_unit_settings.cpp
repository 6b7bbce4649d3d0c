// The unit's own settings in the program's settings file, seen from outside:
// a saved clock offset moves the unit's time at start-up.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class Unit_settings_run : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_unitset_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
  }
  // Runs winqx with the directory as settings and database directory;
  // standard output, and the exit code in *code.
  std::string Run(const std::string& commands, int* code) {
    std::string cmd = "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' '" + WINQX_PATH +
                      "' --headless --db '" + dir + "' '" + commands + "' 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
  // The unit's current time as GETSECONDS prints it; -1 when not found.
  long long Unit_now() {
    int code = -1;
    std::string out = Run("GETSECONDS; LOGOFF", &code);
    EXPECT_EQ(code, 0) << out;
    const std::string tag = "Seconds since 1970  : ";
    size_t at = out.find(tag);
    if (at == std::string::npos) return -1;
    return std::atoll(out.c_str() + at + tag.size());
  }
  std::string dir;
};

TEST_F(Unit_settings_run, SavedClockOffsetMovesTheUnitsTime) {
  const long long before = Unit_now();
  std::ofstream(dir + "/TELVIO.INI") << "[QX Options]\nClockOffset=-86400\n";
  const long long moved = Unit_now();
  std::ofstream(dir + "/TELVIO.INI") << "[QX Options]\nClockOffset=\n";
  const long long after = Unit_now();
  ASSERT_GT(before, 0);
  ASSERT_GT(after, 0);
  // A day behind the host clock, give or take the seconds the runs take.
  EXPECT_NEAR(static_cast<double>(moved - before), -86400.0, 10.0);
  EXPECT_NEAR(static_cast<double>(after - before), 0.0, 10.0);
}

}  // namespace
