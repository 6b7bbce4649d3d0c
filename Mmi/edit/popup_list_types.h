// The popup list's record: where it stands, its shown lines and their help.
#pragma once
#include <cstdint>

constexpr int POPUP_LINES = 22;

struct popup_list_rec {
  int32_t kind;  // 0 none, 1 beside a field, 2 in a dialog, 3 keypad popup
  int32_t col, row, width, count, current, frame_kind;
  int32_t help;  // the lines have help texts
  char help_text[POPUP_LINES][41];
  int32_t item[POPUP_LINES];  // list index of each shown line
  char text[POPUP_LINES][41];
  uint8_t marker[POPUP_LINES];  // boxed at the line's end, 0 none
  int32_t rows_available;
  uint8_t more_above, more_below;
  void (*after_draw)();  // help row writer of the list, null none
};
