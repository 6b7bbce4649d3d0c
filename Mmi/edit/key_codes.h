// The key codes of the screen engine: function keys, Home, Esc, paging,
// cursor moves, Enter, clicks. Printable characters stand for themselves.
#pragma once
#include <cstdint>

enum : uint8_t {
  KEY_F1 = 1,
  KEY_F2 = 2,
  KEY_F3 = 3,  // the search dialog
  KEY_F4 = 4,  // the information dialog
  KEY_F9 = 9,  // the local menu
  KEY_F11 = 11,
  KEY_PREV = 13,
  KEY_NEXT = 14,
  KEY_HOME = 15,
  KEY_ESC = 16,
  KEY_PGUP = 17,
  KEY_PGDN = 18,
  KEY_PM = 20,
  KEY_ENTER = 21,
  KEY_LEFT = 22,
  KEY_UP = 23,
  KEY_RIGHT = 24,
  KEY_DOWN = 25,
  KEY_BKSP = 26,
  KEY_GOTO = 27,
  KEY_RCLICK_SHIFT = 28,
  KEY_RCLICK_CUR = 29,
  KEY_CLICK = 30,
  KEY_RCLICK = 31,
  KEY_SHIFT = 127,
  KEY_REDRAW = 128,
  KEY_F5 = 129,  // the selection dialog
  KEY_DEL = 176,
  KEY_INS = 177,
};
