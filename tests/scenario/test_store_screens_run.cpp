// The lighting, store and demand limiting screens seen from outside: a
// lighting zone's schedule edited through the keys drives the zone over the
// day, a manager override set up through the keys turns the zone on for its
// hours, a leak detector past the alarm level set through the keys raises its
// alarm, a leak alarm offers its action once its level acts, a demand limit
// setting edited through the keys is stored and audited, the demand limit
// meter's choice shows or hides its "None", the lighting configuration
// leads to the panels only while there are any, a demand limit set through
// the keys sheds a lighting zone and an air handler while the meter's demand
// is past it, an audit language chosen on the language page is stored and
// audited, a WN Plus meter shows its power factor, and a meter's status
// shows its energy, demand and peak with the times of the peak and of a
// reset once there are, a meter's setup shows the lines of its kind, an
// E-MON's CT current set through the keys is stored and audited, a generic
// meter's device page shows its node once it has one, the demand meter's
// switches are overridden from its service page, and a meter's history says
// "None" for its days until it has one, and a dial-out destination's number
// and the kind of each of its schedules set through the keys are stored for
// that destination and audited.
#include <cstdlib>
#include <string>
#include <tuple>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// One lighting zone of one relay, its single schedule the whole day.
std::string Zone() { return Put(lite_num_of_zones, "", "1") + Put(lite_num_of_relays, "1", "1"); }

// From any screen: the lighting icon, "Configuration" (03-0301), "Lighting
// Zones" (03-0302), zone 1 by its name (03-0305), PgDn to its photocell page (03-0303)
// and PgDn to its schedules (03-0310).
const std::string TO_LITE_SCHEDULES = "KEY HOME; " + At(3, 30) + "WAIT 1; " + At(7, 2) +
                                      "WAIT 1; " + At(14, 2) + "WAIT 1; " + At(4, 5) +
                                      "WAIT 1; KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; ";

// From any screen: the alarm icon, Next to the energy menu (12-0001) and its
// "Demand Limiting" (12-0101); its "Setup" (12-0102), "Demand Limited Loads"
// (12-0201) and "Status" (12-0204).
const std::string TO_DEMAND_MENU =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(6, 2) + "WAIT 1; ";
const std::string TO_DEMAND_SETUP = TO_DEMAND_MENU + At(3, 2) + "WAIT 1; ";
const std::string TO_DEMAND_LOADS = TO_DEMAND_MENU + At(4, 2) + "WAIT 1; ";
const std::string TO_DEMAND_STATE = TO_DEMAND_MENU + At(5, 2) + "WAIT 1; ";

// From any screen: the alarm icon, Next through the energy and miscellaneous
// menus to the authorization menu, whose "Audit Trail" shows the newest entry.
const std::string TO_AUDIT_TRAIL =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; KEY NEXT; KEY NEXT; " + At(7, 3) + "WAIT 1; ";

// From any screen: the main menu's "All Menus" (00-0002), "Store Info"
// (06-0001) and its "Manager Override" (06-0501).
const std::string TO_OVERRIDES =
    "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " + At(13, 2) + "WAIT 1; ";

// From any screen: "All Menus", "Store Info" and its "Leak Detectors" (06-0801).
const std::string TO_LEAKS =
    "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " + At(18, 2) + "WAIT 1; ";

// On a list field under the cursor: its popup and the entry after the
// current one ("Yes" after "No").
const char* const NEXT_ENTRY = "WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY ENTER; WAIT 1; ";

std::string Get(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + " " + ix + "; ";
}

std::string Got(int32_t pnum, const std::string& ix, const std::string& value) {
  return "GETI(" + std::to_string(pnum) + "," + ix + ") = " + value;
}

using Store_screens_run = Panel_run;

