// The rooftop-controller screens seen from outside, with the controller at
// node 7 of the simulated network: a relay set to Manual Off from the relay
// page reaches the controller's mode word, and a cooling target entered on
// the settings page reaches the controller and the unit's own target, with
// the controller told to keep its settings when the page is left.
#include <cstring>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "rtc_run.h"

namespace {

class Rtc_screens_run : public Rtc_run {
 protected:
  // One rooftop-controller air handler whose controller is node 7, two
  // cooling stages, relay 3 configured; edits allowed.
  static std::string Unit() {
    return Rtc_unit() + Put(rtc_ro_config, "1 3", "1") + Put(hvcl_num_of_cool_stages, "1", "2") +
           Put(syst_auth_level, "1", "1");
  }
};

// HVAC, Service, Relay Outputs; relay 3's list: Auto, Manual On, Manual Off.
TEST_F(Rtc_screens_run, RelayManualOffReachesTheControllersModeWord) {
  int code;
  const std::string out = Run(Unit() +
                                  "KEY RIGHT ENTER RIGHT DOWN DOWN DOWN ENTER ENTER; WAIT 2; "
                                  "KEY DOWN PM DOWN DOWN ENTER; WAIT 2; SCREEN DUMP a; GETW " +
                                  std::to_string(wkrt_mode_params2) + "; GET " +
                                  std::to_string(wkrt_cool1) + "; LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0137") << out;
  EXPECT_NE(Row(out, 6).find("Manual Off"), std::string::npos) << out;
  EXPECT_NE(out.find("GETW(" + std::to_string(wkrt_mode_params2) + ") = 4\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(wkrt_cool1) + ") = 0\n"), std::string::npos) << out;
  EXPECT_EQ(Point(71), 4);
}

// HVAC, Settings: the first stage's target; Esc leaves the page.
TEST_F(Rtc_screens_run, CoolingTargetReachesControllerAndUnit) {
  int code;
  const std::string out =
      Run(Unit() +
              "KEY RIGHT ENTER RIGHT DOWN ENTER; WAIT 2; KEY \"71.5\" ENTER; WAIT 3; "
              "SCREEN DUMP a; GETF " +
              std::to_string(hvcl_target) + " 1 1; KEY ESC; WAIT 2; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0132") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 20), "Operation Successful") << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(hvcl_target) + ",1,1) = 71.5"), std::string::npos)
      << out;
  EXPECT_EQ(Point(147), 715);  // tenths
  EXPECT_EQ(Point(163), 1);    // keep the settings
}

// HVAC, Status (the cooling status page), PgDn (the heating status page):
// with two stages of each, the third cooling relay as the CO2 output and a
// relay for the damper's night mode, the third rows name what they serve.
TEST_F(Rtc_screens_run, TheThirdStageRowsNameTheCo2OutputAndTheNightMode) {
  const struct {
    const char* what;
    std::string setup;
    const char *cooling, *heating;
  } cases[] = {
      {"outputs", Put(rtc_dmpr_cool3_is_co2_out, "1", "1") + Put(rtc_dmpr_use_night_mode, "1", "1"),
       " CO2 ", " NgtMode "},
      {"three stages",
       Put(rtc_dmpr_cool3_is_co2_out, "1", "0") + Put(rtc_dmpr_use_night_mode, "1", "0") +
           Put(hvcl_num_of_cool_stages, "1", "3") + Put(hvht_num_of_aux_heat_stages, "1", "3"),
       " Stage 3 ", " Stage 3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int code;
    const std::string out =
        Run(Unit() + Put(hvht_num_of_aux_heat_stages, "1", "2") + c.setup +
                "KEY RIGHT ENTER; WAIT 1; KEY ENTER; WAIT 2; SCREEN DUMP c; KEY PGDN; WAIT 2; "
                "SCREEN DUMP h; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "02-0131") << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "02-0231") << out;
    EXPECT_EQ(Row(out, 5, 0).substr(0, 9), " Stage 1 ") << out;
    EXPECT_EQ(Row(out, 7, 0).substr(0, strlen(c.cooling)), c.cooling) << out;
    EXPECT_EQ(Row(out, 7, 1).substr(0, strlen(c.heating)), c.heating) << out;
  }
}

}  // namespace
