// The message box drawn over a screen, and the popup list record the field
// editors fill.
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

void Show_messagebox(int mode, box_answer_fn answer, const char* text, const char* title);
void Draw_messagebox();
// A box with an answer function is open.
bool Box_waits_for_answer();

#include "Mmi/edit/popup_list.h"
