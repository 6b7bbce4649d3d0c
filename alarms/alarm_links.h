// What the alarm core needs of the layers above it, installed at start-up;
// each entry left null does nothing (an empty text).
#pragma once

struct alarm_up_links {
  // Display text of calculated point n (1..96); with_source adds its source.
  char* (*cal_formula_desc_text)(char* out, int n, bool with_source);
  // Shows a phrase on the screens' message line.
  void (*show_phrase_msg)(int phrase);
};
extern alarm_up_links alarm_up_link;
