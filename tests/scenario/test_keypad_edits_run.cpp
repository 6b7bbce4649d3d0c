// Edits by the keypad from the main menu, on the panel walk's store and on a
// new unit, read by the display's dumps and GETs: a number is typed within
// its field's limits and the message line says them when it holds one; what
// is refused says why and keeps the cursor on its field; a warning an edit
// raises shows its box; what a put said lasts until the next put; the HVAC
// menu's lines act on the unit chosen; a new unit's air handler waits for the
// rescan and its pages say where that is; meters are counted and demand
// limiting keeps its meter and shares in order.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// The keypad logged out, then the F2 login with the factory code and its
// account (the first key only wakes the panel), then the main menu.
const char* const LOGIN =
    "KEY F2; WAIT 1; KEY DOWN DOWN DOWN ENTER; WAIT 1; KEY F2 \"80731\" ENTER \"50\" ENTER; "
    "WAIT 1; KEY HOME; WAIT 1; ";

std::string Keys(const std::string& keys) { return "KEY " + keys + "; WAIT 1; "; }

std::string Get(const char* op, int32_t pnum, const std::string& ix) {
  return std::string(op) + " " + std::to_string(pnum) + (ix.empty() ? "" : " " + ix) + "; ";
}
std::string Got(const char* op, int32_t pnum, const std::string& ix, const std::string& v) {
  return std::string(op) + "(" + std::to_string(pnum) + (ix.empty() ? "" : "," + ix) + ") = " + v;
}

// From the main menu: Refrigeration, Circuits (01-0201), the first
// evaporator's status (01-0209) and its Settings (01-0211), the cursor on the
// circuit's target.
const char* const TO_CIRCUIT_SETTINGS =
    "KEY HOME ENTER; WAIT 1; KEY RIGHT RIGHT ENTER; WAIT 1; KEY ENTER; WAIT 1; KEY ENTER; WAIT 1; ";
// Configuration, HVAC (02-0002), the second unit AHU-1 (02-1001), Cooling
// (02-1003), the cursor on the number of stages.
const char* const TO_AHU1_COOLING =
    "KEY HOME DOWN RIGHT ENTER; WAIT 1; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
    "ENTER; WAIT 1; KEY DOWN DOWN ENTER; WAIT 1; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
    "LEFT DOWN ENTER; WAIT 1; ";
// All Menus, Energy (12-0001).
const char* const TO_ENERGY =
    "KEY HOME DOWN DOWN ENTER; WAIT 1; KEY DOWN DOWN DOWN DOWN ENTER; WAIT 1; ";
// HVAC (02-0001), AHU-1's Right to Status, Down to Settings (02-0102), PgDn
// to its heating settings (02-0202), the cursor on stage 1's target.
const char* const TO_AHU1_HEATING =
    "KEY HOME RIGHT ENTER; WAIT 1; KEY DOWN RIGHT DOWN ENTER; WAIT 1; KEY PGDN; WAIT 1; ";

class Keypad_edits_run : public Panel_run {
 protected:
  // The row the cursor is on in the dump file `name` (the first of rows
  // 1..22 with a highlighted cell), -1 when none.
  int Cursor_row(const std::string& name) {
    std::ifstream in(dir + "/" + name + ".txt");
    std::string line;
    int n = 0, row = -1;
    while (std::getline(in, line)) {
      if (n++ < 25 || line.size() < 4) continue;  // the text rows and the blank line
      const int r = std::atoi(line.substr(0, 2).c_str());
      if (r < 1 || r > 22) continue;
      if (line.substr(3, 40).find_first_not_of("01") != std::string::npos) {
        row = r;
        break;
      }
    }
    return row;
  }
};