// At level 1 the zone's schedule is set to 07:00 AM .. 07:00 PM on 03-0310
// (the edit is audited with the zone's name); started at 06:58 UTC, the
// zone is off before 07:00, on after it and until 19:00, off after it.
TEST_F(Store_screens_run, ALightingScheduleEditedAtLevelOneDrivesTheZone) {
  const std::string status = Get(lite_zone_status, "1");
  int code;
  const std::string out = Run(
      Zone() + Logged_in(1) + TO_LITE_SCHEDULES + At(8, 13) + "KEY \"0700\"; KEY ENTER; WAIT 1; " +
          At(9, 13) + "KEY \"0700P\"; KEY ENTER; WAIT 1; SCREEN DUMP a; " +
          Get(lite_sched_ontime, "1 1") + Get(lite_sched_offtime, "1 1") + TO_AUDIT_TRAIL +
          "SCREEN DUMP b; STARTL; WAIT 30; " + status + "WAIT 120; " + status + "WAIT 43000; " +
          status + "WAIT 200; " + status + "LOGOFF",
      &code, "--virtual-clock", "TZ=UTC " + Faked_clock(1797404280));  // 2026-12-16 06:58 UTC
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find(Got(syst_auth_level, "1", "1")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "03-0310") << out;
  EXPECT_EQ(Row(out, 8).substr(0, 20), "   On        07:00AM") << out;
  EXPECT_EQ(Row(out, 9).substr(0, 20), "   Off       07:00PM") << out;
  EXPECT_NE(out.find(Got(lite_sched_ontime, "1,1", "700")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(lite_sched_offtime, "1,1", "1900")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  const std::string audit = Audit_rows(out, 1);
  EXPECT_NE(audit.find("Zone 1"), std::string::npos) << audit;
  EXPECT_NE(audit.find("07:00PM"), std::string::npos) << audit;
  // 06:58:40, 07:00:40, 18:57:20, 19:00:40.
  const std::string at = "GETI(" + std::to_string(lite_zone_status) + ",1) = ";
  size_t pos = 0;
  for (const char* want : {"1(Off)", "0(On)", "0(On)", "1(Off)"}) {
    pos = out.find(at, pos);
    ASSERT_NE(pos, std::string::npos) << want << out;
    EXPECT_EQ(out.compare(pos + at.size(), std::string(want).size(), want), 0)
        << want << out.substr(pos, 40);
    pos += at.size();
  }
}

// At level 2 one override is made on 06-0502, timed (one hour, the default)
// on 06-0503, for zone 1 on 06-0504, its input given the address 01-1 on
// 06-0506. At 20:00, outside the zone's 07:00 AM .. 07:00 PM schedule, the
// zone is off; its input switched on puts the zone and its relay on in
// manager override, 06-0507 shows the input on and the hour running; after
// the hour the override ends by itself and the zone is off again. The
// overrides are run by the boolean-logic task, which only its command starts
// (STARTB); the lighting task's start comes from a field network headless
// runs lack (STARTL). After the number of overrides is typed the list is
// opened anew to reach its line's "Setup"; on 06-0504 the cursor starts on
// zone 1. The input switched on stands for the override's button.
TEST_F(Store_screens_run, AManagerOverrideSetUpThroughTheKeysHoldsTheZoneOnForItsHours) {
  const std::string input = std::to_string(movr_oi_index) + " 1";
  const std::string relay = std::to_string(lite_zone_relays) + " 1 1";
  const std::string state =
      Get(lite_zone_status, "1") + Get(digi_current_value, relay) + Get(movr_timer_remaining, "1");
  int code;
  const std::string out = Run(
      Zone() + Put(lite_sched_ontime, "1 1", "700") + Put(lite_sched_offtime, "1 1", "1900") +
          Put(dbsy_digi_ro_bdpt_num, relay, "302") + Logged_in(2) + TO_OVERRIDES + At(3, 2) +
          "WAIT 1; " + At(3, 24) + "KEY \"1\"; KEY ENTER; WAIT 2; " + TO_OVERRIDES + At(3, 2) +
          "WAIT 1; " + At(6, 32) + "WAIT 1; KEY RCLICK:5:24; " + NEXT_ENTRY + "SCREEN DUMP a; " +
          At(10, 2) + NEXT_ENTRY + "SCREEN DUMP b; " + TO_OVERRIDES + At(5, 2) + "WAIT 1; " +
          At(4, 18) + "KEY \"1-1\"; KEY ENTER; WAIT 1; " + Get(dbsy_digi_oi_bdpt_num, input) +
          "STARTL; STARTB; WAIT 80; " + state + Put(digi_current_value, input, "1") + "WAIT 10; " +
          state + TO_OVERRIDES + At(4, 2) + "WAIT 1; SCREEN DUMP c; WAIT 3500; " + state +
          "WAIT 200; " + state + "SCREEN DUMP d; LOGOFF",
      &code, "--virtual-clock", "TZ=UTC " + Faked_clock(1797451200));  // 2026-12-16 20:00 UTC
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find(Got(syst_auth_level, "1", "2")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "06-0503") << out;
  EXPECT_EQ(Row(out, 5, 0).substr(0, 27), " Timed                  Yes") << out;
  EXPECT_EQ(Row(out, 6, 0).substr(0, 25), " Hours                  1") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "06-0504") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(0, 27), "  Zone 1                Yes") << out;
  const std::string at = std::to_string(movr_oi_index) + ",1";
  EXPECT_NE(out.find(Got(dbsy_digi_oi_bdpt_num, at, "301")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "06-0507") << out;
  EXPECT_EQ(Row(out, 4, 2).substr(0, 34), "  Override 1       On      00:59:5") << out;
  EXPECT_EQ(Row(out, 4, 3).substr(0, 30), "  Override 1       Off     N/A") << out;
  // Zone state, relay and time left before the input, with it, near the end
  // of the hour and after it.
  const std::string status = "GETI(" + std::to_string(lite_zone_status) + ",1) = ";
  const std::string output = "GETI(" + std::to_string(digi_current_value) + "," +
                             std::to_string(lite_zone_relays) + ",1,1) = ";
  const std::string left = "GETI(" + std::to_string(movr_timer_remaining) + ",1) = ";
  struct seen {
    const char* state;
    const char* relay;
    bool running;
  };
  size_t pos = 0;
  for (const seen& want : {seen{"1(Off)", "0", false}, seen{"7(Manager Override)", "1", true},
                           seen{"7(Manager Override)", "1", true}, seen{"1(Off)", "0", false}}) {
    pos = out.find(status, pos);
    ASSERT_NE(pos, std::string::npos) << want.state << out;
    EXPECT_EQ(out.compare(pos + status.size(), std::string(want.state).size(), want.state), 0)
        << want.state << out.substr(pos, 200);
    const size_t r = out.find(output, pos), t = out.find(left, pos);
    ASSERT_NE(t, std::string::npos) << out;
    EXPECT_EQ(out.compare(r + output.size(), 2, std::string(want.relay) + "\n"), 0)
        << want.state << out.substr(pos, 200);
    EXPECT_EQ(out.compare(t + left.size(), 2, "0\n") != 0, want.running)
        << want.state << out.substr(pos, 200);
    pos = t;
  }
}

// One leak detector reading 200 ppm on its sensor, its alarm relay enabled
// (the refrigeration pass drives it, so the store has a rack). At level 2 its
// warning is set on 06-0805 to a normal alarm above 500 ppm after 1 minute;
// nothing is raised at 200 ppm. At 1500 ppm, past the relay's 1000 ppm and the
// warning's level, the alarm log (04-1000) lists the warning with the
// detector, its reading and its level, and 06-0809 shows the reading and the
// alarm relay on.
TEST_F(Store_screens_run, ALeakPastItsAlarmLevelShowsInTheAlarmLogAndOnItsStatus) {
  const std::string sensor = std::to_string(glob_leak_detect) + " 1";
  const std::string relay = std::to_string(glob_leak_alarm_relay) + " 1";
  const std::string state = Get(alog_status, "1") + Get(digi_current_value, relay);
  int code;
  const std::string out = Run(
      Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
          Put(glob_leak_number_of_detectors, "", "1") + Put(dbsy_anlg_si_bdpt_num, sensor, "301") +
          Put(anlg_current_value, sensor, "20.0") + Put(glob_leak_alarm_relay_enable, "1", "1") +
          Put(dbsy_digi_ro_bdpt_num, relay, "302") + Logged_in(2) + TO_LEAKS + At(5, 2) +
          "WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY DOWN; KEY ENTER; WAIT 1; " + At(4, 13) +
          "KEY \"500\"; KEY ENTER; WAIT 1; " + At(4, 23) + "KEY \"1\"; KEY ENTER; WAIT 1; " +
          "SCREEN DUMP a; STARTB; STARTR; WAIT 120; " + state +
          Put(anlg_current_value, sensor, "150.0") + "WAIT 120; " + state + "KEY HOME; " +
          At(10, 4) + "WAIT 1; " + At(4, 2) + "WAIT 1; SCREEN DUMP b; " + TO_LEAKS + At(4, 2) +
          "WAIT 1; " + At(4, 2) + "WAIT 1; SCREEN DUMP c; LOGOFF",
      &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "06-0805") << out;
  EXPECT_EQ(Row(out, 3, 0).substr(0, 12), "Leak Warning") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(0, 33), "  Normal         500      1     1") << out;
  // Log row 1 and the relay at 200 ppm, then at 1500 ppm.
  const std::string logged = "GETI(" + std::to_string(alog_status) + ",1) = ";
  const std::string output = "GETI(" + std::to_string(digi_current_value) + "," +
                             std::to_string(glob_leak_alarm_relay) + ",1) = ";
  size_t pos = 0;
  for (const char* want : {"0\n", "1\n"}) {
    pos = out.find(logged, pos);
    ASSERT_NE(pos, std::string::npos) << out;
    EXPECT_EQ(out.compare(pos + logged.size(), 2, want), 0) << want << out.substr(pos, 120);
    pos = out.find(output, pos);
    ASSERT_NE(pos, std::string::npos) << out;
    EXPECT_EQ(out.compare(pos + output.size(), 2, want), 0) << want << out.substr(pos, 120);
  }
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "04-1000") << out;
  EXPECT_EQ(Row(out, 3, 1), "Leak Warning      Leak 1          01-1  ") << out;
  EXPECT_NE(Row(out, 4, 1).find("at 1500ppm  Now:1500"), std::string::npos) << out;
  EXPECT_NE(Row(out, 5, 1).find("above 500ppm for 1 minute"), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "06-0809") << out;
  EXPECT_NE(Row(out, 2, 2).find("Leak 1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 4, 2).substr(0, 31), " ppm                    1500ppm") << out;
  EXPECT_EQ(Row(out, 7, 2).substr(0, 26), " Alarm Relay            On") << out;
}

// A leak alarm's action is offered once its level is an alarm's: the
// disabled warning on 06-0805 shows none, set to Normal it shows its action.
TEST_F(Store_screens_run, ALeakAlarmsActionShowsOnceItsLevelActs) {
  int code;
  const std::string out =
      Run(Put(glob_leak_number_of_detectors, "", "1") + Logged_in(2) + TO_LEAKS + At(5, 2) +
              "WAIT 1; SCREEN DUMP a; KEY PM; WAIT 1; KEY DOWN; KEY DOWN; KEY ENTER; " +
              "WAIT 1; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "06-0805") << out;
  ASSERT_EQ(Row(out, 3, 0).substr(0, 12), "Leak Warning") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(0, 10), "  Disabled") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(31, 2), "  ") << out;
  EXPECT_EQ(Row(out, 4, 1).substr(0, 8), "  Normal") << out;
  EXPECT_NE(Row(out, 4, 1).substr(31, 2), "  ") << out;
}

