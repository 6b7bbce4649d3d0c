// The network settings seen from outside: the configuration is entered
// through its warning, a change of the host network or of the backup use is
// stored, audited and followed by its question, and the backup copy restores
// the settings; an address typed as four groups is stored dotted, the lines
// of the unit's role and of an alarm destination's route show or hide, the
// view code is set masked and then lets a viewer in, the login screen lists
// the sessions and the access codes' pages say when more follow.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// From any screen: "All Menus" (00-0002), "Communications" (08-0001), its
// "Communication Setup" (08-0002) and "Internet Communications" (08-0503).
const std::string TO_NET_MENU = "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) + "WAIT 1; " +
                                At(9, 2) + "WAIT 1; " + At(7, 2) + "WAIT 1; ";

// On a list field under the cursor: its popup and the entry after the
// current one.
const char* const NEXT_ENTRY = "WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY ENTER; WAIT 1; ";

std::string Got(int32_t pnum, const std::string& value) {
  return "GETI(" + std::to_string(pnum) + ") = " + value;
}

class Net_setup_run : public Panel_run {
 protected:
  // The text of the which-th display dump.
  static std::string Dump_text(const std::string& out, int which) {
    std::string rows;
    for (int r = 0; r < 24; r++) rows += Row(out, r, which) + "\n";
    return rows;
  }
};

