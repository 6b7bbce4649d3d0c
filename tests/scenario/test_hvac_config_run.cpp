// The air handler configuration seen from outside: an air handler configured
// from the panel alone runs on what was typed, a setting of each subject
// edited through the keys is stored and audited, combinations the unit cannot
// run are refused and store nothing, the configuration pages keep to the
// configuration levels, and a setting shows or hides the lines it governs.
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// From the main menu: Configuration, its "HVAC" (the summary 02-0002), the
// first air handler: the configuration menu of its control method.
const std::string TO_UNIT_CONFIG = "KEY ESC; " + At(11, 17) + At(14, 3) + At(5, 3);

// From any screen: the main menu's HVAC entry, then Next through the alarm,
// energy and miscellaneous menus to the authorization menu, whose "Audit
// Trail" (row 7) shows the newest entry.
const std::string TO_HVAC_AUDIT =
    "KEY HOME; " + At(3, 17) + "KEY NEXT; KEY NEXT; KEY NEXT; KEY NEXT; " + At(7, 3);

// A list field other than the one under the cursor (a right click on that
// one opens its list by itself): the cursor to it, the list open, the item
// steps down (negative: up) from the current one, chosen.
std::string Pick(int row, int col, int steps) {
  std::string keys = "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) + "; KEY PM; ";
  for (int i = 0; i < (steps < 0 ? -steps : steps); i++)
    keys += steps < 0 ? "KEY UP; " : "KEY DOWN; ";
  return keys + "KEY ENTER; WAIT 1; ";
}

// A number typed into the field at (row, col) and committed.
std::string Type(int row, int col, const std::string& digits) {
  return "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) + "; KEY ENTER; KEY \"" +
         digits + "\"; KEY ENTER; WAIT 1; ";
}

// One air handler of the control method given.
std::string Unit(const char* method) {
  return Put(hvac_num_of_ahu, "", "1") + Put(hvac_cntl_mthd, "1", method);
}

std::string Get(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + " " + ix + "; ";
}
// The line GET prints for a whole number (its list text after it).
std::string Got(int32_t pnum, const std::string& ix, const std::string& value) {
  return "GETI(" + std::to_string(pnum) + "," + ix + ") = " + value;
}

