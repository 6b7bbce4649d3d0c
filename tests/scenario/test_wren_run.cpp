// The field-reference tool's link black-box: a unit and the project's own
// tool, wren, on one settings directory, on the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include <sys/stat.h>

#include "Database/engine/dict.h"
#include "Mmi/objects/moi.h"
#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The unit and the tool meet only through dir: both take it as settings directory, the unit's tool
// socket appears under it, and their outputs, exit code and process id come back as files in it. A
// test therefore calls Unit_end before it finishes, even when it needs no result, because TearDown
// removes dir and a unit in the background could still be using it.
class WrenRun : public Winqx_run {
 protected:
  // Only the sleeps are counted, so the real wait can be somewhat longer than ms. The check after
  // the loop catches a file that came during the last sleep. A true result says that the file
  // exists, not that its content is complete.
  bool Wait_for_file(const std::string& path, int ms) {
    struct stat st;
    for (int waited = 0; waited < ms; waited += 20) {
      if (stat(path.c_str(), &st) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return stat(path.c_str(), &st) == 0;
  }
  // The text ends in a space because callers append the program directly. The cd lets them use
  // plain file names for output.
  std::string Env() const {
    return "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' ";
  }
  // This replaces the whole file, so each call must give every section the run needs. The
  // temporary stream closes at the end of the statement, which puts the text in the file before
  // the next program starts.
  void Settings(const std::string& text) { std::ofstream(dir + "/TELVIO.INI") << text; }
  // The unit in the background, its output in unit.out and its exit code
  // in unit.rc once it ended; with wait, once its tool socket is there.
  void Start_unit(const std::string& commands, bool wait = true, int run_for = 60) {
    int code = -1;
    // The commands stand in single quotes inside a double-quoted text, so they must hold neither
    // kind of quote unescaped. The escaped $? passes through the outer shell and is expanded by
    // the inner one after the unit has ended. The code is written to unit.rc.part and then
    // renamed, so that Unit_end can't see an empty unit.rc. The last redirection keeps the inner
    // shell from holding open the pipe that Shell_output reads to its end.
    Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --run-for " +
                     std::to_string(run_for) + " --db '" + dir + "' '" + commands +
                     "' </dev/null >unit.out 2>&1; echo \\$? >unit.rc.part; mv unit.rc.part "
                     "unit.rc\" >/dev/null 2>&1 &",
                 &code);
    if (!wait) return;
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(Wait_for_file(dir + "/wren/LCDQX", 60000)) << Read_file(dir + "/unit.out");
  }
  std::string Unit_end(int* code) {
    *code = -1;
    // The 90 seconds exceed the default --run-for of 60, so a unit that misses its LOGOFF can
    // still end by itself. If no unit.rc comes, *code stays -1 and the output so far is returned.
    if (Wait_for_file(dir + "/unit.rc", 90000)) *code = std::stoi(Read_file(dir + "/unit.rc"));
    return Read_file(dir + "/unit.out");
  }
  // The tool in the foreground: its output, its exit code in *code.
  std::string Tool(const std::string& options, const std::string& script, int* code) {
    return Shell_output(Env() + "'" WREN_PATH "' " + options + " LCDQX -e '" + script + "' 2>&1",
                        code);
  }
  // The tool in the background, its output in file, its process id in
  // file.pid.
  void Tool_behind(const std::string& options, const std::string& script, const std::string& file) {
    int code = -1;
    // The escaped $! is expanded by the inner shell, which has just put the tool in the
    // background; the outer shell has no such process and would put nothing there.
    Shell_output(Env() + "sh -c \"'" WREN_PATH "' " + options + " LCDQX -e '" + script + "' >" +
                     file + " 2>&1 & echo \\$! >" + file + ".pid\"",
                 &code);
    Wait_for_file(dir + "/" + file + ".pid", 10000);
  }
  void Kill_tool(const std::string& file) {
    int code = -1;
    const std::string pid = Read_file(dir + "/" + file + ".pid");
    // The newline that echo wrote is cut off, since it would end the kill command before its
    // redirection. A tool that has already ended makes kill fail, which is ignored.
    if (!pid.empty())
      Shell_output("kill -9 " + pid.substr(0, pid.find('\n')) + " 2>/dev/null", &code);
  }
  static std::string Screen_name(int32_t number) {
    char name[48];
    return Get_moi_name(name, Find_screen_moi(number));
  }
};

TEST_F(WrenRun, ARunningUnitSendsTheWholeTableSequence) {
  Start_unit("WAIT 8; LOGOFF");
  int code = -1;
  const std::string out = Tool("", "tables; quit", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("tables: 1067 messages, every kind in order\n"), std::string::npos) << out;
  // The counts add up to the 1067 messages above: 319 of kind 101, 718 of kind 102 and 30 of the
  // other kinds.
  EXPECT_NE(out.find("counts: 1 x1 2 x1 21 x1 22 x1 41 x1 42 x1 61 x12 81 x1 82 x8 83 x1 84 x1 "
                     "101 x319 102 x718 141 x1\n"),
            std::string::npos)
      << out;
  const std::string names = "kind 22: " + std::to_string(parm_count) + " names";
  EXPECT_NE(out.find(names), std::string::npos) << out;
  EXPECT_NE(out.find("kind 102: 718 screen blocks"), std::string::npos) << out;
  EXPECT_NE(out.find("kind 1: version "), std::string::npos) << out;
  EXPECT_NE(out.find("class \"LCDQX\", title \"Sim Velkor\""), std::string::npos) << out;
  EXPECT_NE(out.find("kind 84: 32160 addresses, 0 outside every block\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("checks: all hold\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("check failed"), std::string::npos) << out;
  int rc = -1;
  const std::string unit = Unit_end(&rc);
  // The name may occur just once in the unit's whole output, so an extra line about the link fails
  // the test even if the expected one is there.
  EXPECT_EQ(Count(unit, "Wren"), 1) << unit << ": only the tool's going";
  EXPECT_NE(unit.find("Wren: the tool has gone: link closed\n"), std::string::npos) << unit;
}

TEST_F(WrenRun, GotoRequestsMoveTheBrowseScreenOrAreRefused) {
  Start_unit("WAIT 6; SCREEN DUMP s; LOGOFF");
  const int id = Find_screen_moi(10002);
  const std::string sid = std::to_string(id);
  char five[16];
  // The id goes low byte first, then three more bytes: an id of 0x1234 gives 3412760100, ten hex
  // digits for five bytes where the unit expects four. This holds only for ids below 65536, as a
  // larger one would print more digits.
  snprintf(five, sizeof five, "%02X%02X760100", id & 0xFF, id >> 8);
  int code = -1;
  // The first three requests are each refused for a different reason. The valid one comes last, so
  // its effect is what the screen dump shows, and it must arrive within the unit's six-second wait
  // before that dump.
  const std::string out = Tool("",
                               "send 41 0 " + std::string(five) + "; goto " + sid + " s 1; goto " +
                                   sid + " x 0; goto " + sid + " v 3; quit",
                               &code);
  EXPECT_EQ(code, 0) << out;
  int rc = -1;
  const std::string unit = Unit_end(&rc);
  EXPECT_EQ(rc, 0) << unit;
  EXPECT_NE(unit.find("ERROR:  Bad goto_fld msg size: Wren=5, expecting 4\n"), std::string::npos)
      << unit;
  EXPECT_NE(unit.find("ERROR:  Bad goto_fld: scrMOI=" + sid + " fldfmt=s fldnum=1\n"),
            std::string::npos)
      << unit;
  EXPECT_NE(unit.find("ERROR:  Bad goto_fld: scrMOI=" + sid + " fldfmt=x fldnum=0\n"),
            std::string::npos)
      << unit;
  // The browse screen shows screen 01-0002.
  const std::string dump = Read_file(dir + "/s.txt");
  EXPECT_NE(dump.find("01-0002"), std::string::npos) << dump;
}

TEST_F(WrenRun, ALiveTrackingToolPrintsEachFieldTheCursorReaches) {
  // The tool waits for the unit, which links it while it starts.
  Tool_behind("--wait 60", "tables; track on; listen 12", "tool.out");
  Start_unit("WAIT 6; KEY RIGHT; WAIT 1; KEY RIGHT; WAIT 1; KEY DOWN; WAIT 3; LOGOFF", false);
  int rc = -1;
  const std::string unit = Unit_end(&rc);
  EXPECT_EQ(rc, 0) << unit;
  std::string out;
  // The unit's end does not mean that the tool has written its last line, so its output is read
  // again for up to 100 times 100 ms. On a timeout the checks below run on what is there and show
  // it.
  for (int i = 0;
       i < 100 && (out = Read_file(dir + "/tool.out")).find("link ended") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(out.find("checks: all hold\n"), std::string::npos) << out;
  EXPECT_NE(out.find("live tracking on\n"), std::string::npos) << out;
  // The reports after the tables: the main menu's fields, with its block.
  const std::string main_menu =
      "field " + Screen_name(1) + " (" + std::to_string(Find_screen_moi(1)) + ") v ";
  std::set<std::string> fields;
  const size_t after = out.find("live tracking on\n");
  // If tracking was never reported on, after is npos, nothing is found and the count below fails.
  for (size_t at = out.find(main_menu, after); at != std::string::npos;
       at = out.find(main_menu, at + 1)) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find(" with its screen \"Main Menu\""), std::string::npos) << line;
    // Takes the text between the prefix and the next space: "v 6 with its screen" gives "6". The
    // set counts a field reported twice only once.
    fields.insert(
        line.substr(main_menu.size(), line.find(' ', main_menu.size()) - main_menu.size()));
  }
  EXPECT_GE(fields.size(), 3u) << out;
}

TEST_F(WrenRun, AToolWaitingAtStartIsLinkedAndSentTheTables) {
  Tool_behind("--wait 60", "listen 8", "tool.out");
  // Started once the tool waits: the start-up finds it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // With no commands there is no LOGOFF; the unit ends through its 12 seconds of --run-for.
  Start_unit("", false, 12);
  int rc = -1;
  std::string unit;
  std::string out;
  for (int i = 0;
       i < 150 && (out = Read_file(dir + "/tool.out")).find("checks:") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Kill_tool("tool.out");
  EXPECT_NE(out.find("tables: 1067 messages, every kind in order\n"), std::string::npos) << out;
  // The file is read directly because the unit may still be running here.
  unit = Read_file(dir + "/unit.out");
  EXPECT_NE(unit.find("is linked already: the tables are sent again\n"), std::string::npos) << unit;
  // The code is not checked; the call only waits for the unit to end before its directory is
  // removed.
  Unit_end(&rc);
}

TEST_F(WrenRun, AToolThatDiesOrHangsMidSequenceLeavesTheUnitRunning) {
  struct tool_case {
    const char* option;
    const char* line;
  };
  const tool_case cases[] = {
      {"--die-after 400", "Wren: the tool has gone (kind 102 unanswered): link closed\n"},
      {"--stall-after 400", "Wren: no answer from the tool in 500 ms (kind 102): link closed\n"},
  };
  for (const tool_case& c : cases) {
    Settings("[Zud AD]\nWrenWait=500\n");
    // The earlier pass leaves its unit.rc behind. Without this, Unit_end would return at once with
    // the old code while the new unit was still running. In the first pass there is nothing to
    // remove and the failure is ignored.
    remove((dir + "/unit.rc").c_str());
    Start_unit("STARTR; WAIT 8; GETSECONDS; WAIT 3; GETSECONDS; LOGOFF");
    Tool_behind(c.option, "tables 20", "tool.out");
    int rc = -1;
    const std::string unit = Unit_end(&rc);
    // Frees the name tool.out for the next pass; the process id must be read before that pass
    // overwrites it.
    Kill_tool("tool.out");
    EXPECT_EQ(rc, 0) << c.option << unit;
    EXPECT_EQ(Count(unit, "Wren"), 1) << c.option << unit;
    EXPECT_NE(unit.find(c.line), std::string::npos) << c.option << unit;
    // The unit's clock and tasks went on after it.
    const std::string tag = "Seconds since 1970  : ";
    // If the first tag is missing, first + 1 wraps to 0 and the second search fails as well, so
    // the one ASSERT covers both.
    const size_t first = unit.find(tag), second = unit.find(tag, first + 1);
    ASSERT_NE(second, std::string::npos) << unit;
    // The two readings are three seconds apart and in whole seconds; asking for 2 leaves one for
    // rounding.
    EXPECT_GE(std::atoll(unit.c_str() + second + tag.size()) -
                  std::atoll(unit.c_str() + first + tag.size()),
              2)
        << unit;
  }
}

TEST_F(WrenRun, ASecondToolIsRefusedWithALine) {
  Start_unit("WAIT 8; LOGOFF");
  Tool_behind("", "listen 6", "first.out");
  std::string first;
  // The second tool may start only once the first holds the link, or the two could change places.
  // The first listens for 6 seconds, which keeps the link taken meanwhile.
  for (int i = 0;
       i < 100 && (first = Read_file(dir + "/first.out")).find("linked") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int code = -1;
  const std::string second = Tool("", "quit", &code);
  EXPECT_EQ(code, 3) << second;
  EXPECT_NE(second.find("wren: not linked to LCDQX: the program refused the link\n"),
            std::string::npos)
      << second;
  int rc = -1;
  const std::string unit = Unit_end(&rc);
  EXPECT_NE(unit.find("Wren: a second tool while one is linked: refused\n"), std::string::npos)
      << unit;
}

TEST_F(WrenRun, LoadWrenStartsTheToolBesideTheProgram) {
  Settings("[Zud AD]\nSessionWin=1\n");
  int code = -1;
  // The menu shows the item (not grey); the tool it starts links, gets the
  // tables and follows the fields, printing to the unit's own output.
  std::string out =
      Run("MENU; MENU MPH_ID_Merge_to_phrases_new; MENU MPH_ID_Load_Wren; WAIT 10; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("not implemented yet\n"), std::string::npos) << out;
  EXPECT_NE(out.find("linked to LCDQX\n"), std::string::npos) << out;
  EXPECT_NE(out.find("tables: 1067 messages, every kind in order\n"), std::string::npos) << out;
  for (const char* item : {"MPH_ID_Load_Wren", "MPH_ID_Merge_to_phrases_new"}) {
    // The first hit is the item's line in the listing, because the plain MENU command runs before
    // the ones that name an item.
    const size_t at = out.find(item);
    ASSERT_NE(at, std::string::npos) << item;
    // On the first line of the output rfind gives npos, and adding 1 wraps it to 0, the start of
    // the text.
    const size_t start = out.rfind('\n', at) + 1;
    const std::string line = out.substr(start, out.find('\n', at) - start);
    // Guards the index 47 below, the column that holds 'g' for a grey item.
    ASSERT_GT(line.size(), 47u) << line;
    EXPECT_NE(line[47], 'g') << line << ": \"id name ticked grey text\"";
  }
  // A program named without its folder is not looked for anywhere.
  Settings("[Zud AD]\nSessionWin=1\n[Telvio]\nWrenProgram=wren\n");
  out = Run("MENU MPH_ID_Load_Wren; LOGOFF", &code);
  EXPECT_NE(out.find("ERROR: Load Wren: WrenProgram must be an absolute path: wren\n"),
            std::string::npos)
      << out;
}

TEST_F(WrenRun, ACtrlClickTellsTheToolAndFillsTheClipboard) {
  Settings("[Zud AD]\nSessionWin=1\n");
  // On the main menu: nothing at 22:39, its title at 1:5, "All Menus" at 18:15.
  Start_unit("WAIT 5; KEY ctrl-click:22:39 ctrl-click:1:5 ctrl-rclick:18:15; WAIT 2; LOGOFF");
  Tool_behind("", "tables; listen 7", "tool.out");
  int rc = -1;
  const std::string unit = Unit_end(&rc);
  EXPECT_EQ(rc, 0) << unit;
  // Both lines are matched as one text, so they must follow each other directly: the click on
  // nothing gives an empty text, then the title gives its name.
  EXPECT_NE(unit.find("clipboard: \"\"\nclipboard: \"FPH_Main_Menu\"\n"), std::string::npos)
      << unit;
  EXPECT_EQ(Count(unit, "clipboard: "), 2) << unit << ": a right click leaves it";
  std::string out;
  for (int i = 0;
       i < 100 && (out = Read_file(dir + "/tool.out")).find("link ended") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string main_menu = Screen_name(1) + " (" + std::to_string(Find_screen_moi(1)) + ") ";
  // Three clicks give two reports, as the one on nothing sends none. The newline in the pattern
  // counts only lines that begin with the word.
  EXPECT_EQ(Count(out, "\nfield "), 2) << out << ": the table sequence's own aside";
  EXPECT_NE(out.find("field " + main_menu + "f 0 with its screen \"Main Menu\""), std::string::npos)
      << out;
  EXPECT_NE(out.find("field " + main_menu + "v 6 with its screen \"Main Menu\""), std::string::npos)
      << out;
}

}  // namespace
