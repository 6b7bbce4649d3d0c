// Where the cursor goes on the shown screen (or open dialog): along a
// field's link past the fields that are hidden or no stop, and, where the
// links leave it on a hidden field, to the nearest stop shown by position,
// so that a page with a stop shown always has the cursor on one.
#pragma once

// Directions of the links: left, up, right, down.
constexpr int DIR_LEFT = 0, DIR_UP = 1, DIR_RIGHT = 2, DIR_DOWN = 3;

// How a target was found.
enum cursor_way {
  CURSOR_NONE = 0,      // nowhere to go
  CURSOR_LINK = 1,      // along the links
  CURSOR_POSITION = 2,  // the links end on a hidden field or no stop: by position
};

// Field i is a cursor stop that is shown.
bool Is_shown_stop(int i);
// The field a key in direction dir leads to from field `from`: its link
// followed past fields that are hidden or no stop; when that chain ends
// (0xFF, a loop) after passing such fields, the nearest shown stop in that
// direction by position; -1 when none (the cursor stays). *way tells which.
int Cursor_target(int from, int dir, cursor_way* way = nullptr);
// The nearest shown stop from field `from` in direction dir by position:
// left and right on its row, up and down on the closest row that has one
// (nearest column first); -1 when none.
int Nearest_shown_stop(int from, int dir);
// The first shown stop in field order (of the open dialog when one is
// open), -1 when none.
int First_shown_stop();
