// The alarm configuration screens seen from outside: the alarm menu leads to
// the configuration menu and on to the action matrix, a rack's evaporator
// alarms and the communication alarms of the on/off input nodes, which are
// set on the panel; the communication-status filter lists only the nodes it
// lets through; the HVAC alarm menu pages no further than its air handlers.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Alarm_config_run : public Screen_run {
 protected:
  // One on/off input node at address 3, on line within the first seconds.
  static std::string Input_node() {
    return Put(hvac_mntr_fire, "", "65535") + "PUT " + std::to_string(dbsy_digi_oi_bdpt_num) +
           " BPINDEX 1 = 303; WAIT 3; ";
  }
};

// Main menu → alarms → Alarm Configuration.
const std::string TO_CONFIG_MENU = "KEY DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN ENTER; ";

TEST_F(Alarm_config_run, TheConfigurationMenuLeadsToTheActionMatrix) {
  int code;
  const std::string out = Run(TO_CONFIG_MENU + "SCREEN DUMP a; KEY ENTER; SCREEN DUMP b; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-0002") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "04-0301") << out;
}

// The I/O comm alarm menu, its on/off inputs, then level "Severe" (3) and
// action 2 on the node's row.
TEST_F(Alarm_config_run, AnInputNodesCommAlarmIsSetOnThePanel) {
  int code;
  const std::string out =
      Run(Input_node() + TO_CONFIG_MENU +
              "KEY DOWN DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN ENTER; WAIT 1; "
              "KEY \"+\" DOWN DOWN DOWN ENTER; "
              "WAIT 1; KEY RIGHT \"2\" ENTER; WAIT 1; SCREEN DUMP a; GET " +
              std::to_string(alms_io_comm_error) + " 1 3; GET " +
              std::to_string(alms_io_comm_fail_action) + " 1 3; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-0504") << out;
  EXPECT_NE(Row(out, 4).find("OI    3    Online"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(alms_io_comm_error) + ",1,3) = 3"), std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(alms_io_comm_fail_action) + ",1,3) = 2"),
            std::string::npos)
      << out;
}

// PgDn turns the configuration menu to its second page (04-0007, where the
// HVAC alarm menu is) in a store with racks and in one without: the rack line
// of the first page shows only with racks but leaves the page link alone.
TEST_F(Alarm_config_run, TheSecondPageIsReachedWithOrWithoutRacks) {
  for (const char* racks : {"0", "1"}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out =
        Run(Put(refr_num_of_racks, "", racks) + TO_CONFIG_MENU +
                "WAIT 1; SCREEN DUMP a; KEY PGDN; WAIT 1; SCREEN DUMP b; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "04-0002") << racks << out;
    EXPECT_EQ(Row(out, 14).find("Evaporator Alarms") != std::string::npos, racks[0] == '1')
        << racks << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "04-0007") << racks << out;
  }
}

// The HVAC alarm menu (04-1102, from the configuration menu's second page)
// of two air handlers: PgDn stays on the page
// that lists them both rather than turning to an empty one.
TEST_F(Alarm_config_run, TheHvacAlarmMenuEndsWithItsLastUnit) {
  int code;
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "2") + TO_CONFIG_MENU +
              "WAIT 1; KEY PGDN; WAIT 1; KEY RCLICK:5:3; KEY ENTER; WAIT 1; SCREEN DUMP a; "
              "KEY PGDN; WAIT 1; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "04-1102") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "04-1102") << out;
  for (int r : {3, 4}) {
    EXPECT_NE(Row(out, r).find_first_not_of(' '), std::string::npos) << r << out;
    EXPECT_EQ(Row(out, r, 1), Row(out, r)) << r << out;
  }
}

// The Offline view leaves the node out, the Online view lists it.
TEST_F(Alarm_config_run, TheCommStatusFilterListsWhatItLetsThrough) {
  int code;
  const std::string out = Run(Input_node() +
                                  "KEY DOWN RIGHT ENTER PREV DOWN DOWN ENTER ENTER; WAIT 1; "
                                  "KEY DOWN \"+\" DOWN DOWN ENTER; WAIT 1; SCREEN DUMP a; "
                                  "KEY \"+\" UP ENTER; WAIT 1; SCREEN DUMP b; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "08-0250") << out;
  EXPECT_EQ(Row(out, 22, 0).substr(0, 7), "Offline") << out;
  EXPECT_EQ(Row(out, 4, 0).find_first_not_of(' '), std::string::npos) << out;
  EXPECT_EQ(Row(out, 22, 1).substr(0, 6), "Online") << out;
  EXPECT_NE(Row(out, 4, 1).find("OI    3    Online"), std::string::npos) << out;
}

// One rack, one circuit of two case sensors: the evaporator alarm list shows
// both, Enter opens the first one's editor, and a level and a limit set
// there are shown again on the next visit (a case temperature's alarm
// compares the temperature with its limit).
TEST_F(Alarm_config_run, EvaporatorAlarmsOfARackAreEditedOnThePanel) {
  const std::string rack =
      Put(refr_num_of_sctn_groups, "", "1") + Put(refr_num_of_racks, "", "1") +
      Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
      Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "0") +
      Put(rfct_num_of_sensors_per_circ, "1 1", "2") + Put(rfct_case_temp, "1 1 1", "65535") +
      Put(rfct_case_temp, "1 1 2", "65535") + "WAIT 2; ";
  int code;
  const std::string out = Run(rack + TO_CONFIG_MENU +
                                  "KEY DOWN DOWN DOWN DOWN DOWN ENTER; WAIT 1; SCREEN DUMP a; "
                                  "KEY ENTER; WAIT 1; "
                                  "KEY \"+\" DOWN DOWN DOWN ENTER; WAIT 1; "
                                  "KEY RCLICK:4:22; KEY \"345\"; KEY ENTER; WAIT 1; KEY ESC; "
                                  "WAIT 1; KEY ENTER; WAIT 1; SCREEN DUMP b; GETF " +
                                  std::to_string(list_setpoint) + " 1; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-1103") << out;
  EXPECT_EQ(Row(out, 3).substr(0, 22), "  Circuit 1-1 sensor 1") << out;
  EXPECT_EQ(Row(out, 4).substr(0, 22), "  Circuit 1-1 sensor 2") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "04-1105") << out;
  EXPECT_EQ(Row(out, 3, 1).substr(0, 15), "Low Temperature") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(0, 29), "  Severe     below   34.5 \u00B0F") << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(list_setpoint) + ",1) = 34.5"), std::string::npos)
      << out;
}

}  // namespace
