// The message box's record: its answer function, size and texts.
#pragma once
#include <cstdint>

typedef int (*box_answer_fn)(int key);  // returns the key to go on with, 0 consumed

struct msgbox_rec {
  box_answer_fn answer;
  int32_t draws_left;  // < 0: until answered or closed
  int top, left, width, height;
  char text[2001];
  char title[41];
};
