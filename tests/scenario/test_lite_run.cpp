// The lighting task seen from outside: one zone of the unit's own relays set
// up by PUT commands and the monitor on its state. The network-up report
// gives the task one start message; STARTL sends the second.
#include <sstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

// One zone of one relay with one schedule whose on and off are equal (the
// whole day) on the days of `days` (set after the holiday mask, whose hook
// resets them).
std::string Config(const std::string& days) {
  return Put(lite_num_of_zones, "", "1") + Put(lite_num_of_relays, "1", "1") +
         Put(lite_num_of_scheds, "1", "1") + Put(lite_sched_ontime, "1 1", "600") +
         Put(lite_sched_offtime, "1 1", "600") + Put(lite_sched_hdays, "1 1", "0") +
         Put(lite_sched_days, "1 1", days) + "MON 1 " + std::to_string(lite_zone_status) +
         "; MON 1; ";
}

// The pass's writes of zone 1's state, by value.
int Writes(const std::string& out, const std::string& value) {
  const std::string call = "PGIV(" + std::to_string(lite_zone_status) + ",1)";
  std::istringstream in(out);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, c, eq, v;
    w >> name >> c >> eq >> v;
    n += c == call && v.rfind(value, 0) == 0;
  }
  return n;
}

using Lite_run = Winqx_run;

TEST_F(Lite_run, ZoneFollowsItsSchedule) {
  int code = -1;
  // Armed 10 s after STARTL, then a pass every 3 s: 10, 13 .. 58.
  const std::string on = Run(Config("127") + "STARTL", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0) << on.substr(0, 2000);
  EXPECT_EQ(Writes(on, "0"), 17) << on.substr(0, 3000);
  EXPECT_EQ(Writes(on, "1"), 0);
  const std::string off = Run(Config("0") + "STARTL", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Writes(off, "1"), 17);
  EXPECT_EQ(Writes(off, "0"), 0);
  // A second STARTL sends nothing more.
  const std::string twice =
      Run(Config("127") + "STARTL; STARTL", &code, "--virtual-clock --run-for 60");
  EXPECT_EQ(Writes(twice, "0"), 17);
}

TEST_F(Lite_run, StoplStopsTheWrites) {
  int code = -1;
  const std::string out =
      Run(Config("127") + "STARTL; STOPL", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Writes(out, "0"), 0);
  const std::string help = Run("HELP; LOGOFF", &code);
  EXPECT_NE(help.find("STARTL     (start lighting task)"), std::string::npos);
  EXPECT_NE(help.find("STOPL      (stop lighting task)"), std::string::npos);
}

}  // namespace