// A number typed beyond its field's limits keeps its newest digits and the
// line says the limits (the dictionary's range, in the display's units, where
// the page gives none); a value below a lower limit above zero is refused
// with them, the cursor kept on its field.
TEST_F(Keypad_edits_run, ANumberIsTypedWithinItsLimitsAndTheLineSaysThem) {
  const std::string out = Run_ok(
      Store() + LOGIN + TO_CIRCUIT_SETTINGS + "KEY \"1600\"; SCREEN DUMP a; " + Keys("ENTER") +
      Get("GETF", rfct_target_temp, "1 1") + TO_AHU1_COOLING + "KEY \"9\"; SCREEN DUMP b; " +
      Keys("ESC") + Get("GET", hvcl_num_of_cool_stages, "2") + TO_ENERGY +
      Keys("DOWN DOWN DOWN ENTER") + Keys("ENTER") + "KEY DOWN DOWN DOWN \"5\" ENTER; WAIT 1; " +
      "SCREEN DUMP c; " + Get("GET", dlim_restart_under_pct, "") + "LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-0211") << out;
  EXPECT_EQ(Row(out, 5, 0), " Circuit Target Temp               60.0 ") << out;
  EXPECT_EQ(Row(out, 23, 0).substr(0, 19), "Limits -99.0..150.0") << out;
  EXPECT_NE(out.find(Got("GETF", rfct_target_temp, "1,1", "60.0")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "02-1003") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(0, 26), " Cooling Stages         0 ") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 11), "Limits 0..6") << out;
  EXPECT_NE(out.find(Got("GETI", hvcl_num_of_cool_stages, "2", "2")), std::string::npos)
      << "Esc stores nothing\n"
      << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "12-0102") << out;
  EXPECT_EQ(Row(out, 23, 2).substr(0, 24), "Refused: outside 10..100") << out;
  EXPECT_EQ(Cursor_row("c"), 6) << "the cursor stays on Restore Below Pct\n" << out;
  EXPECT_NE(out.find(Got("GETI", dlim_restart_under_pct, "", "80")), std::string::npos) << out;
}

// A target typed on a unit that shows °C or bar is stored in the unit's own
// units (tenths of °F, psi), and the limits a typed number is held to are the
// parameter's range in the display's units: the circuit's target (-99.0 to
// 150.0 °F) takes -72.8 to 65.5 °C, so "1600" keeps 60.0 °C, 140.0 °F.
TEST_F(Keypad_edits_run, ATargetTypedInCelsiusOrBarIsStoredInFahrenheitOrPsi) {
  // From the main menu: Refrigeration, the rack (01-0002), "Condenser"
  // (01-0301) and its "Settings" (01-0303), the cursor on the target.
  const std::string to_condenser_settings = "KEY HOME ENTER; WAIT 1; KEY ENTER; WAIT 1; " +
                                            Keys("DOWN DOWN DOWN DOWN DOWN DOWN ENTER") +
                                            Keys("DOWN DOWN DOWN DOWN DOWN ENTER");
  const struct {
    int32_t units;  // the display's unit parameter
    const char* unit;
    std::string to;  // keys to the target's field
    const char* typed;
    int32_t pnum;
    const char* ix;
    int row;  // the target's row
    const char *shown, *limits, *stored;
  } cases[] = {
      {syst_mmiunits_temp, "4", TO_CIRCUIT_SETTINGS, "30", rfct_target_temp, "1 1", 5, "3.0", "",
       "37.4"},
      {syst_mmiunits_temp, "4", TO_CIRCUIT_SETTINGS, "1600", rfct_target_temp, "1 1", 5, "60.0",
       "Limits -72.8..65.5", "140.0"},
      {syst_mmiunits_pres, "2", to_condenser_settings, "120", rfcd_target_dsch_psi_sp, "1", 3,
       "12.0", "", "174.0"},
  };
  for (const auto& c : cases) {
    Remove_test_dir(dir);
    SetUp();
    const std::string out =
        Run_ok(Store() + "PUT " + std::to_string(c.units) + " = " + c.unit + "; " + LOGIN + c.to +
               "KEY \"" + c.typed + "\"; WAIT 1; SCREEN DUMP a; " + Keys("ENTER") +
               "SCREEN DUMP b; " + Get("GETF", c.pnum, c.ix) + "LOGOFF");
    ASSERT_EQ(Row(out, 0, 1).substr(0, 2), "01") << out;
    EXPECT_EQ(Row(out, 23, 0).substr(0, std::string(c.limits).size()), c.limits) << c.typed << out;
    const std::string row = Row(out, c.row, 1);
    EXPECT_EQ(row.substr(row.find_last_not_of(' ') - std::string(c.shown).size() + 1,
                         std::string(c.shown).size()),
              c.shown)
        << c.typed << out;
    std::string ix = c.ix;
    for (char& ch : ix)
      if (ch == ' ') ch = ',';
    EXPECT_NE(out.find(Got("GETF", c.pnum, ix, c.stored) + "\n"), std::string::npos)
        << c.typed << out;
  }
}

