// The alarm screens' puts that act on the alarm log and the local
// annunciators. The alarm management lies beside the screen engine, not
// below it, so what these puts need of it is installed at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/point_types.h"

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

// Whether v is an alarm action: 0..8, or 0..15 with the extra actions.
bool Valid_alarm_action(int32_t v);
// The box that refuses a change while its alarm is active; key 1 closes it.
void Alarm_active_box();
int Alarm_active_answer(int key);

// The editors' commit of a list row (Commit_alarm_list_row); tests put
// their own in its place.
extern int (*alarm_list_commit)(int32_t* ctx, int row, int point, int sub);

// Position (1..150) of the generic device's alarm on the row shown, -1 when
// it is not supervised.
int Gn_alarm_position();
int Answer_set_all_gn_alarms(int key);
int Answer_clear_all_gn_alarms(int key);

// The rows of the communication status and communication-alarm lists in
// bdpt_list: kind 0..16 a node type, 20 remote I/O controller modules, 21
// controllers whose points other units send, 22 calculated points.
void Build_comm_status_list(point_type kind);
