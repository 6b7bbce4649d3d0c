// Nodes of a circuit seen from outside: a DCU circuit's node count keeps the
// nodes it had, gives every node the circuit's group and names it after the
// circuit; an own circuit's sensor takes the fixture name.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "platform/str_cat.h"
#include "winqx_run.h"

namespace {

// Composes one console script that changes the circuits step by step and reads the nodes back
// after each step, then searches the whole output of that single run for the expected lines. The
// helpers address a node of group 2, circuit 7 through its map entry and test for a line's
// presence, not its position.
std::string Node(int32_t pnum, const std::string& op, int n) {
  return op + " " + std::to_string(pnum) + " " + std::to_string(rfdc_addr) + " 2 7 " +
         std::to_string(n) + "; ";
}

bool Has(const std::string& out, const std::string& line) {
  return out.find(line) != std::string::npos;
}

}  // namespace

using CircuitNodesRun = Winqx_run;

TEST_F(CircuitNodesRun, DcuCountKeepsGroupsAndNamesItsNodes) {
  // The order matters: the first GET shows node 1 present before the count is raised to 3, and the
  // per-node reads must come before the count drops to 0.
  std::string cmds =
      Put(refr_num_of_sctn_grps_per_rack, "1", "2") + Put(rfct_num_of_circuits, "2", "7") +
      Put(rfct_type, "2 7", "5") + "GET " + std::to_string(rfdc_addr) + " 2 7 1; " +
      Put(rfdc_num_of_dc_in_circ, "2 7", "3") + "GET " + std::to_string(rfdc_addr) + " 2 7 ALL; ";
  for (int n = 1; n <= 3; ++n)
    cmds += Node(octl_group_size, "GET", n) + Node(octl_group_id, "GET", n) +
            Node(octl_init_flag, "GET", n) + Node(octl_name, "GETS", n);
  cmds += Put(rfdc_num_of_dc_in_circ, "2 7", "0") + "GET " + std::to_string(rfdc_addr) +
          " 2 7 ALL; " + Put(rfct_num_of_circuits, "1", "3") +
          Put(rfct_fixture_name_num, "1 3", "1") + "GETS " + std::to_string(anlg_name) + " " +
          std::to_string(rfct_case_temp) + " 1 3 1; LOGOFF";
  int code = -1;
  const std::string out = Run(cmds, &code);
  ASSERT_EQ(code, 0) << out;
  const std::string a = Str_cat({"(", std::to_string(rfdc_addr), ",2,7"});
  EXPECT_TRUE(Has(out, "GETI" + a + ",1) = 1\n")) << out;
  // Only the start of the list is matched; its values tell this reading from the all-zero one
  // after the count returns to 0.
  EXPECT_TRUE(Has(out, "GETI" + a + ",ALL) = 1 2 3 0 0")) << out;  // node 1 kept
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string ix =
        Str_cat({",", std::to_string(rfdc_addr), ",2,7,", std::to_string(n), ")"});
    EXPECT_TRUE(Has(out, "GETI(" + std::to_string(octl_group_size) + ix + " = 3\n"));
    EXPECT_TRUE(Has(out, "GETI(" + std::to_string(octl_group_id) + ix + " = 57\n"));
    EXPECT_TRUE(Has(out, "GETI(" + std::to_string(octl_init_flag) + ix + " = 1\n"));
    // The letter follows the node number, so node 1 of group 2, circuit 7 is AB7a and node 3 is
    // AB7c.
    const std::string name = std::string("Meat Box AB7") + static_cast<char>('a' + n - 1);
    EXPECT_TRUE(Has(out, "GETS(" + std::to_string(octl_name) + ix + " = " + name)) << out;
  }
  EXPECT_TRUE(Has(out, "GETI" + a + ",ALL) = 0 0 0 0 0")) << out;
  // The monitor text shows a backslash and a zero after the name, which proves nothing follows
  // AA3.
  EXPECT_TRUE(Has(out, "= Dairy Box AA3\\0")) << out;
}
