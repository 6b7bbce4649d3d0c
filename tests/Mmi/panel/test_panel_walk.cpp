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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "slib/util.h"
#include "tests/Mmi/panel/keys_logged_out.h"
#include "tests/Mmi/panel/panel_walk.h"
#include "tests/test_dir.h"

namespace {

// The walk inside the unit, its report written to a file.
struct unit_walk {
  std::string result_file;
  panel_walk_options options;
};

void Walk_and_report(bool fixture_ok, void* arg) {
  const unit_walk& w = *static_cast<const unit_walk*>(arg);
  std::ofstream out(w.result_file);
  if (!fixture_ok) out << "fixture failed\n";
  const panel_walk_result r = Walk_panel(w.options);
  for (const auto& [number, trail] : r.reached) out << "reached " << number << " " << trail << "\n";
  for (const std::string& f : r.faults) out << "fault " << f << "\n";
  out << "keys " << r.keys << "\nend\n";
}

// Runs a unit in dir (settings and database) that walks its panel; in a
// child process, which ends with the unit.
pid_t Start_unit_walk(const std::string& dir, const walk_unit_fixture& fixture,
                      const panel_walk_options& options) {
  static unit_walk w;
  w.result_file = dir + "/walk.txt";
  w.options = options;
  w.options.work_dir = dir;
  w.options.families = fixture.families;
  return Start_walk_unit(dir, fixture, Walk_and_report, &w);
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

struct walked_unit {
  walk_unit_fixture fixture;
  std::string dir;
  walk_outcome out;
};

// Every unit of the suite walked with the options, all at once: together
// they run no more than options.jobs walking processes (one pool of tokens),
// so the units keep the processors busy while one of them waits for the
// last screens of a level. Each unit's faults are failures of the test. No
// wall-clock limit: each process of a walk limits its own processor time,
// so a loaded machine makes the walk slower, not failed.
std::vector<walked_unit> Walk_units(panel_walk_options options) {
  std::vector<walked_unit> units;
  for (const walk_unit_fixture& f : Walk_unit_fixtures()) units.push_back({f, "", {}});
  if (units.size() < 2) {
    ADD_FAILURE() << "tests/Mmi/panel/store.qx cannot be read";
    return units;
  }
  // PANEL_WALK_UNITS=name,name: only those units are walked (a screen no
  // walked unit reaches then fails as unreached).
  if (const char* only = getenv("PANEL_WALK_UNITS"); only && *only) {
    const std::string list = "," + std::string(only) + ",";
    std::erase_if(units, [&](const walked_unit& u) {
      return list.find("," + u.fixture.name + ",") == std::string::npos;
    });
  }
  options.pool = Make_walk_pool(options.jobs);
  if (!options.pool) ADD_FAILURE() << "no shared memory for the walk's tokens";
  std::vector<pid_t> pids(units.size(), -1);
  for (size_t i = 0; i < units.size() && options.pool; i++) {
    walked_unit& u = units[i];
    u.dir = Make_test_dir("qx_panel_");
    if (u.dir.empty()) {
      ADD_FAILURE() << "no scratch folder";
      continue;
    }
    pids[i] = Start_unit_walk(u.dir, u.fixture, options);
    EXPECT_GT(pids[i], 0);
  }
  for (size_t i = 0; i < units.size(); i++) {
    walked_unit& u = units[i];
    const pid_t pid = pids[i];
    int status = 0;
    pid_t got = -1;
    if (pid > 0)
      while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
    if (pid > 0 && got != pid)
      ADD_FAILURE() << u.fixture.name << ": cannot wait for the walking unit: " << strerror(errno);
    if (got == pid) {
      u.out = Read_outcome(u.dir, status);
      for (const std::string& f : u.out.faults) ADD_FAILURE() << u.fixture.name << ": " << f;
    }
    if (u.dir.empty()) continue;
    // PANEL_WALK_KEEP=1: the unit's directory (session output, database) stays.
    if (const char* k = getenv("PANEL_WALK_KEEP"); k && *k == '1')
      std::cout << u.fixture.name << ": kept " << u.dir << "\n";
    else Remove_test_dir(u.dir);
  }
  return units;
}

// Processes walking at once: PANEL_WALK_JOBS (the suite sets it to the
// processors it gives the test), else two.
int Jobs() {
  const char* j = getenv("PANEL_WALK_JOBS");
  const int n = j ? atoi(j) : 0;
  return n > 0 ? std::min(n, 64) : 2;
}

TEST(Panel_walk, EveryScreenReachedOpensCleanly) {
  const std::set<int32_t> sources = Screens_with_source();
  const std::map<int32_t, std::string> listed = Listed_screens("reached-otherwise.txt");
  panel_walk_options options;
  options.leaves = Walk_leaves();
  options.jobs = Jobs();
  options.at_put_stop = Keys_of_nobody_logged_in;
  const std::vector<walked_unit> units = Walk_units(options);
  std::map<int32_t, std::string> reached;
  int keys = 0;
  for (const walked_unit& u : units) {
    for (const auto& [number, trail] : u.out.reached) reached.emplace(number, trail);
    keys += u.out.keys;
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
  // The makers' units of store-vendors.qx: their status pages open from the
  // HVAC menu's lines, which give the page the unit's description slot.
  const struct {
    int32_t page;
    const char* maker;
  } maker_pages[] = {{21087, "Carrier"}, {21067, "Munters"}, {21068, "Lennox"}, {21064, "Distech"}};
  for (const walked_unit& u : units) {
    if (u.fixture.name != "store-vendors") continue;
    for (const auto& m : maker_pages) {
      const auto at = u.out.reached.find(m.page);
      if (at == u.out.reached.end())
        ADD_FAILURE() << "store-vendors: no walk reaches the " << m.maker << " unit's page "
                      << Screen_name(m.page);
      else if (at->second.rfind(Screen_name(1) + " >", 0) != 0 ||
               at->second.find("> " + Screen_name(20001) + " >") == std::string::npos)
        ADD_FAILURE() << "store-vendors: the " << m.maker << " unit's page " << Screen_name(m.page)
                      << " is reached only by " << at->second << ", not from the HVAC menu";
    }
  }
  std::cout << "panel walk: " << reached.size() << " screens reached (";
  for (const walked_unit& u : units)
    std::cout << (&u == &units[0] ? "" : ", ") << u.fixture.name << " " << u.out.reached.size();
  std::cout << "), " << keys << " keys tried; " << sources_reached << " of " << sources.size()
            << " screens with a source reached, " << sources_listed
            << " listed in reached-otherwise.txt\n";
  RecordProperty("screens_reached", static_cast<int>(reached.size()));
  // PANEL_WALK_TRAILS=1: each screen reached and the keys that reach it.
  if (const char* t = getenv("PANEL_WALK_TRAILS"); t && *t == '1')
    for (const walked_unit& u : units)
      for (const auto& [number, trail] : u.out.reached)
        std::cout << u.fixture.name << ": " << Screen_name(number) << "  " << trail << "\n";
}

// The same units walked by the keypad alone: from the main menu by the arrow
// keys, Enter and PgDn only. Each screen reached starts its cursor along its
// initial field's links and has every stop shown within reach of the arrow
// keys; a stop only a click reaches fails with its screen and field.
TEST(Panel_walk, EveryStopReachedByKeys) {
  panel_walk_options options;
  options.leaves = Walk_leaves();
  options.jobs = Jobs();
  options.keys_only = true;
  options.contexts = 2;
  for (const auto& [number, why] : Listed_screens("initial-fields.txt"))
    options.conditional_starts.insert(number);
  const std::vector<walked_unit> units = Walk_units(options);
  size_t reached = 0;
  int keys = 0;
  std::cout << "key walk:";
  for (const walked_unit& u : units) {
    std::cout << " " << u.fixture.name << " " << u.out.reached.size();
    reached += u.out.reached.size();
    keys += u.out.keys;
  }
  std::cout << " screens reached, " << keys << " keys tried\n";
  EXPECT_GT(reached, 0u);
  // The HVAC menu's Status, Settings and Service lines open the pages of the
  // unit whose line the cursor left by Right: the keys reach those of the
  // store's first unit, a rooftop controller (which has no schedule page),
  // from the menu (which unit each line shows, a scenario test reads).
  const int32_t hvac_pages[] = {20131, 20132, 20501};
  for (const walked_unit& u : units) {
    if (u.fixture.name != "store") continue;
    for (int32_t page : hvac_pages) {
      const auto at = u.out.reached.find(page);
      if (at == u.out.reached.end())
        ADD_FAILURE() << "store: the keys do not reach " << Screen_name(page);
      else if (at->second.find("> " + Screen_name(20001) + " >") == std::string::npos)
        ADD_FAILURE() << "store: " << Screen_name(page) << " is reached by keys only by "
                      << at->second << ", not from the HVAC menu";
    }
  }
}

}  // namespace
