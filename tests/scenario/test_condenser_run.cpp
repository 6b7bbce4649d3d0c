// An air-cooled condenser seen from outside: one rack with four fans staged
// by discharge pressure, configured through PUT commands (fan outputs and the
// discharge input allocated and given addresses), the input forced, and the
// parameter monitor on the fan and condenser statuses. Points are addressed
// through their maps: the style's hooks allocate points of their own first.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

// Four fans addressed on boards 3..6, cut-ins 150, 155, 160, 165
// and cut-outs 15 lower, the discharge pressure on board 3.
std::string Config(const std::string& discharge, const std::string& extra) {
  const std::string fan = std::to_string(rfcd_fan_outp), dsch = std::to_string(rfcd_dsch_psi);
  std::string s = Put(refr_rack_exists, "1", "1") + Put(rfcd_cond_style, "1", "1") +
                  Put(rfcd_num_of_fans, "1", "4") + Put(rfcd_cntl_sensor_type, "1", "1") +
                  Put(rfcd_cntl_mthd, "1", "1");
  for (int f = 1; f <= 4; f++) {
    const std::string ix = "1 " + std::to_string(f);
    s += Put(rfcd_fan_outp, ix, "65535") +
         Put(dbsy_digi_ro_bdpt_num, fan + " " + ix, std::to_string(200 + 100 * f + 1)) +
         Put(rfcd_fan_ci_sp, ix, std::to_string(145 + 5 * f) + ".0") +
         Put(rfcd_fan_co_sp, ix, std::to_string(130 + 5 * f) + ".0");
  }
  return s + Put(rfcd_dsch_psi, "1", "65535") + Put(dbsy_anlg_si_bdpt_num, dsch + " 1", "301") +
         Put(anlg_current_value, dsch + " 1", discharge) + extra + Put(refr_num_of_racks, "", "1");
}

std::string Monitor() {
  return "MON 1 " + std::to_string(rfcd_fan_status) + "; MON 1 " +
         std::to_string(rfcd_algo_status) + "; MON 1; STARTR";
}

std::string Fan(int f) {
  return "rfcd_fan_status(" + std::to_string(rfcd_fan_status) + ",1," + std::to_string(f) + ")";
}
std::string Status() { return "rfcd_algo_status(" + std::to_string(rfcd_algo_status) + ",1)"; }

using Condenser_run = Winqx_run;
using V = std::vector<std::string>;

TEST_F(Condenser_run, FansStageByDischargePressureAndHighPressureForcesAll) {
  struct Case {
    const char* discharge;
    const char* extra;
    V fans[4];
    V status;
  };
  const std::string hp = Put(rfcd_high_press_delay, "1", "1");
  const Case cases[] = {
      // Above the first three cut-ins, below the fourth (0 is the start-up).
      {"162.0", "", {{"3"}, {"3"}, {"3"}, {}}, {"0", "3", "2"}},
      // Above the high-pressure set point: after the delay every stage is on.
      {"280.0", hp.c_str(), {{"3"}, {"3"}, {"3"}, {"3"}}, {"0", "3", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discharge);
    Remove_test_dir(dir);
    dir = Make_test_dir("qx_cond_");
    int code = -1;
    const std::string out =
        Run(Config(c.discharge, c.extra) + Monitor(), &code, "--virtual-clock --run-for 60");
    ASSERT_EQ(code, 0) << out.substr(0, 2000);
    auto seen = Changes(out);
    for (int f = 1; f <= 4; f++) EXPECT_EQ(seen[Fan(f)], c.fans[f - 1]) << f << "\n" << out;
    EXPECT_EQ(seen[Status()], c.status);
  }
}

}  // namespace
