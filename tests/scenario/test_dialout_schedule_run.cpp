// A dial-out destination's schedules seen from outside, by keys at level 2:
// on the phone numbers (06-0401) the first destination's first schedule made
// standard shows its start, stop, weekdays and holidays under it (the others
// not in use show none) and the cursor goes on to its start; its start and
// stop are typed and stored for that destination and schedule alone. The network destinations' page
// (08-0501) and the printer's (08-0502) show the times of a schedule in use the same way.
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"

namespace {

std::string Get(int32_t pnum, const std::string& ix) {
  return "GET " + std::to_string(pnum) + " " + ix + "; ";
}
std::string Got(int32_t pnum, const std::string& ix, const std::string& value) {
  return "GETI(" + std::to_string(pnum) + "," + ix + ") = " + value;
}

using DialoutScheduleRun = Panel_run;

TEST_F(DialoutScheduleRun, AScheduleInUseShowsItsTimesWhichAreStoredForItAlone) {
  const std::string to_phones =
      "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " + At(12, 2) + "WAIT 1; ";
  const std::string out = Run_ok(
      Put(acfg_comm_num_phones, "", "3") + Logged_in(2) + to_phones + "SCREEN DUMP a; " +
      "KEY RCLICK:11:12 PM; WAIT 1; KEY DOWN ENTER; WAIT 1; SCREEN DUMP b; " +
      "KEY ENTER \"0800\" ENTER; WAIT 1; KEY ENTER \"0530P\" ENTER; WAIT 1; " + "SCREEN DUMP c; " +
      Get(comm_phone_sched_start, "1 1") + Get(comm_phone_sched_stop, "1 1") +
      Get(comm_phone_sched_start, "1 2") + Get(comm_phone_sched_start, "2 1") + "LOGOFF");
  ASSERT_NE(Row(out, 1, 0).find("Phone Numbers"), std::string::npos) << out;
  // Before: no schedule in use, no times.
  EXPECT_EQ(Row(out, 12, 0).substr(0, 10), " Start    ") << out;
  EXPECT_EQ(Row(out, 12, 0).substr(10, 30), std::string(30, ' ')) << out;
  // The first in use: its times under it, the others' columns empty.
  EXPECT_EQ(Row(out, 11, 1).substr(10, 9), " Standard") << out;
  EXPECT_EQ(Row(out, 12, 1).substr(0, 18), " Start     12:00AM") << out;
  EXPECT_EQ(Row(out, 14, 1).substr(0, 18), " Days      SMTWTFS") << out;
  EXPECT_EQ(Row(out, 15, 1).substr(0, 19), " Holidays  12345678") << out;
  EXPECT_EQ(Row(out, 12, 1).substr(19, 21), std::string(21, ' ')) << out;
  EXPECT_EQ(Row(out, 12, 2).substr(0, 18), " Start     08:00AM") << out;
  EXPECT_EQ(Row(out, 13, 2).substr(0, 18), " Stop      05:30PM") << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_start, "1,1", "800")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_stop, "1,1", "1730")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_start, "1,2", "0")), std::string::npos) << out;
  EXPECT_NE(out.find(Got(comm_phone_sched_start, "2,1", "0")), std::string::npos) << out;
}

TEST_F(DialoutScheduleRun, TheNetworkAndPrinterPagesShowTheTimesOfASchedulesInUse) {
  // Network destination 4 (the first network page) and the printer (8):
  // their second schedule in use.
  // All Menus, Communications, Communication Setup (08-0002).
  const std::string to_comm =
      "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) + "WAIT 1; " + At(9, 2) + "WAIT 1; ";
  const std::string out =
      Run_ok(Put(acfg_comm_num_nets, "", "1") + Put(acfg_comm_use_printer, "", "1") +
             Put(comm_phone_sched_type, "4 2", "1") + Put(comm_phone_sched_start, "4 2", "2200") +
             Put(comm_phone_sched_stop, "4 2", "600") + Put(comm_phone_sched_type, "8 2", "1") +
             Put(comm_phone_sched_days, "8 2", "62") + to_comm + At(5, 2) + "WAIT 1; " +
             "SCREEN DUMP a; " + to_comm + At(6, 2) + "WAIT 1; SCREEN DUMP b; LOGOFF");
  ASSERT_NE(Row(out, 1, 0).find("Network Connection"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 14, 0).substr(0, 28), " Start              10:00PM ") << out;
  EXPECT_EQ(Row(out, 15, 0).substr(0, 28), " Stop               06:00AM ") << out;
  ASSERT_NE(Row(out, 1, 1).find("Printer Settings"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 11, 1).substr(0, 28), " Days               -MTWTF- ") << out;
}

}  // namespace
