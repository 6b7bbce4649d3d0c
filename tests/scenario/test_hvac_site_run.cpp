// An HVAC and energy site set up on a new unit by the keypad alone: the
// arrow keys, Enter, PgDn, Esc, Home, the +/- key, F2 and digits, no click
// and no parameter written by the console. Log in; one rooftop unit with
// two cooling and two heating stages, its relays and sensors; its cooling
// setback at night (10:00 PM to 6:00 AM) and its targets; one energy meter
// and demand limiting on it; a dial-out destination; the zone temperature
// logged in the history; the clock; the network rescan. The sensors get
// their values on the simulated sensor board. Then a night on the virtual
// clock, read by GET only: the setback switches at its times and the stages
// follow the zone.
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

std::string Keys(const std::string& keys) { return "KEY " + keys + "; WAIT 1; "; }

// n presses of the down key, then the rest.
std::string Down(int n, const std::string& then = "") {
  std::string k;
  for (int i = 0; i < n; i++) k += (k.empty() ? "" : " ") + std::string("DOWN");
  return Keys(k + (then.empty() ? "" : " " + then));
}

// Digits typed into the field under the cursor and committed; the cursor
// then moves down by itself (Enter moves on).
std::string Type(const std::string& digits, const std::string& more = "") {
  return "KEY \"" + digits + "\"" + (more.empty() ? "" : " " + more) + " ENTER; WAIT 2; ";
}

// A number typed into a text field: its digit keys give their letters first,
// so each is pressed until its digit shows, then Right goes to the next place.
std::string Multi_tap(const std::string& number) {
  std::string k;
  for (char d : number) {
    const int letters = d == '7' || d == '9' ? 4 : d == '0' || d == '1' ? 9 : 3;
    for (int i = 0; i <= letters; i++) k += std::string(" \"") + d + "\"";
    k += " RIGHT";
  }
  return "KEY" + k + " ENTER; WAIT 2; ";
}

std::string Visit() {
  std::string k;
  // Log out, then F2: the factory code and account 50.
  k += Keys("F2") + Down(3, "ENTER") + Keys("F2 \"80731\" ENTER \"50\" ENTER");
  // HVAC (02-0002 on a unit without air handlers): one, a rooftop unit; its
  // configuration (02-1021).
  k += Keys("HOME") + Keys("RIGHT ENTER") + Type("1") + Keys("ENTER");
  // "Cooling" (02-1003): two stages; PgDn (02-1014): the night setback on,
  // one schedule; PgDn (02-1015): from 10:00 PM to 6:00 AM.
  k += Down(9, "LEFT DOWN ENTER") + Type("2") + Keys("PGDN") +
       Keys("DOWN DOWN DOWN PM DOWN ENTER") + Keys("DOWN") + Type("1") + Keys("PGDN");
  k += Keys("DOWN RIGHT") + Type("1000", "DOWN") + Keys("UP RIGHT") + Type("0600") + Keys("ESC");
  // "Heating" (02-1004): auxiliary heat in two stages.
  k += Keys("DOWN ENTER") + Keys("DOWN PM DOWN ENTER") + Type("2") + Keys("ESC");
  // "Relay Outputs" (02-1009): the fan, cooling 1 and 2, heating 1 and 2;
  // "Sensor Inputs" (02-1010): return, supply and zone.
  k += Keys("UP UP RIGHT ENTER") + Type("011") + Type("012") + Type("013") + Type("014") +
       Type("015") + "SCREEN DUMP relays; " + Keys("ESC");
  k += Keys("DOWN ENTER") + Type("021") + Type("022") + Type("023") + "SCREEN DUMP sensors; " +
       Keys("ESC");
  // HVAC, the unit's line: Right to its Status, Down to its Settings
  // (02-0102): cooling targets 75.0 and 77.0; PgDn (02-0202): heating 68.0
  // and 66.0.
  k += Keys("HOME") + Keys("RIGHT ENTER") + Keys("RIGHT DOWN ENTER") + Type("750") + Type("770") +
       Keys("PGDN") + Type("680") + Type("660");
  // All Menus, Energy, "Energy Meters" (12-0501): one meter; "Demand
  // Limiting", "Setup" (12-0102): on meter 1, two steps.
  k += Keys("HOME DOWN DOWN ENTER") + Down(4, "ENTER") + Keys("ENTER") + Type("1") + Keys("ESC") +
       Down(3, "ENTER") + Keys("ENTER") + Type("1") + Down(3) + Type("2");
  // All Menus, Store Info, "Phone Numbers" (06-0401): the number 555 2368,
  // its first dial-out schedule the next kind.
  k += Keys("HOME DOWN DOWN ENTER") + Down(7, "ENTER") + Down(5, "ENTER") + Keys("DOWN") +
       Multi_tap("5552368") + Down(4, "LEFT PM DOWN ENTER");
  // History, "Setup History Datapoints", "Sensor Inputs" (09-0411): the zone
  // temperature sampled at rate 3.
  k += Keys("HOME DOWN RIGHT RIGHT ENTER") + Down(4, "ENTER") + Keys("DOWN ENTER") +
       Keys("DOWN DOWN") + Type("3") + "SCREEN DUMP history; ";
  // All Menus, Store Info, "Date and Time" (06-0002): 06/02/26 09:00:00 PM.
  k += Keys("HOME DOWN DOWN ENTER") + Down(7, "ENTER") + Down(12, "ENTER") +
       Type("060226090000", "DOWN");
  // All Menus, Communications, "Rescan Network" (08-0510): channel 1, the
  // rescan, 1 to go on.
  k += Keys("HOME DOWN DOWN ENTER") + Down(9, "ENTER") + Down(4, "ENTER") + Keys("ENTER") +
       Down(4, "ENTER") + Keys("\"1\"") + Keys("HOME");
  // After the rescan: the HVAC menu.
  k += Keys("RIGHT ENTER") + "SCREEN DUMP hvac; ";
  return k;
}

