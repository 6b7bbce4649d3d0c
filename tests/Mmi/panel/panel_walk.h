// A walk of the whole front panel inside a running unit: from the main menu,
// Enter on every cursor stop of every screen and dialog reached, and on every
// screen PgDn (when it has a next page), Next and Previous, breadth-first.
// Keys go in as the console's KEY command posts them.
//
// Each screen is walked in a process of its own, forked from the unit as it
// stands at the main menu, which replays the keys that reach the screen; its
// keys are pressed in a process forked from that one, one after another while
// each leaves the unit as it found it, and in a new one after a key that did
// not. So no step sees what another step changed (an Enter may run an
// action), a crash or a hang is pinned to its key, and screens are walked
// side by side.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Tokens shared by the walks of several units running at once (shared
// memory made before they fork): a walking process holds one while it runs,
// so the units together run no more processes than the pool has tokens.
struct walk_pool;
walk_pool* Make_walk_pool(int tokens);

struct panel_walk_options {
  std::string work_dir;      // scratch: one report file per screen walked
  std::set<int32_t> leaves;  // screens recorded when reached but not walked
  // The screen families (a screen number's first two digits) walked beyond
  // the main menu; a screen of another family is recorded when reached but
  // not walked. Empty: every family.
  std::set<int> families;
  int jobs = 2;               // screens walked at once
  walk_pool* pool = nullptr;  // when set, also a token of it for each screen walked
  int contexts = 3;           // contexts (rack, circuit, unit ...) a screen is walked in
  // Each screen and each key is walked in a process whose processor time is
  // limited, not its wall time: a loaded machine slows a walk down, but
  // only a hang uses up its processor time.
  int key_cpu_s = 20;      // processor time one key may take before it is a hang
  int screen_cpu_s = 120;  // processor time one screen's walk may take
  // The walk by keys alone: the cursor goes to a field by the arrow keys
  // along the links, never by a click; Enter on the stops that lead on and
  // PgDn are the keys tried. Each screen reached must have every stop shown
  // within reach of the arrow keys from where the cursor starts, and start
  // there along its initial field's links (unless initial-fields.txt lists
  // the screen).
  bool keys_only = false;
  // Screens allowed to start on the first stop shown (initial-fields.txt).
  std::set<int32_t> conditional_starts;
  // Called on each stop with a put function of each screen, in the first
  // context the screen is walked in, with the cursor on it, in a process of
  // its own (its processor time limited as a key's): fd takes its "fault"
  // lines.
  void (*at_put_stop)(int fd, int32_t node, int field) = nullptr;
};

struct panel_walk_result {
  // Screen or dialog number (NN * 10000 + NNNN) -> the keys that reach it
  // from the main menu, as a trail of screens and keys.
  std::map<int32_t, std::string> reached;
  std::vector<std::string> faults;
  int keys = 0;  // Enter and PgDn keys tried
};

// Walks from the main menu; the calling unit is left as it was. A fault
// names its screen, and for a field its row and column.
panel_walk_result Walk_panel(const panel_walk_options& o);

// "NN-NNNN" of a screen number.
std::string Screen_name(int32_t number);

// The screens with a source: Mmi/screens/NN-NNNN.scr.
std::set<int32_t> Screens_with_source();
// The screen lines of a list of Mmi/screens (reached-otherwise.txt,
// not-built.txt): number -> the rest of the line.
std::map<int32_t, std::string> Listed_screens(const char* list);
// Screens reached but not walked: those listed as reached otherwise, and the
// screens without a source that something links to (not-built.txt).
std::set<int32_t> Walk_leaves();

// A unit to walk: the console commands it runs first and a folder whose files
// it finds in its database directory ("" none). A variant of the store names
// the screen families its settings are about (a "// walk families:" line of
// its script); only those are walked in it, as the store walks the rest.
struct walk_unit_fixture {
  std::string name, commands, files;
  std::set<int> families;
};
// The units the suite walks: a new unit, the store of store.qx beside
// panel_walk.cpp (with the files of files/), and the store with each variant
// store-NAME.qx (commands run after store.qx) as a unit of its own. Empty
// when store.qx cannot be read.
std::vector<walk_unit_fixture> Walk_unit_fixtures();

// Runs a whole unit headless on the virtual clock (clock: the option that
// starts it) in a child process, in dir (its settings and database
// directory): its console runs the fixture's commands, goes Home to the main
// menu, calls inside(fixture_ok, arg) and logs off; the child ends with the
// unit, its exit code the unit's. Its session output goes to dir/session.txt.
// The child's pid, -1 when none.
pid_t Start_walk_unit(const std::string& dir, const walk_unit_fixture& fixture,
                      void (*inside)(bool fixture_ok, void* arg), void* arg,
                      const char* clock = "--virtual-clock");