// At level 2 the limit of the hour ending at 1 AM is typed on 12-0102: it is
// stored and the audit entry keeps the new value.
TEST_F(Store_screens_run, ADemandLimitEditedThroughTheKeysIsStoredAndAudited) {
  int code;
  const std::string out =
      Run(Logged_in(2) + TO_DEMAND_SETUP + "KEY RCLICK:15:5; KEY ENTER; KEY \"750\"; KEY ENTER; " +
              "WAIT 1; SCREEN DUMP a; " + Get(dlim_max_normal_load, "1") + TO_AUDIT_TRAIL +
              "SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0102") << out;
  EXPECT_EQ(Row(out, 15).substr(0, 12), "   1     750") << out;
  EXPECT_NE(out.find(Got(dlim_max_normal_load, "1", "750")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  const std::string audit = Audit_rows(out, 1);
  EXPECT_NE(audit.find("750"), std::string::npos) << audit;
}

// At level 2 Spanish is added to the audit trail's languages on the language
// page (06-0603): the setting is stored and the audit entry keeps its line.
TEST_F(Store_screens_run, AnAuditLanguageChosenThroughTheKeysIsStoredAndAudited) {
  int code;
  const std::string out =
      Run(Logged_in(2) + "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " +
              At(16, 3) + "WAIT 1; KEY RCLICK:15:19; " + NEXT_ENTRY + "SCREEN DUMP a; " +
              Get(audt_lang_enabl, "2") + TO_AUDIT_TRAIL + "SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "06-0603") << out;
  EXPECT_EQ(Row(out, 15).substr(0, 20), "    Spanish       On") << out;
  EXPECT_NE(out.find(Got(audt_lang_enabl, "2", "1")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  const std::string audit = Audit_rows(out, 1);
  EXPECT_NE(audit.find("Spanish"), std::string::npos) << audit;
}

// Without a demand limit meter the setup says "None" beside the meter's
// number; with meter 1 chosen the word goes.
TEST_F(Store_screens_run, TheDemandMeterChoiceShowsOrHidesNone) {
  for (const char* meter : {"0", "1"}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out = Run(Put(emon_num_of_meters, "", "1") + Put(dlim_use_emon, "", meter) +
                                    TO_DEMAND_SETUP + "SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0102") << out;
    EXPECT_EQ(Row(out, 3).find("None") != std::string::npos, meter[0] == '0') << meter << out;
  }
}

// The lighting configuration (03-0301) leads to the lighting panels only
// while the store has any.
TEST_F(Store_screens_run, ThePanelsLineShowsWhileThereArePanels) {
  for (const char* panels : {"0", "1"}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out =
        Run(Zone() + Put(lite_num_of_panels, "", panels) + "KEY HOME; " + At(3, 30) + "WAIT 1; " +
                At(7, 2) + "WAIT 1; SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "03-0301") << out;
    EXPECT_EQ(Row(out, 15).find("Lighting Panels") != std::string::npos, panels[0] == '1')
        << panels << out;
  }
}

// On a list field under the cursor: its popup and the first entry (from
// "None", the last of the demand units, up to "Unit 1", this unit).
std::string First_entry() {
  std::string keys = "WAIT 1; KEY PM; WAIT 1; ";
  for (int i = 0; i < 10; i++) keys += "KEY UP; ";
  return keys + "KEY ENTER; WAIT 1; ";
}

// A store with lighting zone 1 (one relay on 01-2, scheduled 07:00 AM ..
// 07:00 PM), air handler 1 (its one-speed fan on 01-4 running all the time,
// its zone sensor at 70.0) and energy meter 1 reading kW on its input 01-3.
std::string Loads_and_meter(const std::string& kw) {
  const std::string zone = std::to_string(hvac_zone_temp) + " 1 1";
  const std::string meter = std::to_string(emon_bxi_kw_input) + " 1";
  return Zone() + Put(lite_sched_ontime, "1 1", "700") + Put(lite_sched_offtime, "1 1", "1900") +
         Put(dbsy_digi_ro_bdpt_num, std::to_string(lite_zone_relays) + " 1 1", "302") +
         Put(hvac_num_of_ahu, "", "1") + Put(hvac_ahu_exists, "1", "1") +
         Put(hvac_cntl_mthd, "1", "1") + Put(hvfn_fan_type, "1", "0") +
         Put(hvfn_cntl_during_store_hrs, "1", "0") + Put(hvfn_cntl_during_off_hrs, "1", "0") +
         Put(dbsy_digi_ro_bdpt_num, std::to_string(hvfn_outp) + " 1", "304") +
         Put(hvac_num_zone_sensors, "1", "1") + Put(hvac_zone_temp, "1 1", "65535") +
         Put(dbsy_anlg_si_bdpt_num, zone, "301") + Put(anlg_current_value, zone, "70.0") +
         Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "4") +
         Put(dbsy_anlg_si_bdpt_num, meter, "303") + Put(emon_sample_window_time, "1", "1") +
         Put(anlg_current_value, meter, kw);
}

// At level 2 zone 1 follows this unit on 12-0202 and its relay is shed from
// step 1 (03-0303, its "Steps"); air handler 1 follows it on 12-0203 and is
// shed from step 2; on 12-0102 meter 1 is chosen with 3 steps and a limit of
// 100 kW for the hour ending at 1 PM (its "None" goes at once). Started at noon with the tasks a
// configured unit runs (headless runs lack the field network whose start
// message starts them), the meter's 500 kW puts the step up to 3: the zone
// shows "Down - Dem Limit" on 12-0204 and both loads are off. At 50 kW the
// steps come back down and both loads run again.
TEST_F(Store_screens_run, ADemandLimitSetThroughTheKeysShedsTheLoadsWhileTheDemandIsPastIt) {
  const std::string state = Get(dlim_current_step, "1") + Get(lite_zone_status, "1") +
                            Get(digi_current_value, std::to_string(lite_zone_relays) + " 1 1") +
                            Get(hvac_status, "1") +
                            Get(digi_current_value, std::to_string(hvfn_outp) + " 1");
  int code;
  const std::string out = Run(
      Loads_and_meter("500.0") + Logged_in(2) + TO_DEMAND_LOADS + At(3, 2) + "WAIT 1; " +
          At(4, 19) + First_entry() + At(4, 30) + "WAIT 1; " + At(18, 13) +
          "KEY \"1\"; KEY ENTER; WAIT 1; " + TO_DEMAND_LOADS + At(4, 2) + "WAIT 1; " + At(4, 15) +
          First_entry() + At(4, 24) + "KEY \"2\"; KEY ENTER; WAIT 1; SCREEN DUMP a; " +
          TO_DEMAND_SETUP + At(3, 24) + "KEY \"1\"; KEY ENTER; WAIT 1; " + At(8, 18) +
          "KEY \"3\"; KEY ENTER; WAIT 1; " + At(19, 18) +
          "KEY \"100\"; KEY ENTER; WAIT 1; SCREEN DUMP b; " + Get(lite_demand_limit_unit, "1") +
          Get(lite_demand_limit_level, "1 1") + Get(hvac_demand_limit_unit, "1") +
          Get(hvac_demand_limit_level, "1") + "STARTB; STARTL; STARTH; WAIT 60; " + state +
          "WAIT 180; " + state + TO_DEMAND_STATE + "SCREEN DUMP c; " +
          Put(anlg_current_value, std::to_string(emon_bxi_kw_input) + " 1", "50.0") + "WAIT 600; " +
          state + "SCREEN DUMP d; LOGOFF",
      &code, "--virtual-clock", "TZ=UTC " + Faked_clock(1797422400));  // 2026-12-16 12:00 UTC
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find(Got(syst_auth_level, "1", "2")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "12-0203") << out;
  EXPECT_EQ(Row(out, 4, 0).substr(0, 31), "  Unit 1       Unit 1        2 ") << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "12-0102") << out;
  EXPECT_EQ(Row(out, 3, 1), " Meter                  1               ") << out;  // no "None"
  EXPECT_EQ(Row(out, 8, 1).substr(0, 22), " Steps               3") << out;
  EXPECT_EQ(Row(out, 19, 1).substr(0, 26), "   5    1000   13     100 ") << out;
  for (const std::string& stored :
       {Got(lite_demand_limit_unit, "1", "0"), Got(lite_demand_limit_level, "1,1", "1"),
        Got(hvac_demand_limit_unit, "1", "0"), Got(hvac_demand_limit_level, "1", "2")})
    EXPECT_NE(out.find(stored), std::string::npos) << stored << out;
  // Step, zone state and relay, air handler state and fan before the
  // demand passes the limit, past it and back under it.
  struct seen {
    const char *step, *zone, *relay, *ahu, *fan;
  };
  size_t pos = 0;
  for (const seen& want : {seen{"0", "0(On)", "1", "4(System Satisfied)", "1"},
                           seen{"3", "8(Down - Dem Limit)", "0", "3(Down - Dem Limit)", "0"},
                           seen{"0", "0(On)", "1", "4(System Satisfied)", "1"}}) {
    for (const auto& [pnum, ix, value] :
         {std::tuple{dlim_current_step, std::string("1"), want.step},
          std::tuple{lite_zone_status, std::string("1"), want.zone},
          std::tuple{digi_current_value, std::to_string(lite_zone_relays) + ",1,1", want.relay},
          std::tuple{hvac_status, std::string("1"), want.ahu},
          std::tuple{digi_current_value, std::to_string(hvfn_outp) + ",1", want.fan}}) {
      const std::string at = "GETI(" + std::to_string(pnum) + "," + ix + ") = ";
      pos = out.find(at, pos);
      ASSERT_NE(pos, std::string::npos) << at << out;
      EXPECT_EQ(
          out.compare(pos + at.size(), std::string(value).size() + 1, value + std::string("\n")), 0)
          << want.step << " " << out.substr(pos, 60);
    }
  }
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "12-0204") << out;
  EXPECT_EQ(Row(out, 5, 2).substr(0, 21), " Step               3") << out;
  EXPECT_EQ(Row(out, 7, 2).substr(0, 30), " Zone 1       Down - Dem Limit") << out;
  ASSERT_EQ(Row(out, 0, 3).substr(0, 7), "12-0204") << out;
  EXPECT_EQ(Row(out, 5, 3).substr(0, 21), " Step               0") << out;
  EXPECT_EQ(Row(out, 7, 3).substr(0, 17), " Zone 1       On ") << out;
}

// The meter's status page (12-0506) goes on with PgDn to its second page
// (12-0510) for a WN Plus meter, which shows its power factor there, and
// says so at its foot; another kind of meter stays on the first page, says
// nothing of a next page and shows no power factor.
TEST_F(Store_screens_run, AWnPlusMeterShowsItsPowerFactor) {
  for (const char* kind : {"3", "1"}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out =
        Run(Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", kind) +
                Put(emon_wnp_pfavg, "1", "95") + "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " +
                At(4, 2) + "WAIT 1; " + At(4, 3) +
                "WAIT 1; SCREEN DUMP a; KEY PGDN; WAIT 1; SCREEN DUMP b; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    const bool wnp = kind[0] == '3';
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0506") << kind << out;
    EXPECT_EQ(Row(out, 22).find("PG DN for more") != std::string::npos, wnp) << kind << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), wnp ? "12-0510" : "12-0506") << kind << out;
    EXPECT_EQ(out.find(" Power Factor") != std::string::npos, wnp) << kind << out;
    if (wnp) {
      EXPECT_EQ(Row(out, 20, 1).substr(34, 5), "0.950") << out;
    }
  }
}

// Meter 1 reads 500 kW for two minutes from noon: its status (12-0506, from
// the energy menu's "Status" and the meter's line) shows the energy counted
// in kWh (some 15, not ten times it), the demand and the peak with its time;
// no reset has been made, so neither reset line shows. At level 2 its peak is
// reset on its "Utility Meter" page (12-0507): back on the status the peak
// is 0, its time goes and the time of the reset shows.
TEST_F(Store_screens_run, AMetersStatusShowsItsEnergyPeakAndResetsOnceThereAreAny) {
  const std::string meter = std::to_string(emon_bxi_kw_input) + " 1";
  int code;
  const std::string out =
      Run(Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "4") +
              Put(dbsy_anlg_si_bdpt_num, meter, "303") + Put(emon_sample_window_time, "1", "1") +
              Put(anlg_current_value, meter, "500.0") + Logged_in(2) +
              "STARTB; WAIT 120; KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(4, 2) +
              "WAIT 1; " + At(4, 2) + "WAIT 1; SCREEN DUMP a; " + At(7, 1) + "WAIT 1; " +
              At(6, 35) + "KEY \"1\"; KEY ENTER; WAIT 2; KEY ESC; WAIT 1; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock", "TZ=UTC " + Faked_clock(1797422400));  // 2026-12-16 12:00 UTC
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "12-0506") << out;
  const double kwh = std::atof(Row(out, 4, 0).substr(21).c_str());
  EXPECT_GT(kwh, 10.0) << out;
  EXPECT_LT(kwh, 20.0) << out;
  EXPECT_EQ(Row(out, 10, 0).substr(0, 31), " Current kW                499.") << out;
  EXPECT_EQ(Row(out, 11, 0).substr(0, 31), " Peak kW Load              499.") << out;
  EXPECT_EQ(Row(out, 12, 0).substr(0, 30), " Peak Time            12/16/26") << out;
  EXPECT_EQ(Row(out, 13, 0).find_first_not_of(' '), std::string::npos) << out;
  EXPECT_EQ(Row(out, 14, 0).find_first_not_of(' '), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "12-0506") << out;
  EXPECT_EQ(Row(out, 11, 1).substr(0, 31), " Peak kW Load                0.") << out;
  EXPECT_EQ(Row(out, 12, 1).find_first_not_of(' '), std::string::npos) << out;
  EXPECT_EQ(Row(out, 14, 1).substr(0, 30), " Last Peak Reset      12/16/26") << out;
}

