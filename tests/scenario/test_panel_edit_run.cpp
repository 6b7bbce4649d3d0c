// Editing from the front panel as a keypad user does it, seen from outside:
// the first key of the first edit on a screen counts like every other, and a
// refusal that a login may lift stays readable while the login is open.
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

class Panel_edit_run : public Panel_run {};

// An address typed on the keypad as four groups of digits, as the first edit
// after arriving on the screen (the cursor moved there by the arrow keys), is
// stored whole: no digit of the first group is lost.
TEST_F(Panel_edit_run, DigitsTypedFirstOnAScreenAreAllKept) {
  const struct {
    const char* moves;  // from "Master Unit" to the field
    int row;
    int32_t pnum;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"DOWN DOWN", 5, ethe_internet_ip_addr, "192168001010", "192.168.1.10"},
      {"DOWN DOWN DOWN", 6, ethe_network_mask, "255255255000", "255.255.255.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string out =
        Run_ok(Logged_in(1) + TO_NET_CONFIG + "KEY " + c.moves + "; KEY \"" + c.typed +
               "\"; SCREEN DUMP a; KEY ENTER; WAIT 1; SCREEN DUMP b; GETS " +
               std::to_string(c.pnum) + "; LOGOFF");
    ASSERT_EQ(Row(out, 0).substr(0, 7), "08-0506") << out;
    const std::string grouped = Row(out, c.row, 0).substr(21, 15);
    EXPECT_EQ(grouped.substr(0, 4), std::string(c.typed, 3) + ".") << out;
    EXPECT_EQ(Row(out, c.row, 1).substr(21, 15), (c.stored + std::string(15, ' ')).substr(0, 15))
        << out;
    const std::string got = "GETS(" + std::to_string(c.pnum) + ") = " + c.stored;
    const size_t at = out.find(got);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at + got.size(), 2), "\\0") << out;  // nothing after it
  }
}

// Level 1 is refused the access codes: the reason stays on row 23 under the
// login dialog that opens for another login, and the screen stays.
TEST_F(Panel_edit_run, ASupervisorsLineRefusedKeepsItsReasonUnderTheLogin) {
  const std::string out = Run_ok(Logged_in(1) + TO_ACCESS_CODES + "SCREEN DUMP a; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "09-0001") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 38), "Access Denied! Improper authorization.") << out;
  std::string shown;
  for (int r = 1; r < 23; r++) shown += Row(out, r) + "\n";
  EXPECT_NE(shown.find("Account"), std::string::npos) << out;
}

}  // namespace
