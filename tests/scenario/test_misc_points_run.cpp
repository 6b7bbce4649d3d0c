// The miscellaneous points seen from outside: a relay output configured on
// its pages follows its control input, is overridden and released from the
// service list; a setting edited through the keys is stored and audited; a
// variable output's override lines show only with an override point.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// A line picked, then entered, and the page it opens drawn before the next
// key (a click and Enter read in one pass can act on the line the cursor was
// on before).
std::string Go(int row, int col) {
  return "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) +
         "; WAIT 1; KEY ENTER; WAIT 1; ";
}

// From the main menu: Configuration (09-0001), its "Miscellaneous" (11-0101).
const std::string TO_MISC_CONFIG = "KEY ESC; " + Go(10, 17) + Go(15, 2);
// From any screen: the main screen (00-0002), "Miscellaneous" (11-0201), its
// service menu (11-0301), "Misc RO Service" (11-0311).
const std::string TO_RO_SERVICE =
    "KEY HOME; WAIT 1; " + Go(18, 13) + Go(8, 2) + Go(4, 2) + Go(3, 2);
// From any screen: the main screen, "Authorization" (05-0101), its "Audit
// Trail" (05-0201, the newest entry first).
const std::string TO_AUDIT_TRAIL = "KEY HOME; WAIT 1; " + Go(18, 13) + Go(9, 2) + Go(7, 2);

std::string Get(int32_t pnum, const std::string& indices) {
  return "GET " + std::to_string(pnum) + " " + indices + "; ";
}

// A field picked, ready for a value typed into it.
std::string Pick(int row, int col) {
  return "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) + "; WAIT 1; ";
}

// The misc relay output's point and the misc on/off input that controls it.
const std::string RELAY = std::to_string(mis_ro) + " 1", INPUT = std::to_string(mis_oi) + " 1";

class Misc_points_run : public Panel_run {
 protected:
  // The first entry after "Not configured" of a list field's popup.
  static std::string Choose(int row, int col) {
    return "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) +
           "; WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY ENTER; ";
  }
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
  // The service list's first line (where the cursor starts) moved from item
  // `from` to item `to` of its list: Auto (0), Manual On (1), Manual Off (2).
  static std::string Service(int from, int to) {
    std::string keys = "KEY PM; WAIT 1; ";
    for (int i = from; i < to; i++) keys += "KEY DOWN; ";
    for (int i = from; i > to; i--) keys += "KEY UP; ";
    return keys + "KEY ENTER; WAIT 5; ";
  }
};

