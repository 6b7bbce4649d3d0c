// The alarm screens seen from outside: the test alarm shows on the active
// alarm list until its log row is acknowledged, and the unit's own
// notification of it shows on the network alarm list as tripped.
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

class Alarm_screens_run : public Winqx_run {
 protected:
};

// The test alarm raised, then the main menu's alarm entry and the alarm log.
const std::string RAISED = "ALARMS 72 0 0 0 1; WAIT 5; KEY DOWN ENTER ENTER; ";

TEST_F(Alarm_screens_run, TheActiveListDropsTheAlarmOnceItIsAcknowledged) {
  int code = -1;
  const std::string ack = "PUT " + std::to_string(alog_acknowledge) + " 1 = 257; ";
  const std::string out =
      Run(RAISED + "SCREEN DUMP a; " + ack + "KEY ESC; KEY ENTER; SCREEN DUMP b; LOGOFF", &code,
          "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_NE(Row(out, 1).find("Active Alarms"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 3).rfind("Test Alarm", 0), 0u) << out;
  EXPECT_NE(Row(out, 4).find("Trip"), std::string::npos) << out;
  EXPECT_NE(Row(out, 5).find("Ack: No"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 6).find_first_not_of(' '), std::string::npos) << out;
  EXPECT_NE(Row(out, 1, 1).find("Active Alarms"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 3, 1).find_first_not_of(' '), std::string::npos) << out;
}

TEST_F(Alarm_screens_run, TheUnitsOwnNotificationShowsOnTheNetworkList) {
  int code = -1;
  const std::string out = Run(RAISED + "KEY ESC; KEY DOWN; KEY ENTER ENTER; SCREEN DUMP a; LOGOFF",
                              &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_NE(Row(out, 1).find("Network Alarm Log"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 3).rfind("Test Alarm", 0), 0u) << out;
  const std::string state = Row(out, 5);
  EXPECT_EQ(state.substr(state.find_last_not_of(' ') - 3, 4), "Trip") << out;
}

}  // namespace
