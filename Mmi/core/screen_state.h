// The screen engine's mutable state in one record, gathered into it group by
// group, and the one reset that puts the engine back as after start-up.
#pragma once
#include <cstdint>

struct screen_state_rec {
  // Paging of list screens: the page shown (1 first), the offset its value
  // functions add, the fields one page holds, set on a page's first pass.
  int32_t page_num = 1, page_offset = 0, flds_per_page = 0;
  uint8_t first_entry_into_page = 0;
};
extern screen_state_rec screen_state;

// The record and the engine's state kept beside it yet (dialog, screen stack,
// message box and line, popup, edit, key path) as after start-up, no screen
// shown.
void Reset_screen_state();
