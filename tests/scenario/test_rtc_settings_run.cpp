// The heating and dehumidification settings pages of a rooftop controller
// seen from outside, with the controller at node 7 of the simulated network:
// a value entered on either page reaches the controller's point and the
// unit's own setting, and leaving the page tells the controller to keep its
// settings.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "rtc_run.h"

namespace {

class Rtc_settings_run : public Rtc_run {
 protected:
  // One rooftop-controller air handler whose controller is node 7, with
  // cool and heat stages as given; edits allowed.
  static std::string Unit(int cool, int heat) {
    return Rtc_unit() + Put(hvcl_num_of_cool_stages, "1", std::to_string(cool)) +
           Put(hvht_num_of_aux_heat_stages, "1", std::to_string(heat)) +
           Put(syst_auth_level, "1", "1");
  }
  static bool Has(const std::string& out, const std::string& line) {
    return out.find(line) != std::string::npos;
  }
};

// HVAC, Settings with heating only: the first heat stage's target and
// pre-delay, then Esc.
TEST_F(Rtc_settings_run, HeatingTargetAndDelayReachControllerAndUnit) {
  int code;
  const std::string out =
      Run(Unit(0, 2) +
              "KEY RIGHT ENTER RIGHT DOWN ENTER; WAIT 2; SCREEN DUMP a; KEY \"68.5\" ENTER; "
              "WAIT 3; KEY RIGHT \"4\" ENTER; WAIT 3; SCREEN DUMP b; GETF " +
              std::to_string(hvht_aux_target) + " 1 1; GET " +
              std::to_string(hvht_aux_predelay_interval) + " 1 1; KEY ESC; WAIT 2; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0232") << out;
  EXPECT_NE(Row(out, 5).find("Stage 1"), std::string::npos) << out;
  EXPECT_NE(Row(out, 6).find("Stage 2"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 7).find("Stage 3"), std::string::npos) << out;  // two stages
  EXPECT_NE(Row(out, 9).find("Differential"), std::string::npos) << out;
  EXPECT_TRUE(Has(out, "GETF(" + std::to_string(hvht_aux_target) + ",1,1) = 68.5")) << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvht_aux_predelay_interval) + ",1,1) = 4\n")) << out;
  EXPECT_EQ(Point(175), 685);  // tenths
  EXPECT_EQ(Point(181), 4);
  EXPECT_EQ(Point(163), 1);  // keep the settings
}

// HVAC, Settings (cooling), PgDn: the humidity target under humidity
// control.
TEST_F(Rtc_settings_run, DehumidifyTargetReachesControllerAndUnit) {
  int code;
  const std::string out =
      Run(Unit(2, 0) + Put(hvdh_type, "1", "1") + Put(hvdh_cntl_mthd, "1", "0") +
              "KEY RIGHT ENTER RIGHT DOWN ENTER; WAIT 2; KEY PGDN; WAIT 2; KEY \"45.0\" ENTER; "
              "WAIT 3; SCREEN DUMP a; GET " +
              std::to_string(hvdh_humid_target) + " 1 1; KEY ESC; WAIT 2; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0332") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 20), "Operation Successful") << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvdh_humid_target) + ",1,1) = 45\n")) << out;
  EXPECT_EQ(Point(197), 450);  // tenths of a percent
  EXPECT_EQ(Point(163), 1);
}

}  // namespace
