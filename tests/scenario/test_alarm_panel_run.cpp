// The alarm panel seen from outside: a rooftop controller that stops
// answering raises its communication alarm, which its family's comm alarm
// screen lists with the time it tripped; acknowledging it from the alarm
// menu works and is audited for the alarms level and asks a logged-out
// keypad for the login. Also the function-key dialogs over any screen, the
// network log's "Print New" on an empty log, the dial-out marks of the
// alarm details and the loaded database file on the unit information.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

class Alarm_panel_run : public Screen_run {
 protected:
  // Air handler 1 a rooftop controller at address 61, its comm alarm set
  // "Normal" through the keys (main menu, alarms, configuration, I/O comm
  // alarms, other controllers, RTC), then the controllers no longer polled
  // (the supervision's time-out is 120 s).
  static std::string Silent_rooftop() {
    return Put(hvac_num_of_ahu, "", "1") + Put(hvac_cntl_mthd, "1", "2") + "PUT " +
           std::to_string(dbsy_octl_rt_bdpt_num) + " " + std::to_string(rtc_addr) +
           " 1 = 61; WAIT 10; "
           "KEY DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN "
           "ENTER; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
           "ENTER; KEY DOWN DOWN ENTER; KEY \"+\" DOWN DOWN ENTER; " +
           Put(syst_octl_msg_interval, "", "0") + "WAIT 200; SCREEN DUMP comm; ";
  }
  // Level 6 (alarms) with code 66666 and account 5; the keypad logged out.
  static std::string Alarms_level_code() {
    return Put(syst_auth_codes, "7", "66666") + Put(syst_acct_codes, "7 1", "5") +
           Put(syst_auth_level, "1", "7");
  }
  // From any screen: the alarm log's newest alarm and Enter on its
  // "Acknowledge" (where the details put the cursor).
  static constexpr const char* ACKNOWLEDGE = "KEY HOME DOWN ENTER ENTER ENTER ENTER; WAIT 1; ";
};

