// The refrigeration task seen from outside: one rack configured through PUT
// commands, an hour of unit time on the virtual clock. The pass writes the
// store dewpoint with a global put every second, so with the parameter
// monitor on that parameter alone the trace shows one line per pass. The
// network-up report gives the task one start message (initialised); STARTR
// brings it to running.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

std::string Put(int32_t pnum, const std::string& indices, int value) {
  return "PUT " + std::to_string(pnum) + (indices.empty() ? "" : " " + indices) + " = " +
         std::to_string(value) + "; ";
}

// Trace lines of the pass's write of the store dewpoint.
int Dewpoint_writes(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string name, op;
    w >> name >> op;
    if (name == "glob_calculated_dewpoint" && op.rfind("PGFV(", 0) == 0) ++n;
  }
  return n;
}

using Refr_run = Winqx_run;

TEST_F(Refr_run, OneRackRunsAPassEverySecond) {
  const int32_t dewpoint = glob_calculated_dewpoint;

  // Rack 1 with suction group 1 at its first position, two compressors and
  // two circuits of its own.
  const std::string config = Put(refr_rack_exists, "1", 1) +
                             Put(refr_num_of_sctn_grps_per_rack, "1", 1) +
                             Put(refr_sctn_grp_index, "1 1", 1) + Put(rfcp_num_of_comp, "1", 2) +
                             Put(rfct_num_of_circuits, "1", 2) + Put(rfct_type, "1 1", 0) +
                             Put(rfct_type, "1 2", 0) + Put(refr_num_of_racks, "", 1);
  const std::string monitor = "MON 1 " + std::to_string(dewpoint) + "; MON 1; STARTR";
  int code = -1;
  const std::string out = Run(config + monitor, &code, "--virtual-clock --run-for 3600");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  const int passes = Dewpoint_writes(out);
  EXPECT_GE(passes, 3599) << out.substr(0, 2000);
  EXPECT_LE(passes, 3601);
}

// Without a rack the running task's timer keeps ticking, but no pass runs;
// a stopped task runs none either.
TEST_F(Refr_run, NoPassWithoutRackOrWhenStopped) {
  const int32_t dewpoint = glob_calculated_dewpoint;
  const std::string monitor = "MON 1 " + std::to_string(dewpoint) + "; MON 1; ";
  int code = -1;
  std::string out = Run(Put(refr_num_of_racks, "", 0) + monitor + "STARTR", &code,
                        "--virtual-clock --run-for 600");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Dewpoint_writes(out), 0);

  const std::string rack = Put(refr_rack_exists, "1", 1) + Put(refr_num_of_racks, "", 1);
  out = Run(rack + monitor + "STARTR; STOPR", &code, "--virtual-clock --run-for 600");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Dewpoint_writes(out), 0);
}

}  // namespace