// A heating target above cooling shows the warning a user's change gets, as
// the same change by PUT does.
TEST_F(Keypad_edits_run, AKeypadEditGetsTheWarningOfAUsersChange) {
  const std::string out =
      Run_ok(Store() + LOGIN + TO_AHU1_HEATING + "KEY \"800\" ENTER; WAIT 1; " + "SCREEN DUMP a; " +
             Get("GETF", hvht_aux_target, "2 1") + "LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-0202") << out;
  std::string shown;
  for (int r = 1; r < 23; r++) shown += Row(out, r) + "\n";
  EXPECT_NE(shown.find("WARNING: Target temperature"), std::string::npos) << out;
  EXPECT_NE(shown.find("for heating is above cooling."), std::string::npos) << out;
  EXPECT_NE(out.find(Got("GETF", hvht_aux_target, "2,1", "80.0")), std::string::npos) << out;
}

// Energy: the meters counted on their page; the demand limit takes a meter
// there is and sheds above the share it restores below.
TEST_F(Keypad_edits_run, MetersAreCountedAndDemandLimitingKeepsItsOrder) {
  const std::string setup = Store() + LOGIN + TO_ENERGY + Keys("DOWN DOWN DOWN ENTER") +
                            Keys("ENTER") + "KEY \"3\" ENTER; WAIT 1; SCREEN DUMP a; " +
                            "KEY DOWN DOWN \"70\" ENTER; WAIT 1; SCREEN DUMP b; " +
                            Get("GET", dlim_use_emon, "") + Get("GET", dlim_shed_over_pct, "") +
                            TO_ENERGY + Keys("ENTER") + "SCREEN DUMP c; KEY \"3\" ENTER; WAIT 1; " +
                            "SCREEN DUMP d; " + Get("GET", emon_num_of_meters, "") + TO_ENERGY +
                            Keys("DOWN DOWN DOWN ENTER") + Keys("ENTER") +
                            "KEY \"3\" ENTER; WAIT 1; " + Get("GET", dlim_use_emon, "") + "LOGOFF";
  const std::string out = Run_ok(setup);
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "12-0102") << out;
  EXPECT_EQ(Row(out, 23, 0).substr(0, 22), "Refused: no such meter") << out;
  EXPECT_EQ(Cursor_row("a"), 3) << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 35), "Refused: shed must be above restore") << out;
  EXPECT_EQ(Cursor_row("b"), 5) << out;
  EXPECT_NE(out.find(Got("GETI", dlim_use_emon, "", "0")), std::string::npos) << out;
  EXPECT_NE(out.find(Got("GETI", dlim_shed_over_pct, "", "90")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "12-0501") << out;
  EXPECT_EQ(Row(out, 2, 2).substr(0, 27), "  Number of meters        2") << out;
  EXPECT_EQ(Cursor_row("c"), 2) << out;
  EXPECT_EQ(Row(out, 7, 3).substr(0, 9), "  Meter 3") << out;
  EXPECT_NE(out.find(Got("GETI", emon_num_of_meters, "", "3")), std::string::npos) << out;
  EXPECT_NE(out.find(Got("GETI", dlim_use_emon, "", "3")), std::string::npos) << out;
}

// The HVAC menu: each unit line's Right leads to Status, and Down from there
// to Settings, Schedules and Service, each for the unit of that line (the
// lines a unit has no page for stay on the menu); the foot says so.
TEST_F(Keypad_edits_run, TheHvacMenusLinesActOnTheUnitChosen) {
  const struct {
    const char* down;  // from the first unit line to the unit's
    const char* line;  // from Status to the line
    const char *screen, *unit;
  } cases[] = {
      {"", "", "02-0131", "RTU-1"},
      {"", "DOWN ", "02-0132", "RTU-1"},
      {"", "DOWN DOWN DOWN ", "02-0501", "RTU-1"},
      {"DOWN ", "", "02-0101", "AHU-1"},
      {"DOWN ", "DOWN ", "02-0102", "AHU-1"},
      {"DOWN ", "DOWN DOWN ", "02-0103", "AHU-1"},
      {"DOWN ", "DOWN DOWN DOWN ", "02-0106", "AHU-1"},
      {"DOWN DOWN ", "DOWN ", "02-0202", "AHU-2"},
  };
  std::string keys = Store() + LOGIN + "KEY HOME RIGHT ENTER; WAIT 1; SCREEN DUMP menu; ";
  for (const auto& c : cases)
    keys += std::string("KEY HOME RIGHT ENTER; WAIT 1; KEY ") + c.down + "RIGHT " + c.line +
            "ENTER; WAIT 1; SCREEN DUMP s; ";
  const std::string out = Run_ok(keys + "LOGOFF");
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-0001") << out;
  EXPECT_EQ(Row(out, 21), " Right on a unit: lines above for it    ") << out;
  for (size_t i = 0; i < std::size(cases); i++) {
    const auto& c = cases[i];
    EXPECT_EQ(Row(out, 0, i + 1).substr(0, 7), c.screen) << c.unit << " " << c.line << out;
    EXPECT_NE(Row(out, 2, i + 1).find(c.unit), std::string::npos) << c.screen << "\n" << out;
  }
}

