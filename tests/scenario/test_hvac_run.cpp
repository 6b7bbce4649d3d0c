// The HVAC task seen from outside: one own-control air handler set up by PUT
// commands (a one-speed fan running continuously, one zone sensor forced to
// 70.0) and the monitor on its fan status and cooling control temperature.
// The network-up report gives the task one start message; STARTH runs it.
#include <sstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "platform/str_cat.h"
#include "winqx_run.h"

namespace {

std::string Config() {
  const std::string zone = std::to_string(hvac_zone_temp) + " 1 1";
  return Put(hvac_num_of_ahu, "", "1") + Put(hvac_ahu_exists, "1", "1") +
         Put(hvac_cntl_mthd, "1", "1") + Put(hvfn_fan_type, "1", "0") +
         Put(hvfn_cntl_during_store_hrs, "1", "0") + Put(hvfn_cntl_during_off_hrs, "1", "0") +
         Put(hvac_num_zone_sensors, "1", "1") + Put(hvac_zone_temp, "1 1", "65535") +
         Put(dbsy_anlg_si_bdpt_num, zone, "301") + Put(anlg_current_value, zone, "70.0");
}

// The pass's writes of a parameter of unit 1: "PGIV(pnum,1) = value" lines.
int Writes(const std::string& out, int32_t pnum, const std::string& value) {
  const std::string op = Str_cat({"(", std::to_string(pnum), ",1)"});
  std::istringstream in(out);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, call, eq, v;
    w >> name >> call >> eq >> v;
    v = v.substr(0, v.find('('));  // a list's text
    n += (call == "PGIV" + op || call == "PGFV" + op) && v == value;
  }
  return n;
}

std::string Monitor() {
  return "MON 1 " + std::to_string(hvac_fan_status) + "; MON 1 " +
         std::to_string(hvac_calc_cool_temp) + "; MON 1; ";
}

using Hvac_run = Winqx_run;

TEST_F(Hvac_run, FanRunsOnEveryAlgorithmRun) {
  int code = -1;
  const std::string out =
      Run(Config() + Monitor() + "STARTH", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  // One run every 3 s, the first 3 s after STARTH.
  EXPECT_GE(Writes(out, hvac_fan_status, "7"), 19) << out.substr(0, 3000);
  EXPECT_LE(Writes(out, hvac_fan_status, "7"), 20);
  EXPECT_EQ(Writes(out, hvac_calc_cool_temp, "70.0"), Writes(out, hvac_fan_status, "7") * 2);

  // A second STARTH sends nothing more.
  const std::string twice =
      Run(Config() + Monitor() + "STARTH; STARTH", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Writes(twice, hvac_fan_status, "7"), Writes(out, hvac_fan_status, "7"));
}

TEST_F(Hvac_run, StophStopsTheWrites) {
  int code = -1;
  const std::string out =
      Run(Config() + Monitor() + "STARTH; STOPH", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Writes(out, hvac_fan_status, "7"), 0);
  EXPECT_EQ(Writes(out, hvac_fan_status, "2"), 1);  // the start status only
}

// A user who sets a heating target at or above a cooling target sees the
// warning box on the panel; a target below every cooling target shows none.
TEST_F(Hvac_run, HeatingTargetAboveCoolingWarnsOnThePanel) {
  const std::string unit = Put(hvac_num_of_ahu, "", "1") + Put(hvcl_num_of_cool_stages, "1", "1") +
                           Put(hvht_num_of_htrm_stages, "1", "1");
  for (const char* heating : {"75.0", "73.0"}) {
    int code = -1;
    const std::string out =
        Run(unit + Put(hvht_target, "1 1", heating) + "SCREEN DUMP; LOGOFF", &code);
    ASSERT_EQ(code, 0) << out.substr(0, 2000);
    const bool above = std::string(heating) == "75.0";
    EXPECT_EQ(out.find("WARNING: Target temperature") != std::string::npos, above) << out;
    EXPECT_EQ(out.find("for heating is above cooling.") != std::string::npos, above);
  }
}

// A rooftop-controller unit without its controller: after the start value it
// goes offline once, and the monitor sees no write of an unchanged status.
TEST_F(Hvac_run, AnOfflineUnitsStatusIsWrittenOnce) {
  int code = -1;
  const std::string out = Run(Put(hvac_num_of_ahu, "", "1") + Put(hvac_ahu_exists, "1", "1") +
                                  Put(hvac_cntl_mthd, "1", "2") + "MON 1 " +
                                  std::to_string(hvac_status) + "; MON 1; STARTH",
                              &code, "--virtual-clock --run-for 30");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  EXPECT_EQ(Writes(out, hvac_status, "4"), 1) << out.substr(0, 3000);  // the start value
  EXPECT_EQ(Writes(out, hvac_status, "12"), 1);
}

}  // namespace
