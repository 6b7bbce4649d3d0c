// A store engineer's first visit to a new unit by the keypad alone: the
// arrow keys, Enter, PgDn, Esc, Home, the +/- key, F2 and digits, no click
// and no parameter written by the console. Log in; a rack of one suction
// group with two compressors and an air-cooled condenser of one fan; the
// group's pressure target; a circuit with its target and two defrosts a day
// at set times; the relays and sensors of the compressors, the fan and the
// circuit; an air handler with one cooling stage, its sensors and relays; a
// lighting zone on a schedule; the clock; the network rescan. The sensors
// get their values on the simulated sensor board. Then a day on the virtual
// clock, read by GET only: the compressors stage on one after the other,
// the circuit defrosts at its times, the cooling stage runs and the zone
// follows its schedule.
#include <string>
#include <vector>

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

std::string Visit() {
  std::string k;
  // Log out, then F2: the factory code and account 50.
  k += Keys("F2") + Down(3, "ENTER") + Keys("F2 \"80731\" ENTER \"50\" ENTER");
  // Main menu: Configuration, "Rack Configuration", "Add a new rack"
  // (01-1003): one suction group; its circuits (01-1006): one; back on the
  // group's line, its compressors (01-1005): two. Esc twice: the rack's
  // configuration menu (01-1002).
  k += Keys("DOWN RIGHT ENTER") + Down(10, "ENTER") + Keys("ENTER");
  k += Keys("DOWN") + Type("1") + Keys("ENTER") + Type("1") + Keys("ESC");
  k += Keys("LEFT ENTER") + Type("2") + Keys("ESC") + Keys("ESC");
  // "Suction groups" (01-1004): the pressure target 22.5.
  k += Keys("DOWN ENTER") + Down(2) + Type("225") + Keys("ESC");
  // "Condenser" (01-1007): air-cooled, one fan.
  k += Down(4, "ENTER") + Keys("PM DOWN ENTER") + Down(2) + Type("1") + Keys("ESC");
  // "Circuits", the circuit's setup (01-1026): target 34.0, defrost by time
  // off, two a day.
  k += Keys("UP UP ENTER") + Keys("DOWN LEFT ENTER") + Down(4) + Type("340");
  k += Keys("DOWN DOWN PM DOWN DOWN ENTER") + Type("2");
  // Refrigeration, Circuits, "Defrost Map", the circuit (01-0218): the
  // starts at 6:00 AM and 6:30 PM.
  k += Keys("HOME") + Keys("ENTER") + Keys("RIGHT RIGHT ENTER") + Keys("DOWN ENTER") +
       Keys("ENTER") + Down(2) + Type("0600") + Type("0630");
  // Rack Configuration, rack A, Esc to its menu; "Relay Outputs" (01-1011):
  // the condenser fan, the compressors and on page 2 the circuit's solenoid.
  k += Keys("HOME") + Keys("DOWN RIGHT ENTER") + Down(10, "ENTER") + Keys("DOWN ENTER") +
       Keys("ESC") + Down(9, "ENTER");
  k += Down(3) + Type("011") + Type("012") + Keys("DOWN") + Type("013") + Keys("PGDN") +
       Type("014") + Keys("ESC");
  // "Sensor Inputs" (01-1012): discharge and suction pressure, the case.
  k += Keys("DOWN ENTER") + Type("021") + Type("022") + Down(3) + Type("023");
  // HVAC (02-0002 on a unit without air handlers): one, an AHU; its
  // configuration menu (02-1001), "Cooling" (02-1003): one stage; "Sensor
  // Inputs": return and zone; "Relay Outputs": the fan and the stage.
  k += Keys("HOME") + Keys("RIGHT ENTER") + Type("1") + Keys("RIGHT PM UP ENTER") +
       Keys("UP LEFT ENTER");
  k += Down(10, "LEFT ENTER") + Type("1") + Keys("ESC");
  k += Keys("RIGHT ENTER") + Type("025") + Keys("DOWN") + Type("024") + Keys("ESC");
  k += Keys("UP ENTER") + Type("015") + Type("016");
  // Lighting (03-0301 on a unit without zones): one zone; "Lighting Zones",
  // the zone, PgDn twice to its schedule: on 7:00 AM, off 9:00 PM.
  k += Keys("HOME") + Keys("RIGHT RIGHT ENTER") + Type("1") + Down(8, "ENTER") + Keys("ENTER") +
       Keys("PGDN") + Keys("PGDN") + Down(2) + Type("0700") + Type("0900", "DOWN");
  // Configuration, "Date and Time": 06/02/26 05:00:00 (AM, as the clock is).
  k += Keys("HOME") + Keys("DOWN RIGHT ENTER") + Down(6, "ENTER") + Type("060226050000");
  // All Menus, Communications, "Rescan Network" (08-0510): channel 1, the
  // rescan, 1 to go on.
  k += Keys("HOME") + Keys("DOWN DOWN ENTER") + Down(9, "ENTER") + Down(4, "ENTER") +
       Keys("ENTER") + Down(4, "ENTER") + Keys("\"1\"") + Keys("HOME");
  return k;
}

// The simulated sensor board of node 2: discharge 180 psi, suction 35 psi,
// the case 38 °F, the air handler's zone and return 80 °F.
const char* const SENSORS =
    "MENU MPH_ID_SI_Board; SIM SI8 KEY BOARD ESC \"2\" ENTER; SIM SI8 KEY 1 ESC \"1800\"; "
    "SIM SI8 KEY 2 ESC \"350\"; SIM SI8 KEY 3 ESC \"380\"; SIM SI8 KEY 4 ESC \"800\"; "
    "SIM SI8 KEY 5 ESC \"800\"; ";