// From any screen: the alarm icon, Next to the energy menu, its "Energy
// Meters" (12-0501) and meter 1's line (12-0500, the meter's menu).
const std::string TO_METER_MENU =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(3, 2) + "WAIT 1; " + At(5, 3) + "WAIT 1; ";

// A meter's setup (12-0508, "Meter Setup" of the meter's menu) by its kind:
// a pulse meter asks its Wh per pulse, demand window and pulse input, a kW
// input its window and input (the unit samples both itself); a node meter
// (WattNode, WN Plus, E-MON) keeps its own demand and shows its node's
// number once the node has one; only an E-MON, which Initialize Meter sends
// them to, asks its CT sets, CT current and voltage. The last case turns a
// pulse meter into an E-MON through the keys at level 2 (the cursor starts
// on its kind): its lines follow at once (the new kind's node has no
// number yet).
TEST_F(Store_screens_run, AMetersSetupShowsTheLinesOfItsKind) {
  const std::string to_setup = TO_METER_MENU + At(3, 2) + "WAIT 1; ";
  struct {
    const char *kind, *shown;
    std::string keys;
    bool wh, window, pulse_in, kw_in, address, ct;
  } cases[] = {
      {"0", "WattNode", "", false, false, false, false, true, false},
      {"1", "E-MON", "", false, false, false, false, true, true},
      {"2", "Pulse input", "", true, true, true, false, false, false},
      {"3", "WattNode Plus", "", false, false, false, false, true, false},
      {"4", "BXI kW Input", "", false, true, false, true, false, false},
      {"2", "E-MON",
       Logged_in(2) + to_setup + "WAIT 1; KEY PM; WAIT 1; KEY UP; KEY ENTER; WAIT 1; ", false,
       false, false, false, false, true},
  };
  for (const auto& c : cases) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out = Run(
        Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", c.kind) +
            Put(0, std::to_string(emon_addr) + " 1", "7") + (c.keys.empty() ? to_setup : c.keys) +
            "SCREEN DUMP a; " + Get(emon_is_an_emon, "1") + "LOGOFF",
        &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0508") << out;
    const std::string at = std::string(c.kind) + " " + c.shown + "\n" + out;
    EXPECT_EQ(Row(out, 4).substr(24, std::string(c.shown).size()), c.shown) << at;
    EXPECT_EQ(Row(out, 5).find("Wh per Pulse") != std::string::npos, c.wh) << at;
    EXPECT_EQ(Row(out, 6).find("Demand Window") != std::string::npos, c.window) << at;
    EXPECT_EQ(Row(out, 10).find("Pulse input") != std::string::npos, c.pulse_in) << at;
    EXPECT_EQ(Row(out, 10).find("SI kw") != std::string::npos, c.kw_in) << at;
    EXPECT_EQ(Row(out, 11).substr(0, 25) == " Address                7", c.address) << at;
    EXPECT_EQ(Row(out, 13).substr(0, 25) == " CT Sets                1", c.ct) << at;
    EXPECT_EQ(Row(out, 14).find("CT Current") != std::string::npos, c.ct) << at;
    EXPECT_EQ(Row(out, 15).find("Voltage") != std::string::npos, c.ct) << at;
    if (!c.keys.empty()) {
      EXPECT_NE(out.find(Got(emon_is_an_emon, "1", "1")), std::string::npos) << out;
    }
  }
}