// The simulated sensor board of node 2: return 75 °F, supply 55 °F, the zone
// 78 °F.
const char* const SENSORS =
    "MENU MPH_ID_SI_Board; SIM SI8 KEY BOARD ESC \"2\" ENTER; SIM SI8 KEY 1 ESC \"750\"; "
    "SIM SI8 KEY 2 ESC \"550\"; SIM SI8 KEY 3 ESC \"780\"; ";

std::string Get(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + (ix.empty() ? "" : " " + ix) + "; ";
}
std::string Getf(int32_t pnum, const std::string& ix) {
  return "GETF " + std::to_string(pnum) + " " + ix + "; ";
}

// The states read at each point of the night.
std::string States() {
  return "GETSECONDS; " + Get(hvcl_nsetbk_active, "1") + Get(hvac_cool_status, "1 1") +
         Get(hvac_cool_status, "1 2") + Get(hvac_aux_heat_status, "1 1") +
         Get(hvac_aux_heat_status, "1 2");
}

// The output from the point of the night at clock text `at` to the next one.
std::string At(const std::string& out, const std::string& at) {
  const size_t from = out.find("hh:mm:sec: " + at);
  if (from == std::string::npos) return "";
  const size_t to = out.find("hh:mm:sec:", from + 1);
  return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string Is(int32_t pnum, const std::string& ix, const std::string& value) {
  return "(" + std::to_string(pnum) + (ix.empty() ? "" : "," + ix) + ") = " + value + "\n";
}

using Hvac_site_run = Screen_run;

TEST_F(Hvac_site_run, AnHvacAndEnergySiteSetUpByTheKeypadAloneRunsItsNight) {
  const std::string visit = Visit();
  // The visit is keys only: no click, nothing written by the console.
  ASSERT_EQ(visit.find("CLICK"), std::string::npos);
  ASSERT_EQ(visit.find("PUT"), std::string::npos);
  const std::string typed =
      Get(hvac_num_of_ahu, "") + Get(hvac_cntl_mthd, "1") + Get(hvcl_num_of_cool_stages, "1") +
      Get(hvht_aux_type, "1") + Get(hvht_num_of_aux_heat_stages, "1") +
      Get(hvcl_nsetbk_enable, "1") + Get(hvcl_nsetbk_num_of_scheds, "1") +
      Get(hvcl_nsetbk_on_time, "1 1") + Get(hvcl_nsetbk_off_time, "1 1") +
      Getf(hvcl_target, "1 1") + Getf(hvcl_target, "1 2") + Getf(hvht_aux_target, "1 1") +
      Getf(hvht_aux_target, "1 2") + Get(emon_num_of_meters, "") + Get(dlim_use_emon, "") +
      Get(dlim_normal_num_of_steps, "") + "GETS " + std::to_string(comm_phone_number) + " 1; " +
      Get(comm_phone_sched_type, "1 1") + Get(hist_num_of_ldps, "") + Get(hist_ldp_samp_rate, "1") +
      Get(hist_ldp_param_num, "1");
  // From 9:00 PM: 9:54 and 10:04, then 6:14 AM; the zone at 60 °F, 6:34.
  const std::string night = std::string(SENSORS) + "WAIT 3240; " + States() + "WAIT 600; " +
                            States() + "WAIT 29400; " + States() +
                            "SIM SI8 KEY 3 ESC \"600\"; WAIT 1200; " + States();
  int code = -1;
  const std::string out =
      Run(visit + typed + night + "LOGOFF", &code, "--virtual-clock=2026-06-01T08:00");
  ASSERT_EQ(code, 0) << out;
  for (const std::string& v :
       {Is(hvac_num_of_ahu, "", "1"), Is(hvac_cntl_mthd, "1", "1(RTU)"),
        Is(hvcl_num_of_cool_stages, "1", "2"), Is(hvht_num_of_aux_heat_stages, "1", "2"),
        Is(hvcl_nsetbk_enable, "1", "1"), Is(hvcl_nsetbk_num_of_scheds, "1", "1"),
        Is(hvcl_nsetbk_on_time, "1,1", "2200"), Is(hvcl_nsetbk_off_time, "1,1", "600"),
        Is(hvcl_target, "1,1", "75.0"), Is(hvcl_target, "1,2", "77.0"),
        Is(hvht_aux_target, "1,1", "68.0"), Is(hvht_aux_target, "1,2", "66.0"),
        Is(emon_num_of_meters, "", "1"), Is(dlim_use_emon, "", "1"),
        Is(dlim_normal_num_of_steps, "", "2"), Is(comm_phone_number, "1", "5552368\\0")})
    EXPECT_NE(out.find(v), std::string::npos) << v << "\n" << out.substr(out.size() / 2);
  // The relays and sensors at their addresses; the zone temperature logged
  // at rate 3, the one point of the history; after the rescan the unit's
  // line shows its state, no longer waiting.
  const struct {
    int dump, row;
    const char* text;
  } rows[] = {
      {0, 4, " Fan RTU 1        01-1 "},
      {0, 6, " Cool 1-1         01-2 "},
      {0, 8, " Cool 1-2         01-3 "},
      {0, 10, " Aux Heat 1-1     01-4 "},
      {0, 12, " Aux Heat 1-2     01-5 "},
      {1, 4, " Return Air 1-1   02-1 "},
      {1, 6, " Supply Air 1-1   02-2 "},
      {1, 8, " Zone Temp 1-1    02-3 "},
      {2, 5, " Zone Temp 1-1                      3"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Row(out, r.row, r.dump).substr(0, std::string(r.text).size()), r.text) << out;
  EXPECT_EQ(Row(out, 0, 3).substr(0, 7), "02-0001") << out;
  EXPECT_EQ(Row(out, 5, 3).substr(0, 12), "Unit 1      ") << out;
  EXPECT_EQ(Row(out, 5, 3).find("Waits for rescan"), std::string::npos) << out;
  EXPECT_NE(out.find(Is(hist_num_of_ldps, "", "1")), std::string::npos) << out;
  EXPECT_NE(out.find(Is(hist_ldp_samp_rate, "1", "3")), std::string::npos) << out;
  // The destination's first schedule: the kind after "Not used".
  EXPECT_NE(out.find("(" + std::to_string(comm_phone_sched_type) + ",1,1) = 1"), std::string::npos)
      << out;
  // Cooling runs on both stages at 78 °F above 75 and 77; the setback lifts
  // the targets by 5 from 10:00 PM to 6:00 AM, and the stages stop and start
  // again with it; at 60 °F both heating stages run.
  struct {
    const char* at;
    const char *active, *cool, *heat;
  } points[] = {
      {"06/02/2026 21:54", "0", "5", "4"},
      {"06/02/2026 22:04", "1", "8", "4"},
      {"06/03/2026 06:14", "0", "5", "4"},
      {"06/03/2026 06:34", "0", "8", "7"},
  };
  for (const auto& p : points) {
    const std::string s = At(out, p.at);
    ASSERT_FALSE(s.empty()) << p.at << "\n" << out.substr(out.size() / 2);
    EXPECT_NE(s.find(Is(hvcl_nsetbk_active, "1", p.active)), std::string::npos) << p.at << "\n"
                                                                                << s;
    for (const char* stage : {"1,1", "1,2"}) {
      EXPECT_NE(s.find(Is(hvac_cool_status, stage, p.cool)), std::string::npos) << p.at << "\n"
                                                                                << s;
      EXPECT_NE(s.find(Is(hvac_aux_heat_status, stage, p.heat)), std::string::npos) << p.at << "\n"
                                                                                    << s;
    }
  }
}

}  // namespace