std::string Get(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + " " + ix + "; ";
}

// The states read at each point of the day.
std::string States() {
  return "GETSECONDS; " + Get(rfcp_status, "1 1") + Get(rfcp_status, "1 2") +
         Get(rfct_algo_status, "1 1") + Get(lite_zone_status, "1") + Get(hvac_cool_status, "1 1");
}

// The output from the point of the day at clock text `at` to the next one.
std::string At(const std::string& out, const std::string& at) {
  const size_t from = out.find("hh:mm:sec: 06/02/2026 " + at);
  if (from == std::string::npos) return "";
  const size_t to = out.find("hh:mm:sec:", from + 1);
  return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string Is(int32_t pnum, const std::string& ix, const std::string& value) {
  return "(" + std::to_string(pnum) + (ix.empty() ? "" : "," + ix) + ") = " + value;
}

using First_visit_run = Screen_run;

TEST_F(First_visit_run, AStoreSetUpByTheKeypadAloneRunsItsDay) {
  const std::string visit = Visit();
  // The visit is keys only: no click, nothing written by the console.
  ASSERT_EQ(visit.find("CLICK"), std::string::npos);
  ASSERT_EQ(visit.find("PUT"), std::string::npos);
  const std::string typed = Get(refr_num_of_sctn_grps_per_rack, "1") + Get(rfcp_num_of_comp, "1") +
                            Get(rfct_num_of_circuits, "1") + Get(rfcd_cond_style, "1") +
                            Get(rfcd_num_of_fans, "1") + "GETF " + std::to_string(rfsg_target_psi) +
                            " 1; GETF " + std::to_string(rfct_target_temp) + " 1 1; " +
                            Get(rfct_defr_num_per_day, "1 1") + Get(rfct_defr_start_time, "1 1 1") +
                            Get(rfct_defr_start_time, "1 1 2") + Get(hvac_num_of_ahu, "") +
                            Get(hvcl_num_of_cool_stages, "1") + Get(lite_num_of_zones, "") +
                            Get(lite_sched_ontime, "1 1") + Get(lite_sched_offtime, "1 1");
  // From 5:00 AM: 5:01 and 5:11, then 6:10, 6:40, 7:10, 18:40, 19:10, 21:10.
  std::string day = std::string(SENSORS) + "WAIT 60; " + States() + "WAIT 600; " + States();
  for (int wait : {3540, 1800, 1800, 41400, 1800, 7200})
    day += "WAIT " + std::to_string(wait) + "; " + States();
  int code = -1;
  const std::string out =
      Run(visit + typed + day + "LOGOFF", &code, "--virtual-clock=2026-06-01T08:00");
  ASSERT_EQ(code, 0) << out;
  for (const std::string& v :
       {Is(refr_num_of_sctn_grps_per_rack, "1", "1"), Is(rfcp_num_of_comp, "1", "2"),
        Is(rfct_num_of_circuits, "1", "1"), Is(rfcd_cond_style, "1", "1(Air-cooled)"),
        Is(rfcd_num_of_fans, "1", "1"), Is(rfsg_target_psi, "1", "22.5"),
        Is(rfct_target_temp, "1,1", "34.0"), Is(rfct_defr_num_per_day, "1,1", "2"),
        Is(rfct_defr_start_time, "1,1,1", "600"), Is(rfct_defr_start_time, "1,1,2", "1830"),
        Is(hvac_num_of_ahu, "", "1"), Is(hvcl_num_of_cool_stages, "1", "1"),
        Is(lite_num_of_zones, "", "1"), Is(lite_sched_ontime, "1,1", "700"),
        Is(lite_sched_offtime, "1,1", "2100")})
    EXPECT_NE(out.find(v), std::string::npos) << v << "\n" << out.substr(out.size() / 2);
  struct {
    const char* at;
    const char *comp1, *comp2, *circuit, *zone, *cooling;
  } points[] = {
      // The first compressor starts; the second follows.
      {"05:01", "3", "4", "0(Thermostat cut-in)", "1(Off)", nullptr},
      {"05:11", "3", "3", "0(Thermostat cut-in)", "1(Off)", "5"},
      {"06:10", "3", "3", "3(Defrosting)", "1(Off)", "5"},
      {"06:40", "3", "3", "0(Thermostat cut-in)", "1(Off)", "5"},
      {"07:10", "3", "3", "0(Thermostat cut-in)", "0(On)", "5"},
      {"18:40", "3", "3", "3(Defrosting)", "0(On)", "5"},
      {"19:10", "3", "3", "0(Thermostat cut-in)", "0(On)", "5"},
      {"21:10", "3", "3", "0(Thermostat cut-in)", "1(Off)", "5"},
  };
  for (const auto& p : points) {
    const std::string s = At(out, p.at);
    ASSERT_FALSE(s.empty()) << p.at << "\n" << out.substr(out.size() / 2);
    EXPECT_NE(s.find(Is(rfcp_status, "1,1", p.comp1)), std::string::npos) << p.at << "\n" << s;
    EXPECT_NE(s.find(Is(rfcp_status, "1,2", p.comp2)), std::string::npos) << p.at << "\n" << s;
    EXPECT_NE(s.find(Is(rfct_algo_status, "1,1", p.circuit)), std::string::npos) << p.at << "\n"
                                                                                 << s;
    EXPECT_NE(s.find(Is(lite_zone_status, "1", p.zone)), std::string::npos) << p.at << "\n" << s;
    if (p.cooling) {
      EXPECT_NE(s.find(Is(hvac_cool_status, "1,1", p.cooling)), std::string::npos) << p.at << "\n"
                                                                                   << s;
    }
  }
}

}  // namespace
