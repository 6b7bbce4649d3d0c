// Settings shown and typed as their parameters hold them, seen from outside:
// a setting kept in tenths is typed and shown with its decimal, a setting
// with a list shows its list's text, a time of day shows as one.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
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

}  // namespace
