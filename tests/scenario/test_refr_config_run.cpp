// The rack configuration seen from outside: a rack configured from the panel
// alone runs, a setting of each subject edited through the keys is stored and
// audited (the oil set points, the float period, the store dewpoint method, a
// circuit's termination output per case and defrost skip, a compressor's
// low-discharge stop and a group's reaction time without the neutral zone
// among them), the condenser's kind, closing the evaporators on a shutdown, the
// alarm suspension input, a circuit's configuration, the suction group's
// and compressors' settings and the group's own defrost scheduling show or
// hide their lines (the scheduling says why it failed), a generic circuit
// lists all its evaporators, a sensor input shows its value's unit, and a
// monitored input's alarm takes its on/off edge through the keys.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// From the main menu: Configuration, then its "Refrigeration" (the first
// rack's configuration menu, 01-1002).
const std::string TO_RACK_CONFIG = "KEY ESC; " + At(11, 17) + At(5, 3);

// From any screen: Refrigeration, "Circuits" (the evaporator list) and its
// "Defrost Map", whose first line is the first circuit.
const std::string TO_DEFROST_MAP =
    "KEY HOME; KEY ENTER; WAIT 1; KEY RIGHT RIGHT ENTER; WAIT 1; " + At(14, 2) + "WAIT 1; ";

// One rack of one suction group with a pack whose controller is node 1 (the
// first generic node), a circuit of the unit's own outputs and one of case
// controllers, an air-cooled condenser of two fans.
std::string Rack() {
  return Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
         Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
         Put(refr_pack_enable, "1", "1") + Put(rfgn_pack, "1", "65535") +
         Put(rfct_num_of_circuits, "1", "2") + Put(rfct_type, "1 1", "0") +
         Put(rfct_type, "1 2", "2") + Put(rfcd_cond_style, "1", "1") +
         Put(rfcd_num_of_fans, "1", "2");
}

class Refr_config_run : public Panel_run {
 protected:
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

// Configuration > Rack Configuration > "Add a new rack" (rack A), two suction
// groups, two compressors on the first and one on the second, two circuits
// on each with the second of group AB run by case controllers (one
// controller, at address 5), an air-cooled condenser of two fans. The values
// read back are what was typed; the groups control once the network rescan
// (Communications > Rescan Network) has started the control tasks again.
TEST_F(Refr_config_run, ARackConfiguredFromThePanelAloneRuns) {
  const std::string keys =
      // 09-0001, its "Rack Configuration", "Add a new rack": 01-1003.
      "KEY ESC; " + At(11, 17) + At(13, 3) + At(3, 3) +
      // Two suction groups; group AA's compressors (01-1005): two.
      At(5, 25) + "KEY \"2\"; KEY ENTER; WAIT 2; " + At(8, 3) + At(4, 25) +
      "KEY \"2\"; KEY ENTER; WAIT 1; KEY ESC; " +
      // Group AB's compressors: one.
      At(9, 3) + At(4, 25) + "KEY \"1\"; KEY ENTER; WAIT 1; KEY ESC; " +
      // Group AA's circuits (01-1006): two.
      At(8, 21) + At(4, 25) + "KEY \"2\"; KEY ENTER; WAIT 1; KEY ESC; " +
      // Group AB's circuits: two, the second run by case controllers.
      At(9, 21) + At(4, 25) + "KEY \"2\"; KEY ENTER; WAIT 2; " +
      "KEY RCLICK:7:20; KEY PM; KEY DOWN; KEY DOWN; KEY ENTER; WAIT 1; " +
      // Back to the rack's menu (01-1002), "Condenser" (01-1007): air-cooled,
      // two fans.
      "KEY ESC; KEY ESC; " + At(9, 2) + "KEY PM; KEY DOWN; KEY ENTER; WAIT 1; " + At(7, 25) +
      "KEY \"2\"; KEY ENTER; WAIT 1; " +
      // "Other Controllers", "Initialize Case Controllers" (01-1015): the
      // controller's address.
      "KEY ESC; " + At(18, 2) + At(4, 2) + "KEY RCLICK:4:29; KEY ENTER; KEY \"5\"; KEY ENTER; " +
      "WAIT 2; SCREEN DUMP cases; ";
  const std::string gets =
      "GETS " + std::to_string(refr_racks_id) + " 1; GET " +
      std::to_string(refr_num_of_sctn_grps_per_rack) + " 1; GET " +
      std::to_string(rfcp_num_of_comp) + " 1; GET " + std::to_string(rfcp_num_of_comp) +
      " 2; GET " + std::to_string(rfct_num_of_circuits) + " 1; GET " +
      std::to_string(rfct_num_of_circuits) + " 2; GET " + std::to_string(rfct_type) + " 2 2; GET " +
      std::to_string(rfzmx_num_of_mirexas_in_circ) + " 2 2; GET " +
      std::to_string(rfcd_cond_style) + " 1; GET " + std::to_string(rfcd_num_of_fans) + " 1; ";
  // F3, "Communications", "Rescan Network" (08-0510): channel 1 marked by
  // Enter, Rescan, key 1.
  const std::string rescan = "KEY F3; KEY RCLICK:15:12; KEY ENTER; WAIT 1; " + At(7, 3) +
                             "KEY ENTER; WAIT 1; " + At(10, 3) +
                             "WAIT 1; KEY \"1\"; WAIT 2; SCREEN DUMP rescan; ";
  const std::string status = "GET " + std::to_string(rfsg_algo_sctn_status) + " 1; GET " +
                             std::to_string(rfsg_algo_sctn_status) + " 2; ";
  int code;
  const std::string out =
      Run(keys + gets + "WAIT 600; " + status + rescan + "WAIT 600; " + status + "LOGOFF", &code,
          "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  const auto got = [&](int32_t pnum, const std::string& ix, const std::string& value) {
    return "(" + std::to_string(pnum) + "," + ix + ") = " + value + "\n";
  };
  for (const std::string& v :
       {"GETS" + got(refr_racks_id, "1", "A\\0"),
        "GETI" + got(refr_num_of_sctn_grps_per_rack, "1", "2"),
        "GETI" + got(rfcp_num_of_comp, "1", "2"), "GETI" + got(rfcp_num_of_comp, "2", "1"),
        "GETI" + got(rfct_num_of_circuits, "1", "2"), "GETI" + got(rfct_num_of_circuits, "2", "2"),
        "GETI" + got(rfct_type, "2,2", "2(Case controllers)"),
        "GETI" + got(rfzmx_num_of_mirexas_in_circ, "2,2", "1"),
        "GETI" + got(rfcd_cond_style, "1", "1(Air-cooled)"),
        "GETI" + got(rfcd_num_of_fans, "1", "2")})
    EXPECT_NE(out.find(v), std::string::npos) << v << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "01-1015") << out;
  EXPECT_EQ(Row(out, 4), " Meat Box AB2               5           ") << out;
  // The network-up report gives the refrigeration task its first start
  // message only: the groups wait in "Start Up" (8) until the rescan.
  const std::string before = "GETI(" + std::to_string(rfsg_algo_sctn_status) + ",";
  const size_t first = out.find(before + "1) = 8(Start Up)\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(before + "2) = 8(Start Up)\n", first), std::string::npos) << out;
  const size_t sent = out.find("Rescan message sent...", first);
  ASSERT_NE(sent, std::string::npos) << out;
  // No load on a new rack: both groups are satisfied (7).
  EXPECT_NE(out.find(before + "1) = 7(System Satisfied)\n", sent), std::string::npos) << out;
  EXPECT_NE(out.find(before + "2) = 7(System Satisfied)\n", sent), std::string::npos) << out;
}

