// A suction group seen from outside: one rack with one group of two equal
// compressors, configured through PUT commands (the rack's group count lays
// the rack out; outputs and the suction input allocated and given addresses),
// the suction input forced, and the
// parameter monitor on the pattern index, the compressor and group statuses.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

// Points are reached through the maps that hold them: the rack's layout
// allocates points of its own first.
std::string Config(const std::string& suction) {
  const std::string outp = std::to_string(rfcp_outp), psi = std::to_string(rfsg_sctn_psi);
  return Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(rfcp_num_of_comp, "1", "2") +
         Put(rfcp_outp, "1 1", "65535") + Put(rfcp_outp, "1 2", "65535") +
         Put(dbsy_digi_ro_bdpt_num, outp + " 1 1", "301") +
         Put(dbsy_digi_ro_bdpt_num, outp + " 1 2", "401") + Put(rfsg_sctn_psi, "1", "65535") +
         Put(dbsy_anlg_si_bdpt_num, psi + " 1", "301") + Put(rfsg_target_psi, "1", "20.0") +
         Put(rfsg_psi_target_co_sp, "1", "10.0") + Put(anlg_current_value, psi + " 1", suction) +
         Put(refr_rebuild_patterns, "", "100");
}

std::string Monitor() {
  return "MON 1 " + std::to_string(refr_rack_pattern1_index) + "; MON 1 " +
         std::to_string(rfcp_status) + "; MON 1 " + std::to_string(rfsg_algo_sctn_status) +
         "; MON 1; STARTR";
}

std::string Key(const char* name, int32_t pnum, const char* indices) {
  return std::string(name) + "(" + std::to_string(pnum) + "," + indices + ")";
}

using Suction_run = Winqx_run;
using V = std::vector<std::string>;

TEST_F(Suction_run, GroupsStageUpHoldAndShutDown) {
  struct Case {
    const char* suction;
    V index, comp1, comp2, group;
  };
  const Case cases[] = {
      // Far above the reference: the fast zone steps the index up twice,
      // each compressor turns on (5) and is proven on (3).
      {"30.0", {"1", "2", "3"}, {"4", "5", "3"}, {"4", "5", "3"}, {"8", "7", "1", "0", "1", "0"}},
      // Below the reference, above the cut-out: nothing runs, satisfied.
      {"18.0", {"1"}, {"4"}, {"4"}, {"8", "7"}},
      // At the cut-out: the group shuts down on low suction.
      {"10.0", {"1"}, {"4", "14"}, {"4", "14"}, {"8", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suction);
    // Each case starts from a new database.
    Remove_test_dir(dir);
    dir = Make_test_dir("qx_run_");
    int code = -1;
    const std::string out =
        Run(Config(c.suction) + Monitor(), &code, "--virtual-clock --run-for 300");
    ASSERT_EQ(code, 0) << out.substr(0, 2000);
    auto seen = Changes(out);
    EXPECT_EQ(seen[Key("refr_rack_pattern1_index", refr_rack_pattern1_index, "1")], c.index);
    EXPECT_EQ(seen[Key("rfcp_status", rfcp_status, "1,1")], c.comp1);
    EXPECT_EQ(seen[Key("rfcp_status", rfcp_status, "1,2")], c.comp2);
    EXPECT_EQ(seen[Key("rfsg_algo_sctn_status", rfsg_algo_sctn_status, "1")], c.group);
  }
}

}  // namespace
