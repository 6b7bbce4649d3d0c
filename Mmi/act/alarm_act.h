// The alarm screens' puts that act on the alarm log and the local
// annunciators. The alarm management lies beside the screen engine, not
// below it, so what these puts need of it is installed at start-up.
#pragma once
#include <cstddef>

struct alarm_act_links {
  void (*clear_row)(int row);                         // log row 0..99, on every unit
  void (*row_text)(char* out, size_t size, int row);  // the row's source line
  void (*reset_local_annunciators)();                 // local buzzer and indicator off
};
extern alarm_act_links alarm_act_link;
