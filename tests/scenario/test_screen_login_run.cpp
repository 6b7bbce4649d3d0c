// A keypad nobody is logged in to, seen from outside: a setting typed on the
// suction settings is refused with the reason and the login dialog, and
// stored once the F2 login has gone through.
#include <filesystem>
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

class Screen_login_run : public Screen_run {};

TEST_F(Screen_login_run, ARefusedEditIsStoredAfterTheLogin) {
  const std::string rack = "PUT " + std::to_string(refr_rack_exists) + " 1 = 1; PUT " +
                           std::to_string(refr_num_of_sctn_grps_per_rack) + " 1 = 1; PUT " +
                           std::to_string(refr_sctn_grp_index) + " 1 1 = 1; PUT " +
                           std::to_string(refr_num_of_racks) + " = 1; ";
  const std::string codes = "PUT 4814 1 = 11111; PUT 4827 1 1 = 1; PUT 4828 1 = 7; ";
  const std::string target = "GETF " + std::to_string(rfsg_target_psi) + " 1; ";
  // Main menu, the rack, its suction group, Settings.
  const std::string to_0104 = "KEY ENTER ENTER ENTER DOWN DOWN DOWN DOWN ENTER; ";
  int code;
  const std::string out =
      Run(rack + codes + to_0104 + target + "KEY \"55\" ENTER; SCREEN DUMP a; " + target +
              "KEY ESC F2 \"11111\" ENTER \"1\" ENTER; WAIT 2; " +
              "KEY \"55\" ENTER; SCREEN DUMP b; " + target + "LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 8), "01-0104S") << out;
  EXPECT_EQ(Row(out, 23, 0), "Access Denied! Improper authorization.  ") << out;
  const std::string get = "GETF(" + std::to_string(rfsg_target_psi) + ",1) = ";
  const size_t first = out.find(get), second = out.find(get, first + 1),
               third = out.find(get, second + 1);
  ASSERT_NE(third, std::string::npos) << out;
  EXPECT_EQ(out.substr(second + get.size(), 3), "0.0") << out;
  EXPECT_EQ(out.substr(third + get.size(), 3), "5.5") << out;
  EXPECT_EQ(Row(out, 23, 1), std::string(40, ' ')) << out;
}

// A new unit opens to its factory password: after Log Out, F2 with that
// code and account 50 logs in at level 0, the code of another setting does
// not. The setting, when given, makes the password of the new database.
TEST_F(Screen_login_run, ANewUnitLogsInWithItsFactoryPassword) {
  const struct {
    const char* setting;  // FactoryPassword in [QX Options], "" none
    const char* typed;
    const char* level;
  } cases[] = {
      {"", "80731", "0"}, {"", "24680", "7"}, {"24680", "24680", "0"}, {"24680", "80731", "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.typed);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    std::ofstream ini(dir + "/TELVIO.INI");
    ini << "[Zud AD]\nWatchOption=-3\n";
    if (c.setting[0]) ini << "[QX Options]\nFactoryPassword=" << c.setting << "\n";
    ini.close();
    int code;
    const std::string out = Run("PUT 4828 1 = 7; KEY F2 \"" + std::string(c.typed) +
                                    "\" ENTER \"50\" ENTER; WAIT 2; GET 4828 1; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("GETI(4828,1) = " + std::string(c.level) + "\n"), std::string::npos) << out;
  }
}

// Nobody logged in: on the rack's sensor inputs (01-0902) Enter on a point
// name is refused, and no dialog opened over the page opens its editor
// either: a typed character or Del after F1 (help), F3, F4 or F9, then Enter
// or a click, stores nothing and the level stays 7.
class Logged_out_run : public Panel_run {};

TEST_F(Logged_out_run, NoDialogOverARefusedPageOpensItsEditor) {
  const char* const keys[] = {
      "F1 \"X\" click:0:33", "F1 DEL ENTER",   "F1 \"X\" ENTER ENTER", "F3 \"X\" click:0:33",
      "F4 \"X\" ENTER",      "F9 \"X\" ENTER", "F9 DEL click:4:5",
  };
  // Main menu, the rack, its sensor inputs.
  const std::string to_page = "KEY HOME; KEY click:3:5 ENTER click:18:2 ENTER; ";
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    Remove_test_dir(dir);
    SetUp();
    const std::string store = Store();
    const std::string out = Run_ok(store + "PUT 4828 1 = 7; " + to_page + "SCREEN DUMP a; KEY " +
                                   k + "; " + to_page + "SCREEN DUMP b; GET 4828 1; LOGOFF");
    ASSERT_EQ(Row(out, 0, 0).substr(0, 8), "01-0902S") << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 8), "01-0902S") << out;
    EXPECT_EQ(Row(out, 4, 0).substr(0, 16), " Suction Pres AA") << out;
    EXPECT_EQ(Row(out, 4, 1).substr(0, 16), " Suction Pres AA") << out;
    EXPECT_NE(out.find("GETI(4828,1) = 7\n"), std::string::npos) << out;
  }
}

