// The simulated field network seen from outside: a case controller configured
// through its map element and given an address is online within the first
// second of the next run; one that nobody hears goes offline at the first
// time-out check after its time-out.
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

std::string Configure_zmx_5(const std::string& extra = "") {
  return "PUT " + std::to_string(refr_num_of_sctn_groups) + " = 1; PUT " +
         std::to_string(rfzmx_addr) + " 1 1 1 = 65535; PUT " +
         std::to_string(dbsy_octl_zmx_bdpt_num) + " BPINDEX 1 = 5; " + extra + "SAVERAM; LOGOFF";
}

const std::string kStatus = std::to_string(dbsy_node_status);
const std::string kLine = "PGIV(" + kStatus + ",5,5) = ";

class NodeNetRun : public Winqx_run {};

TEST_F(NodeNetRun, AConfiguredCaseControllerIsOnline) {
  int code = -1;
  Run(Configure_zmx_5(), &code);
  ASSERT_EQ(code, 0);
  const std::string out = Run("MON 1 " + kStatus + "; MON 1", &code, "--virtual-clock --run-for 5");
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find(kLine + "1"), std::string::npos) << out;
  EXPECT_EQ(out.find(kLine + "0"), std::string::npos) << out;
}

TEST_F(NodeNetRun, ANodeNobodyHearsGoesOfflineAtTheCheckAfterItsTimeOut) {
  int code = -1;
  Run(Configure_zmx_5("PUT " + std::to_string(syst_octl_msg_interval) + " = 0; "), &code);
  ASSERT_EQ(code, 0);
  std::string out = Run("MON 1 " + kStatus + "; MON 1", &code, "--virtual-clock --run-for 170");
  EXPECT_EQ(out.find(kLine), std::string::npos) << "no check before 179.9 s\n" << out;
  out = Run("MON 1 " + kStatus + "; MON 1", &code, "--virtual-clock --run-for 190");
  EXPECT_NE(out.find(kLine + "0"), std::string::npos) << out;
}

}  // namespace
