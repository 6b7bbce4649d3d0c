// A case-controller circuit seen from outside: one circuit of type 2 with two
// controllers online (the controller count allocates and tags their node
// points), its shutdown input forced to 1, and the node-message lines of
// monitor level 100: each controller gets the shutdown in two passes, then
// nothing more.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "slib/node_link.h"
#include "winqx_run.h"

namespace {

std::string Config() {
  const std::string zmx = std::to_string(rfzmx_addr) + " 1 1 ",
                    shut = std::to_string(rfct_shutdown_circ) + " 1 1";
  const std::string node_status = std::to_string(Pt_row(PT_ZMX) + 1);
  return Put(refr_rack_exists, "1", "1") + Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
         Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "2") +
         Put(rfzmx_num_of_mirexas_in_circ, "1 1", "2") +
         Put(dbsy_octl_zmx_bdpt_num, zmx + "1", "21") +
         Put(dbsy_octl_zmx_bdpt_num, zmx + "2", "22") +
         Put(dbsy_node_status, node_status + " 21", "1") +
         Put(dbsy_node_status, node_status + " 22", "1") + Put(rfct_shutdown_circ, "1 1", "65535") +
         Put(dbsy_digi_oi_bdpt_num, shut, "301") + Put(digi_override_status, shut, "2") +
         Put(digi_current_value, shut, "1") + Put(refr_num_of_racks, "", "1");
}

// The node-message lines to node n, in order.
std::vector<std::string> Bodies_to(const std::string& out, const std::string& node) {
  std::vector<std::string> b;
  size_t at = 0;
  const std::string tag = "NODE MSG fc=255 to " + node + " sub=00 ";
  while ((at = out.find(tag, at)) != std::string::npos) {
    const size_t body = out.find("body", at), end = out.find('\n', at);
    b.push_back(out.substr(body + 5, end - body - 5));
    at = end;
  }
  return b;
}

}  // namespace

using CaseCtrlRun = Winqx_run;

TEST_F(CaseCtrlRun, AForcedShutdownGoesToEachControllerInTwoPassesThenStops) {
  int code = -1;
  const std::string out = Run(Config() + "MON 100; STARTR", &code, "--virtual-clock --run-for 60");
  ASSERT_EQ(code, 0) << out.substr(0, 2000);
  const std::vector<std::string> want = {"6A 01", "6A 01"};
  EXPECT_EQ(Bodies_to(out, "0015"), want) << out.substr(0, 4000);
  EXPECT_EQ(Bodies_to(out, "0016"), want);
}
