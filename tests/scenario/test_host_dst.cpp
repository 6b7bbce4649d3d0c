// The unit on the real clock while the host's own clock changes for daylight
// saving: libfaketime runs the host clock from just before a change, faster
// than real time, in a zone with daylight saving and in one without. The unit
// keeps its own rule (here the host's: second Sunday of March, first Sunday of
// November, 02:00), so it moves exactly once, at its own 02:00, whatever the
// host does; a restart an hour later reads the time the settings file kept.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

struct host_change {
  const char* name;
  const char* zone;
  long long start;      // host UTC at the start of the run: 01:57:00 local
  const char* old_ini;  // settings file of an earlier version, or null
  int after;            // hh * 100 of the unit's hour after the change
  long long offset;     // what the settings file keeps: unit time - UTC
  int dst_active;       // the unit's flag after the change
};

void PrintTo(const host_change& c, std::ostream* os) { *os << c.name; }

// The host clock runs at five times real speed from 01:57:00, three minutes
// of host time before the change at 02:00, and the unit runs 330 s of its
// own time once it has started (to about 02:02:30 of the host). The host
// clock starts with the process, so a unit slow to start on a loaded machine
// (up to 36 s) shows its first minute later: the readings are checked from
// the first one shown, which must come before the change. The unit looks for
// its switch minute every five seconds; a stall of the machine would have to
// last twelve seconds to skip it, and the unit is idle but for a few
// milliseconds a second.
constexpr int RUN_SECS = 330;
constexpr int SPEED = 5;

const host_change changes[] = {
    // New York: the host itself falls back / springs forward at the same moment.
    {"NewYorkFallBack", "America/New_York", 1257055020, nullptr, 100, -18000, 0},
    {"NewYorkSpringForward", "America/New_York", 1236495420, nullptr, 300, -14400, 1},
    // An offset kept by an earlier version over the host's local time (EDT):
    // converted once, the same run.
    {"NewYorkFallBackOldSettings", "America/New_York", 1257055020, "[QX Options]\nClockOffset=0\n",
     100, -18000, 0},
    // UTC has no change of its own: only the unit's rule moves its clock.
    {"UtcFallBack", "UTC", 1257040620, nullptr, 100, -3600, 0},
    {"UtcSpringForward", "UTC", 1236477420, nullptr, 300, 3600, 1},
};

// The readings of a unit that moves once: its minutes from 01:57 to 02:00,
// then the hour after the change from its minute 00 on, each minute once.
// Those shown must be a run of these that begins before the change and
// reaches two minutes past it.
bool Moves_once(const std::vector<long>& shown, int after) {
  std::vector<long> all = {157, 158, 159, 200};
  for (int m = 0; m < 10; m++) all.push_back(after + m);
  if (shown.empty() || shown.front() > 159 || shown.front() < 157) return false;
  size_t at = static_cast<size_t>(shown.front() - 157);
  for (long v : shown)
    if (at >= all.size() || all[at++] != v) return false;
  return at >= 7;  // 200, then the two minutes after the change
}

// The values the unit wrote to a monitored parameter, each change once.
std::vector<long> Written(const std::string& out, int32_t pnum) {
  const std::string tag = "PIV (" + std::to_string(pnum) + ") = ";
  std::vector<long> vals;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const long v = std::atol(line.c_str() + at + tag.size());
    if (vals.empty() || vals.back() != v) vals.push_back(v);
  }
  return vals;
}

// The number after a label in the output; -1 when missing.
long long Number_after(const std::string& out, const std::string& label) {
  const size_t at = out.find(label);
  return at == std::string::npos ? -1 : std::atoll(out.c_str() + at + label.size());
}

std::string Text(const std::vector<long>& v) {
  std::string s;
  for (long x : v) s += std::to_string(x) + " ";
  return s;
}

class Host_dst_run : public Winqx_run, public ::testing::WithParamInterface<host_change> {
 protected:
  // Host time from start (UTC seconds) at the given speed, in the zone.
  static std::string Faked(const char* zone, long long start, int speed) {
    return std::string("TZ=") + zone + " " + Faked_clock(start, speed);
  }
  std::string Settings() {
    std::ifstream in(dir + "/TELVIO.INI");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_P(Host_dst_run, TheUnitMovesOnceByItsOwnRule) {
  if (!Faketime_present())
    GTEST_SKIP() << "libfaketime is not installed (tools/install-deps installs it)";
  int code = -1;
  const host_change& c = GetParam();
  if (c.old_ini) std::ofstream(dir + "/TELVIO.INI") << c.old_ini;

  // The fall-back month is November; the other rule values are the defaults.
  const std::string rule = "PUT " + std::to_string(syst_dst_fb_month) + " = 11; ";
  std::string out = Run(rule + "MON 1 " + std::to_string(syst_current_time) + "; MON 1", &code,
                        "--run-for " + std::to_string(RUN_SECS), Faked(c.zone, c.start, SPEED));
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  const std::vector<long> shown = Written(out, syst_current_time);
  EXPECT_TRUE(Moves_once(shown, c.after)) << Text(shown);

  const std::string ini = Settings();
  EXPECT_NE(ini.find("ClockOffsetUtc=" + std::to_string(c.offset) + "\n"), std::string::npos)
      << ini;
  EXPECT_EQ(ini.find("ClockOffset="), std::string::npos) << "converted once: " << ini;

  // An hour later the unit starts at the time it kept, with the rule's flag.
  // The host clock starts at later with the process; the unit reads it
  // after its start, however long that takes.
  const long long later = c.start + RUN_SECS + 3600;
  const auto t0 = std::chrono::steady_clock::now();
  out = Run(rule + "GET " + std::to_string(syst_dst_active) + "; GETSECONDS; LOGOFF", &code, "",
            Faked(c.zone, later, 1));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(code, 0) << out;
  const long long unit = Number_after(out, "Seconds since 1970  : ");
  EXPECT_GE(static_cast<double>(unit - (later + c.offset)), -2.0) << out;
  EXPECT_LE(static_cast<double>(unit - (later + c.offset)), took + 2.0) << out;
  EXPECT_EQ(Number_after(out, "GETI(" + std::to_string(syst_dst_active) + ") = "), c.dst_active)
      << out;
}

INSTANTIATE_TEST_SUITE_P(HostChanges, Host_dst_run, ::testing::ValuesIn(changes),
                         [](const ::testing::TestParamInfo<host_change>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
