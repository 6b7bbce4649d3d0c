// The air handler's stages seen from outside: one own-control unit set up by
// PUT commands (two cooling stages, one heat-reclaim stage, dehumidifying by
// cooling on the space humidity, a one-speed continuous fan, zone and
// humidity sensors), driven by forcing the sensors between WAITs, with the
// monitor on the statuses.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "platform/str_cat.h"
#include "winqx_run.h"

namespace {

std::string Map(int32_t map, const std::string& ix) { return std::to_string(map) + " " + ix; }

// A point behind map parameter map at indices ix: allocated, on a board.
std::string Point(int32_t map, const std::string& ix, int32_t table, const std::string& code) {
  return Put(map, ix, "65535") + Put(table, Map(map, ix), code);
}

std::string Config() {
  return Put(hvac_num_of_ahu, "", "1") + Put(hvac_ahu_exists, "1", "1") +
         Put(hvac_cntl_mthd, "1", "1") + Put(hvfn_fan_type, "1", "0") +
         Put(hvfn_cntl_during_store_hrs, "1", "0") + Put(hvfn_cntl_during_off_hrs, "1", "0") +
         Point(hvfn_outp, "1", dbsy_digi_ro_bdpt_num, "301") +
         Put(hvcl_num_of_cool_stages, "1", "2") +
         Point(hvcl_cool_stages_outp, "1 1", dbsy_digi_ro_bdpt_num, "401") +
         Point(hvcl_cool_stages_outp, "1 2", dbsy_digi_ro_bdpt_num, "501") +
         Put(hvht_num_of_htrm_stages, "1", "1") +
         Point(hvht_htrm_stages, "1 1", dbsy_digi_ro_bdpt_num, "601") +
         Put(hvht_predelay_interval, "1 1", "1") + Put(hvht_postdelay_interval, "1 1", "1") +
         Put(hvdh_type, "1", "1") + Put(hvdh_cntl_mthd, "1", "0") +
         Put(hvac_num_zone_sensors, "1", "1") +
         Point(hvac_zone_temp, "1 1", dbsy_anlg_si_bdpt_num, "301") +
         Put(hvac_num_humi_sensors, "1", "1") +
         Point(glob_inside_humidity, "1", dbsy_anlg_si_bdpt_num, "401");
}

std::string Zone(const char* v) { return Put(anlg_current_value, Map(hvac_zone_temp, "1 1"), v); }
std::string Humidity(const char* v) {
  return Put(anlg_current_value, Map(glob_inside_humidity, "1"), v);
}

std::string Monitor() {
  std::string m = "MON 1";
  for (int32_t p : {hvac_cool_status, hvac_dehum_status, hvac_status, hvac_heat_status})
    m += Str_cat({" ", std::to_string(p)});
  return m + "; MON 1; ";
}

using Hvac_stages_run = Winqx_run;

TEST_F(Hvac_stages_run, CoolingDehumidifyingAndHeatReclaim) {
  int code = -1;
  const std::string script = Str_cat(
      {Config(), Zone("76.0"), Humidity("40.0"), Monitor(), "STARTH; WAIT 150; ", Zone("72.5"),
       "WAIT 120; ", Humidity("60.0"), "WAIT 150; ", Zone("70.0"), Humidity("40.0"), "WAIT 400"});
  const std::string out = Run(script, &code, "--virtual-clock --run-for 1200");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  const auto seen = Changes(out);
  auto of = [&](int32_t pnum, const char* ix = ",1,1)") {
    const std::string key = Str_cat({"(", std::to_string(pnum), ix});
    for (const auto& [name, values] : seen)
      if (name.size() >= key.size() && name.compare(name.size() - key.size(), key.size(), key) == 0)
        return values;
    return std::vector<std::string>{};
  };
  // Stage 1: on through its pre-delay, off through its post-delay, then on
  // again to dehumidify, and off when the humidity is back.
  EXPECT_EQ(of(hvac_cool_status),
            (std::vector<std::string>{"8", "12", "6", "5", "9", "8", "12", "6", "11", "9", "8"}))
      << out.substr(0, 4000);
  EXPECT_EQ(of(hvac_dehum_status), (std::vector<std::string>{"0", "1", "0"}));
  const std::vector<std::string> unit = of(hvac_status, ",1)");
  EXPECT_NE(std::find(unit.begin(), unit.end(), "11"), unit.end());
  // Heat reclaim waits for the dehumidifying to end, then comes on.
  EXPECT_EQ(of(hvac_heat_status), (std::vector<std::string>{"4", "11", "8", "7"}));
}

}  // namespace