// One on/off input that is on; the relay output made on "Misc Relay Outputs"
// (11-0102), its control point chosen on its settings (11-0107) switches it
// on; Manual Off on the service list turns it off while the input stays on,
// Auto gives it back to the input.
TEST_F(Misc_points_run, ARelayConfiguredOverriddenAndReleasedDrivesItsPoint) {
  const std::string keys = Put(mis_oi_count, "", "1") + Put(digi_current_value, INPUT, "1") +
                           Logged_in(2) + TO_MISC_CONFIG + Go(6, 2) + At(3, 24) +
                           "KEY \"1\"; KEY ENTER; WAIT 2; " + Go(6, 1) + Choose(6, 1) +
                           "WAIT 5; SCREEN DUMP detail; " + Get(mis_ro_count, "") +
                           Get(mis_ro_oi_control_point, "1") + Get(digi_current_value, RELAY) +
                           TO_RO_SERVICE + Service(0, 2) + "SCREEN DUMP off; " +
                           Get(digi_current_value, RELAY) + Get(digi_current_value, INPUT) +
                           Service(2, 0) + "SCREEN DUMP auto; " + Get(digi_current_value, RELAY);
  int code;
  const std::string out = Run(keys + "LOGOFF", &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "11-0107") << out;
  EXPECT_NE(Row(out, 6, 0).find("Misc Input 1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "11-0311") << out;
  EXPECT_NE(Row(out, 4, 1).find("Manual Off"), std::string::npos) << out;
  EXPECT_NE(Row(out, 4, 2).find("Auto-On"), std::string::npos) << out;
  // The relay's state read after each step: on by its input, off while
  // overridden (the input still on), on again once released.
  const std::string read = "GETI(" + std::to_string(digi_current_value) + ",";
  const std::string relay = read + std::to_string(mis_ro) + ",1) = ";
  const std::string input = read + std::to_string(mis_oi) + ",1) = ";
  EXPECT_NE(out.find("GETI(" + std::to_string(mis_ro_count) + ") = 1\n"), std::string::npos) << out;
  std::vector<std::string> states;
  for (size_t at = out.find(relay); at != std::string::npos; at = out.find(relay, at + 1))
    states.push_back(out.substr(at + relay.size(), 1));
  EXPECT_EQ(states, (std::vector<std::string>{"1", "0", "1"})) << out;
  EXPECT_NE(out.find(input + "1"), std::string::npos) << out;
}

// Each subject: the page, the setting's place, what is typed, the value read
// back and the screen line the audit entry keeps.
TEST_F(Misc_points_run, ASettingEditedThroughTheKeysIsStoredAndAudited) {
  struct {
    const char* subject;
    std::string keys, typed, get, value, audited;
  } cases[] = {
      // "Misc Relay Outputs" (11-0102), the first relay's settings (11-0107).
      {"relay output", Go(6, 2) + Go(6, 1) + Pick(10, 25), "3", Get(mis_ro_predelay, "1"),
       "GETI(" + std::to_string(mis_ro_predelay) + ",1) = 3", "Pre-delay (min)"},
      // "Misc Variable Outputs" (11-0105), the first output's settings (11-0108).
      {"variable output", Go(9, 2) + Go(6, 1) + Pick(15, 25), "40.5",
       "GETF " + std::to_string(mis_vo_digi_override_vdc) + " 1; ",
       "GETF(" + std::to_string(mis_vo_digi_override_vdc) + ",1) = 40.5", "Override output %"},
      // "Misc Sensor Inputs" (11-0103): the number of inputs.
      {"sensor inputs", Go(7, 2) + Pick(3, 25), "2", Get(mis_si_count, ""),
       "GETI(" + std::to_string(mis_si_count) + ") = 2", "Number of points"},
      // The conversion factors (11-0701): a minimum typed in ppm is kept in
      // tenths of the figure, as the unit keeps its ppm values.
      {"conversion in ppm", Go(4, 2) + Pick(6, 28), "400",
       "GETF " + std::to_string(mis_conv_min_value) + " 1; ",
       "GETF(" + std::to_string(mis_conv_min_value) + ",1) = 40", "ppm"},
      // Its units, ppm before: only the units the display shows are offered
      // (psi, not Bar, for the pressure), three above ppm.
      {"conversion units",
       Go(4, 2) + "KEY RCLICK:6:20; WAIT 1; KEY PM; WAIT 1; KEY UP; KEY UP; KEY UP; ", "",
       Get(mis_conv_dbunits, "1"), "GETI(" + std::to_string(mis_conv_dbunits) + ",1) = 1", "psi"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(
        Put(mis_ro_count, "", "1") + Put(mis_vo_count, "", "1") +
            Put(mis_vo_digi_override_point, "1", "1") + Put(mis_conv_count, "", "1") +
            Put(mis_conv_dbunits, "1", "6") + Logged_in(2) + TO_MISC_CONFIG + c.keys +
            (c.typed.empty() ? "" : "KEY \"" + c.typed + "\"; ") +
            "KEY ENTER; WAIT 2; SCREEN DUMP a; " + c.get + TO_AUDIT_TRAIL + "SCREEN DUMP b; LOGOFF",
        &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.subject << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.subject << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << c.subject << out;
    EXPECT_NE(Audit_rows(out, 1).find(c.audited), std::string::npos)
        << c.subject << Audit_rows(out, 1);
  }
}

// A conversion's unit is stored as pressure or temperature and shown in the
// unit the display uses for that kind (Bar, degrees C here); others as stored.
TEST_F(Misc_points_run, AConversionsUnitShowsInTheDisplaysUnit) {
  int code;
  const std::string out =
      Run(Put(syst_mmiunits_pres, "", "2") + Put(syst_mmiunits_temp, "", "4") +
              Put(mis_conv_count, "", "3") + Put(mis_conv_dbunits, "1", "1") +
              Put(mis_conv_dbunits, "2", "3") + Put(mis_conv_dbunits, "3", "6") + TO_MISC_CONFIG +
              Go(4, 2) + "SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "11-0701") << out;
  EXPECT_EQ(Row(out, 6).substr(18, 3), "Bar") << out;
  EXPECT_EQ(Row(out, 7).substr(18, 3), "°C") << out;
  EXPECT_EQ(Row(out, 8).substr(18, 3), "ppm") << out;
}

// A variable output's override state, output and voltage lines show only
// while it has an override point.
TEST_F(Misc_points_run, TheOverridePointShowsTheOverrideLines) {
  for (const char* point : {"0", "1"}) {
    Fresh();
    int code;
    const std::string out =
        Run(Put(mis_oi_count, "", "1") + Put(mis_vo_count, "", "1") +
                Put(mis_vo_digi_override_point, "1", point) + "KEY ESC; " + Go(10, 17) + Go(15, 2) +
                Go(9, 2) + Go(6, 1) + "SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "11-0108") << out;
    const bool shown = point[0] == '1';
    EXPECT_EQ(Row(out, 14).find("Override when") != std::string::npos, shown) << point << out;
    EXPECT_EQ(Row(out, 19).find("Overridden:") != std::string::npos, shown) << point << out;
    EXPECT_NE(Row(out, 17).find("At 0%:"), std::string::npos) << out;
  }
}

}  // namespace
