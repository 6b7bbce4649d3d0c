// A walk of the whole front panel inside a running unit: from the main menu,
// Enter on every cursor stop of every screen and dialog reached, and on every
// screen PgDn (when it has a next page), Next and Previous, breadth-first.
// Keys go in as the console's KEY command posts them.
//
// Each screen is walked in a process of its own, forked from the unit as it
// stands at the main menu, which replays the keys that reach the screen; each
// key on it is pressed in a process forked from that one. So no step sees
// what another step changed (an Enter may run an action), a crash or a hang
// is pinned to its key, and screens are walked side by side.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct panel_walk_options {
  std::string work_dir;        // scratch: one report file per screen walked
  std::set<int32_t> leaves;    // screens recorded when reached but not walked
  int jobs = 4;                // screens walked at once
  int contexts = 3;            // contexts (rack, circuit, unit ...) a screen is walked in
  int key_timeout_s = 30;      // wall time one key may take before it is a hang
  int screen_timeout_s = 120;  // wall time one screen's walk may take
};

struct panel_walk_result {
  // Screen or dialog number (NN * 10000 + NNNN) -> the keys that reach it
  // from the main menu, as a trail of screens and keys.
  std::map<int32_t, std::string> reached;
  std::vector<std::string> faults;
  int keys = 0;  // Enter and PgDn keys tried
};

// Walks from the main menu; the calling unit is left as it was.
panel_walk_result Walk_panel(const panel_walk_options& o);

// "NN-NNNN" of a screen number.
std::string Screen_name(int32_t number);
