// An own circuit seen from outside: the unit started at 05:58, one circuit
// with its case sensor forced warm, solenoid and defrost outputs allocated and
// given addresses, one defrost window at 06:00 of 30 minutes without a
// termination, and the monitor on the circuit state, the outputs and the time.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

// Points are reached through the maps that hold them: the rack's layout
// allocates points of its own first.
std::string Config() {
  const std::string temp = std::to_string(rfct_case_temp) + " 1 1 1",
                    sol = std::to_string(rfct_temp_cntl) + " 1 1",
                    defr = std::to_string(rfct_defr) + " 1 1";
  return Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(rfct_num_of_circuits, "1", "1") +
         Put(rfct_type, "1 1", "0") + Put(rfct_case_temp, "1 1 1", "65535") +
         Put(dbsy_anlg_si_bdpt_num, temp, "301") + Put(anlg_current_value, temp, "40.0") +
         Put(rfct_num_of_sensors_per_circ, "1 1", "1") + Put(rfct_temp_cntl, "1 1", "65535") +
         Put(dbsy_digi_ro_bdpt_num, sol, "301") + Put(rfct_defr, "1 1", "65535") +
         Put(dbsy_digi_ro_bdpt_num, defr, "401") + Put(rfct_defr_num_per_day, "1 1", "1") +
         Put(rfct_defr_start_time, "1 1 1", "600");
}

struct Event {
  int time;  // hhmm of the unit when it was written
  std::string what;
  int value;
};

// The state changes and output writes in the order the monitor printed them,
// each with the unit's time of day.
std::vector<Event> Events(const std::string& out) {
  const std::string state = "PGIV(" + std::to_string(rfct_algo_status) + ",1,1)";
  const std::string time = "PIV (" + std::to_string(syst_current_time) + ")";
  const std::string sol =
      "PGLB(" + std::to_string(digi_current_value) + "," + std::to_string(rfct_temp_cntl) + ",1,1)";
  const std::string defr =
      "PGLB(" + std::to_string(digi_current_value) + "," + std::to_string(rfct_defr) + ",1,1)";
  std::vector<Event> ev;
  int now = -1;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const int v = std::atoi(line.c_str() + eq + 3);
    if (line.find(time) != std::string::npos) now = v;
    else if (line.find(state) != std::string::npos) ev.push_back({now, "state", v});
    else if (line.find(sol) != std::string::npos) ev.push_back({now, "solenoid", v});
    else if (line.find(defr) != std::string::npos) ev.push_back({now, "defrost", v});
  }
  return ev;
}

using Circuit_run = Winqx_run;

TEST_F(Circuit_run, ScheduledDefrostWithDripDown) {
  const long long now = Unit_seconds();
  ASSERT_GE(now, 0);
  const long long offset = ((5 * 3600 + 58 * 60) - now % 86400 + 86400) % 86400;
  std::ofstream(dir + "/TELVIO.INI") << "[QX Options]\nClockOffset=" << offset << "\n";

  const std::string mon = "MON 1 " + std::to_string(rfct_algo_status) + "; MON 1 " +
                          std::to_string(digi_current_value) + "; MON 1 " +
                          std::to_string(syst_current_time) + "; MON 1; STARTR";
  int code = -1;
  const std::string out = Run(Config() + mon, &code, "--virtual-clock --run-for 3600");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);

  std::vector<int> states, times;
  int sol = -1, defr = -1;
  for (const Event& e : Events(out)) {
    if (e.what == "solenoid") sol = e.value;
    if (e.what == "defrost") defr = e.value;
    if (e.what != "state" || (!states.empty() && states.back() == e.value)) continue;
    // Each output as it stood when the state left the previous one.
    if (!states.empty() && states.back() == 3) {
      EXPECT_EQ(sol, 0) << "solenoid during defrost";
      EXPECT_EQ(defr, 1) << "defrost output during defrost";
    }
    states.push_back(e.value);
    times.push_back(e.time);
  }
  // Start-up puts the circuit at cut-out; warm, it cuts in before 06:00.
  ASSERT_EQ(states, (std::vector<int>{1, 0, 3, 2, 0})) << out.substr(0, 3000);
  EXPECT_LT(times[1], 600);
  EXPECT_EQ(times[2], 600);
  EXPECT_EQ(times[3], 630);
  EXPECT_TRUE(times[4] == 631 || times[4] == 632) << times[4];
  EXPECT_EQ(sol, 1);
  EXPECT_EQ(defr, 0);
}

}  // namespace
