// Anti-sweat and case lights seen from outside: one own circuit with its
// anti-sweat relay, the store dewpoint from one sensor forced to the middle
// of the band; the case-light override with its on input forced on.
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "platform/str_cat.h"
#include "winqx_run.h"

namespace {

// Drives the unit through console scripts and judges it by the monitor text it prints. One script
// builds a circuit whose relay should cycle, and the monitored clock, counter and state writes are
// folded into timed phases that the first test compares. The second test forces the case-light
// input on and looks for the resulting node message. Monitoring is switched on before STARTR, so
// the first writes are captured too.
std::string P(int32_t pnum) { return std::to_string(pnum); }

// The dewpoint of 35.0 lies halfway between the settings 30.0 and 40.0, (35 - 30) / (40 - 30) =
// 0.5, so a 20 minute cycle of 1200 seconds splits into two phases of 600. The relay and sensor
// are put to 65535 before their addresses are written, because those later writes reach the points
// through these same map entries.
std::string Antisweat_config() {
  const std::string relay = P(rfct_antisweat) + " 1 1", sensor = P(glob_dewpoint_sensor) + " 1";
  return Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(rfct_num_of_circuits, "1", "1") +
         Put(rfct_type, "1 1", "0") + Put(rfct_antisweat_enable, "1 1", "1") +
         Put(rfct_antisweat, "1 1", "65535") + Put(dbsy_digi_ro_bdpt_num, relay, "301") +
         Put(rfct_antisweat_cycle, "1", "20") + Put(rfct_low_as_setting, "1 1", "30.0") +
         Put(rfct_high_as_setting, "1 1", "40.0") + Put(rfct_dewpoint_method, "", "2") +
         Put(hvac_num_dept_sensors, "", "1") + Put(glob_dewpoint_sensor, "1", "65535") +
         Put(dbsy_anlg_si_bdpt_num, sensor, "302") + Put(anlg_current_value, sensor, "35.0");
}

struct Phase {
  long long at;  // seconds after the first pass
  int state, counter;
};

// State writes with the counter written just before each, timed by the
// monitored clock.
std::vector<Phase> Phases(const std::string& out) {
  const std::string state = Str_cat({"PGIV(", P(rfct_antisweat_state), ",1,1)"}),
                    counter = Str_cat({"PGIV(", P(rfct_antisweat_cycle_counter), ",1,1)"}),
                    clock = Str_cat({"(", P(syst_current_tot_sec), ")"});
  std::vector<Phase> phases;
  long long first = -1, now = 0;
  int last_counter = -1;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const long long v = std::atoll(line.c_str() + eq + 3);
    if (line.find(clock) != std::string::npos) {
      now = v;
      // The first clock write becomes time zero, so phases do not depend on the time of day.
      if (first < 0) first = v;
    } else if (line.find(counter) != std::string::npos) {
      last_counter = static_cast<int>(v);
    } else if (line.find(state) != std::string::npos) {
      // The counter precedes its state in the output, so the last one read belongs to this phase.
      phases.push_back({now - first, static_cast<int>(v), last_counter});
    }
  }
  return phases;
}

using Antisweat_run = Winqx_run;

TEST_F(Antisweat_run, RelayCyclesHalfOnHalfOff) {
  const std::string mon = "MON 1 " + P(rfct_antisweat_state) + "; MON 1 " +
                          P(rfct_antisweat_cycle_counter) + "; MON 1 " + P(syst_current_tot_sec) +
                          "; MON 1; STARTR";
  int code = -1;
  const std::string out = Run(Antisweat_config() + mon, &code, "--virtual-clock --run-for 3600");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  const std::vector<Phase> phases = Phases(out);
  // Phases due at about 1200, 1800, 2400 and 3000 seconds fit into the 3600 second run.
  ASSERT_GE(phases.size(), 4u) << out.substr(0, 3000);
  // The only circuit's first cycle starts a whole period after start-up.
  EXPECT_NEAR(phases[0].at, 1200, 2);
  for (size_t i = 0; i < phases.size(); i++) {
    SCOPED_TRACE(i);
    // Even entries start a cycle with state 2, odd ones are its second half with state 0.
    EXPECT_EQ(phases[i].state, i % 2 == 0 ? 2 : 0);
    EXPECT_EQ(phases[i].counter, 600);
    if (i > 0) {
      EXPECT_EQ(phases[i].at - phases[i - 1].at, 600);
    }
  }
}

TEST_F(Antisweat_run, CaseLightWriteOnTheNetwork) {
  const std::string on = P(refr_case_lights_on);
  const std::string config =
      Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_case_lights_ovr_switch, "", "1") +
      Put(dbsy_digi_oi_bdpt_num, on, "301") + Put(digi_current_value, on, "1") + "MON 100; STARTR";
  int code = -1;
  const std::string out = Run(config, &code, "--virtual-clock --run-for 20");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  std::vector<std::string> writes;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("NODE MSG", 0) == 0 && line.find(" body 63 ") != std::string::npos)
      writes.push_back(line);
  // Exactly one write in 20 seconds shows that it is not repeated; the check also guards the
  // indexing below.
  ASSERT_EQ(writes.size(), 1u) << out.substr(0, 2000);
  EXPECT_NE(writes[0].find("fc=255 "), std::string::npos) << writes[0];
  EXPECT_NE(writes[0].find("sub=FF trans=23 body 63 00 01"), std::string::npos) << writes[0];
}

}  // namespace