// "Internet Config" warns first; Continue goes on to the configuration, Esc
// stays on the menu.
TEST_F(Net_setup_run, TheConfigurationIsEnteredThroughItsWarning) {
  const std::string out =
      Run_ok(Logged_in(1) + TO_NET_MENU + At(5, 2) + "WAIT 1; SCREEN DUMP a; KEY ENTER; WAIT 1; " +
             "SCREEN DUMP b; " + TO_NET_MENU + At(5, 2) +
             "WAIT 1; KEY ESC; WAIT 1; SCREEN DUMP c; " + "LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "08-0503") << out;
  EXPECT_NE(Dump_text(out, 0).find("Changes to the network settings"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "08-0506") << out;
  EXPECT_EQ(Dump_text(out, 1).find("Changes to the network settings"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "08-0503") << out;
  EXPECT_EQ(Dump_text(out, 2).find("Changes to the network settings"), std::string::npos) << out;
}

// A change of the host network on 08-0503 and on the host status 08-0101 is
// stored and audited, and the unit offers the reset it needs (Esc: later).
TEST_F(Net_setup_run, AHostNetworkChangeIsStoredAuditedAndOffersTheReset) {
  const std::string get = "GET " + std::to_string(ethe_rs485_or_eth485) + "; ";
  const std::string out =
      Run_ok(Logged_in(1) + TO_NET_MENU + "KEY DOWN; KEY RCLICK:3:22; " + NEXT_ENTRY +
             "SCREEN DUMP a; KEY ESC; " + "WAIT 1; SCREEN DUMP b; " + get + TO_AUDIT_BY_SEARCH +
             "WAIT 1; SCREEN DUMP c; KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) +
             "WAIT 1; " + At(8, 2) + "WAIT 1; KEY RCLICK:19:22; " + NEXT_ENTRY +
             "SCREEN DUMP d; KEY ESC; WAIT 1; " + get + "LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "08-0503") << out;
  EXPECT_NE(Dump_text(out, 0).find("The unit's network role changed."), std::string::npos) << out;
  EXPECT_EQ(Dump_text(out, 1).find("The unit's network role changed."), std::string::npos) << out;
  EXPECT_EQ(Row(out, 3, 1).substr(22, 8), "Ethernet") << out;
  EXPECT_NE(out.find(Got(ethe_rs485_or_eth485, "1")), std::string::npos) << out;
  EXPECT_NE(Audit_rows(out, 2).find("Ethernet"), std::string::npos) << Audit_rows(out, 2);
  ASSERT_EQ(Row(out, 0, 3).substr(0, 7), "08-0101") << out;
  EXPECT_NE(Dump_text(out, 3).find("The unit's network role changed."), std::string::npos) << out;
  EXPECT_NE(out.find(Got(ethe_rs485_or_eth485, "0")), std::string::npos) << out;
}

// Turning the backup use on asks whether to restore the saved settings;
// Restore copies them over the current ones.
TEST_F(Net_setup_run, TheBackupUseOffersToRestoreTheSavedSettings) {
  const std::string out =
      Run_ok("PUTS " + std::to_string(ethe_internet_ip_addr_stack) + " = 10.1.2.3; PUT " +
             std::to_string(ethe_ftp_port_stack) + " = 2121; " + Logged_in(1) + TO_NET_MENU +
             At(5, 2) + "WAIT 1; KEY ENTER; WAIT 1; KEY RCLICK:14:21; " + NEXT_ENTRY +
             "SCREEN DUMP a; " + At(12, 8) + "WAIT 1; SCREEN DUMP b; GET " +
             std::to_string(ethe_using_backup) + "; GETS " + std::to_string(ethe_internet_ip_addr) +
             "; GET " + std::to_string(ethe_ftp_port) + "; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "08-0506") << out;
  EXPECT_NE(Dump_text(out, 0).find("Restore the saved network"), std::string::npos) << out;
  EXPECT_EQ(Dump_text(out, 1).find("Restore the saved network"), std::string::npos) << out;
  EXPECT_NE(out.find(Got(ethe_using_backup, "1")), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(" + std::to_string(ethe_internet_ip_addr) + ") = 10.1.2.3"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(Got(ethe_ftp_port, "2121")), std::string::npos) << out;
}

// From any screen: "Communication Setup" and its "Network Connection"
// (08-0501), the alarm destination 4.
const std::string TO_DESTINATION = "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) + "WAIT 1; " +
                                   At(9, 2) + "WAIT 1; " + At(5, 2) + "WAIT 1; ";

// The unit's address typed as four groups of digits (the second click starts
// the edit on the field) is stored dotted and audited; leaving the changed
// settings offers the reset (Later).
TEST_F(Net_setup_run, AnAddressTypedAsFourGroupsIsStoredDottedAndAudited) {
  const std::string out =
      Run_ok(Logged_in(2) + TO_NET_CONFIG + "KEY RCLICK:5:21; KEY RCLICK:5:21; " +
             "KEY \"010001002003\"; KEY ENTER; WAIT 1; SCREEN DUMP a; GETS " +
             std::to_string(ethe_internet_ip_addr) + "; KEY ESC; WAIT 1; KEY DOWN; KEY ENTER; " +
             "WAIT 1; " + TO_AUDIT_BY_SEARCH + "WAIT 1; SCREEN DUMP b; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "08-0506") << out;
  EXPECT_EQ(Row(out, 5).substr(0, 29), " IP Address          10.1.2.3") << out;
  EXPECT_NE(out.find("GETS(" + std::to_string(ethe_internet_ip_addr) + ") = 10.1.2.3"),
            std::string::npos)
      << out;
  const std::string audit = Audit_rows(out, 1);
  EXPECT_NE(audit.find("IP Address"), std::string::npos) << audit;
  EXPECT_NE(audit.find("10.1.2.3"), std::string::npos) << audit;
}

// The name lines of 08-0506 by the unit's role (DNS on): a master with a
// preferred host name gives its own name ("Unit Name" on row 11), a
// secondary unit the master's name there; a master without a preferred host
// name has no name line. On 08-0501 a destination that gets its alarms by
// e-mail has its recipients and no address; a remote unit or an XML receiver
// has an address.
TEST_F(Net_setup_run, TheNameAndAddressLinesFollowTheRoleAndTheAlarmRoute) {
  struct role_case {
    const char *master, *prehost, *row11;
    const char *route, *row10, *row11_dest;
  };
  const role_case cases[] = {
      {"1", "1", " Unit Name", "0", "          ", " E-mail Recipients"},
      {"0", "1", " Master Name", "1", " IP Address", "                  "},
      {"1", "0", "            ", "2", " IP Address", "                  "},
  };
  for (const role_case& c : cases) {
    const std::string out =
        Run_ok(Put(ethe_using_dns, "", "1") + Put(ethe_master, "", c.master) +
               Put(ethe_preferred_hostname, "", c.prehost) + Put(comm_ethernet_type, "4", c.route) +
               Logged_in(2) + TO_DESTINATION + "SCREEN DUMP destination; " + TO_NET_CONFIG +
               "SCREEN DUMP config; LOGOFF");
    ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "08-0501") << out;
    const std::string row10 = c.row10, dest = c.row11_dest, row11 = c.row11;
    EXPECT_EQ(Row(out, 10, 0).substr(0, row10.size()), row10) << c.route << out;
    EXPECT_EQ(Row(out, 11, 0).substr(0, dest.size()), dest) << c.route << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "08-0506") << out;
    EXPECT_EQ(Row(out, 11, 1).substr(0, row11.size()), row11) << c.master << c.prehost << out;
  }
}

// A setting that shows lines of 08-0506, turned on through the keys: the
// line it shows (row 11 or 9) can be typed into at once, and what is typed
// is stored. A secondary unit without a preferred host name has the
// preferred-host line too: on, it shows the master's name.
TEST_F(Net_setup_run, ALineASettingShowsCanBeTypedIntoAtOnce) {
  const struct {
    const char* what;
    std::string unit;
    int setting_row, line_row;
    const char* label;
    int32_t shown_pnum;
  } cases[] = {
      {"secondary unit's preferred host",
       Put(ethe_using_dns, "", "1") + Put(ethe_master, "", "0") +
           Put(ethe_preferred_hostname, "", "0"),
       10, 11, " Master Name", ethe_master_name},
      {"DNS", Put(ethe_using_dns, "", "0"), 8, 9, " Domain Name", ethe_domain_name},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Remove_test_dir(dir);
    SetUp();
    const std::string on = std::to_string(c.setting_row);
    const std::string out =
        Run_ok(c.unit + Logged_in(2) + TO_NET_CONFIG + "SCREEN DUMP off; KEY RCLICK:" + on +
               ":22; KEY PM; KEY DOWN; KEY ENTER; WAIT 1; SCREEN DUMP on; KEY RCLICK:" +
               std::to_string(c.line_row) + ":21; KEY \"BOSS\"; KEY ENTER; WAIT 1; GETS " +
               std::to_string(c.shown_pnum) + "; LOGOFF");
    ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "08-0506") << out;
    EXPECT_EQ(Row(out, c.setting_row, 0).substr(21, 4), "Off ") << out;
    EXPECT_EQ(Row(out, c.line_row, 0), std::string(40, ' ')) << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "08-0506") << out;
    EXPECT_EQ(Row(out, c.setting_row, 1).substr(21, 4), "On  ") << out;
    EXPECT_EQ(Row(out, c.line_row, 1).substr(0, std::string(c.label).size()), c.label) << out;
    EXPECT_NE(out.find("GETS(" + std::to_string(c.shown_pnum) + ") = BOSS"), std::string::npos)
        << out;
  }
}

// At level 0 on 09-0301: the view code's line is hidden while no view code
// is asked for and shows masked once one is; a code typed there is audited
// masked, and then a wrong code at the view portal is refused while the
// typed one lets the viewer in.
TEST_F(Net_setup_run, TheViewCodeIsSetMaskedAndLetsAViewerIn) {
  const std::string validated = "GET " + std::to_string(syst_auth_view_validated) + "; ";
  const std::string out = Run_ok(
      Logged_in(0) + TO_ACCESS_CODES + "SCREEN DUMP off; " + Put(syst_auth_view_enable, "", "1") +
      Put(syst_auth_view_validated, "", "1") + "KEY ESC; WAIT 1; " + TO_ACCESS_CODES +
      "SCREEN DUMP on; KEY RCLICK:12:24; KEY \"24680\"; KEY ENTER; WAIT 1; " + TO_AUDIT_BY_SEARCH +
      "WAIT 1; SCREEN DUMP audit; " + Put(syst_auth_view_validated, "", "0") +
      "KEY HOME; WAIT 1; KEY \"13579\"; KEY ENTER; WAIT 1; " + validated +
      "KEY RCLICK:5:24; KEY \"24680\"; KEY ENTER; WAIT 1; " + validated + "LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "09-0301") << out;
  EXPECT_EQ(Row(out, 12, 0).substr(0, 30), "  View code                   ") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "09-0301") << out;
  EXPECT_EQ(Row(out, 12, 1).substr(0, 28), "  View code             ****") << out;
  const std::string audit = Audit_rows(out, 2);
  EXPECT_NE(audit.find("View code"), std::string::npos) << audit;
  EXPECT_EQ(audit.find("24680"), std::string::npos) << audit;
  const size_t refused = out.find(Got(syst_auth_view_validated, "0"));
  ASSERT_NE(refused, std::string::npos) << out;
  EXPECT_NE(out.find(Got(syst_auth_view_validated, "1"), refused), std::string::npos) << out;
}

// The login screen lists each session, the newest first, with its level and
// account and when it logged in (as its entry in the audit trail has it).
TEST_F(Net_setup_run, TheLoginScreenShowsEachSessionsLevelAndLoginTime) {
  const std::string TO_LOGIN = "KEY F3 DOWN DOWN DOWN DOWN DOWN DOWN ENTER; WAIT 1; ";
  const std::string out =
      Run_ok(Logged_in(2) + TO_LOGIN + At(6, 2) + "WAIT 1; " + Logged_in(1) + TO_LOGIN +
             "SCREEN DUMP sessions; " + At(7, 3) + "WAIT 1; SCREEN DUMP trail; LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "05-0101") << out;
  EXPECT_EQ(Row(out, 9).substr(0, 8), "  1 2-01") << out;
  EXPECT_EQ(Row(out, 10).substr(0, 8), "  2 3-01") << out;
  EXPECT_EQ(Row(out, 11).substr(0, 8), "        ") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  const std::string newest = Row(out, 4, 1);
  EXPECT_EQ(newest.substr(0, 5), Row(out, 9).substr(31, 5)) << out;
  EXPECT_EQ(newest.substr(12, 15), Row(out, 9).substr(9, 15)) << out;
  EXPECT_EQ(Row(out, 9).substr(11, 1), "/") << out;
}

// The account pages of 09-0301 say "PG DN for more" until the page with the
// 66th account: PgDn ten times reaches it, and there the line is gone.
TEST_F(Net_setup_run, TheAccountPagesSayMoreFollowUntilTheLast) {
  std::string keys;
  for (int i = 0; i < 9; i++) keys += "KEY PGDN; WAIT 1; ";
  const std::string out =
      Run_ok(Logged_in(0) + TO_ACCESS_CODES + "SCREEN DUMP first; KEY PGDN; " +
             "WAIT 1; SCREEN DUMP second; " + keys + "SCREEN DUMP last; LOGOFF");
  for (int which = 0; which < 3; which++)
    ASSERT_EQ(Row(out, 0, which).substr(0, 7), "09-0301") << which << out;
  EXPECT_NE(Row(out, 11, 0).find("PG DN for more"), std::string::npos) << out;
  EXPECT_NE(Row(out, 11, 1).find("PG DN for more"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 11, 2).find("PG DN for more"), std::string::npos) << out;
}

// With Enter moving on to the next line, the question still opens on Restore:
// Enter there restores rather than cancels.
TEST_F(Net_setup_run, TheRestoreQuestionOpensOnRestoreWhenEnterMovesOn) {
  const std::string out =
      Run_ok("PUT " + std::to_string(syst_enter_nav) + " = 1; PUTS " +
             std::to_string(ethe_internet_ip_addr_stack) + " = 10.1.2.3; " + Logged_in(1) +
             TO_NET_MENU + At(5, 2) + "WAIT 1; KEY ENTER; WAIT 1; KEY RCLICK:14:21; " + NEXT_ENTRY +
             "WAIT 3; KEY ENTER; WAIT 1; SCREEN DUMP a; GETS " +
             std::to_string(ethe_internet_ip_addr) + "; LOGOFF");
  EXPECT_EQ(Dump_text(out, 0).find("Restore the saved network"), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(" + std::to_string(ethe_internet_ip_addr) + ") = 10.1.2.3"),
            std::string::npos)
      << out;
}

// The destinations on the network are four pages: the first three say there
// is more, the last does not, and PgDn there stays on it.
TEST_F(Net_setup_run, OnlyDestinationsBeforeTheLastOfferMore) {
  std::string keys = Logged_in(2) + TO_DESTINATION;
  for (int page = 1; page <= 5; page++) keys += "SCREEN DUMP p; KEY PGDN; WAIT 1; ";
  const std::string out = Run_ok(keys + "LOGOFF");
  for (int page = 1; page <= 5; page++) {
    ASSERT_EQ(Row(out, 0, page - 1).substr(0, 7), "08-0501") << page << out;
    EXPECT_EQ(Row(out, 20, page - 1).find("PG DN for more") != std::string::npos, page <= 3)
        << page << out;
  }
}

}  // namespace
