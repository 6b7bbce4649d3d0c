// What the alarm core needs of the layers above it, installed at start-up;
// each entry left null does nothing (an empty text).
#pragma once

struct alarm_up_links {
  // Display text of calculated point n (1..96); with_source adds its source.
  char* (*cal_formula_desc_text)(char* out, int n, bool with_source);
  // Shows a phrase on the screens' message line.
  void (*show_phrase_msg)(int phrase);
  // Whether the refrigeration pass is counting down the alarm override of
  // rack r, or the soft alarm override of case k of circuit c of group g.
  bool (*rack_alarm_override_running)(int r);
  bool (*case_soft_override_running)(int g, int c, int k);
};
extern alarm_up_links alarm_up_link;