class Hvac_config_run : public Panel_run {
 protected:
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

// At level 1, on the configuration menu of a new air handler (the number
// of air handlers set beforehand; a rooftop unit until its method changes):
// method "AHU", its name, a two-speed fan, two cooling stages, heating by
// one auxiliary stage, the outside-air damper, and its return and zone
// sensors by board point. The values read back are what was typed; the
// hooks gave the unit the outputs of its stages; the control task, started,
// controls on the zone sensor typed.
TEST_F(Hvac_config_run, AnAirHandlerConfiguredFromThePanelAloneRuns) {
  const std::string keys =
      Put(hvac_num_of_ahu, "", "1") + Logged_in(1) + TO_UNIT_CONFIG + Pick(5, 25, -1) +
      "KEY RCLICK:4:25; KEY \"Bakery\"; KEY ENTER; WAIT 1; " +
      // "Fan" (02-1002): its type, the page's first field.
      At(17, 3) + "KEY PM; KEY DOWN; KEY ENTER; WAIT 1; KEY ESC; " +
      // "Cooling" (02-1003): the number of stages, its first field.
      At(18, 3) + "KEY \"2\"; KEY ENTER; WAIT 1; KEY ESC; " +
      // "Heating" (02-1004): auxiliary heat by staging, which gives it one stage.
      At(19, 3) + Pick(5, 25, 1) + "KEY ESC; " +
      // "Damper" (02-1008): on.
      At(21, 3) + "KEY PM; KEY DOWN; KEY ENTER; WAIT 1; SCREEN DUMP damper; KEY ESC; " +
      // "Sensor Inputs" (02-1010): the return sensor at 01-2, the zone
      // sensor at 01-3 (node and point of a standard I/O board).
      At(18, 22) + "KEY RCLICK:4:19; KEY \"012\"; KEY ENTER; WAIT 1; " +
      "KEY RCLICK:8:19; KEY \"013\"; KEY ENTER; WAIT 1; SCREEN DUMP inputs; KEY ESC; " +
      // "Relay Outputs" (02-1009).
      At(17, 22) + "SCREEN DUMP outputs; ";
  const std::string gets =
      "GETS " + std::to_string(hvac_unit_name) + " 1; " + Get(hvac_cntl_mthd, "1") +
      Get(hvfn_fan_type, "1") + Get(hvcl_num_of_cool_stages, "1") + Get(hvht_aux_type, "1") +
      Get(hvht_num_of_aux_heat_stages, "1") + Get(hvdm_damper_enabled, "1") +
      Get(dbsy_anlg_si_bdpt_num, std::to_string(hvac_return_air_snsr) + " 1 1") +
      Get(dbsy_anlg_si_bdpt_num, std::to_string(hvac_zone_temp) + " 1 1");
  // The zone sensor reads 70.0 on its board; the control task runs.
  const std::string run = Put(anlg_current_value, std::to_string(hvac_zone_temp) + " 1 1", "70.0") +
                          "STARTH; WAIT 30; " + Get(hvac_status, "1") + "GETF " +
                          std::to_string(hvac_calc_cool_temp) + " 1; ";
  int code;
  const std::string out = Run(keys + gets + run + "LOGOFF", &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  for (const std::string& v :
       {"GETS(" + std::to_string(hvac_unit_name) + ",1) = Bakery\\0",
        Got(hvac_cntl_mthd, "1", "0(AHU)"), Got(hvfn_fan_type, "1", "1(2-Speed)"),
        Got(hvcl_num_of_cool_stages, "1", "2"), Got(hvht_aux_type, "1", "1(Staging)"),
        Got(hvht_num_of_aux_heat_stages, "1", "1"), Got(hvdm_damper_enabled, "1", "1"),
        // Node 1, point 2 and point 3 of a standard board.
        Got(dbsy_anlg_si_bdpt_num, std::to_string(hvac_return_air_snsr) + ",1,1", "401"),
        Got(dbsy_anlg_si_bdpt_num, std::to_string(hvac_zone_temp) + ",1,1", "501")})
    EXPECT_NE(out.find(v + "\n"), std::string::npos) << v << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "02-1010") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(18, 4), "01-2") << out;
  EXPECT_EQ(Row(out, 8, 1).substr(18, 4), "01-3") << out;
  // The outputs the configuration asked for: the damper, the two fan speeds,
  // two cooling stages and one auxiliary heat stage.
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "02-1009") << out;
  std::string outputs;
  for (int r = 4; r <= 20; r += 2) outputs += Row(out, r, 2).substr(0, 17) + "|";
  EXPECT_EQ(outputs,
            " Air Damper 1    | Fan High AHU 1  | Fan Low AHU 1   | Cool 1-1        |"
            " Cool 1-2        | Aux Heat 1-1    |                 |                 |"
            "                 |")
      << out;
  // Controlled on the zone sensor typed: satisfied at 70.0.
  EXPECT_NE(out.find(Got(hvac_status, "1", "4")), std::string::npos) << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(hvac_calc_cool_temp) + ",1) = 70.0"),
            std::string::npos)
      << out;
}

