// The lines of the alarm screens: the source line of a log row (name, source
// and address in fixed columns), the columns of the alarm list and detail
// lines, the configured-alarm list, dial-out times and acknowledgement texts.
#pragma once

constexpr int SOURCE_LINE_LEN = 40;

// Row filters of the alarm lists (list_dim1); other values: active rows not
// yet acknowledged.
enum { FILTER_CLEARED = 255, FILTER_ACKED = 254 };

// Log rows are 0..99 here; every out holds ALARM_TEXT_SIZE bytes.
// "%-17.17s %-15.15s %-6.6s" of the type name, the source and its address.
char* Alarm_point_text(char* out, int row, int lang);
// The address field of the source line.
char* Alarm_row_source_text(char* out, int row, int lang);
// Column 1..15 of an alarm list line (row -1, position 1.. from the newest
// row passing the filter) or of the detail line (row -1, negative position);
// row >= 0 names the row itself.
char* Alarm_log_line_text(char* out, int pos, int column, int row, int filter);
// Column 1..3 of the configured-alarm list; position 0.. from the newest
// configuration row that is on.
char* Config_alarm_line_text(char* out, int pos, int column);
// When the row was sent to destination d (0..7).
char* Alarm_dial_time_text(char* out, int row, int d);
// Acknowledgement of the row: style 1 level and access code, 3 the user's
// name, 4 the date and time with level and code.
char* Alarm_ack_text(char* out, int row, int style, int lang);
// The limit text of a log row as the lines and notifications show it: from
// its first character for fixed, on/off and error alarms, else without the
// leading nine ("Alarm if "). point: the alarm's board point or node.
char* Row_limit_text(char* out, int row, int point, int lang);
// Whether the list skips the row: a configured alarm whose row is hidden.
bool Alarm_row_hidden(int row);
