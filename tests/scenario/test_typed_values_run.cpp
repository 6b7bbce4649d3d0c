// Settings shown and typed as their parameters hold them, seen from outside:
// a setting kept in tenths is typed and shown with its decimal, a setting
// with a list shows its list's text, a time of day shows as one, a state
// shows its text for every value, a logged point its name.
#include <filesystem>
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "qx_test_paths.h"
#include "winqx_run.h"

namespace {

// One air handler, RTU-1, run by a rooftop controller, with its damper.
std::string Rooftop_unit() {
  return Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) + " 1 = RTU-1; " +
         Put(hvac_cntl_mthd, "1", "2") + Put(hvdm_damper_enabled, "1", "1");
}

class Typed_values_run : public Panel_run {
 protected:
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

// From the main menu: Configuration, "Refrigeration" (01-1002), "Circuits"
// and rack A's group AA (01-1006).
const std::string TO_CIRCUITS = "KEY ESC; " + At(11, 17) + At(5, 3) + At(7, 2) + At(4, 3);

// Configuration, "HVAC" (02-0002), RTU-1's configuration (02-1031) and its
// "Damper" (02-1038): the temperature lock-out, kept in tenths, is shown
// with its decimal and typed as the one-decimal editor takes digits (the
// last digit typed is the decimal: 4, 5, 0 is 45.0).
TEST_F(Typed_values_run, ATenthsSettingIsTypedAndShownWithItsDecimal) {
  const std::string keys = "KEY ESC; " + At(11, 17) + "WAIT 1; " + At(14, 3) + "WAIT 1; " +
                           At(5, 1) + "WAIT 1; " + At(15, 3) + "WAIT 1; ";
  const std::string out =
      Run_ok(Rooftop_unit() + Put(hvdm_amb_lockout_enable, "1", "1") +
             Put(hvdm_amb_lockout_sp, "1", "35.0") + Logged_in(1) + keys +
             "SCREEN DUMP a; KEY RCLICK:13:31; KEY \"450\"; KEY ENTER; WAIT 1; " +
             "SCREEN DUMP b; GETF " + std::to_string(hvdm_amb_lockout_sp) + " 1; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-1038") << out;
  EXPECT_EQ(Row(out, 13).substr(0, 33), " Temperature            On   35.0") << out;
  EXPECT_EQ(Row(out, 13, 1).substr(0, 33), " Temperature            On   45.0") << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(hvdm_amb_lockout_sp) + ",1) = 45.0\n"),
            std::string::npos)
      << out;
}

// What a page shows of a value is what the parameter holds: a circuit's
// shutdown days as the days (62: Monday to Friday), a lighting zone's last
// switching times as times of day.
TEST_F(Typed_values_run, AValueShowsAsItsParameterHoldsIt) {
  const struct {
    std::string setup, keys;
    const char* screen;
    int row;
    const char* line;
  } cases[] = {
      // The first circuit's setup (01-1026), two pages on (01-1044).
      {Put(rfct_shut_days, "1 1 1", "62"),
       TO_CIRCUITS + At(6, 2) + "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; ", "01-1044", 7,
       " Days                   -MTWTF-"},
      // All Menus, "Lighting", "Service Menu", "Maintenance Hours" (03-0107).
      {Put(lite_zstat_last_on_time, "1", "1730") + Put(lite_zstat_last_off_time, "1", "815"),
       "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(5, 2) + "WAIT 1; " + At(6, 3) + "WAIT 1; " +
           At(8, 3) + "WAIT 1; ",
       "03-0107", 9, " Last On                05:30 PM"},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string out = Run_ok(Store() + c.setup + c.keys + "SCREEN DUMP a; LOGOFF");
    ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << out;
    EXPECT_EQ(Row(out, c.row).rfind(c.line, 0), 0u) << c.screen << out;
  }
}

// A degree master's defrosts start at its circuit's defrost times: a time
// typed on its defrost page (01-1082) is the circuit's, and the controller's
// other times (its recovery, delays and limits) stay as they were.
TEST_F(Typed_values_run, ADegreeMastersDefrostTimeIsItsCircuits) {
  const std::string out = Run_ok(
      Store() + Put(rfdm_num_of_defr, "1 5", "3") + Logged_in(1) + TO_CIRCUITS + At(10, 2) +
      "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; KEY RCLICK:9:15; KEY \"0630\"; KEY ENTER; WAIT 1; " +
      "SCREEN DUMP a; GET " + std::to_string(rfct_defr_start_time) + " 1 5 1; GET " +
      std::to_string(rfdm_ref_misc_time) + " 1 5 1; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1082") << out;
  EXPECT_EQ(Row(out, 9).rfind(" Defrost 1  06:30AM", 0), 0u) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(rfct_defr_start_time) + ",1,5,1) = 630\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(rfdm_ref_misc_time) + ",1,5,1) = 5\n"),
            std::string::npos)
      << out;
}

// Refrigeration, "Suction", group AA, its overview (01-0801), the first
// compressor and its page (01-0118): each of the 21 states a compressor
// reports shows its text.
TEST_F(Typed_values_run, EveryCompressorStateShowsItsText) {
  const char* const texts[] = {"Shutdown On Error",
                               "Manual On",
                               "Manual Off",
                               "On",
                               "Off",
                               "Turning On:Vfy",
                               "Turning Off:Vfy",
                               "Off-Resetting Inv",
                               "Off-Resetting Oil",
                               "On-No Response",
                               "Off-No Response",
                               "Locked On",
                               "Locked Off on Oil",
                               "On-Resetting Oil",
                               "Shutdown Lo Suct",
                               "Shutdown Hi Disch",
                               "Shutdown Hi Temp",
                               "Shutdown On Phase",
                               "Shutdown by high side",
                               "Shutdown Lo Disch",
                               "Shutdown on OI Calc"};
  std::string states;
  for (int s = 0; s <= 20; s++)
    states += Put(rfcp_status, "1 1", std::to_string(s)) + "WAIT 1; SCREEN DUMP s; ";
  const std::string out =
      Run_ok(Store() + "WAIT 3; KEY HOME; " + At(4, 5) + "WAIT 1; " + At(4, 18) + "WAIT 1; " +
             At(4, 2) + "WAIT 1; " + At(8, 2) + "WAIT 1; " + At(12, 1) + "WAIT 1; " + At(3, 2) +
             "WAIT 1; " + states + "LOGOFF");
  for (int s = 0; s <= 20; s++) {
    ASSERT_EQ(Row(out, 0, s).substr(0, 7), "01-0118") << out;
    const std::string row = Row(out, 3, s), want = texts[s];
    EXPECT_EQ(row.substr(39 - want.size(), want.size()), want) << s << ": " << row;
  }
}

// After the history's automatic configuration, the list of logged relays
// (Setup History Datapoints, Points by Type, Relay Outputs: 09-0410) names
// each relay as its own page does.
TEST_F(Typed_values_run, LoggedRelaysAreListedByTheirNames) {
  const std::string out =
      Run_ok(Store() + "HISTAUTOCONFIG 5; " + Logged_in(0) + "KEY HOME; " +
             "KEY DOWN RIGHT RIGHT ENTER; WAIT 1; " + At(12, 2) + "WAIT 1; " + At(10, 2) +
             "WAIT 1; " + At(3, 2) + "WAIT 1; SCREEN DUMP a; LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "09-0410") << out;
  EXPECT_EQ(Row(out, 4).substr(0, 15), " Compressor AA1") << out;
  for (int r = 3; r <= 10; r++) EXPECT_NE(Row(out, r).substr(1, 24), std::string(24, ' ')) << out;
}

}  // namespace
