// The network settings seen from outside: the configuration is entered
// through its warning, a change of the host network or of the backup use is
// stored, audited and followed by its question, and the backup copy restores
// the settings.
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
  std::string Run_ok(const std::string& commands) {
    int code;
    const std::string out = Run(commands, &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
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
             At(5, 2) + "WAIT 1; KEY ENTER; WAIT 1; KEY RCLICK:14:20; " + NEXT_ENTRY +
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

}  // namespace
