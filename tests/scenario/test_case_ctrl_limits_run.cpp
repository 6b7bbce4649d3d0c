// A case controller's alarm limits seen from outside: a circuit of two case
// controllers whose first controller has a low case temperature alarm (35.5,
// three hours); on its alarm page (01-1050, by PgDn through the circuit's
// configuration) the last line sends the limits, and the simulated network
// carries them to the first controller: point 41 the limit, 44 the delay in
// minutes, 39 "on". A controller without either alarm is sent only point 39
// off.
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "slib/node_link.h"

namespace {

std::string Circuit(bool alarm) {
  const std::string zmx = std::to_string(rfzmx_addr) + " 1 1 ";
  const std::string status = std::to_string(Pt_row(PT_ZMX) + 1);
  std::string s =
      "PUTS " + std::to_string(refr_racks_id) + " 1 = A; " +
      Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(rfcp_num_of_comp, "1", "1") +
      Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "2") +
      Put(rfzmx_type, "1 1", "1") + Put(rfzmx_num_of_mirexas_in_circ, "1 1", "2") +
      Put(dbsy_octl_zmx_bdpt_num, zmx + "1", "21") + Put(dbsy_octl_zmx_bdpt_num, zmx + "2", "22") +
      Put(dbsy_node_status, status + " 21", "1") + Put(dbsy_node_status, status + " 22", "1");
  // Alarm configuration row 6 (index 5) as the controller's low case
  // temperature alarm: normal, 35.5, three hours.
  if (alarm)
    s += Put(alma_lo_case_temp, "1", "5") + Put(acfg_enable, "6", "2") +
         Put(acfg_setpoint, "6", "35.5") + Put(acfg_time_count, "6", "3") +
         Put(acfg_time_unit, "6", "2");
  return s;
}

// From the main menu: Configuration, Refrigeration, the group's circuits,
// circuit 1 and PgDn through its configuration to its alarm page; the
// cursor down to the last line and Enter, the network's messages watched.
const char* const SEND =
    "KEY HOME DOWN RIGHT ENTER DOWN DOWN ENTER DOWN DOWN DOWN ENTER RCLICK:6:2 ENTER PGDN PGDN "
    "PGDN PGDN PGDN; WAIT 1; SCREEN DUMP a; KEY DOWN; MON 100; KEY ENTER; MON 0; WAIT 2; "
    "SCREEN DUMP b; LOGOFF";

// The bodies of the writes (fc 255) to node 21 (hex 0015).
std::string Writes_to_first(const std::string& out) {
  std::string b;
  const std::string tag = "NODE MSG fc=255 to 0015 ";
  for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) {
    const size_t body = out.find("body ", at), end = out.find('\n', at);
    b += out.substr(body + 5, end - body - 5) + "\n";
  }
  return b;
}

using CaseCtrlLimitsRun = Panel_run;

TEST_F(CaseCtrlLimitsRun, TheAlarmPageSendsTheLimitsToTheController) {
  const std::string out = Run_ok(Circuit(true) + SEND);
  EXPECT_EQ(Row(out, 5, 0).substr(0, 14), " Low case temp") << out;
  EXPECT_EQ(Row(out, 11, 0).substr(0, 26), " Send limits to controller") << out;
  // 41: 35.5 as a float (bytes of 0x420E0000), 44: 180 minutes, 39: on.
  EXPECT_EQ(Writes_to_first(out), "29 00 00 0E 42 2C B4 00 27 01\n") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 20), "Operation Successful") << out;
}

TEST_F(CaseCtrlLimitsRun, AControllerWithoutAlarmsIsToldTheyAreOff) {
  const std::string out = Run_ok(Circuit(false) + SEND);
  EXPECT_EQ(Writes_to_first(out), "27 00\n") << out;
}

}  // namespace
