// The lighting, store and demand limiting screens seen from outside: a
// lighting zone's schedule edited through the keys drives the zone over the
// day, a demand limit setting edited through the keys is stored and audited,
// and the demand limit meter's choice shows or hides its "None".
#include <string>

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

// From any screen: the alarm icon, Next to the energy menu (12-0001), its
// "Demand Limiting" (12-0101) and "Setup" (12-0102).
const std::string TO_DEMAND_SETUP =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; WAIT 1; " + At(6, 2) + "WAIT 1; " + At(3, 2) + "WAIT 1; ";

// From any screen: the alarm icon, Next through the energy and miscellaneous
// menus to the authorization menu, whose "Audit Trail" shows the newest entry.
const std::string TO_AUDIT_TRAIL =
    "KEY HOME; " + At(10, 4) + "KEY NEXT; KEY NEXT; KEY NEXT; " + At(9, 3) + "WAIT 1; ";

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

}  // namespace