// At level 2 an E-MON's CT current entered on its setup (12-0508) is stored
// and audited with the meter's name, after the warning that the meter must
// match it; the warning stays until a key is pressed (the cursor's move on
// after Enter does not answer it).
TEST_F(Store_screens_run, AnEmonsCtCurrentSetThroughTheKeysIsStoredAndAudited) {
  int code;
  const std::string out =
      Run(Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "1") + Logged_in(2) +
              TO_METER_MENU + At(3, 2) + "WAIT 1; KEY RCLICK:14:24; KEY \"200\" ENTER; " +
              "WAIT 2; SCREEN DUMP a; KEY ESC; WAIT 1; SCREEN DUMP b; " +
              Get(emon_ct_current, "1") + TO_AUDIT_TRAIL + "SCREEN DUMP c; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0508") << out;
  EXPECT_NE(Row(out, 10).find("WARNING: If the values entered"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 14, 1).substr(0, 27), " CT Current             200") << out;
  EXPECT_NE(out.find(Got(emon_ct_current, "1", "200")), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "05-0201") << out;
  const std::string audit = Audit_rows(out, 2);
  EXPECT_NE(audit.find("Meter 1"), std::string::npos) << audit;
  EXPECT_NE(audit.find("CT Current"), std::string::npos) << audit;
  EXPECT_NE(audit.find("200"), std::string::npos) << audit;
}