TEST_F(Alarm_panel_run, ASilentNodesCommAlarmIsListedAndAcknowledgedByTheAlarmsLevel) {
  int code = -1;
  const std::string ack = std::to_string(alog_acknowledge);
  const std::string out =
      Run(Silent_rooftop() + Alarms_level_code() + ACKNOWLEDGE + "SCREEN DUMP refused; GET " + ack +
              " 1; KEY ESC ESC F2 \"66666\" ENTER \"5\" ENTER; WAIT 2; " + ACKNOWLEDGE + "GET " +
              ack + " 1; " + TO_AUDIT_BY_SEARCH + "SCREEN DUMP audit; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  // The family's screen: the node offline, the level set, since when.
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-0513") << out;
  EXPECT_NE(Row(out, 4).find("RT   61    Offline  Normal"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 5).rfind("  Comm alarm since ", 0), 0u) << out;
  // Logged out: the denial and the login dialog, nothing acknowledged.
  EXPECT_EQ(Row(out, 23, 1), "Access Denied! Improper authorization.  ") << out;
  EXPECT_NE(Row(out, 8, 1).find("Code"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + ack + ",1) = 0"), std::string::npos) << out;
  // Level 6 (code 7, account 1): acknowledged, and the audit entry says so.
  EXPECT_NE(out.find("GETI(" + ack + ",1) = 1793"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 5, 2).rfind("Alarm Acknowledged", 0), 0u) << out;
  EXPECT_EQ(Row(out, 6, 2).rfind("I/O Comm error RTC 61", 0), 0u) << out;
}

TEST_F(Alarm_panel_run, FunctionKeyDialogsOpenOverAnyScreenAndEscClosesThem) {
  int code = -1;
  // On the alarm menu and on the alarm log: F1, F3 and F4, each closed by
  // Esc before the next one.
  std::string keys;
  for (const char* screen : {"KEY HOME DOWN ENTER; ", "KEY HOME DOWN ENTER ENTER; "})
    for (const char* f : {"F1", "F3", "F4"})
      keys += std::string(screen) + "KEY " + f + "; SCREEN DUMP d; KEY ESC; SCREEN DUMP e; ";
  const std::string out = Run(keys + "LOGOFF", &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  const char* const titles[] = {"Help", "Search", "Information"};
  for (int k = 0; k < 6; k++) {
    const std::string title = titles[k % 3];
    bool shown = false;
    for (int r = 1; r < 23 && !shown; r++)
      shown = Row(out, r, 2 * k).find(title) != std::string::npos;
    EXPECT_TRUE(shown) << k << " " << title << out;
    for (int r = 1; r < 23; r++)
      EXPECT_EQ(Row(out, r, 2 * k + 1).find(title), std::string::npos) << k << " row " << r;
    EXPECT_EQ(Row(out, 0, 2 * k + 1).substr(0, 7), k < 3 ? "04-0001" : "04-1000") << k;
  }
}

TEST_F(Alarm_panel_run, PrintNewOnAnEmptyNetworkLogAndNoDestinationMarkedWhenNoneIsCalled) {
  int code = -1;
  // The network alarm log (alarm menu, network alarms, active), "Print New"
  // (Down from "Print All"); then the test alarm's details.
  const std::string out =
      Run("KEY DOWN ENTER DOWN ENTER ENTER DOWN DOWN DOWN ENTER; SCREEN DUMP a; "
          "ALARMS 72 0 0 0 1; WAIT 5; KEY HOME DOWN ENTER ENTER ENTER; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-0402") << out;
  EXPECT_EQ(Row(out, 23).rfind("No new alarms to print...", 0), 0u) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "04-1001") << out;
  for (int r = 13; r <= 20; r++) EXPECT_EQ(Row(out, r, 1)[0], ' ') << r << out;
}

// The general alarm service (alarm menu, alarm service, general service) at
// level 0: "Alarm logger" set to Yes through its list is stored and audited,
// and the logger's unit line, hidden before, shows.
TEST_F(Alarm_panel_run, AnAlarmSettingIsStoredAuditedAndShowsItsLine) {
  int code = -1;
  const std::string out =
      Run("KEY DOWN ENTER DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
          "ENTER; SCREEN DUMP a; KEY DOWN DOWN DOWN DOWN \"+\" DOWN ENTER; WAIT 1; SCREEN DUMP b; "
          "GET " +
              std::to_string(acfg_logger) + "; " + TO_AUDIT_BY_SEARCH + "SCREEN DUMP audit; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Row(out, 0).substr(0, 7), "04-0003") << out;
  EXPECT_EQ(Row(out, 8).find_first_not_of(' '), std::string::npos) << out;
  EXPECT_NE(Row(out, 7, 1).find("Yes"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 8, 1).rfind(" Logger unit", 0), 0u) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(acfg_logger) + ") = 1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 5, 2).rfind("Alarm logger", 0), 0u) << out;
  EXPECT_NE(Row(out, 6, 2).find("Yes"), std::string::npos) << out;
}

// The unit setup (search, information, authorization, unit setup) at level
// 0: the printer's baud rate typed is stored and audited; a user of the
// refrigeration level is turned away from the unit setup to the login.
TEST_F(Alarm_panel_run, TheUnitSetupIsEditedByTheSupervisorOnly) {
  int code = -1;
  const std::string to_setup =
      "KEY F3 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER DOWN ENTER DOWN DOWN DOWN ENTER; ";
  const std::string out = Run(
      to_setup + "SCREEN DUMP a; KEY DOWN DOWN \"5\" ENTER; WAIT 1; GET " +
          std::to_string(comm_phone_baud) + " 8; " + TO_AUDIT_BY_SEARCH + "SCREEN DUMP audit; " +
          Put(syst_auth_codes, "3", "22222") + Put(syst_acct_codes, "3 1", "4") +
          Put(syst_auth_level, "1", "7") + "KEY ESC F2 \"22222\" ENTER \"4\" ENTER; WAIT 2; " +
          to_setup + "SCREEN DUMP refused; LOGOFF",
      &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Row(out, 0).substr(0, 7), "07-0103") << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(comm_phone_baud) + ",8) = 5"), std::string::npos)
      << out;
  EXPECT_EQ(Row(out, 5, 1).rfind("Baud rate", 0), 0u) << out;
  EXPECT_NE(Row(out, 6, 1).find("5"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "07-0102") << out;
  bool login = false;  // the login dialog instead
  for (int r = 1; r < 23 && !login; r++)
    login = Row(out, r, 2).find("Account") != std::string::npos;
  EXPECT_TRUE(login) << out;
}

// The unit information (07-0101, through F3) names the database file loaded
// last with its description, date and when it was loaded; a unit never
// loaded from a file shows no such lines. The program's build date shows
// either way.
TEST_F(Alarm_panel_run, TheUnitInformationNamesTheLoadedDatabaseFile) {
  for (const char* loaded : {"0", "1796000000"}) {
    Remove_test_dir(dir);
    SetUp();
    int code = -1;
    const std::string out =
        Run("PUTS " + std::to_string(syst_load_file_name) + " = ABC.SQX; PUTS " +
                std::to_string(syst_load_file_desc) + " = Main store; " +
                Put(syst_load_time, "", loaded) + Put(syst_software_time, "", "1765000000") +
                "KEY F3 DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER; SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "07-0101") << out;
    const bool shown = loaded[0] != '0';
    EXPECT_EQ(Row(out, 14).rfind("  Database Loaded      ABC.SQX", 0) == 0, shown) << out;
    EXPECT_EQ(Row(out, 15).find("Main store") != std::string::npos, shown) << out;
    // Seconds of the unit's own time: 00:53 on 30 November 2026.
    EXPECT_EQ(Row(out, 17).rfind("    Loaded on  11/30/26 12:53 AM", 0) == 0, shown) << out;
    EXPECT_EQ(Row(out, 19).substr(0, 31), "  Software date        12/06/25") << out;
  }
}

}  // namespace