// Each subject: the keys from the rack's configuration menu to a setting
// (and into its editor for a text), what is typed, the value read back, and
// the screen line the audit entry keeps.
TEST_F(Refr_config_run, ASettingEditedThroughTheKeysIsStoredAndAudited) {
  struct {
    const char* subject;
    std::string keys, typed, get, value, audited, setup;
    // The way to the audit trail (the menus' Next leads there only without
    // air handlers).
    std::string to_audit = TO_AUDIT + At(7, 3);
  } cases[] = {
      // "Suction groups" (01-1004): the group's pressure target.
      {"suction group", At(5, 2) + "KEY RCLICK:6:30; ", "22.5",
       "GETF " + std::to_string(rfsg_target_psi) + " 1",
       "GETF(" + std::to_string(rfsg_target_psi) + ",1) = 22.5", "Suction PSI Target", ""},
      // "Condenser" (01-1007): its number of fans.
      {"condenser", At(9, 2) + "KEY RCLICK:7:27; ", "4",
       "GET " + std::to_string(rfcd_num_of_fans) + " 1",
       "GETI(" + std::to_string(rfcd_num_of_fans) + ",1) = 4", "Number of fans", ""},
      // "Circuits" (01-1006), the first circuit's setup (01-1026): its target.
      {"circuit", At(7, 2) + At(6, 2) + "KEY RCLICK:9:30; ", "36.5",
       "GETF " + std::to_string(rfct_target_temp) + " 1 1",
       "GETF(" + std::to_string(rfct_target_temp) + ",1,1) = 36.5", "Target", ""},
      // The second circuit's case controllers (01-1040): their number.
      {"case controllers", At(7, 2) + At(7, 2) + "KEY RCLICK:4:27; ", "2",
       "GET " + std::to_string(rfzmx_num_of_mirexas_in_circ) + " 1 2",
       "GETI(" + std::to_string(rfzmx_num_of_mirexas_in_circ) + ",1,2) = 2", "Controllers", ""},
      // "Configure Rack Info" (01-1003): the rack's label, typed in lower case.
      {"rack label", At(4, 2) + At(3, 25), "b", "GETS " + std::to_string(refr_racks_id) + " 1",
       "GETS(" + std::to_string(refr_racks_id) + ",1) = B\\0", "Rack ID", ""},
      // The first circuit's leak page (PgDn twice from its setup, 01-1042):
      // the detector watching it.
      {"circuit leak",
       At(7, 2) + At(6, 2) + "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; KEY RCLICK:4:25; ", "2",
       "GET " + std::to_string(rfct_leak_monitor) + " 1 1",
       "GETI(" + std::to_string(rfct_leak_monitor) + ",1,1) = 2", "Leak Detector", ""},
      // "Compressors" (01-1005) of a group of one compressor: its capacity.
      {"compressors", At(6, 2) + "KEY RCLICK:12:30; ", "35.5",
       "GETF " + std::to_string(rfcp_btus) + " 1 1",
       "GETF(" + std::to_string(rfcp_btus) + ",1,1) = 35.5", "Capacity",
       Put(rfcp_num_of_comp, "1", "1")},
      // A group floating on its cases' load: "Suction groups" (01-1004), the
      // offset on the load target.
      {"dynamic float offset", At(5, 2) + "KEY RCLICK:18:30; ", "25",
       "GETF " + std::to_string(rfsg_mlc_target_offst),
       "GETF(" + std::to_string(rfsg_mlc_target_offst) + ") = 2.5", "Setpoint Offset",
       Put(rfsg_float_on_type, "1", "4")},
      // A rack with a screw compressor and its oil pump controlled: "Configure
      // Rack Info", PgDn (01-1018), the oil pump's cut-in beside its switch.
      {"oil pump cut-in", At(4, 2) + "KEY PGDN; WAIT 1; KEY RCLICK:21:30; ", "855",
       "GETF " + std::to_string(rfcp_oil_pump_ci_sp) + " 1",
       "GETF(" + std::to_string(rfcp_oil_pump_ci_sp) + ",1) = 85.5", "Oil Pump",
       Put(rfcp_type, "1", "1") + Put(rfcp_oil_pump_cntl_enabl, "1", "1")},
      // Refrigeration, "Rack", the group's "Float" (01-0262): the period the
      // shares are taken over, chosen in its list.
      {"float period",
       "KEY HOME; KEY ENTER; KEY ENTER; WAIT 1; " + At(12, 33) +
           "WAIT 1; KEY RCLICK:2:20; KEY PM; KEY DOWN; KEY DOWN; ",
       "", "GET " + std::to_string(rfct_mlc_time_length),
       "GETI(" + std::to_string(rfct_mlc_time_length) + ") = 3", "Float based on", ""},
      // With an air handler, at the HVAC configuration's level: Configuration,
      // "HVAC" (02-0002), "HVAC Options" (02-0005): the store dewpoint from
      // the dewpoint sensors.
      {"store dewpoint method",
       Logged_in(1) + "KEY HOME; " + At(11, 17) + "WAIT 1; " + At(14, 3) + "WAIT 1; " + At(16, 2) +
           "WAIT 1; KEY RCLICK:13:30; KEY PM; KEY DOWN; KEY DOWN; ",
       "", "GET " + std::to_string(rfct_dewpoint_method),
       "GETI(" + std::to_string(rfct_dewpoint_method) + ") = 2", "Dewpoint method",
       Put(hvac_num_of_ahu, "", "1"), TO_AUDIT_BY_SEARCH},
      // A circuit of two cases ending an electric defrost on their sensors:
      // its setup (01-1026), a termination output per case.
      {"termination output each case", At(7, 2) + At(6, 2) + "KEY RCLICK:20:30; KEY PM; KEY DOWN; ",
       "", "GET " + std::to_string(rfct_term_output_each_case) + " 1 1",
       "GETI(" + std::to_string(rfct_term_output_each_case) + ",1,1) = 1", "Output each case",
       Put(rfct_num_of_sensors_per_circ, "1 1", "2") + Put(rfct_defr_type, "1 1", "4") +
           Put(rfct_defr_term_type, "1 1", "0")},
      // "Compressors" (01-1005) of two, their second page (01-1023) with the
      // low-discharge stop on: its delay and its release time.
      {"low discharge delay", At(6, 2) + "KEY PGDN PGDN; KEY RCLICK:21:25; ", "3",
       "GET " + std::to_string(rfcp_stop_on_lo_dsch_delay) + " 1",
       "GETI(" + std::to_string(rfcp_stop_on_lo_dsch_delay) + ",1) = 3", "Low disch. delay",
       Put(rfcp_num_of_comp, "1", "2") + Put(rfcp_mntr_indv_dsch_temp, "1", "1") +
           Put(rfcp_stop_on_lo_dsch, "1", "1")},
      {"low discharge release", At(6, 2) + "KEY PGDN PGDN; KEY RCLICK:22:26; ", "120",
       "GET " + std::to_string(rfcp_stop_on_lo_dsch_time) + " 1",
       "GETI(" + std::to_string(rfcp_stop_on_lo_dsch_time) + ",1) = 120", "Release after",
       Put(rfcp_num_of_comp, "1", "2") + Put(rfcp_mntr_indv_dsch_temp, "1", "1") +
           Put(rfcp_stop_on_lo_dsch, "1", "1")},
      // A group stepping without the neutral zone: its page (01-1022), the
      // compressors' reaction time.
      {"step reaction", At(6, 2) + "KEY PGDN PGDN PGDN; KEY RCLICK:7:25; ", "7",
       "GET " + std::to_string(rfcp_react_time) + " 1",
       "GETI(" + std::to_string(rfcp_react_time) + ",1) = 7", "Step reaction",
       Put(rfcp_num_of_comp, "1", "2") + Put(rfsg_use_neutral_zone, "1", "0")},
      // The first circuit's defrost schedule (01-0218), of an electric
      // defrost: its skip.
      {"defrost skip", TO_DEFROST_MAP + "KEY ENTER; WAIT 1; KEY RCLICK:18:25; KEY PM; KEY DOWN; ",
       "", "GET " + std::to_string(rfct_defr_skip_enable) + " 1 1",
       "GETI(" + std::to_string(rfct_defr_skip_enable) + ",1,1) = 1", "Defrost skip",
       Put(rfct_defr_type, "1 1", "4")},
      // There, with the skip on: the hours since the last defrost that skip
      // the next.
      {"hours between defrosts", TO_DEFROST_MAP + "KEY ENTER; WAIT 1; KEY RCLICK:19:27; ", "6",
       "GET " + std::to_string(rfct_defr_min_time_between) + " 1 1",
       "GETI(" + std::to_string(rfct_defr_min_time_between) + ",1,1) = 6", "Min hours between",
       Put(rfct_defr_type, "1 1", "4") + Put(rfct_defr_skip_enable, "1 1", "1")},
      // "Pack Config" (01-1200): the pack's name, typed over its start.
      {"pack", At(19, 2) + At(5, 13), "Deli", "GETS " + std::to_string(octl_description) + " 1 1",
       "GETS(" + std::to_string(octl_description) + ",1,1) = Deli 1\\0", "Deli 1", ""},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(Rack() + c.setup + Logged_in(2) + TO_RACK_CONFIG + c.keys +
                                    (c.typed.empty() ? "" : "KEY \"" + c.typed + "\"; ") +
                                    "KEY ENTER; WAIT 2; SCREEN DUMP a; " + c.get + "; " +
                                    c.to_audit + "SCREEN DUMP b; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.subject << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.subject << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << c.subject << out;
    EXPECT_NE(Audit_rows(out, 1).find(c.audited), std::string::npos)
        << c.subject << Audit_rows(out, 1);
  }
}

// An air-cooled condenser shows its paired fans; an evaporative one has no
// such line (and the lines below move up).
TEST_F(Refr_config_run, TheCondenserKindShowsOrHidesItsLines) {
  for (const char* kind : {"1", "2"}) {
    Fresh();
    int code;
    const std::string out = Run(Rack() + Put(rfcd_cond_style, "1", kind) + TO_RACK_CONFIG +
                                    At(9, 2) + "SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1007") << out;
    EXPECT_EQ(out.find(" Paired fans ") != std::string::npos, kind[0] == '1') << kind << out;
  }
}

// A switch shows the line that only it makes count, on for "1" and gone for
// "0": on the second page of a two-stage suction group (01-1041) closing the
// evaporators on a shutdown asks which unit's shutdown it follows; on a
// circuit's leak page (01-1042, two pages on from its setup) the alarm
// suspension input asks for its key switch input.
TEST_F(Refr_config_run, ASwitchShowsTheLineItMakesCount) {
  const struct {
    std::string setup, keys;
    int32_t pnum;
    const char *index, *screen, *line;
  } cases[] = {
      {Put(refr_two_stage_cntl_enabl, "1", "1") + Put(rfsg_close_evaps_address, "1", "3"),
       At(5, 2) + At(4, 2) + "KEY PGDN; WAIT 1; ", rfsg_close_evaps_on_shutdown, "1", "01-1041",
       " Close evaps unit addr "},
      {"", At(7, 2) + At(6, 2) + "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; ",
       rfct_alarm_override_enabled, "1 1", "01-1042", " Override input "},
  };
  for (const auto& c : cases) {
    for (const char* on : {"0", "1"}) {
      Fresh();
      int code;
      const std::string out = Run(Rack() + c.setup + Put(c.pnum, c.index, on) + TO_RACK_CONFIG +
                                      c.keys + "SCREEN DUMP a; LOGOFF",
                                  &code, "--virtual-clock");
      ASSERT_EQ(code, 0) << out;
      ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << out;
      EXPECT_EQ(out.find(c.line) != std::string::npos, on[0] == '1') << c.screen << on << out;
    }
  }
}

// The key switch of a circuit's alarm suspension is one of the miscellaneous
// on/off inputs: the picker on the leak page (01-1042) lists the one wired
// below "Not configured", and not the circuit's own shutdown input.
TEST_F(Refr_config_run, TheAlarmSuspensionInputIsPickedAmongTheMiscellaneousInputs) {
  int code;
  const std::string out =
      Run(Rack() + Put(rfct_alarm_override_enabled, "1 1", "1") + Put(mis_oi_count, "", "1") +
              Put(mis_oi, "1", "65535") +
              Put(dbsy_digi_oi_bdpt_num, std::to_string(mis_oi) + " 1", "302") +
              Put(rfct_shutdown_circ, "1 1", "65535") +
              Put(dbsy_digi_oi_bdpt_num, std::to_string(rfct_shutdown_circ) + " 1 1", "301") +
              TO_RACK_CONFIG + At(7, 2) + At(6, 2) +
              "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; KEY RCLICK:18:24; KEY PM; WAIT 1; "
              "SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1042") << out;
  EXPECT_NE(Row(out, 18).find("Not configured"), std::string::npos) << out;
  EXPECT_NE(Row(out, 19).find("Misc Input 1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 20).substr(24).find_first_not_of(' '), std::string::npos) << out;
}

// The first page of a circuit of the unit's own outputs (01-1026): the sensor
// it controls on is chosen only among several case sensors, its own name only
// for a user-defined fixture name, and an electric defrost ending on defrost
// sensors asks whether each case ends on its own sensor, one ending on the
// hot-gas return for that sensor instead; a hot-gas defrost asks for the
// rack's master hot-gas valve.
TEST_F(Refr_config_run, ACircuitShowsTheLinesOfItsConfiguration) {
  struct {
    const char *sensors, *fixture, *termination, *defrost;
    bool control_sensor, own_name, each_case, hot_gas, master_valve;
  } cases[] = {
      {"1", "0", "0", "4", false, false, false, false, false},
      {"2", "13", "0", "4", true, true, true, false, false},
      {"2", "0", "4", "4", true, false, false, true, false},
      {"1", "0", "4", "1", false, false, false, true, true},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(Rack() + Put(rfct_num_of_sensors_per_circ, "1 1", c.sensors) +
                                    Put(rfct_fixture_name_num, "1 1", c.fixture) +
                                    Put(rfct_defr_type, "1 1", c.defrost) +
                                    Put(rfct_defr_term_type, "1 1", c.termination) +
                                    TO_RACK_CONFIG + At(7, 2) + At(6, 2) + "SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1026") << out;
    const std::string why =
        std::string(c.sensors) + " " + c.fixture + " " + c.termination + " " + c.defrost;
    EXPECT_EQ(out.find(" Control sensor ") != std::string::npos, c.control_sensor) << why << out;
    EXPECT_EQ(out.find(" Own name ") != std::string::npos, c.own_name) << why << out;
    EXPECT_EQ(out.find(" Input each case ") != std::string::npos, c.each_case) << why << out;
    EXPECT_EQ(out.find(" Hot gas rtn ") != std::string::npos, c.hot_gas) << why << out;
    EXPECT_EQ(out.find(" Master hot gas valve ") != std::string::npos, c.master_valve)
        << why << out;
  }
}

// The circuit's fan control (01-1027) is asked for a circuit with a defrost
// or a box whose door alarm may shut it down, not for one with neither.
TEST_F(Refr_config_run, TheFanControlIsAskedForADefrostOrABoxDoor) {
  struct {
    const char *defrost, *fixture, *door;
    bool shown;
  } cases[] = {
      {"0", "1", "1", false},
      {"0", "0", "0", false},
      {"0", "0", "1", true},
      {"3", "1", "0", true},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(Rack() + Put(rfct_defr_type, "1 1", c.defrost) +
                                    Put(rfct_fixture_type_num, "1 1", c.fixture) +
                                    Put(rfct_box_door_enable, "1 1", c.door) + TO_RACK_CONFIG +
                                    At(7, 2) + At(6, 2) + "KEY PGDN; WAIT 1; SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1027") << out;
    EXPECT_EQ(Row(out, 3).find("Fan control") != std::string::npos, c.shown)
        << c.defrost << c.fixture << c.door << out;
  }
}

// The fans in defrost of a circuit of the unit's own outputs (01-1027, PgDn
// from 01-1026), each line asked only when the one before leaves it open:
// with fan control, whether fans run in defrost; running ones may stop on a
// temperature (its value beside); fans off in defrost, or running ones that
// stop, have a delay, ended by time (its minutes) or by temperature (its
// start temperature). The last case turns the fan control on through the
// keys at level 2 (the cursor starts on it): the next line appears at once.
TEST_F(Refr_config_run, TheFansInDefrostAskOnlyWhatTheirChoicesLeaveOpen) {
  struct {
    const char *control, *on, *stop, *delay, *by_time;
    std::string keys;
    bool during, stop_line, stop_temp, delay_line, minutes, start_temp;
  } cases[] = {
      {"0", "1", "1", "1", "1", "", false, false, false, false, false, false},
      {"1", "1", "0", "1", "1", "", true, true, false, false, false, false},
      {"1", "1", "1", "1", "1", "", true, true, true, true, true, false},
      {"1", "0", "1", "0", "1", "", true, false, false, true, false, false},
      {"1", "0", "0", "1", "0", "", true, false, false, true, false, true},
      {"0", "0", "0", "0", "0",
       Logged_in(2) + TO_RACK_CONFIG + At(7, 2) + At(6, 2) +
           "KEY PGDN; WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY ENTER; WAIT 1; ",
       true, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string ct = "1 1";
    int code;
    const std::string keys =
        c.keys.empty() ? TO_RACK_CONFIG + At(7, 2) + At(6, 2) + "KEY PGDN; WAIT 1; " : c.keys;
    const std::string out =
        Run(Rack() + Put(rfct_defr_type, ct, "4") + Put(rfct_fan_control_enable, ct, c.control) +
                Put(rfct_defr_fans_on_during_def, ct, c.on) +
                Put(rfct_defr_stop_fan_ontemp, ct, c.stop) +
                Put(rfct_defr_fan_delay_cntl, ct, c.delay) +
                Put(rfct_defr_strt_fan_ontime, ct, c.by_time) + keys + "SCREEN DUMP a; " + "GET " +
                std::to_string(rfct_fan_control_enable) + " " + ct + "; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1027") << out;
    const std::string why = std::string(c.control) + c.on + c.stop + c.delay + c.by_time;
    if (!c.keys.empty()) {
      EXPECT_NE(out.find("GETI(" + std::to_string(rfct_fan_control_enable) + ",1,1) = 1"),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(Row(out, 4).find("Fans during defrost") != std::string::npos, c.during) << why << out;
    EXPECT_EQ(Row(out, 5).find("Stop fans on temp") != std::string::npos, c.stop_line)
        << why << out;
    EXPECT_EQ(Row(out, 5).find('.') != std::string::npos, c.stop_temp) << why << out;
    EXPECT_EQ(Row(out, 6).find("Fan delay") != std::string::npos, c.delay_line) << why << out;
    EXPECT_EQ(Row(out, 7).find("Fan delay minutes") != std::string::npos, c.minutes) << why << out;
    EXPECT_EQ(Row(out, 7).find("Fan start temp") != std::string::npos, c.start_temp) << why << out;
  }
}

// The suction group's own placing of its circuits' defrosts (its third
// settings page, 01-1017): switched on through the keys it is stored and
// audited, and only then the page shows the limit of defrosts at once.
TEST_F(Refr_config_run, TheGroupsDefrostSchedulingShowsItsLinesOnceOn) {
  const std::string page = TO_RACK_CONFIG + At(5, 2) + "KEY PGDN; WAIT 1; ";
  int code;
  const std::string out =
      Run(Rack() + Logged_in(2) + page + "SCREEN DUMP off; " +
              "KEY RCLICK:14:30; KEY PM; KEY DOWN; KEY ENTER; WAIT 2; SCREEN DUMP on; " + "GET " +
              std::to_string(rfct_defr_auto_sched_enable) + " 1; " + TO_AUDIT + At(7, 3) +
              "SCREEN DUMP audit; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-1017") << out;
  EXPECT_EQ(Row(out, 15, 0).find("Max defrosts at once"), std::string::npos) << out;
  EXPECT_NE(Row(out, 15, 1).find("Max defrosts at once"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(rfct_defr_auto_sched_enable) + ",1) = 1"),
            std::string::npos)
      << out;
  EXPECT_NE(Audit_rows(out, 2).find("Auto defrost schedule"), std::string::npos)
      << Audit_rows(out, 2);
}

// While the group places its defrosts, the page says why the last placing
// failed: the concurrent limit (1), a circuit it could not place (2), or
// nothing.
TEST_F(Refr_config_run, TheGroupsDefrostSchedulingSaysWhyItFailed) {
  const std::string page = TO_RACK_CONFIG + At(5, 2) + "KEY PGDN; WAIT 1; ";
  const std::string error = std::to_string(rfct_defr_auto_error) + " 1 = ";
  int code;
  const std::string out =
      Run(Rack() + Put(rfct_defr_auto_sched_enable, "1", "1") + page + "PUT " + error +
              "1; WAIT 2; SCREEN DUMP a; PUT " + error + "2; WAIT 2; SCREEN DUMP b; PUT " + error +
              "0; WAIT 7; SCREEN DUMP c; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-1017") << out;
  EXPECT_EQ(Row(out, 18, 0), " Exceeded concurrent defrost limit!     ") << out;
  EXPECT_EQ(Row(out, 18, 1), " Failed to auto-configure circuit(s)    ") << out;
  EXPECT_EQ(Row(out, 18, 2), std::string(40, ' ')) << out;
}

// A generic circuit of twelve evaporators: its device list shows all twelve
// (rows 5 to 16, none after), Enter on the twelfth opens its parameter groups,
// and no refused write is logged on the way.
TEST_F(Refr_config_run, AllEvaporatorsOfAGenericCircuitAreListed) {
  int code;
  const std::string out =
      Run(Rack() + Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "6") +
              Put(rfgn_num_of_gn_in_circ, "1 1", "12") + TO_RACK_CONFIG + At(7, 2) + At(6, 2) +
              At(7, 2) + "WAIT 1; SCREEN DUMP a; " + At(16, 2) + "SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1076") << out;
  for (int r = 5; r <= 16; r++) EXPECT_EQ(Row(out, r).substr(19, 4), "None") << r << out;
  EXPECT_EQ(Row(out, 17), std::string(40, ' ')) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "01-1070") << out;
  EXPECT_EQ(out.find("ERROR("), std::string::npos) << out;
}

// The conditions of the suction group and compressor pages: each case sets
// up the rack, opens the page from the rack's configuration menu and finds
// the line shown or not. Compressors (01-1005) link to the compressor
// modules only for a Bitzer proof, ask for the current transducer only for
// that proof and for the Halvo drive only for a compressor on one; the rack
// information (01-1003) heads its group list once the unit has a suction
// group; their second page (01-1023) offers the
// rotation only for like compressors without an inverter and shows the low
// discharge stop only while discharge temperatures are monitored; the second
// suction group page (01-1041, two-stage racks) asks for the suction
// temperature input only while the group monitors it.
TEST_F(Refr_config_run, ASuctionGroupOrCompressorConditionShowsOrHidesItsLine) {
  const std::string two = Put(rfcp_num_of_comp, "1", "2");
  const std::string two_stage = Put(refr_two_stage_cntl_enabl, "1", "1");
  struct {
    const char* why;
    std::string setup, keys, screen, line;
    bool shown;
  } cases[] = {
      {"Bitzer proof", two + Put(rfcp_proof_type, "1", "3"), At(6, 2), "01-1005",
       " Compressor Modules ", true},
      {"proof input", two + Put(rfcp_proof_type, "1", "1"), At(6, 2), "01-1005",
       " Compressor Modules ", false},
      {"like compressors", two, At(6, 2) + "KEY PGDN PGDN; ", "01-1023", " Rotate compressors ",
       true},
      {"a larger second compressor", two + Put(rfcp_btus, "1 2", "30.0"),
       At(6, 2) + "KEY PGDN PGDN; ", "01-1023", " Rotate compressors ", false},
      {"discharge monitored", two + Put(rfcp_mntr_indv_dsch_temp, "1", "1"),
       At(6, 2) + "KEY PGDN PGDN; ", "01-1023", " Shutdown - Low Disch ", true},
      {"discharge not monitored", two, At(6, 2) + "KEY PGDN PGDN; ", "01-1023",
       " Shutdown - Low Disch ", false},
      {"low discharge stop",
       two + Put(rfcp_mntr_indv_dsch_temp, "1", "1") + Put(rfcp_stop_on_lo_dsch, "1", "1"),
       At(6, 2) + "KEY PGDN PGDN; ", "01-1023", " Release after min ", true},
      {"no low discharge stop", two + Put(rfcp_mntr_indv_dsch_temp, "1", "1"),
       At(6, 2) + "KEY PGDN PGDN; ", "01-1023", " Release after min ", false},
      {"stepping without the neutral zone", two + Put(rfsg_use_neutral_zone, "1", "0"),
       At(6, 2) + "KEY PGDN PGDN PGDN; ", "01-1022", " Step reaction ", true},
      {"stepping by the neutral zone", two, At(6, 2) + "KEY PGDN PGDN PGDN; ", "01-1022",
       " Step reaction ", false},
      {"a compressor on a drive", two + Put(rfcp_inv_cntl_type, "1 1", "1"), At(6, 2), "01-1005",
       " Step reaction ", true},
      {"no compressor on a drive", two, At(6, 2), "01-1005", " Step reaction ", false},
      {"cases ending their defrost on sensors",
       Put(rfct_num_of_sensors_per_circ, "1 1", "2") + Put(rfct_defr_type, "1 1", "4") +
           Put(rfct_defr_term_type, "1 1", "0"),
       At(7, 2) + At(6, 2), "01-1026", " Output each case ", true},
      {"one case", Put(rfct_defr_type, "1 1", "4") + Put(rfct_defr_term_type, "1 1", "0"),
       At(7, 2) + At(6, 2), "01-1026", " Output each case ", false},
      {"suction temp monitored", two_stage + Put(rfsg_mntr_sctn_temp_enabl, "1", "1"),
       At(5, 2) + At(4, 2) + "KEY PGDN; ", "01-1041", " Suction temp sensor ", true},
      {"suction temp not monitored", two_stage + Put(rfsg_mntr_sctn_temp_enabl, "1", "0"),
       At(5, 2) + At(4, 2) + "KEY PGDN; ", "01-1041", " Suction temp sensor ", false},
      {"current transducer proof", two + Put(rfcp_proof_type, "1", "2"), At(6, 2), "01-1005",
       " Current transducer ", true},
      {"proof input, no transducer", two + Put(rfcp_proof_type, "1", "1"), At(6, 2), "01-1005",
       " Current transducer ", false},
      {"Halvo drive", two + Put(rfcp_inv_cntl_type, "1 1", "2"), At(6, 2), "01-1005",
       " Halvo drive ", true},
      {"drive on an analog output", two + Put(rfcp_inv_cntl_type, "1 1", "1"), At(6, 2), "01-1005",
       " Halvo drive ", false},
      {"suction groups in the unit", Put(refr_num_of_sctn_groups, "", "1"), At(4, 2), "01-1003",
       " Compressors       Circuits ", true},
      {"no suction group in the unit", Put(refr_num_of_sctn_groups, "", "0"), At(4, 2), "01-1003",
       " Compressors       Circuits ", false},
      {"desuperheat control", two_stage + Put(rfsg_control_despht, "1", "1"),
       At(5, 2) + At(4, 2) + "KEY PGDN; ", "01-1041", " Control sensor ", true},
      {"no desuperheat control", two_stage, At(5, 2) + At(4, 2) + "KEY PGDN; ", "01-1041",
       " Control sensor ", false},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out =
        Run(Rack() + c.setup + TO_RACK_CONFIG + c.keys + "SCREEN DUMP a; LOGOFF", &code,
            "--virtual-clock");
    ASSERT_EQ(code, 0) << c.why << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << c.why << out;
    EXPECT_EQ(out.find(c.line) != std::string::npos, c.shown) << c.why << out;
  }
}

// A choice offers what the field's context allows, and the choice made is
// stored and audited: a circuit's fixture name (01-1026) among the names of
// its fixture type (two up from a multi-deck's second name, 15, passes its
// first and goes round to its last, 25, rather than to a name of the boxes
// that the circuit would refuse); the sensor of the
// desuperheat control (01-1041) among the inlet and outlet, and the
// suction temperature only while the group monitors it (up from the first
// goes round to the last offered).
TEST_F(Refr_config_run, AChoiceOffersWhatTheFieldsContextAllowsAndIsStored) {
  const std::string despht = Put(refr_two_stage_cntl_enabl, "1", "1") +
                             Put(rfsg_control_despht, "1", "1") + At(5, 2) + At(4, 2) +
                             "KEY PGDN; KEY RCLICK:10:30; ";
  struct {
    const char* why;
    std::string setup, keys, get, value, audited;
  } cases[] = {
      {"fixture name",
       Put(rfct_fixture_type_num, "1 1", "1") + Put(rfct_fixture_name_num, "1 1", "15"),
       At(7, 2) + At(6, 2) + "KEY RCLICK:4:30; KEY PM; KEY UP; KEY UP; ",
       "GET " + std::to_string(rfct_fixture_name_num) + " 1 1",
       "GETI(" + std::to_string(rfct_fixture_name_num) + ",1,1) = 25", "Fixture name"},
      {"desuperheat sensor", Put(rfsg_mntr_sctn_temp_enabl, "1", "1") + despht, "KEY PM; KEY UP; ",
       "GET " + std::to_string(rfsg_despht_sensor) + " 1",
       "GETI(" + std::to_string(rfsg_despht_sensor) + ",1) = 2", "Control sensor"},
      {"desuperheat sensor unmonitored suction", Put(rfsg_mntr_sctn_temp_enabl, "1", "0") + despht,
       "KEY PM; KEY UP; ", "GET " + std::to_string(rfsg_despht_sensor) + " 1",
       "GETI(" + std::to_string(rfsg_despht_sensor) + ",1) = 1", "Control sensor"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(Rack() + Logged_in(2) + TO_RACK_CONFIG + c.setup + c.keys +
                                    "KEY ENTER; WAIT 2; SCREEN DUMP a; " + c.get + "; " + TO_AUDIT +
                                    At(7, 3) + "SCREEN DUMP b; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.why << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.why << out;
    EXPECT_NE(Audit_rows(out, 1).find(c.audited), std::string::npos) << c.why << Audit_rows(out, 1);
  }
}

// The message line says what the field under the cursor does: the generic
// devices' initialisation on the rack's controller menu (01-1016) sends
// the unit's settings to them; a compressor of the pattern page (01-1025)
// shows its capacity and its unloaders' shares.
TEST_F(Refr_config_run, TheMessageLineSaysWhatTheFieldUnderTheCursorDoes) {
  struct {
    const char* why;
    std::string setup, keys, screen, message;
  } cases[] = {
      {"initialize devices", "", At(18, 2) + "KEY RCLICK:8:5; ", "01-1016",
       "Download settings from Velkor to Device"},
      {"pattern compressor",
       Put(rfcp_num_of_comp, "1", "2") + Put(rfcp_btus, "1 2", "30.0") +
           Put(rfcp_num_of_unld, "1 2", "2") + Put(rfcp_unld_pct, "1 2 1", "50") +
           Put(rfcp_unld_pct, "1 2 2", "25"),
       At(8, 2) + "KEY RCLICK:6:8; ", "01-1025", "Comp:2 (30.0) Unloaders 50% 25%"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out =
        Run(Rack() + c.setup + TO_RACK_CONFIG + c.keys + "WAIT 1; SCREEN DUMP a; LOGOFF", &code,
            "--virtual-clock");
    ASSERT_EQ(code, 0) << c.why << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << c.why << out;
    EXPECT_EQ(Row(out, 23).rfind(c.message, 0), 0u) << c.why << out;
  }
}

// The variable outputs of a rack (01-1014), under each its line: the
// condenser's drive on an I/O module's channel (type 61) shows its type, the
// first circuit's valve, a stepper on a module channel, its type, its mark
// and its steps, the second circuit's valve, a stepper on a controller
// board, only its mark. A type typed for the drive is stored and audited; a
// type other than 64 typed for the stepper is refused, saying why; the
// stepper's steps are stored and audited.
TEST_F(Refr_config_run, AVariableOutputShowsItsTypeAndStepsByItsKind) {
  const std::string drive = std::to_string(rfcd_inv) + " 1",
                    valve = std::to_string(rfct_temp_cntl_vo) + " 1 1",
                    board_valve = std::to_string(rfct_temp_cntl_vo) + " 1 2";
  const std::string outputs =
      Put(rfcd_inv, "1", "65535") + Put(dbsy_anlg_vo_bdpt_num, drive, "25101") +
      Put(anlg_value_type, drive, "61") + Put(rfct_temp_cntl_vo, "1 1", "65535") +
      Put(dbsy_anlg_vo_bdpt_num, valve, "26101") + Put(anlg_value_type, valve, "64") +
      Put(rfct_temp_cntl_vo, "1 2", "65535") + Put(dbsy_anlg_vo_bdpt_num, board_valve, "301") +
      Put(anlg_value_type, board_valve, "64");
  const std::string gets = "GET " + std::to_string(anlg_value_type) + " " + drive + "; GET " +
                           std::to_string(anlg_value_type) + " " + valve + "; GET " +
                           std::to_string(anlg_max_steps) + " " + valve + "; ";
  int code;
  const std::string out =
      Run(Rack() + outputs + Logged_in(2) + TO_RACK_CONFIG + At(17, 2) + "WAIT 1; SCREEN DUMP a; " +
              At(5, 8) + "KEY \"62\"; KEY ENTER; WAIT 1; " + At(7, 8) +
              "KEY \"61\"; KEY ENTER; WAIT 1; SCREEN DUMP b; " + At(7, 30) +
              "KEY \"2500\"; KEY ENTER; WAIT 1; SCREEN DUMP c; " + gets + TO_AUDIT + At(7, 3) +
              "SCREEN DUMP d; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1014") << out;
  EXPECT_EQ(Row(out, 4).substr(0, 15), " Fan Inverter A") << out;
  EXPECT_EQ(Row(out, 5).substr(0, 40), "   Type  61                             ") << out;
  EXPECT_EQ(Row(out, 7).substr(0, 40), "   Type  64 Stepper Max steps     0     ") << out;
  EXPECT_EQ(Row(out, 9).substr(0, 40), "            Stepper                     ") << out;
  EXPECT_EQ(Row(out, 5, 1).substr(0, 11), "   Type  62") << out;
  EXPECT_EQ(Row(out, 7, 1).substr(0, 11), "   Type  64") << out;
  EXPECT_NE(Row(out, 23, 1).find("Only a stepper output has type 64"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 7, 2).substr(20, 15), "Max steps  2500") << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(anlg_value_type) + "," + std::to_string(rfcd_inv) +
                     ",1) = 62"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(anlg_value_type) + "," +
                     std::to_string(rfct_temp_cntl_vo) + ",1,1) = 64"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(anlg_max_steps) + "," +
                     std::to_string(rfct_temp_cntl_vo) + ",1,1) = 2500"),
            std::string::npos)
      << out;
  // The newest entry the steps, the one before the drive's type; the refused
  // type left none.
  const std::string audit = Audit_rows(out, 3);
  EXPECT_EQ(Row(out, 5, 3).substr(0, 14), "Type  64 Stepp") << audit;
  EXPECT_NE(Row(out, 6, 3).find("2500"), std::string::npos) << audit;
  EXPECT_EQ(Row(out, 9, 3).substr(0, 8), "Type  61") << audit;
  EXPECT_EQ(Row(out, 10, 3).substr(0, 8), "      62") << audit;
}

// The sensor inputs of a rack (01-1012) show each value with its own unit:
// the suction pressure in the display's pressure unit, the suction
// temperature in its temperature unit.
TEST_F(Refr_config_run, ASensorInputShowsItsValueWithItsUnit) {
  int code;
  const std::string out =
      Run(Rack() + Put(rfsg_sctn_psi, "1", "65535") + Put(rfsg_current_sctn_temp, "1", "65535") +
              TO_RACK_CONFIG + At(15, 2) + "WAIT 1; SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1012") << out;
  std::string units;
  for (int r = 4; r <= 18; r += 2) units += Row(out, r).substr(36) + "|";
  EXPECT_NE(units.find("psi"), std::string::npos) << out;
  EXPECT_NE(units.find("°F"), std::string::npos) << out;
}

// The circuit's leak detector (01-1042, two pages on from its setup) shows
// by its name, "None" while the circuit has none; its number is typed.
TEST_F(Refr_config_run, TheCircuitsLeakDetectorShowsByItsName) {
  int code;
  const std::string out =
      Run(Rack() + Put(glob_leak_number_of_detectors, "", "2") + "PUTS " +
              std::to_string(glob_leak_name) + " 2 = Meat Room; " + Logged_in(2) + TO_RACK_CONFIG +
              At(7, 2) + At(6, 2) + "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; SCREEN DUMP a; " +
              "KEY RCLICK:4:25; KEY \"2\"; KEY ENTER; WAIT 2; SCREEN DUMP b; GET " +
              std::to_string(rfct_leak_monitor) + " 1 1; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1042") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(1, 39), "Leak Detector          None            ") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(1, 39), "Leak Detector          Meat Room       ") << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(rfct_leak_monitor) + ",1,1) = 2"), std::string::npos)
      << out;
}

// With the OVEX screens: a generic circuit first, then a circuit of the
// unit's own outputs whose case sensor and digital input the unit monitors.
// Its alarms (01-1059, reached from the generic device's grid by Next to the
// monitor points, 01-1060, and their "Alarms") give only the input's row an
// on/off edge. "If Off" through the keys stores type 175 and compare kind 10
// in the input's configuration row and is audited; shown again on the next
// visit, and "If On" stores 174 and 9.
TEST_F(Refr_config_run, AMonitoredInputsAlarmTakesItsOnOffEdgeThroughTheKeys) {
  const std::string unit =
      Rack() + Put(syst_use_ovex_screens, "", "1") + Put(rfct_type, "1 1", "6") +
      Put(rfgn_num_of_gn_in_circ, "1 1", "1") + Put(rfct_type, "1 2", "0") +
      Put(rfct_num_of_sensors_per_circ, "1 2", "1") + Put(rfct_case_temp, "1 2 1", "65535") +
      Put(rfct_mon_digi_oi, "1 2", "65535");
  const std::string alarms = At(13, 2) + "WAIT 1; ";
  const std::string level = "KEY RCLICK:8:29; KEY PM; ";
  const std::string row = "GET " + std::to_string(almr_mon_oi) + " 1 2; GET " +
                          std::to_string(acfg_lookup) + " 1; GET " + std::to_string(acfg_level) +
                          " 1; ";
  int code;
  const std::string out =
      Run(unit + Logged_in(2) + TO_RACK_CONFIG + At(7, 2) + At(6, 2) + At(7, 2) + At(5, 2) +
              "WAIT 1; KEY NEXT; WAIT 1; " + alarms + "SCREEN DUMP a; " + level +
              "KEY DOWN; KEY ENTER; WAIT 2; " + row + "KEY ESC; WAIT 1; " + alarms +
              "SCREEN DUMP b; " + level + "KEY UP; KEY ENTER; WAIT 2; " + row + TO_AUDIT +
              At(7, 3) + "SCREEN DUMP c; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-1059") << out;
  EXPECT_EQ(Row(out, 4, 0), "Low Temperature" + std::string(25, ' ')) << out;
  EXPECT_EQ(Row(out, 6, 0), "High Temperature" + std::string(24, ' ')) << out;
  EXPECT_EQ(Row(out, 8, 0), "Monitor Input      Digital   If On      ") << out;
  EXPECT_EQ(Row(out, 8, 1), "Monitor Input      Digital   If Off     ") << out;
  const auto got = [&](int32_t p, const char* ix, int v) {
    return "GETI(" + std::to_string(p) + "," + ix + ") = " + std::to_string(v) + "\n";
  };
  // The input's configuration row is the first one taken.
  const size_t first = out.find(got(almr_mon_oi, "1,2", 0));
  ASSERT_NE(first, std::string::npos) << out;
  const size_t second = out.find(got(almr_mon_oi, "1,2", 0), first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  const std::string if_off = out.substr(first, second - first), if_on = out.substr(second);
  EXPECT_NE(if_off.find(got(acfg_lookup, "1", 175)), std::string::npos) << if_off;
  EXPECT_NE(if_off.find(got(acfg_level, "1", 10)), std::string::npos) << if_off;
  EXPECT_NE(if_on.find(got(acfg_lookup, "1", 174)), std::string::npos) << if_on;
  EXPECT_NE(if_on.find(got(acfg_level, "1", 9)), std::string::npos) << if_on;
  // The newest entry: the row before and after.
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "05-0201") << out;
  const std::string audit = Audit_rows(out, 2);
  EXPECT_NE(audit.find("Digital   If Off"), std::string::npos) << audit;
  EXPECT_NE(audit.find("If On"), std::string::npos) << audit;
}

}  // namespace