// A generic meter's device page (12-0502) shows its node's number once the
// node has one; it leads to the meter's setup values only once the meter's
// description is installed. Stepped (Next) to meter 2, an E-MON, the page
// leads to that meter's own setup (12-0503, its CT sets among them).
TEST_F(Store_screens_run, AGenericMetersDevicePageShowsItsNodeOnceItHasOne) {
  for (const char* node : {"0", "7"}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out =
        Run(Put(emon_num_of_meters, "", "2") + Put(emon_is_an_emon, "1", "5") +
                Put(emon_is_an_emon, "2", "1") + Put(0, std::to_string(emgn_addr) + " 1", node) +
                TO_METER_MENU + At(4, 2) + "WAIT 1; SCREEN DUMP a; KEY NEXT; WAIT 1; " +
                "SCREEN DUMP b; " + At(8, 1) + "WAIT 1; SCREEN DUMP c; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0502") << out;
    EXPECT_EQ(Row(out, 6), node[0] == '7' ? std::string(" Address    7") + std::string(27, ' ')
                                          : std::string(40, ' '))
        << node << out;
    EXPECT_EQ(Row(out, 8).find("Meter Setup"), std::string::npos) << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "12-0502") << out;
    EXPECT_EQ(Row(out, 3, 1).substr(0, 19), " Meter      Meter 2") << out;
    EXPECT_EQ(Row(out, 8, 1).substr(0, 12), " Meter Setup") << out;
    ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "12-0503") << out;
    EXPECT_NE(out.find(" CT Sets"), std::string::npos) << out;
  }
}