// Keys typed in the same instant as the login's Enter, or as Enter on "Log
// Out", are not lost: they act once the dialog has closed, as the same keys
// typed a second later do (the main menu's Enter opens the refrigeration
// menu, whose Enter opens the first rack's line).
TEST_F(Screen_login_run, KeysWithTheLoginOrLogOutAreKept) {
  const std::string codes = "PUT 4814 1 = 11111; PUT 4827 1 1 = 1; PUT 4828 1 = 7; KEY ESC; ";
  const std::string login = "KEY F2 \"11111\" ENTER \"1\" ENTER",
                    logout = "KEY F2 DOWN DOWN DOWN ENTER";
  const struct {
    std::string keys, level;
  } cases[] = {
      {login, "0"},
      {login + "; WAIT 2; " + logout, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string shown[2];
    for (int later = 0; later < 2; later++) {
      int code;
      const std::string out =
          Run(codes + c.keys + (later ? "; WAIT 2; KEY ENTER ENTER" : " ENTER ENTER; WAIT 2") +
                  "; SCREEN DUMP a; GET 4828 1; LOGOFF",
              &code, "--virtual-clock");
      EXPECT_EQ(code, 0) << out;
      EXPECT_NE(out.find("GETI(4828,1) = " + c.level + "\n"), std::string::npos) << out;
      shown[later] = Row(out, 0).substr(0, 7);
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_NE(shown[1], "00-0001");
  }
}

}  // namespace

// Logged out while the page is shown (the level put from elsewhere, as a
// remote log-out or the idle timer does, with no redraw of the page): the
// edit keys that follow, or the end of an edit begun before, store nothing.
TEST_F(Logged_out_run, ALogOutWhileThePageIsShownEndsItsEdits) {
  const char* const keys[] = {
      "PUT 4828 1 = 7; KEY \"X\" ENTER",
      "PUT 4828 1 = 7; KEY DEL click:0:33",
      "KEY \"X\"; PUT 4828 1 = 7; KEY ENTER",
  };
  // Main menu, the rack, its sensor inputs.
  const std::string to_page = "KEY HOME; KEY click:3:5 ENTER click:18:2 ENTER; ";
  for (const char* k : keys) {
    SCOPED_TRACE(k);
    Remove_test_dir(dir);
    SetUp();
    const std::string store = Store();
    const std::string out = Run_ok(store + "PUT 4828 1 = 0; " + to_page + "SCREEN DUMP a; " + k +
                                   "; " + to_page + "SCREEN DUMP b; GET 4828 1; LOGOFF");
    ASSERT_EQ(Row(out, 0, 0).substr(0, 8), "01-0902S") << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 8), "01-0902S") << out;
    EXPECT_EQ(Row(out, 4, 0).substr(0, 16), " Suction Pres AA") << out;
    EXPECT_EQ(Row(out, 4, 1).substr(0, 16), " Suction Pres AA") << out;
    EXPECT_NE(out.find("GETI(4828,1) = 7\n"), std::string::npos) << out;
  }
}

// Nobody logged in, the help dialog (F1) over the date and time page: a
// typed time and Enter set no clock and write no audit entry, as on the
// page without the dialog.
TEST_F(Logged_out_run, HelpOverThePageRunsNoPutOfIt) {
  const std::string store = Store();
  // Main menu, the system menu, the date and time.
  const std::string to_page = "KEY HOME; KEY click:10:17 ENTER click:9:2 ENTER click:4:2; ";
  const std::string out = Run_ok(store + "PUT 4828 1 = 7; " + to_page + "GET 5112; GET 5405 1; " +
                                 "KEY F1 \"5\" ENTER; SCREEN DUMP a; GET 5112; GET 5405 1; LOGOFF");
  ASSERT_EQ(Row(out, 1, 0).substr(13, 13), "Date and Time") << out;
  const size_t first = out.find("GETI(5112) = "), second = out.find("GETI(5112) = ", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(first, 16), out.substr(second, 16)) << "an audit entry was written\n" << out;
  const size_t t1 = out.find("GETI(5405,1) = "), t2 = out.find("GETI(5405,1) = ", t1 + 1);
  ASSERT_NE(t2, std::string::npos) << out;
  EXPECT_EQ(out.substr(t1, 25), out.substr(t2, 25)) << "the clock was set\n" << out;
}
