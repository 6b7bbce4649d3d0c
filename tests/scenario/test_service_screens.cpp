// The service screens seen from outside: the key sequences by user level and
// settings, the codes from the settings file, and what the screens show.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

class Service_screens : public Winqx_run {
 protected:
  void Settings(const std::string& text) {
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\n" << text;
  }
  // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void; after a
  // failed run the caller still gets the output and goes on. The -1 makes a run that sets no code
  // count as failed.
  std::string Run_ok(const std::string& commands) {
    int code = -1;
    const std::string out = Run(commands, &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  // Row r of the which-th dump in the output.
  static std::string Row(const std::string& out, int r, int which = 0) {
    char head[8];
    snprintf(head, sizeof head, "\n%02d|", r);
    size_t at = out.find(head);
    for (int i = 0; i < which && at != std::string::npos; i++) at = out.find(head, at + 1);
    // The 4 skips the line break, two digits and the bar, as in "\n05|", and leaves the 40 columns
    // of the row. A dump that is not there gives an empty string.
    return at == std::string::npos ? "" : out.substr(at + 4, 40);
  }
  // Starts at row 1, so two dumps that compare equal may still differ in their top row.
  static std::string Rows(const std::string& out, int which) {
    std::string s;
    for (int r = 1; r < 24; r++) s += Row(out, r, which) + "\n";
    return s;
  }
  // Attribute row r of the dump written under name.
  std::string Attr_row(const std::string& name, int r) {
    std::ifstream in(dir + "/" + name + ".txt");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    char head[8];
    snprintf(head, sizeof head, "%02d|", r);
    size_t at = text.find(head);
    // If the first search found nothing, at is npos and at + 1 wraps to 0; the second search then
    // fails as well and the result is empty.
    at = text.find(head, at + 1);  // the attribute rows follow the text rows
    return at == std::string::npos ? "" : text.substr(at + 3, 40);
  }
  static std::string Level(int level) {
    return "PUTB " + std::to_string(syst_auth_level) + " 1 = " + std::to_string(level) + "; ";
  }
};

TEST_F(Service_screens, TheServiceKeyOpensTheMenuAtLevelZeroOnly) {
  Settings("ShortAltSeq=1\n");
  const std::string out = Run_ok(Level(0) + "SCREEN DUMP a; KEY SHOME; SCREEN DUMP s; KEY SHOME; " +
                                 "SCREEN DUMP b; LOGOFF");
  // The labels in menu order, one a row from row 0. The key sequences of the other tests count on
  // this order: four DOWN from the top reach "Clear...". A label may have at most 16 characters,
  // as the padding below is 16 minus its length in unsigned arithmetic.
  const char* const menu[] = {"Browse param...",  "Browse screen...", "Watch...",
                              "Character Set...", "Clear...",         "Reset unit...",
                              "View Output",      "Commands..."};
  for (int r = 0; r < 8; r++)
    EXPECT_EQ(Row(out, r, 1).substr(0, 16),
              std::string(menu[r]) + std::string(16 - strlen(menu[r]), ' '))
        << r;
  // The attribute changes right behind the label: "Browse param..." has 15 characters, and the
  // 16th column is padding.
  EXPECT_EQ(Attr_row("s", 0).substr(0, 16), std::string(15, 'i') + "0");
  EXPECT_EQ(Rows(out, 2), Rows(out, 0));  // the normal screen as it was
  EXPECT_NE(Row(out, 1, 0).find("Main Menu"), std::string::npos);

  const std::string level1 = Run_ok(Level(1) + "SCREEN DUMP a; KEY SHOME; SCREEN DUMP s; LOGOFF");
  EXPECT_EQ(Rows(level1, 1), Rows(level1, 0));
  EXPECT_EQ(Row(level1, 0, 1).find("Browse"), std::string::npos);
}

TEST_F(Service_screens, TheServiceCodeComesFromTheSettingsFile) {
  Settings("ServiceCode=13579\n");
  std::string out = Run_ok(Level(0) + "KEY SHOME \"13579\"; SCREEN DUMP s; LOGOFF");
  EXPECT_EQ(Row(out, 0).substr(0, 15), "Browse param...");
  // The same digits without the setting must do nothing, which shows that the first run was let in
  // by the file and that its code is not kept for later runs.
  Settings("");
  out = Run_ok(Level(0) + "KEY SHOME \"13579\"; SCREEN DUMP s; LOGOFF");
  EXPECT_EQ(Row(out, 0).find("Browse"), std::string::npos);
  Settings("ServiceCode=1357\n");  // not five digits: no service code, one log line
  // Five digits are typed, of which the first four equal the setting, so neither a match on the
  // short code nor one on its beginning may open the menu.
  out = Run_ok(Level(0) + "KEY SHOME \"1357\" \"9\"; SCREEN DUMP s; LOGOFF");
  EXPECT_EQ(Row(out, 0).find("Browse"), std::string::npos);
  EXPECT_NE(out.find("Setting ServiceCode ignored: not five digits"), std::string::npos);
}

TEST_F(Service_screens, TheDateCodeOfPassqxOpensTheMenu) {
  Settings("");
  std::string out = Run_ok("PASSQX; LOGOFF");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\n([0-9]{5})\n"))) << out;
  // The match holds positions in out, not a copy. Its text is taken while the argument is built,
  // before the result of the new run replaces out.
  out = Run_ok(Level(0) + "KEY SHOME \"" + m[1].str() + "\"; SCREEN DUMP s; LOGOFF");
  EXPECT_EQ(Row(out, 0).substr(0, 15), "Browse param...");
}

TEST_F(Service_screens, TheDatabaseIsClearedOnlyWithTheCodeOfTheSettings) {
  // One key sequence for both settings, so that only ClearDbCode decides the outcome. The pressure
  // units are put to 2 first: reading 1 afterwards means the database was reset, reading 2 that it
  // was left alone.
  const std::string keys = Level(0) + "PUT " + std::to_string(syst_mmiunits_pres) +
                           " = 2; KEY SHOME DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN ENTER " +
                           "RIGHT ENTER \"24680\" ENTER; WAIT 2; GET " +
                           std::to_string(rese_last_reset_cause) + "; GET " +
                           std::to_string(syst_mmiunits_pres) + "; SCREEN DUMP s; LOGOFF";
  Settings("ShortAltSeq=1\nClearDbCode=24680\n");
  std::string out = Run_ok(keys);
  EXPECT_NE(out.find("GETI(4972) = 13"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4801) = 1"), std::string::npos) << out;
  EXPECT_NE(Row(out, 1).find("Main Menu"), std::string::npos);
  Settings("ShortAltSeq=1\n");
  out = Run_ok(keys);
  EXPECT_NE(out.find("GETI(4801) = 2"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 13).substr(0, 39), "NOT Cleared -- hit enter to continue...");
}

TEST_F(Service_screens, WatchViewOutputAndCancel) {
  Settings("ShortAltSeq=1\n");
  // Two UP from the top entry go round the end of the menu, by "Commands..." to "View Output". The
  // second part opens "Watch..." and leaves it by command instead of by key, and the normal screen
  // must be back.
  const std::string out = Run_ok(
      Level(0) + "VIEWSTR 3 1 %s Hello; KEY SHOME UP UP ENTER; SCREEN DUMP v; KEY HOME DOWN DOWN " +
      "ENTER UP; CANCELALTMODE; SCREEN DUMP m; GET " + std::to_string(syst_backdoor_settings) +
      " 3; LOGOFF");
  EXPECT_EQ(Row(out, 4, 0).substr(0, 6), "Hello ");
  EXPECT_NE(Row(out, 1, 1).find("Main Menu"), std::string::npos);
  EXPECT_NE(out.find("GETI(4822,3) = 255"), std::string::npos) << out;
}

TEST_F(Service_screens, TheBrowseScreenOpensOnTheFirstParameterAndTakesTypedNumbers) {
  Settings("ShortAltSeq=1\n");
  // A number is taken at its fourth digit: after "100" the screen still shows the three digits
  // from column 14 on, and the "0" that follows brings up the parameter. Smaller numbers are
  // therefore typed with leading zeros, as in "0017".
  const std::string out = Run_ok(Level(0) + "KEY SHOME ENTER; SCREEN DUMP a; KEY \"100\"; " +
                                 "SCREEN DUMP b; KEY \"0\"; SCREEN DUMP c; KEY \"0017\" PGDN; " +
                                 "SCREEN DUMP d; LOGOFF");
  EXPECT_EQ(Row(out, 0, 0).substr(0, 17), "Browse INT   4941");
  EXPECT_EQ(Row(out, 0, 1), std::string(14, ' ') + "100" + std::string(23, ' '));
  EXPECT_NE(Row(out, 4, 2).find("parm_addr"), std::string::npos);
  EXPECT_NE(Row(out, 0, 3).find("0020"), std::string::npos);
}

TEST_F(Service_screens, TheDirectoryViewDeletesTheFirstFileOnlyAfterYesAtLevelZero) {
  Settings("ShortAltSeq=1\n");
  std::filesystem::create_directories(dir + "/html");
  for (const char* f : {"a.htm", "b.htm"}) std::ofstream(dir + "/html/" + f) << f;
  // View 3, web files (the html folder), "Del 1st file".
  const std::string open =
      Level(0) + "KEY SHOME ENTER \"0003\" DOWN RIGHT RIGHT RIGHT DOWN DOWN RIGHT; ";
  // Two refusals in one run. The level drops to 1 only after the view is open, so F8 has to look
  // at the level itself and not rely on the check made on entry. Back at level 0, the question is
  // answered with "2", which is not yes.
  Run_ok(open + Level(1) + "KEY F8; " + Level(0) + "KEY F8 \"2\"; LOGOFF");
  EXPECT_TRUE(std::filesystem::exists(dir + "/html/a.htm"));
  Run_ok(open + "KEY F8 \"1\"; LOGOFF");
  EXPECT_FALSE(std::filesystem::exists(dir + "/html/a.htm"));
  // The second file shows that one yes deletes one file and not the whole folder.
  EXPECT_TRUE(std::filesystem::exists(dir + "/html/b.htm"));
}

TEST_F(Service_screens, TheSessionMenuSavesTheTextUpdatesChangedSinceStartUp) {
  Settings("SessionWin=1\n");
  std::string out = Run_ok("MENU MPH_ID_Save_tx_upd; LOGOFF");
  std::smatch m;
  // Nothing has been changed yet, so the count is 0; this run serves to learn the path that the
  // program writes to. The pattern ends the path at the first blank.
  ASSERT_TRUE(std::regex_search(out, m, std::regex("0 text updates written to (\\S+)\n"))) << out;
  // Copied here because out, which the match points into, is overwritten by the next run.
  const std::string path = m[1].str();
  // Begins with the UTF-8 byte order mark, which the load has to accept ahead of the first entry.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                        << "Eng FPH_Help \"Hilfe\"\n";
  // Load and save share one run, since the save counts what has changed since start-up. The loaded
  // file holds one entry, hence "1 text update" in the singular, written back to the same path.
  out = Run_ok("MENU MPH_ID_Load_tx_upd; MENU MPH_ID_Save_tx_upd; LOGOFF");
  EXPECT_NE(out.find("1 text update written to " + path + "\n"), std::string::npos) << out;
}

}  // namespace
