// A keypad nobody is logged in to, seen from outside: a setting typed on the
// suction settings is refused with the reason and the login dialog, and
// stored once the F2 login has gone through.
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

class Screen_login_run : public Screen_run {};

TEST_F(Screen_login_run, ARefusedEditIsStoredAfterTheLogin) {
  const std::string rack = "PUT " + std::to_string(refr_rack_exists) + " 1 = 1; PUT " +
                           std::to_string(refr_num_of_sctn_grps_per_rack) + " 1 = 1; PUT " +
                           std::to_string(refr_sctn_grp_index) + " 1 1 = 1; PUT " +
                           std::to_string(refr_num_of_racks) + " = 1; ";
  const std::string codes = "PUT 4814 1 = 11111; PUT 4827 1 1 = 1; PUT 4828 1 = 7; ";
  const std::string target = "GETF " + std::to_string(rfsg_target_psi) + " 1; ";
  // Main menu, the rack, its suction group, Settings.
  const std::string to_0104 = "KEY ENTER ENTER ENTER DOWN DOWN DOWN DOWN ENTER; ";
  int code;
  const std::string out =
      Run(rack + codes + to_0104 + target + "KEY \"55\" ENTER; SCREEN DUMP a; " + target +
              "KEY ESC F2 \"11111\" ENTER \"1\" ENTER; WAIT 2; " +
              "KEY \"55\" ENTER; SCREEN DUMP b; " + target + "LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 8), "01-0104S") << out;
  EXPECT_EQ(Row(out, 23, 0), "Access Denied! Improper authorization.  ") << out;
  const std::string get = "GETF(" + std::to_string(rfsg_target_psi) + ",1) = ";
  const size_t first = out.find(get), second = out.find(get, first + 1),
               third = out.find(get, second + 1);
  ASSERT_NE(third, std::string::npos) << out;
  EXPECT_EQ(out.substr(second + get.size(), 3), "0.0") << out;
  EXPECT_EQ(out.substr(third + get.size(), 3), "5.5") << out;
  EXPECT_EQ(Row(out, 23, 1), std::string(40, ' ')) << out;
}

}  // namespace
