// The panel walk of the suite: a new unit, and a unit set up as a store by
// the console script store.qx beside this file (with the files of files/ in
// its directory) and its variants store-*.qx, each walked from its main menu
// (panel_walk.h). It fails on what a walk finds, and on a screen with a
// source that no walk reaches unless Mmi/screens/reached-otherwise.txt says
// how it is reached. A screen without a source that a walk reaches must be
// listed in not-built.txt or reached-otherwise.txt. It prints the number of
// screens reached.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Mmi/core/keys.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "service/program_links.h"
#include "slib/main_loop.h"
#include "slib/util.h"
#include "tests/Mmi/panel/panel_walk.h"
#include "tests/test_dir.h"
#include "win/startup.h"

namespace fs = std::filesystem;

namespace {

// What the walking unit needs inside its command runner.
struct unit_walk {
  std::string fixture;  // console commands run before the walk
  std::string result_file;
  panel_walk_options options;
  bool (*run_text)(host_wnd, char*) = nullptr;
};
unit_walk the_walk;

bool Run_text(host_wnd owner, const std::string& text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  return the_walk.run_text(owner, buf.data());
}

// Stands in for the console's runner of the command line: the fixture, the
// walk from the main menu, then LOGOFF.
bool Fixture_walk_logoff(host_wnd owner, char*) {
  std::ofstream out(the_walk.result_file);
  if (!Run_text(owner, the_walk.fixture)) out << "fixture failed\n";
  // The start screen of a configured unit may be another: Home leads to the
  // main menu.
  for (int n = 0; n < 3 && Screen_number(edit_state.current_screen) != 1; n++) {
    Post_key(KEY_HOME);
    Run_pending_tasks();
  }
  const panel_walk_result r = Walk_panel(the_walk.options);
  for (const auto& [number, trail] : r.reached) out << "reached " << number << " " << trail << "\n";
  for (const std::string& f : r.faults) out << "fault " << f << "\n";
  out << "keys " << r.keys << "\nend\n";
  out.close();
  return Run_text(owner, "LOGOFF");
}

// Runs a unit in dir (settings and database) that walks its panel; in a
// child process, which ends with the unit. files: a folder whose files the
// unit finds in its directory ("" none).
pid_t Start_unit_walk(const std::string& dir, const std::string& fixture, const std::string& files,
                      const std::set<int32_t>& leaves, int jobs) {
  fflush(stdout);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::error_code ec;
  if (!files.empty())
    for (const auto& e : fs::directory_iterator(files, ec))
      fs::copy_file(e.path(), dir + "/" + e.path().filename().string(), ec);
  if (ec || chdir(dir.c_str()) != 0) _exit(2);
  setenv("WINQX_CONFIG", dir.c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nWatchOption=-3\n";
  // The session output would fill the test's output.
  if (!freopen((dir + "/session.txt").c_str(), "w", stdout)) _exit(2);
  Install_program_links();
  the_walk.fixture = fixture;
  the_walk.result_file = dir + "/walk.txt";
  the_walk.options.work_dir = dir;
  the_walk.options.leaves = leaves;
  the_walk.options.jobs = jobs;
  the_walk.run_text = console_run_text;
  console_run_text = Fixture_walk_logoff;
  std::string db = dir;
  char* argv[] = {const_cast<char*>("winqx"),
                  const_cast<char*>("--headless"),
                  const_cast<char*>("--virtual-clock"),
                  const_cast<char*>("--db"),
                  db.data(),
                  nullptr};
  const int code = Winqx_main(5, argv);
  fflush(stdout);
  _exit(code);
}

struct walk_outcome {
  std::map<int32_t, std::string> reached;
  std::vector<std::string> faults;
  int keys = 0;
};

walk_outcome Read_outcome(const std::string& dir, int status) {
  walk_outcome w;
  std::ifstream in(dir + "/walk.txt");
  std::string line;
  bool ended = false, fixture_failed = false;
  while (std::getline(in, line)) {
    if (line.rfind("reached ", 0) == 0) {
      const size_t sp = line.find(' ', 8);
      w.reached[std::stoi(line.substr(8, sp - 8))] = line.substr(sp + 1);
    } else if (line == "fixture failed") {
      fixture_failed = true;
    } else if (line.rfind("fault ", 0) == 0) {
      w.faults.push_back(line.substr(6));
    } else if (line.rfind("keys ", 0) == 0) {
      w.keys = std::stoi(line.substr(5));
    } else if (line == "end") {
      ended = true;
    }
  }
  std::string tail = Read_file(dir + "/session.txt");
  if (tail.size() > 2000) tail = tail.substr(tail.size() - 2000);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    w.faults.push_back("the walking unit ended with status " + std::to_string(status) +
                       (ended ? "" : " before the walk ended") + "; its last output:\n" + tail);
  else if (fixture_failed)
    w.faults.push_back("the fixture's commands failed; the unit's last output:\n" + tail);
  return w;
}

// The screens with a source: Mmi/screens/NN-NNNN.scr.
std::set<int32_t> Screens_with_source() {
  std::set<int32_t> out;
  const std::regex name(R"((\d\d)-(\d\d\d\d)\.scr)");
  for (const auto& e : fs::directory_iterator(std::string(QX_SOURCE_DIR) + "/Mmi/screens")) {
    std::smatch m;
    const std::string f = e.path().filename().string();
    if (std::regex_match(f, m, name)) out.insert(std::stoi(m[1]) * 10000 + std::stoi(m[2]));
  }
  return out;
}

// The screen lines of a list of Mmi/screens (reached-otherwise.txt,
// not-built.txt): number -> the rest of the line.
std::map<int32_t, std::string> Listed_screens(const char* list) {
  std::map<int32_t, std::string> out;
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/Mmi/screens/" + list);
  const std::regex line_re(R"(^(\d\d)-(\d\d\d\d)\s+(.*)$)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, line_re)) out[std::stoi(m[1]) * 10000 + std::stoi(m[2])] = m[3];
  }
  return out;
}

TEST(Panel_walk, EveryScreenReachedOpensCleanly) {
  const std::set<int32_t> sources = Screens_with_source();
  const std::map<int32_t, std::string> listed = Listed_screens("reached-otherwise.txt");
  // Screens reached but not walked: those listed as reached otherwise, and
  // the screens without a source that something links to (not-built.txt).
  std::set<int32_t> leaves;
  for (const auto& [number, how] : listed) leaves.insert(number);
  for (const auto& [number, what] : Listed_screens("not-built.txt")) leaves.insert(number);
  const std::string here = std::string(QX_SOURCE_DIR) + "/tests/Mmi/panel";
  const std::string store = Read_file(here + "/store.qx");
  ASSERT_FALSE(store.empty());

  const int jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4);
  struct unit {
    std::string name, fixture, files, dir;
    pid_t pid = -1;
    walk_outcome out;
  };
  // The new unit, the store, and the store with each variant store-NAME.qx
  // (commands run after store.qx) as a unit of its own.
  std::vector<unit> units = {{"new unit", "", "", "", -1, {}},
                             {"store", store, here + "/files", "", -1, {}}};
  std::vector<std::string> variants;
  for (const auto& e : fs::directory_iterator(here)) {
    const std::string f = e.path().filename().string();
    if (f.rfind("store-", 0) == 0 && e.path().extension() == ".qx") variants.push_back(f);
  }
  std::sort(variants.begin(), variants.end());
  for (const std::string& f : variants)
    units.push_back({f.substr(0, f.size() - 3),
                     store + "\n" + Read_file(here + "/" + f),
                     here + "/files",
                     "",
                     -1,
                     {}});
  for (unit& u : units) {
    u.dir = Make_test_dir("qx_panel_");
    ASSERT_FALSE(u.dir.empty());
    u.pid = Start_unit_walk(u.dir, u.fixture, u.files, leaves, jobs);
    ASSERT_GT(u.pid, 0);
  }
  std::map<int32_t, std::string> reached;
  int keys = 0;
  for (unit& u : units) {
    // A unit that does not end in time is stopped: its walk hangs outside
    // the keys the walk times (the fixture, the walk's own start).
    int status = 0;
    pid_t got = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while ((got = waitpid(u.pid, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
      if (std::chrono::steady_clock::now() > end) {
        kill(u.pid, SIGKILL);
        waitpid(u.pid, &status, 0);
        ADD_FAILURE() << u.name << ": the walking unit did not end within 240 s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (got < 0)
      ADD_FAILURE() << u.name << ": cannot wait for the walking unit: " << strerror(errno);
    if (got == u.pid) {
      u.out = Read_outcome(u.dir, status);
      for (const std::string& f : u.out.faults) ADD_FAILURE() << u.name << ": " << f;
      for (const auto& [number, trail] : u.out.reached) reached.emplace(number, trail);
      keys += u.out.keys;
    }
    // PANEL_WALK_KEEP=1: the unit's directory (session output, database) stays.
    if (const char* k = getenv("PANEL_WALK_KEEP"); k && *k == '1')
      std::cout << u.name << ": kept " << u.dir << "\n";
    else Remove_test_dir(u.dir);
  }

  int sources_reached = 0, sources_listed = 0;
  for (int32_t s : sources) {
    const bool is_listed = listed.count(s) > 0;
    const auto at = reached.find(s);
    if (at != reached.end()) {
      sources_reached++;
      // A screen listed as reached otherwise that the walk does reach: its
      // line is out of date (a known fault keeps its line until mended).
      if (is_listed && listed.at(s).rfind("fault:", 0) != 0)
        ADD_FAILURE() << Screen_name(s) << " is listed in reached-otherwise.txt (\"" << listed.at(s)
                      << "\") but the walk reaches it: " << at->second;
    } else if (is_listed) {
      sources_listed++;
    } else {
      ADD_FAILURE() << Screen_name(s)
                    << " has a source but no walk reaches it, and reached-otherwise.txt does "
                       "not say how it is reached";
    }
  }
  std::cout << "panel walk: " << reached.size() << " screens reached (";
  for (const unit& u : units)
    std::cout << (&u == &units[0] ? "" : ", ") << u.name << " " << u.out.reached.size();
  std::cout << "), " << keys << " keys tried; " << sources_reached << " of " << sources.size()
            << " screens with a source reached, " << sources_listed
            << " listed in reached-otherwise.txt\n";
  RecordProperty("screens_reached", static_cast<int>(reached.size()));
  // PANEL_WALK_TRAILS=1: each screen reached and the keys that reach it.
  if (const char* t = getenv("PANEL_WALK_TRAILS"); t && *t == '1')
    for (const unit& u : units)
      for (const auto& [number, trail] : u.out.reached)
        std::cout << u.name << ": " << Screen_name(number) << "  " << trail << "\n";
}

}  // namespace
