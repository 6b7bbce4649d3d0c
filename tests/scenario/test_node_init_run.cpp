// Field nodes initialized and read from their screens, seen from outside on
// the simulated network: an energy meter at node 3 initialized from its
// status page, a rooftop controller at node 7 from its configuration pages,
// and a case controller at node 5 read again ten seconds after its status
// page was entered.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Node_init_run : public Screen_run {
 protected:
  static size_t Count(const std::string& out, const std::string& what) {
    size_t n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) n++;
    return n;
  }
  static std::string Edits() { return Put(syst_auth_level, "1", "1"); }
};

// Configuration, History, Alarms, Energy; its "Status" meter list; the
// meter's status page; the initialization line.
TEST_F(Node_init_run, EnergyMeterInitializedFromItsStatusPage) {
  int code;
  const std::string out = Run(
      Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "1") +
          Put(emon_addr, "1", "65535") + Put(dbsy_octl_em_bdpt_num, "BPINDEX 1", "3") + Edits() +
          "KEY DOWN RIGHT ENTER NEXT NEXT NEXT DOWN ENTER ENTER DOWN DOWN ENTER; WAIT 10; "
          "SCREEN DUMP i; LOGOFF",
      &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "12-0506") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 20), "Operation Successful") << out;
}

// Configuration, HVAC, the unit (down from the number of air handlers); its
// Initialization line, Initialize This RTC.
TEST_F(Node_init_run, RooftopControllerInitializedFromItsConfiguration) {
  int code;
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) +
              " 1 = AHU-1; " + Put(hvac_cntl_mthd, "1", "2") + Put(hvac_ahu_exists, "1", "1") +
              Put(rtc_addr, "1", "65535") + Put(dbsy_octl_rt_bdpt_num, "BPINDEX 1", "7") + Edits() +
              "KEY DOWN RIGHT ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
              "ENTER DOWN ENTER; SCREEN DUMP c; KEY RCLICK:15:21; KEY ENTER; KEY RCLICK:6:2; "
              "KEY ENTER; WAIT 10; SCREEN DUMP i; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "02-1031") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "02-1042") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 20), "Operation Successful") << out;
}

// Configuration, HVAC, the unit run by a CT controller at node 23; its
// Initialization line: Initialize writes the unit's settings to the
// controller, and Upload, after the unit's occupied target has changed,
// reads back what the controller holds.
TEST_F(Node_init_run, CtControllerUploadBringsBackWhatItHolds) {
  int code;
  const std::string target = std::to_string(hvac_ct_occupied_setpoint);
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) + " 1 = CT-1; " +
              Put(hvac_cntl_mthd, "1", "5") + Put(hvac_ahu_exists, "1", "1") +
              Put(hvac_ct_addr, "1", "65535") + Put(dbsy_octl_ct_bdpt_num, "BPINDEX 1", "23") +
              Put(hvac_ct_occupied_setpoint, "1 1", "72") + Edits() +
              "KEY DOWN RIGHT ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
              "ENTER DOWN ENTER; KEY RCLICK:20:21; KEY ENTER; KEY RCLICK:6:2; KEY ENTER; WAIT 10; "
              "SCREEN DUMP i; " +
              Put(hvac_ct_occupied_setpoint, "1 1", "65") +
              "KEY RCLICK:7:2; KEY ENTER; WAIT 10; SCREEN DUMP u; GET " + target + " 1 1; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "02-1212") << out;
  EXPECT_EQ(Row(out, 23, 0).substr(0, 20), "Operation Successful") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 20), "Operation Successful") << out;
  EXPECT_NE(out.find("GETI(" + target + ",1,1) = 72"), std::string::npos) << out;
}

// Refrigeration, Circuits, the case controller's circuit: one read on entry,
// a second one once ten seconds have passed.
TEST_F(Node_init_run, CaseStatusIsReadAgainAfterTenSeconds) {
  int code;
  const std::string read = "NODE MSG fc=255 to 0005 sub=00 trans=";
  const std::string out =
      Run(Put(refr_rack_exists, "1", "1") + Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
              Put(refr_sctn_grp_index, "1 1", "1") + Put(refr_num_of_sctn_groups, "", "1") +
              Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "2") +
              Put(rfzmx_num_of_mirexas_in_circ, "1 1", "1") + Put(rfzmx_addr, "1 1 1", "65535") +
              Put(dbsy_octl_zmx_bdpt_num, "BPINDEX 1", "5") + Put(refr_num_of_racks, "", "1") +
              "KEY ENTER RIGHT RIGHT ENTER; MON 100; KEY ENTER; WAIT 2; SCREEN DUMP a; "
              "GET " +
              std::to_string(refr_num_of_racks) + "; WAIT 12; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "01-0202") << out;
  // The read before the wait, and the one after it.
  const size_t mark = out.find("GETI(" + std::to_string(refr_num_of_racks) + ")");
  ASSERT_NE(mark, std::string::npos) << out;
  EXPECT_EQ(Count(out.substr(0, mark), read), 1u) << out;
  EXPECT_EQ(Count(out.substr(mark), read), 1u) << out;
}

}  // namespace