// The meter that demand limiting follows shows its emergency switch on its
// service page (12-0507), and its coupling switch once that is enabled; at
// level 2 the coupling switch put in manual off is stored and audited.
TEST_F(Store_screens_run, TheDemandMetersSwitchesAreOverriddenFromItsService) {
  const std::string switch_point = std::to_string(dlim_coupling_switch);
  struct {
    const char *use, *coupling;
    bool emergency_shown, coupling_shown;
  } cases[] = {{"0", "1", false, false}, {"1", "0", true, false}, {"1", "1", true, true}};
  for (const auto& c : cases) {
    Remove_test_dir(dir);
    SetUp();
    const bool edit = c.coupling_shown;
    int code;
    const std::string out = Run(
        Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "1") +
            Put(dlim_use_emon, "", c.use) + Put(dlim_coupling_switch_enable, "", c.coupling) +
            (edit ? Logged_in(2) : "") + TO_METER_MENU + At(6, 2) + "WAIT 1; " +
            (edit ? "KEY RCLICK:10:24; WAIT 1; KEY PM; WAIT 1; KEY DOWN; KEY DOWN; "
                    "KEY ENTER; WAIT 1; "
                  : "") +
            "SCREEN DUMP a; " +
            (edit ? Get(digi_override_status, switch_point) +
                        Get(digi_current_value, switch_point) + TO_AUDIT_TRAIL + "SCREEN DUMP b; "
                  : "") +
            "LOGOFF",
        &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0507") << out;
    const std::string at = std::string(c.use) + c.coupling + "\n" + out;
    EXPECT_EQ(Row(out, 9).find("Emergncy Switch       Auto-Off") != std::string::npos,
              c.emergency_shown)
        << at;
    EXPECT_EQ(Row(out, 10).find("Coupling Switch") != std::string::npos, c.coupling_shown) << at;
    if (!edit) continue;
    EXPECT_EQ(Row(out, 10).substr(0, 34), "  Coupling Switch       Manual Off") << at;
    EXPECT_NE(out.find(Got(digi_override_status, switch_point, "2")), std::string::npos) << out;
    EXPECT_NE(out.find(Got(digi_current_value, switch_point, "0")), std::string::npos) << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
    const std::string audit = Audit_rows(out, 1);
    EXPECT_NE(audit.find("Coupling Switch"), std::string::npos) << audit;
    EXPECT_NE(audit.find("Manual Off"), std::string::npos) << audit;
  }
}

