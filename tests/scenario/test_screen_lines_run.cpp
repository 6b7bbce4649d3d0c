// Lines of the panel that show by the state of what they act on, seen from
// outside: the audit trail's number fields by where the view stands, the
// SNMP rescan list's Sort while no scan runs, and an alarm's Clear while the
// alarm is not cleared.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// From any screen: the alarm icon, Next through the energy and miscellaneous
// menus to the authorization menu, and its "Audit Trail" (05-0201).
const std::string TO_AUDIT_TRAIL =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; KEY NEXT; KEY NEXT; " + At(7, 3) + "WAIT 1; ";

std::string Get_cmd(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + " " + ix + "; ";
}

class Screen_lines_run : public Panel_run {
 protected:
  // From any screen: "All Menus", "Communications" and its "Rescan Network"
  // (08-0510); the SNMP channel (2) chosen on its mark and its "SNMP
  // Controllers" (08-0509).
  static std::string To_snmp_controllers() {
    return "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) + "WAIT 1; " + At(7, 2) + "WAIT 1; " +
           At(4, 24) + "WAIT 1; " + At(9, 2) + "WAIT 1; ";
  }
};

// Four demand limit settings edited at level 2 make four audit entries; the
// view is then anchored by its two settings. Of the viewer's four number
// fields only the one of the view's state shows: the newest entry's number
// at the newest end, the first shown entry's number while the view is
// anchored at an entry from the top, the last shown one's while anchored
// from the bottom, and "Oldest entry" (below them) at the oldest end. The
// entry's own line shows its number, time, origin and user.
TEST_F(Screen_lines_run, TheAuditViewerShowsTheNumberFieldOfItsState) {
  const std::string demand = "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(6, 2) +
                             "WAIT 1; " + At(3, 2) + "WAIT 1; ";
  std::string edits;
  for (const char* v : {"701", "702", "703", "704"})
    edits += "KEY RCLICK:15:5; KEY ENTER; KEY \"" + std::string(v) + "\"; KEY ENTER; WAIT 1; ";
  const struct {
    const char* bnum;
    const char* top;
    int col;  // where the one number field shows; -1: "Oldest" instead
    const char* shown;
  } cases[] = {
      {"0", "1", 0, "newest"},
      {"1", "1", 13, "1    "},
      {"1", "0", 20, "1    "},
      {"0", "0", -1, "Oldest"},
  };
  std::string keys = Logged_in(2) + demand + edits + Get_cmd(audu_final_anum, "1");
  for (const auto& c : cases)
    keys += Put(audt_view_bnum, "", c.bnum) + Put(audt_view_top, "", c.top) + TO_AUDIT_TRAIL +
            "SCREEN DUMP a; ";
  const std::string out = Run_ok(keys + "LOGOFF");
  const std::string got = "GETI(" + std::to_string(audu_final_anum) + ",1) = ";
  const size_t at = out.find(got);
  ASSERT_NE(at, std::string::npos) << out;
  char newest[8];
  std::snprintf(newest, sizeof newest, "%05d", std::atoi(out.c_str() + at + got.size()));
  ASSERT_GE(std::atoi(newest), 4) << out;
  for (int k = 0; k < 4; k++) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    ASSERT_EQ(Row(out, 0, k).substr(0, 7), "05-0201") << out;
    const std::string nav = Row(out, 2, k);
    // The arrows always; of the number fields only the state's own.
    EXPECT_EQ(nav.substr(7, 4), "<< <") << nav;
    EXPECT_EQ(nav.substr(27, 4), "> >>") << nav;
    for (int col : {0, 13, 20}) {
      const std::string f = nav.substr(col, 5);
      if (col == c.col) EXPECT_EQ(f, c.col == 0 ? newest : c.shown) << nav;
      else EXPECT_EQ(f, "     ") << col << " " << nav;
    }
    // "Oldest entry" stands on the row below the arrows, under "> >>".
    const std::string below = Row(out, 3, k);
    EXPECT_EQ(below.find("Oldest entry") != std::string::npos, c.col < 0) << below;
    EXPECT_EQ(nav.find("Oldest"), std::string::npos) << nav;
    // The first entry shown: number, date and time, origin, user (level 3
    // of the access code table is level 2, account 1).
    const std::string head = Row(out, 4, k);
    if (c.top[0] == '1') {
      EXPECT_EQ(head.substr(0, 5), c.bnum[0] == '1' ? "00001" : newest) << head;
    }
    EXPECT_EQ(head.find_first_not_of("0123456789"), 5u) << head;
    EXPECT_EQ(head.substr(14, 1), "/") << head;
    EXPECT_NE(head.find("Keypad"), std::string::npos) << head;
    EXPECT_EQ(head.substr(36, 4), "3-01") << head;
  }
}

// The SNMP controllers found by a rescan: Sort shows while the I/O network is
// ready and not while a scan runs (the list is being refilled); the list's
// rows stay. The channel line that leads there shows once the SNMP channel
// is chosen.
TEST_F(Screen_lines_run, SortOfTheSnmpControllersHidesWhileAScanRuns) {
  const std::string one_node =
      Put(smgt_rscn_tot_nodes, "1", "1") + Put(smgt_solvo_lon_address, "1", "17");
  const std::string out =
      Run_ok(Logged_in(0) + one_node + To_snmp_controllers() + "SCREEN DUMP a; KEY ESC; " +
             Put(syst_io_network_status, "", "1") + At(9, 2) + "WAIT 1; SCREEN DUMP b; KEY ESC; " +
             Put(syst_io_network_status, "", "255") + At(9, 2) + "WAIT 1; SCREEN DUMP c; LOGOFF");
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    ASSERT_EQ(Row(out, 0, k).substr(0, 7), "08-0509") << out;
    const bool ready = k != 1;
    EXPECT_EQ(Row(out, 3, k).substr(35, 4), ready ? "Sort" : "    ") << Row(out, 3, k);
    EXPECT_NE(Row(out, 5, k).find("17"), std::string::npos) << Row(out, 5, k);
  }
}

// An alarm's details offer Clear while the alarm is not cleared: Enter on it
// clears the alarm, and its details reached from the cleared alarms no
// longer offer it.
TEST_F(Screen_lines_run, AnAlarmsClearShowsOnlyUntilItIsCleared) {
  const std::string out =
      Run_ok("ALARMS 72 0 0 0 1; WAIT 5; KEY HOME DOWN ENTER ENTER ENTER; WAIT 1; SCREEN DUMP a; " +
             At(22, 20) + "WAIT 1; " + Get_cmd(alog_secs_cleared, "1") + "KEY HOME DOWN ENTER; " +
             At(12, 3) + "WAIT 1; KEY ENTER; WAIT 1; SCREEN DUMP b; LOGOFF");
  for (int k = 0; k < 2; k++) {
    SCOPED_TRACE(k);
    ASSERT_EQ(Row(out, 0, k).substr(0, 7), "04-1001") << out;
    EXPECT_EQ(Row(out, 3, k).rfind("Test Alarm", 0), 0u) << out;
    EXPECT_EQ(Row(out, 22, k).substr(2, 11), "Acknowledge") << out;
    EXPECT_EQ(Row(out, 22, k).substr(20, 5), k == 0 ? "Clear" : "     ") << Row(out, 22, k);
  }
  EXPECT_NE(Row(out, 1, 1).find("Cleared Alarms"), std::string::npos) << out;
  EXPECT_EQ(out.find("GETI(" + std::to_string(alog_secs_cleared) + ",1) = 0"), std::string::npos)
      << out;
}

}  // namespace
