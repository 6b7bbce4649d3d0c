// What the alarm screens need of alarm management, which lies beside the
// screen engine rather than below it: the texts of the log and
// configuration lines, dial-out and acknowledgement texts, names and
// addresses of the alarm sources and the state of the alarm outputs. The
// program installs the alarm core's routines at start-up; while a member
// is null its text stays empty and its count is 0.
#pragma once
#include "slib/point_types.h"

// Room for every text of this table, terminator included.
constexpr int ALARM_VIEW_TEXT = 128;

struct alarm_view_links {
  // Column 1..15 of an alarm list line (row -1 and position 1.. from the
  // newest row that passes the filter), of the detail line (row -1 and a
  // negative position) or of log row `row` (0..99) itself.
  char* (*log_line_text)(char* out, int pos, int column, int row, int filter);
  // Column 1..3 of the configured-alarm list, position 0.. from the newest.
  char* (*config_line_text)(char* out, int pos, int column);
  // When log row `row` was sent to dial-out destination d (0..7).
  char* (*dial_time_text)(char* out, int row, int d);
  // Who acknowledged log row `row` and when (style 4), in language lang.
  char* (*ack_text)(char* out, int row, int style, int lang);
  // Name of alarm type t (row: the log row it is shown for, -1 none).
  char* (*type_name)(char* out, int t, int row, int lang);
  // Name and address of board point bpidx of point type ptype.
  char* (*point_name)(char* out, int bpidx, point_type ptype, int lang);
  char* (*point_address)(char* out, point_type ptype, int bpidx);
  // How many alarm actions select output component n (1..21).
  int (*count_action_selections)(int n);
  // The dial-out destination (0..7) being called now, -1 none.
  int (*current_dial_index)();
  // Label beside the value of alarm type t (ah: the air handler shown, 0
  // none), and the group label of type t.
  char* (*value_label)(char* out, int t, int ah);
  char* (*group_label)(char* out, int t);
};
extern alarm_view_links alarm_view_link;
