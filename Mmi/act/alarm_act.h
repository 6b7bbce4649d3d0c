// The alarm screens' puts that act on the alarm log and the local
// annunciators. The alarm management lies beside the screen engine, not
// below it, so what these puts need of it is installed at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

struct alarm_act_links {
  void (*clear_row)(int row);                         // log row 0..99, on every unit
  void (*row_text)(char* out, size_t size, int row);  // the row's source line
  void (*reset_local_annunciators)();                 // local buzzer and indicator off
};
extern alarm_act_links alarm_act_link;

// The alarm log screens' answers and bodies (log positions 0..99).
// Log position of the r-th row (1 = newest) of view `view` (list_dim1) as
// the alarm list shows it; -1 when there is none.
int Alarm_view_position(int32_t r, int32_t view);
// Acknowledges log position alog_alarm_detail for this connection's user;
// audit: write the audit entry of it.
void Acknowledge_alarm_detail(uint8_t audit);
int Answer_acknowledge_all(int key);
int Answer_clear_acknowledged(int key);
int Answer_clear_alarms(int key);
void Close_log_box_refresh();  // the alarm log follows new alarms: every redraw rebuilds
