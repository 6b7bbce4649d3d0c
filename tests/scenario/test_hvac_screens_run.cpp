// The HVAC screens seen from outside: the main menu's HVAC entry lists the
// air handlers, Enter on one shows its first status page, and PgDn follows the
// unit's chain of status pages; the list pages by ten, and a rooftop
// controller's service menu leads to its sensor page.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Hvac_screens_run : public Screen_run {
 protected:
  // One air handler named AHU-1 of the control method given.
  static std::string Unit(const char* method) {
    return Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) +
           " 1 = AHU-1; " + Put(hvac_cntl_mthd, "1", method);
  }
};

// Main menu, the HVAC icon, the first unit (its first status page), PgDn:
// an air handler heating without cooling stages goes from heating to its
// sensors; an HVAC unit controller's status menu has no next page.
TEST_F(Hvac_screens_run, UnitLineLeadsToTheUnitsStatusPages) {
  struct {
    const char* method;
    const char* next;
  } cases[] = {{"0", "02-0401"}, {"4", "02-0003"}};
  for (const auto& c : cases) {
    int code;
    const std::string out = Run(Unit(c.method) + Put(hvht_aux_type, "1", "1") +
                                    "KEY RIGHT ENTER ENTER PGDN; SCREEN DUMP h; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), c.next) << c.method << out;
  }
}

// The HVAC icon of a unit without air handlers opens the HVAC configuration
// summary instead of the empty list; with one it opens the list.
TEST_F(Hvac_screens_run, TheHvacIconOfAUnitWithoutAirHandlersOpensTheConfiguration) {
  struct {
    std::string unit;
    const char* shown;
  } cases[] = {{"", "02-0002"}, {Unit("0"), "02-0001"}};
  for (const auto& c : cases) {
    int code;
    const std::string out =
        Run(c.unit + "KEY RIGHT ENTER; SCREEN DUMP a; LOGOFF", &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), c.shown) << c.unit << out;
  }
}

// Until the HVAC task has run the unit (the control tasks start with the
// field network) the unit waits; then its line shows its state.
TEST_F(Hvac_screens_run, UnitListShowsNameStateAndTemperature) {
  int code;
  const std::string out =
      Run(Unit("0") + "KEY RIGHT ENTER; SCREEN DUMP a; STARTH; WAIT 5; " +
              Put(hvac_status, "1", "4") + Put(hvac_calc_cool_temp, "1", "72.0") +
              "KEY HOME; KEY RIGHT ENTER; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-0001") << out;
  EXPECT_NE(Row(out, 5).find("AHU-1       Waits for rescan"), std::string::npos) << out;
  const std::string line = Row(out, 5, 1);
  EXPECT_NE(line.find("AHU-1"), std::string::npos) << out;
  EXPECT_NE(line.find("System Satisfied"), std::string::npos) << out;
  EXPECT_NE(line.find("72.0°F"), std::string::npos) << out;
}

// Twelve units: PgDn shows units 11 and 12 and goes no further; Enter on the
// second line there opens unit 12 (a rooftop unit with nothing configured:
// its sensors).
TEST_F(Hvac_screens_run, UnitListPagesByTen) {
  std::string units = Put(hvac_num_of_ahu, "", "12");
  for (int i = 1; i <= 12; i++)
    units += "PUTS " + std::to_string(hvac_unit_name) + " " + std::to_string(i) + " = UNIT-" +
             std::to_string(i) + "; ";
  int code;
  const std::string out = Run(units +
                                  "KEY RIGHT ENTER PGDN; SCREEN DUMP a; KEY PGDN; SCREEN DUMP b; "
                                  "KEY DOWN ENTER; SCREEN DUMP c; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  for (int which : {0, 1}) {
    EXPECT_EQ(Row(out, 0, which).substr(0, 7), "02-0001") << out;
    EXPECT_EQ(Row(out, 5, which).substr(0, 8), "UNIT-11 ") << out;
    EXPECT_EQ(Row(out, 6, which).substr(0, 8), "UNIT-12 ") << out;
    EXPECT_EQ(Row(out, 7, which).substr(0, 8), "        ") << out;
  }
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "02-0401") << out;
  EXPECT_NE(Row(out, 2, 2).find("UNIT-12"), std::string::npos) << out;
}

// A rooftop controller: Service on the list leads to its service menu and
// the sensor page; a minute there, with automatic writes off and no reply
// from the controller, leaves the unit's own offset as it was.
TEST_F(Hvac_screens_run, RooftopSensorPageKeepsTheUnitsOffset) {
  int code;
  const std::string out =
      Run(Unit("2") + Put(rtc_si1_type_cfg, "1", "1") + Put(rtc_si_config, "1 1", "1") +
              Put(hvac_rtc_auto_write_enable, "", "0") + Put(hvac_return_temp_offset, "1", "2.5") +
              "KEY RIGHT ENTER RIGHT DOWN DOWN DOWN ENTER; SCREEN DUMP a; KEY DOWN DOWN ENTER; "
              "WAIT 60; SCREEN DUMP b; GETF " +
              std::to_string(hvac_return_temp_offset) + " 1; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "02-0501") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "02-0139") << out;
  EXPECT_EQ(Row(out, 5, 1).substr(1, 8), "Sensor 1") << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(hvac_return_temp_offset) + ",1) = 2.5"),
            std::string::npos)
      << out;
}

}  // namespace
