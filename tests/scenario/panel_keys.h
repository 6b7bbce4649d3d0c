// Keys of the panel runs that edit settings: a field picked by its place, a
// user logged in at a level, and the newest audit entry read back.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "qx_test_paths.h"
#include "winqx_run.h"

// A right click on another field moves the cursor there without acting;
// Enter then acts. (A right click on the field the cursor is on is the
// mouse's edit: it opens a list's choices, places a text's cursor, toggles
// a cell; use the keys on a field the cursor already is on.)
inline std::string At(int row, int col) {
  return "KEY RCLICK:" + std::to_string(row) + ":" + std::to_string(col) + "; KEY ENTER; ";
}

// From any screen: the main menu, the refrigeration menu, and with neither
// air handlers nor lighting zones Next leads through the alarm, energy and
// miscellaneous menus to the authorization menu, whose "Audit Trail" (row 7)
// shows the newest entry.
inline const char* const TO_AUDIT = "KEY HOME; KEY ENTER; KEY NEXT; KEY NEXT; KEY NEXT; KEY NEXT; ";

// From any screen of any unit: the audit trail through the F3 search
// (authorization, audit trail).
inline const char* const TO_AUDIT_BY_SEARCH =
    "KEY F3 DOWN DOWN DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN DOWN ENTER; ";

// The keypad logged out, and an access code of the level with account 7;
// then the F2 login with them (the first key only wakes the panel).
inline std::string Logged_in(int level) {
  const std::string code = "3579" + std::to_string(level);
  return Put(syst_auth_level, "1", "7") + Put(syst_auth_codes, std::to_string(level + 1), code) +
         Put(syst_acct_codes, std::to_string(level + 1) + " 1", "7") + "KEY ESC; KEY F2 \"" + code +
         "\" ENTER \"7\" ENTER; WAIT 2; GET " + std::to_string(syst_auth_level) + " 1; ";
}

// From any screen: "All Menus", "Communications" and its "Internet Config"
// (08-0506), the way without the warning; the cursor starts on "Master Unit".
inline const std::string TO_NET_CONFIG =
    "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(12, 2) + "WAIT 1; " + At(6, 2) + "WAIT 1; ";

// From any screen: the configuration icon and its "Access Codes" (09-0301),
// which only the supervisor (level 0) may follow.
inline const std::string TO_ACCESS_CODES =
    "KEY HOME; " + At(10, 17) + "WAIT 1; " + At(6, 2) + "WAIT 1; ";

// A run of the unit that reads the audit trail back.
class Panel_run : public Screen_run {
 protected:
  // A run on the virtual clock that must end with exit status 0.
  std::string Run_ok(const std::string& commands) {
    int code;
    const std::string out = Run(commands, &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  // The panel walk's store as console commands, its files in the unit's
  // database folder.
  std::string Store() {
    const std::string here = std::string(QX_SOURCE_DIR) + "/tests/Mmi/panel";
    for (const auto& e : std::filesystem::directory_iterator(here + "/files"))
      std::filesystem::copy(e.path(), dir + "/" + e.path().filename().string());
    std::ifstream in(here + "/store.qx");
    std::string line, out;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find("//"));
      if (line.find_first_not_of(' ') != std::string::npos) out += line + "; ";
    }
    return out;
  }
  // The text rows of the audit trail's dump (dump number which of the run).
  static std::string Audit_rows(const std::string& out, int which) {
    std::string rows;
    for (int r = 2; r < 12; r++) rows += Row(out, r, which) + "\n";
    return rows;
  }
};