// A refusal keeps the cursor on its field; what a put said goes with the
// next put that says nothing; the clock's page shows its auth letter; a
// temperature below zero keeps a blank after the state letter.
TEST_F(Keypad_edits_run, RefusalsKeepTheCursorAndMessagesLastUntilTheNextPut) {
  const std::string hist = "KEY HOME DOWN RIGHT RIGHT ENTER; WAIT 1; " +
                           Keys("DOWN DOWN DOWN DOWN ENTER") + Keys("DOWN ENTER");
  const std::string out = Run_ok(
      Store() + "PUTF " + std::to_string(anlg_current_value) + " " +
      std::to_string(rfct_case_temp) + " 1 1 1 = -17.8; " + LOGIN + TO_AHU1_COOLING +
      "KEY ESC; WAIT 1; KEY RIGHT ENTER; WAIT 1; KEY \"9\" ENTER; WAIT 1; SCREEN DUMP a; " + hist +
      "KEY DOWN \"9\" ENTER; WAIT 1; SCREEN DUMP b; KEY \"2\" ENTER; WAIT 1; SCREEN DUMP c; " +
      "KEY HOME DOWN DOWN ENTER; WAIT 1; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER; WAIT 1; " +
      "KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER; WAIT 1; " +
      "SCREEN DUMP d; " +
      "KEY HOME ENTER; WAIT 1; KEY RIGHT RIGHT ENTER; WAIT 1; SCREEN DUMP e; LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "02-1010") << out;
  EXPECT_EQ(Row(out, 23, 0).substr(0, 31), "No such address: nothing stored") << out;
  EXPECT_EQ(Cursor_row("a"), 4) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "09-0411") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 16), "Operation Failed") << out;
  EXPECT_EQ(Cursor_row("b"), 4) << out;
  EXPECT_EQ(Row(out, 23, 2), std::string(40, ' ')) << "a rate taken clears it\n" << out;
  EXPECT_EQ(Row(out, 4, 2).substr(34, 3), "  2") << out;
  EXPECT_EQ(Row(out, 0, 3).substr(0, 20), "06-0002* Store Clock") << out;
  ASSERT_EQ(Row(out, 0, 4).substr(0, 7), "01-0201") << out;
  EXPECT_EQ(Row(out, 3, 4).find("O -17.8°"), 23u) << out;
}

// A write the rooftop controller refuses says so, and the page's own read
// of the controller after it does not cover the failure with a success.
TEST_F(Keypad_edits_run, AWriteTheNodeRefusesIsNotCoveredByTheReadAfterIt) {
  const std::string out =
      Run_ok(Store() + LOGIN + "KEY HOME RIGHT ENTER; WAIT 1; " + Keys("RIGHT ENTER") +
             "WAIT 3; SCREEN DUMP a; " + Keys("ENTER") + "WAIT 3; SCREEN DUMP b; LOGOFF");
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "02-0131") << out;
  EXPECT_EQ(Row(out, 15, 1).substr(0, 18), " Clear Fan Lockout") << out;
  EXPECT_NE(out.find("MMI Bad In: fc=254"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 30), "Operation Failed. Input denied") << out;
}

// A new unit's air handler waits for the network rescan: the configuration
// summary says where it is, the unit's configuration that control waits, and
// the HVAC menu draws the unit as waiting.
TEST_F(Keypad_edits_run, ANewUnitsAirHandlerWaitsForTheRescanAndSaysSo) {
  const std::string out =
      Run_ok(std::string(LOGIN) + "KEY HOME RIGHT ENTER; WAIT 1; KEY \"1\" ENTER; WAIT 1; " +
             "SCREEN DUMP a; KEY ENTER; WAIT 1; SCREEN DUMP b; " +
             "KEY HOME RIGHT ENTER; WAIT 1; SCREEN DUMP c; LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "02-0002") << out;
  EXPECT_EQ(Row(out, 21, 0), " Control starts after a network rescan: ") << out;
  EXPECT_EQ(Row(out, 22, 0), "All Menus/Communications/Rescan Network ") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "02-1021") << out;
  EXPECT_EQ(Row(out, 3, 1), " Control starts after a network rescan  ") << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "02-0001") << out;
  EXPECT_EQ(Row(out, 5, 2).substr(0, 28), "Unit 1      Waits for rescan") << out;
}

}  // namespace