// Each subject: the air handler's method, the keys from its configuration
// menu to a setting, what is typed, the value read back, and the screen line
// the audit entry keeps.
TEST_F(Hvac_config_run, ASettingOfEachSubjectIsStoredAndAudited) {
  struct {
    const char* subject;
    const char* method;
    std::string keys, get, value, audited, setup = "";
  } cases[] = {
      {"fan", "0", At(17, 3) + Type(12, 25, "15"), Get(hvfn_motor_delay, "1"),
       Got(hvfn_motor_delay, "1", "15"), "Motor Delay (s)"},
      {"cooling", "0", At(18, 3) + Type(6, 25, "5"), Get(hvcl_stage_delay, "1"),
       Got(hvcl_stage_delay, "1", "5"), "Stage Delay (min)"},
      {"heating", "0", At(19, 3) + "KEY \"1\"; KEY ENTER; WAIT 1; ",
       Get(hvht_num_of_htrm_stages, "1"), Got(hvht_num_of_htrm_stages, "1", "1"),
       "Heat Reclaim Stages"},
      {"damper", "0", At(21, 3) + "KEY PM; KEY DOWN; KEY ENTER; WAIT 1; ",
       Get(hvdm_damper_enabled, "1"), Got(hvdm_damper_enabled, "1", "1"), "Damper"},
      // Staged auxiliary heat: no stages typed is taken as one.
      {"aux heat stages", "0", At(19, 3) + Type(6, 25, "0"), Get(hvht_num_of_aux_heat_stages, "1"),
       Got(hvht_num_of_aux_heat_stages, "1", "1"), "Aux Heat Stages",
       Put(hvht_aux_type, "1", "1") + Put(hvht_num_of_aux_heat_stages, "1", "3")},
      // A rooftop controller (02-1031): its cooling stages.
      {"rooftop controller", "2", Type(7, 25, "2"), Get(hvcl_num_of_cool_stages, "1"),
       Got(hvcl_num_of_cool_stages, "1", "2"), "Cooling Stages"},
      // A unit controller (02-1200): its cooling stages.
      {"unit controller", "4", Type(6, 25, "2"), Get(hvcl_num_of_cool_stages, "1"),
       Got(hvcl_num_of_cool_stages, "1", "2"), "Cooling Stages"},
      // A Carrier unit (02-1051): the setpoint sent to it.
      {"Carrier unit", "6", Pick(7, 25, 1), Get(hvcr_setpoint_enable, "1"),
       Got(hvcr_setpoint_enable, "1", "1"), "Send Setpoint"},
      // A generic device (02-1060): its node address.
      {"generic device", "7", Type(14, 25, "55"),
       Get(dbsy_octl_gn_bdpt_num, std::to_string(hvgn_addr) + " 1"),
       Got(dbsy_octl_gn_bdpt_num, std::to_string(hvgn_addr) + ",1", "55"), "Node Address"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out = Run(Unit(c.method) + c.setup + Logged_in(1) + TO_UNIT_CONFIG + c.keys +
                                    c.get + TO_HVAC_AUDIT + "SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.subject << out;
    EXPECT_NE(out.find(c.value + "\n"), std::string::npos) << c.subject << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), "05-0201") << c.subject << out;
    EXPECT_NE(Audit_rows(out, 0).find(c.audited), std::string::npos)
        << c.subject << Audit_rows(out, 0);
  }
}