// A meter's history of all days (12-0601, "Meter History" of its status)
// gives "None" for its days logged before the meter has read anything, and
// the count once the unit has sampled it.
TEST_F(Store_screens_run, AMetersHistorySaysNoneUntilItHasADay) {
  const std::string meter = std::to_string(emon_bxi_kw_input) + " 1";
  for (const char* run : {"", "STARTB; WAIT 60; "}) {
    Remove_test_dir(dir);
    SetUp();
    int code;
    const std::string out =
        Run(Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "4") +
                Put(dbsy_anlg_si_bdpt_num, meter, "303") + Put(anlg_current_value, meter, "50.0") +
                run + "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(4, 2) + "WAIT 1; " +
                At(4, 3) + "WAIT 1; " + At(6, 1) + "WAIT 1; SCREEN DUMP a; LOGOFF",
            // Mid-morning: a run near midnight would log a day of its own.
            &code, "--virtual-clock=2026-06-10T10:00:00");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "12-0601") << out;
    EXPECT_EQ(Row(out, 4), run[0] ? "  Days Logged                         1 "
                                  : "  Days Logged                      None ")
        << run << out;
  }
}

// The zone's status (03-0102, from the lighting menu's "Zone Status") shows
// its number of relays (a zone of the unit's own relays says so) and the
// state of each of its relays in order, as many as the zone has.
TEST_F(Store_screens_run, TheZoneStatusShowsTheStateOfEachRelay) {
  for (int count : {3, 1}) {
    // Relays 1 and 3 on, 2 off.
    std::string relays = Put(lite_num_of_relays, "1", std::to_string(count));
    for (int k = 1; k <= count; k++) {
      const std::string at = std::to_string(lite_zone_relays) + " 1 " + std::to_string(k);
      relays += Put(dbsy_digi_ro_bdpt_num, at, std::to_string(300 + k)) +
                Put(digi_current_value, at, k == 2 ? "0" : "1");
    }
    int code;
    const std::string out = Run(Zone() + relays + "KEY HOME; " + At(3, 30) + "WAIT 1; " + At(4, 3) +
                                    "WAIT 1; " + At(3, 3) + "WAIT 1; SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "03-0102") << out;
    EXPECT_EQ(Row(out, 7).substr(0, 22), " Relay Outputs       " + std::to_string(count)) << out;
    const std::string states = count == 3 ? "On  Off On" : "On";
    EXPECT_EQ(Row(out, 8), std::string(16, ' ') + states + std::string(24 - states.size(), ' '))
        << count << out;
  }
}

// At level 2, on the phone numbers (06-0401): the first destination's number
// is typed (its letters: a digit key of the text editor is a letter key); PgDn to the second, whose
// first schedule is made standard. Each is stored for its own destination alone and audited.
TEST_F(Store_screens_run, ADestinationsNumberAndScheduleKindsAreItsOwn) {
  const std::string to_phones =
      "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " + At(12, 2) + "WAIT 1; ";
  const std::string out =
      Run_ok(Put(acfg_comm_num_phones, "", "3") + Logged_in(2) + to_phones + At(5, 25) +
             "KEY \"SHOP\"; KEY ENTER; WAIT 1; SCREEN DUMP a; KEY PGDN; WAIT 1; "
             "KEY RCLICK:11:12; " +
             NEXT_ENTRY + "SCREEN DUMP b; " + "GETS " + std::to_string(comm_phone_number) +
             " 1; GETS " + std::to_string(comm_phone_number) + " 2; " +
             Get(comm_phone_sched_type, "2 1") + Get(comm_phone_sched_type, "1 1") +
             Get(comm_phone_sched_type, "2 2") + TO_AUDIT_TRAIL + "SCREEN DUMP c; LOGOFF");
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "06-0401") << out;
  EXPECT_NE(Row(out, 5, 0).find("SHOP"), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "06-0401") << out;
  EXPECT_NE(Row(out, 11, 1).find("Standard"), std::string::npos) << Row(out, 11, 1);
  const std::string num = "GETS(" + std::to_string(comm_phone_number);
  EXPECT_NE(out.find(num + ",1) = SHOP\\0"), std::string::npos) << out;
  EXPECT_NE(out.find(num + ",2) = \\0"), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_type, "2,1", "1")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_type, "1,1", "0")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_type, "2,2", "0")), std::string::npos) << out;
  const std::string audit = Audit_rows(out, 2);
  EXPECT_NE(audit.find("Number"), std::string::npos) << audit;
  EXPECT_NE(audit.find("Schedules"), std::string::npos) << audit;
}

}  // namespace
