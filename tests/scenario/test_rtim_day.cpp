// The unit's clock seen from outside: a run of 25 hours of unit time on the
// virtual clock, started just before midnight, crosses two midnights. The
// parameter monitor shows the clock parameters and the minute work's day of
// statistics as the clock task writes them.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

// The values written to each monitored parameter, one entry per change.
std::map<std::string, std::vector<long>> Written_values(const std::string& out) {
  std::map<std::string, std::vector<long>> seen;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, op;
    w >> name >> op;
    if (op != "PIV") continue;
    const size_t eq = line.find(") = ");
    if (eq == std::string::npos) continue;
    const long v = std::atol(line.c_str() + eq + 4);
    std::vector<long>& vals = seen[name];
    if (vals.empty() || vals.back() != v) vals.push_back(v);
  }
  return seen;
}

using Clock_run = Winqx_run;

TEST_F(Clock_run, TwentyFiveHoursFromJustBeforeMidnight) {
  const int32_t day = syst_current_day, dow = syst_current_dow, stat_day = syst_stat_day,
                time = syst_current_time;
  ASSERT_TRUE(day && dow && stat_day && time);

  // The unit's local time now, then an offset that puts it at 23:58:30.
  const long long now = Unit_seconds();
  ASSERT_GE(now, 0);
  const long long offset = 86400 - now % 86400 - 90;
  std::ofstream(dir + "/TELVIO.INI") << "[QX Options]\nClockOffset=" << offset << "\n";

  const std::string cmds = "MON 1 " + std::to_string(day) + " " + std::to_string(dow) + " " +
                           std::to_string(stat_day) + "; MON 1; GET " + std::to_string(time);
  int code = -1;
  std::string out = Run(cmds, &code, "--virtual-clock --run-for 90000");
  ASSERT_EQ(code, 0);

  // GET shows hh * 100 + mm of the unit's clock.
  const std::string get = "syst_current_time                GETI(" + std::to_string(time) + ") = ";
  const size_t g = out.find(get);
  ASSERT_NE(g, std::string::npos) << out.substr(0, 2000);
  EXPECT_EQ(std::atol(out.c_str() + g + get.size()), 2358);

  auto seen = Written_values(out);
  const std::vector<long>& days = seen["syst_current_day"];
  const std::vector<long>& weekdays = seen["syst_current_dow"];
  ASSERT_EQ(days.size(), 3u) << "two midnights";
  ASSERT_EQ(weekdays.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_TRUE(days[i] == days[i - 1] + 1 || days[i] == 1) << days[i - 1] << " -> " << days[i];
    EXPECT_EQ(weekdays[i], weekdays[i - 1] % 7 + 1);
  }
  // The minute work takes the day at its first run, then rolls over at each
  // new day.
  EXPECT_EQ(seen["syst_stat_day"], days);
}

}  // namespace