// The store has two phase-loss monitors; the air handler, watching phase
// loss, takes the second from the list of its menu's "Phase Loss Monitor"
// line (02-1001): the unit's input is that monitor's point, the line names
// it and the audit entry keeps the line. Phase loss switched off again lets
// the monitor go without taking its point from the store.
TEST_F(Hvac_config_run, APhaseLossMonitorIsChosenFromTheStoresMonitors) {
  const std::string setup = Unit("0") + Put(hvac_num_phase_loss_monitors, "", "2") + "PUTS " +
                            std::to_string(digi_name) + " " +
                            std::to_string(hvac_mntr_phloss_real_point) + " 2 = Roof Monitor; " +
                            Put(hvac_mntr_phloss_enabl, "1", "1");
  const std::string points = Get(hvac_mntr_phloss, "1") + Get(hvac_mntr_phloss_real_point, "2");
  int code;
  const std::string out =
      Run(setup + Logged_in(1) + TO_UNIT_CONFIG + Pick(12, 25, 2) + "SCREEN DUMP a; " + points +
              TO_HVAC_AUDIT + "SCREEN DUMP b; KEY HOME; " + TO_UNIT_CONFIG + Pick(11, 25, -1) +
              points + "LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  // The monitor's point index, as GET printed it after the choice.
  const std::string real = "GETI(" + std::to_string(hvac_mntr_phloss_real_point) + ",2) = ";
  const size_t at = out.find(real);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string index = out.substr(at + real.size(), out.find('\n', at) - at - real.size());
  ASSERT_NE(index, "0") << out;
  EXPECT_NE(out.find(Got(hvac_mntr_phloss, "1", index) + "\n"), std::string::npos) << out;
  // The monitor's name on the line.
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-1001") << out;
  EXPECT_EQ(Row(out, 12).substr(0, 36), " Phase Loss Monitor     Roof Monitor") << out;
  EXPECT_NE(Audit_rows(out, 1).find("Phase Loss Monitor"), std::string::npos) << Audit_rows(out, 1);
  // Switched off: the unit's input is none, the monitor keeps its point.
  EXPECT_NE(out.find(Got(hvac_mntr_phloss, "1", "0") + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.rfind(real + index + "\n"), out.rfind(real)) << out;
}

// A Munters unit run as a generic device: its description (four parameters,
// the third and fourth designated its inside and outside humidity sensors)
// in the first slot, the air handler's device at node 55. On its
// configuration (02-1070, from the generic device setup's "Configuration")
// the inside humidity sensor is chosen from the unit's humidity sensors:
// the device's designated parameter holds the sensor, and the audit entry
// keeps the line.
TEST_F(Hvac_config_run, AVendorUnitsSettingIsStoredAndAudited) {
  mkdir((dir + "/devices").c_str(), 0700);
  std::ofstream(dir + "/devices/mun.edf")
      << "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n"
         "<BASE_DESCRIPTION_START>\n"
         "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
         "<PARAMETER_SECTION_START>\n4,\n"
         "1,0,0,0,0,10,0,x,I,0,0,1,0,255,R,Main switch,,,,,,,\n"
         "2,0,0,0,0,11,0,x,I,0,-50,50,0,255,R,Air in,,,,,,,\n"
         "3,0,0,0,0,12,0,x,I,0,0,100,0,255,W,In RH sensor,,,,,,,\n"
         "4,0,0,0,0,13,0,x,I,0,0,100,0,255,W,Out RH sensor,,,,,,,\n"
         "<PARAMETER_SECTION_END>\n"
         "<ALARM_SECTION_START>\n1,\n1,0,Probe fault,,,,,,,\n<ALARM_SECTION_END>\n"
         "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
         "<DEVICE_SPECIFIC_START>\n<0406_HVAC_IN_HUM_SNSR> 3\n<0407_HVAC_OUT_HUM_SNSR> 4\n"
         "<DEVICE_SPECIFIC_END>\n<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";
  // The unit's generic device is its first generic node point.
  const std::string unit = Unit("7") +
                           Put(dbsy_octl_gn_bdpt_num, std::to_string(hvgn_addr) + " 1", "55") +
                           "PUTS " + std::to_string(octl_generic_device_id) +
                           " 1 = MUN168_010x; PUTS " + std::to_string(octl_generic_filename) +
                           " 1 = mun.edf; " + Put(octl_generic_file_idx, "1", "1");
  int code;
  const std::string out =
      Run(unit + Logged_in(1) + TO_UNIT_CONFIG + At(7, 3) + "SCREEN DUMP cfg; " + Pick(22, 25, 1) +
              Get(octl_generic_value, "1 3") + TO_HVAC_AUDIT + "SCREEN DUMP audit; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-1070") << out;
  EXPECT_NE(out.find(Got(octl_generic_value, "1,3", "1") + "\n"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  EXPECT_NE(Audit_rows(out, 1).find("Inside Humidity"), std::string::npos) << Audit_rows(out, 1);
}

// What the unit cannot run is refused: nothing is stored, the page draws the
// old value again and the message line says why (a sensor or input in use
// names it; the other refusals give their reason). Each case first stores a
// value the unit can run through the same page where there is one, then
// types the refused one.
TEST_F(Hvac_config_run, RefusedCombinationsStoreNothing) {
  struct {
    const char* what;
    std::string setup, keys, get;
    std::vector<std::string> values;
    int row;
    std::string shown, message;
  } cases[] = {
      // Four heat-reclaim stages, then five (four at most).
      {"heat reclaim stages",
       Unit("0"),
       At(19, 3) + Type(4, 25, "4") + Type(4, 25, "5"),
       Get(hvht_num_of_htrm_stages, "1"),
       {Got(hvht_num_of_htrm_stages, "1", "4")},
       4,
       " Heat Reclaim Stages    4",
       "Refused: at most 4 heat reclaim stages"},
      // The return sensor at 01-2, then the supply sensor at the same point.
      {"sensor point in use",
       Unit("0"),
       At(18, 22) + "KEY RCLICK:4:19; KEY \"012\"; KEY ENTER; WAIT 1; " +
           "KEY RCLICK:6:19; KEY \"012\"; KEY ENTER; WAIT 1; ",
       Get(dbsy_anlg_si_bdpt_num, std::to_string(hvac_supply_air_snsr) + " 1 1"),
       {Got(dbsy_anlg_si_bdpt_num, std::to_string(hvac_supply_air_snsr) + ",1,1", "0")},
       6,
       " Supply Air 1-1   00-0.0",
       "01-2 used by SI Return Air 1-1"},
      // A rooftop controller's CO2 sensor on its second input, then on its
      // third (only the second takes it).
      {"CO2 on input 3",
       Unit("2"),
       At(11, 22) + Type(6, 6, "9") + Type(7, 6, "9"),
       Get(rtc_si3_type_cfg, "1") + Get(rtc_si2_type_cfg, "1"),
       {Got(rtc_si3_type_cfg, "1", "6"), Got(rtc_si2_type_cfg, "1", "9")},
       7,
       " SI3  6 Zone 1 Humidity",
       "Refused: CO2 sensor only on input 2"},
      // The return temperature on input 1, then again on input 4.
      {"return twice",
       Unit("2"),
       At(11, 22) + Type(5, 6, "1") + Type(8, 6, "1"),
       Get(rtc_si1_type_cfg, "1") + Get(rtc_si4_type_cfg, "1"),
       {Got(rtc_si1_type_cfg, "1", "1"), Got(rtc_si4_type_cfg, "1", "6")},
       8,
       " SI4  6 Zone 1 Humidity",
       "Refused: type already on another input"},
      // The remote setpoint switched on, its input 2 while the damper runs
      // on the CO2 sensor of that input. Switching it on shows the input's
      // line and moves the cursor there; a right click opens its list.
      {"setpoint on the CO2 input",
       Unit("2") + Put(hvdm_damper_enabled, "1", "1") + Put(hvdm_cntl_mthd, "1", "3"),
       At(11, 22) + Pick(18, 25, 1) + "KEY RCLICK:19:25; KEY DOWN; KEY DOWN; KEY ENTER; WAIT 1; ",
       Get(rtc_target_adjust_enable, "1") + Get(rtc_target_adjust_input, "1"),
       {Got(rtc_target_adjust_enable, "1", "1"), Got(rtc_target_adjust_input, "1", "0")},
       19,
       " Setpoint Adj           Unit Sensor",
       "Sensor in use"},
      // Two cooling stages, then a third while its relay serves the CO2
      // output.
      {"third cooling stage",
       Unit("2") + Put(rtc_dmpr_cool3_is_co2_out, "1", "1"),
       Type(7, 25, "2") + Type(7, 25, "3"),
       Get(hvcl_num_of_cool_stages, "1"),
       {Got(hvcl_num_of_cool_stages, "1", "2")},
       7,
       " Cooling Stages         2",
       "Refused: relay 5 is the CO2 output"},
      // Gas heat opening at least 20 %: a low fire of 30 %, then of 10 %.
      {"low fire below the minimum opening",
       Unit("0") + Put(hvht_aux_type, "1", "2") + Put(hvht_gas_valve_min_open, "1", "20"),
       At(19, 3) + "KEY PGDN; WAIT 1; " + Type(8, 25, "30") + Type(8, 25, "10"),
       Get(hvht_gas_valve_low_fire_pos, "1"),
       {Got(hvht_gas_valve_low_fire_pos, "1", "30")},
       8,
       " Low Fire %             30",
       "Refused: below the minimum opening"},
      // Dehumidifying by cooling without cooling stages.
      {"dehumidify by cooling",
       Unit("2"),
       Pick(9, 25, 1),
       Get(hvdh_type, "1"),
       {Got(hvdh_type, "1", "0(None)")},
       9,
       " Dehumidify             None",
       "Refused: no cooling stages"},
      // A rooftop controller's heating lockout at 65, then at 150 (above 0
      // up to 100 only).
      {"heating lockout out of range",
       Unit("2") + Put(hvht_aux_amb_lockout, "1", "1"),
       At(12, 3) + Type(9, 25, "650") + Type(9, 25, "1500"),
       "GETF " + std::to_string(hvht_aux_amb_lockout_sp) + " 1; ",
       {"GETF(" + std::to_string(hvht_aux_amb_lockout_sp) + ",1) = 65.0"},
       9,
       " Aux Lockout Above      65.0",
       "Refused: lockout above 0 up to 100 only"},
      // Two dewpoint sensors: three humidity sensors, then four (the five
      // inputs are shared).
      {"humidity sensors",
       Unit("0") + Put(hvac_num_dept_sensors, "", "2"),
       "KEY ESC; WAIT 1; " + At(16, 2) + Type(4, 37, "3") + Type(4, 37, "4"),
       "GET " + std::to_string(hvac_num_humi_sensors) + "; ",
       {"GETI(" + std::to_string(hvac_num_humi_sensors) + ") = 3"},
       4,
       " Humidity Sensors                     3",
       "Refused: at most 5 with dewpoint sensors"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out =
        Run(c.setup + Logged_in(1) + TO_UNIT_CONFIG + c.keys + "SCREEN DUMP a; " + c.get + "LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.what << out;
    for (const std::string& v : c.values)
      EXPECT_NE(out.find(v + "\n"), std::string::npos) << c.what << v << out;
    EXPECT_EQ(Row(out, c.row).substr(0, c.shown.size()), c.shown) << c.what << out;
    EXPECT_EQ(Row(out, 23).substr(0, c.message.size()), c.message) << c.what << out;
  }
}

// A configuration page at level 5 (HVAC settings) refuses the edit with the
// message and stores nothing; at level 4 the same keys store.
TEST_F(Hvac_config_run, ConfigurationPagesTakeTheConfigurationLevel) {
  for (int level : {5, 4}) {
    Fresh();
    int code;
    const std::string out = Run(Unit("0") + Logged_in(level) + TO_UNIT_CONFIG + At(18, 3) +
                                    "KEY \"2\"; KEY ENTER; WAIT 1; SCREEN DUMP a; " +
                                    Get(hvcl_num_of_cool_stages, "1") + "LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find(Got(syst_auth_level, "1", std::to_string(level))), std::string::npos) << out;
    const bool denied = level == 5;
    EXPECT_EQ(Row(out, 23).find("Access Denied! Improper authorization.") != std::string::npos,
              denied)
        << level << out;
    EXPECT_NE(out.find(Got(hvcl_num_of_cool_stages, "1", denied ? "0" : "2")), std::string::npos)
        << level << out;
  }
}

// A setting shows the lines it governs only while it is on (off and on: the
// values put for the two runs): the damper's control method and lockout; the
// fan's range while heat reclaim runs in dehumidification (02-1005); a
// rooftop controller's night-mode band while the night mode's temperature
// override is on (02-1045, after its damper page); the unit's sensor input
// that supplies a received rooftop input (02-1040, the third input, "Rec"
// against "Yes"); how several sensors of a kind are combined, asked only
// while there are several (the unit's return and supply sensors on its menu,
// its zone sensors on the cooling page, the store's humidity sensors on the
// HVAC options 02-0005); the phase-loss monitor while phase loss is
// watched; the "Warnings" heading of the fan drive's warnings (02-0125, from
// the HVAC menu's service pages) while the drive reports one; a single-coil
// unit's lockout limits while its stages and the
// lockout are on and its override minutes while the night setback's
// override is allowed (02-1103 cooling, 02-1104 heating).
TEST_F(Hvac_config_run, ASettingShowsOrHidesItsLines) {
  struct {
    const char* what;
    std::string setup, keys, screen;
    int row;
    std::string line;
    const char *off = "0", *on = "1";
  } cases[] = {
      {"damper", Unit("0") + Put(hvdm_damper_enabled, "1", "%"), At(21, 3), "02-1008", 5,
       " Control method"},
      {"damper lockout", Unit("0") + Put(hvdm_damper_enabled, "1", "%"), At(21, 3), "02-1008", 9,
       " Ambient Lockout"},
      {"reclaim in dehumidification",
       Unit("0") + Put(hvht_num_of_htrm_stages, "1", "1") + Put(hvdh_type, "1", "1") +
           Put(hvdh_htrm_dur_dehum_enabl, "1", "%"),
       At(20, 3), "02-1005", 17, " Reclaim Min Speed %"},
      {"night mode override",
       Unit("2") + Put(hvdm_damper_enabled, "1", "1") + Put(rtc_dmpr_use_night_mode, "1", "1") +
           Put(rtc_dmpr_night_mode_temp_ovrd, "1", "%"),
       At(15, 3) + "KEY PGDN; WAIT 1; ", "02-1045", 15, " Night Mode Below"},
      {"received input", Unit("2") + Put(rtc_si_config, "1 3", "%"), At(11, 22), "02-1040", 7,
       " SI3  6 Zone 1 Humidity  2 Rec 00-0.0", "1", "2"},
      {"several return sensors", Unit("0") + Put(hvac_num_retn_sensors, "1", "%"), "", "02-1001", 8,
       " Return Sensor Use", "1", "2"},
      {"several supply sensors", Unit("0") + Put(hvac_num_supp_sensors, "1", "%"), "", "02-1001",
       10, " Supply Sensor Use", "1", "2"},
      {"several zone sensors", Unit("0") + Put(hvac_num_zone_sensors, "1", "%"), At(18, 3),
       "02-1003", 5, " Control sensor", "1", "2"},
      {"several humidity sensors", Unit("0") + Put(hvac_num_humi_sensors, "", "%"),
       "KEY ESC; WAIT 1; " + At(16, 2), "02-0005", 5, " Humidity Sensor", "1", "2"},
      {"phase-loss monitor", Unit("0") + Put(hvac_mntr_phloss_enabl, "1", "%"), "", "02-1001", 12,
       " Phase Loss Monitor"},
      {"single-coil cooling lockout",
       Unit("3") + Put(hvcl_num_of_cool_stages, "1", "4") + Put(hvcl_amb_lockout_enable, "1", "%"),
       At(7, 3), "02-1103", 7, " Lockout Below"},
      {"single-coil cooling lockout without stages",
       Unit("3") + Put(hvcl_amb_lockout_enable, "1", "1") + Put(hvcl_num_of_cool_stages, "1", "%"),
       At(7, 3), "02-1103", 7, " Lockout Below", "0", "4"},
      {"single-coil cooling override",
       Unit("3") + Put(hvcl_num_of_cool_stages, "1", "4") + Put(hvcl_nsetbk_enable, "1", "1") +
           Put(hvcl_nsetbk_override_enable, "1", "%"),
       At(7, 3), "02-1103", 11, " Override (min)"},
      {"single-coil heating lockout",
       Unit("3") + Put(hvht_num_of_aux_heat_stages, "1", "2") + Put(hvht_aux_amb_lockout, "1", "%"),
       At(8, 3), "02-1104", 7, " Aux Lockout Above"},
      {"drive warning",
       Unit("0") + Put(hvfn_fan_type, "1", "3") +
           Put(dbsy_octl_hv_bdpt_num, std::to_string(hvfn_inv_halvo) + " 1", "5") +
           Put(octl_halvo_warning_in, std::to_string(hvfn_inv_halvo) + " 1", "%"),
       "KEY HOME; " + At(3, 17) + At(19, 2) + At(9, 3) + At(17, 2), "02-0125", 3, " Warnings"},
      {"single-coil heating override",
       Unit("3") + Put(hvht_num_of_aux_heat_stages, "1", "2") + Put(hvht_nsetbk_enable, "1", "1") +
           Put(hvht_nsetbk_override_enable, "1", "%"),
       At(8, 3), "02-1104", 12, " Override (min)"},
  };
  for (const auto& c : cases) {
    for (const bool on : {false, true}) {
      Fresh();
      std::string setup = c.setup;
      setup.replace(setup.find('%'), 1, on ? c.on : c.off);
      int code;
      const std::string out =
          Run(setup + TO_UNIT_CONFIG + c.keys + "SCREEN DUMP a; LOGOFF", &code, "--virtual-clock");
      ASSERT_EQ(code, 0) << c.what << out;
      ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << c.what << out;
      EXPECT_EQ(Row(out, c.row).substr(0, c.line.size()) == c.line, on)
          << c.what << " " << on << out;
    }
  }
}

// A line tells what its value does: a single-coil unit's two-speed fan keeps
// the low (0) or the high (1) speed without demand, in and after store hours
// (02-1102); the dehumidification's ambient lockout, which the unit's own
// control does not use, says it has no effect (02-1005).
TEST_F(Hvac_config_run, ALineSaysWhatItsValueDoes) {
  const std::string two_speed = Unit("3") + Put(hvfn_fan_type, "1", "1") +
                                Put(hvfn_cntl_during_store_hrs, "1", "0") +
                                Put(hvfn_cntl_during_off_hrs, "1", "0");
  struct {
    std::string setup, keys, screen;
    int row;
    std::string line;
  } cases[] = {
      {two_speed + Put(hvfn_def_speed_dur_store_hrs, "1", "0"), At(5, 3), "02-1102", 8,
       " Speed In Store Hours   Low"},
      {two_speed + Put(hvfn_def_speed_dur_store_hrs, "1", "1"), At(5, 3), "02-1102", 8,
       " Speed In Store Hours   High"},
      {two_speed + Put(hvfn_def_speed_dur_off_hrs, "1", "0"), At(5, 3), "02-1102", 10,
       " Speed After Hours      Low"},
      {two_speed + Put(hvfn_def_speed_dur_off_hrs, "1", "1"), At(5, 3), "02-1102", 10,
       " Speed After Hours      High"},
      {Unit("0") + Put(hvcl_num_of_cool_stages, "1", "1") + Put(hvdh_type, "1", "1"), At(20, 3),
       "02-1005", 16, " Ambient Lockout        Off  (no effect)"},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out =
        Run(c.setup + TO_UNIT_CONFIG + c.keys + "SCREEN DUMP a; LOGOFF", &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << c.line << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << c.line << out;
    EXPECT_EQ(Row(out, c.row).substr(0, c.line.size()), c.line) << out;
  }
}

// The second air handler's configuration menu: its "Alarms" line opens the
// alarm list of the air-handler class for that unit.
TEST_F(Hvac_config_run, AUnitsAlarmsLineOpensItsOwnAlarmList) {
  int code;
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "2") + Put(hvac_cntl_mthd, "1", "0") +
              Put(hvac_cntl_mthd, "2", "0") + Logged_in(1) + "KEY ESC; " + At(11, 17) + At(14, 3) +
              At(6, 3) + "SCREEN DUMP c; " + At(22, 21) + "WAIT 1; SCREEN DUMP a; " +
              Get(list_class, "") + Get(list_dim1, "") + "LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-1001") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "04-1100") << out;
  EXPECT_NE(out.find("(" + std::to_string(list_class) + ") = 11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(" + std::to_string(list_dim1) + ") = 2\n"), std::string::npos) << out;
}

// A rooftop controller dehumidifies by cooling or not at all: its
// dehumidification lists (02-1031, and 02-1005 under digital or 02-1024
// under analog temperature control) offer None and Cooling, and Up from
// None does not reach the desiccant wheel.
TEST_F(Hvac_config_run, ARooftopControllerIsOfferedOnlyTheDehumidificationItRuns) {
  const struct {
    const char* page;
    std::string setup, keys;
    int row;
  } cases[] = {
      {"02-1031", "", "KEY RCLICK:9:25; KEY PM; ", 9},
      {"02-1005", "", At(13, 2) + "WAIT 1; KEY PM; ", 4},
      {"02-1024", Put(rtc_temp_cntl, "", "1"), At(13, 2) + "WAIT 1; KEY PM; ", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Fresh();
    int code;
    const std::string out =
        Run(Unit("2") + c.setup + Logged_in(1) + TO_UNIT_CONFIG + c.keys +
                "SCREEN DUMP list; KEY UP; KEY ENTER; WAIT 1; " + Get(hvdh_type, "1") + "LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), c.page) << out;
    EXPECT_EQ(Row(out, c.row).substr(24, 4), "None") << out;
    EXPECT_EQ(Row(out, c.row + 1).substr(24, 7), "Cooling") << out;
    EXPECT_EQ(out.find("Desiccant Whl"), std::string::npos) << out;
    EXPECT_NE(out.find(Got(hvdh_type, "1", "0")), std::string::npos) << out;
  }
}

}  // namespace
