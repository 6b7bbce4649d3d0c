// The unit's own settings in the program's settings file, seen from outside:
// a saved clock offset moves the unit's time at start-up.
#include <cstdlib>
#include <fstream>
#include <string>

#include "winqx_run.h"

namespace {

class Unit_settings_run : public Winqx_run {
 protected:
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
