// The 100-row alarm log: entering and clearing configured and fixed alarms,
// clearing rows and the whole log, and acknowledgement.
#pragma once
#include <cstdint>

#include "alarms/fixed_alarm.h"

// Enters (state 1) or clears (other states) the configured alarm of
// configuration row r (0..499).
void Log_config_alarm(int r, int32_t value_tenths, int klass, int state);
// Enters (FIXED_RAISE) or clears (other states; FIXED_CLEAR_ALL every row of
// the type whatever its indices) a fixed alarm.
void Log_fixed_alarm(const fixed_alarm& a);

// Requests through the global command record, so every unit clears its copy.
void Req_clear_alarm_row(int row);  // row 0..99
void Req_clear_alarm_log(int scope);
// The work of those requests on this unit.
void Clear_alarm_log_entry(int row);  // row 0..99
void Clear_alarm_log(int scope);

// The acknowledgement of log row 1..100 (on-put hook of alog_acknowledge).
void Acknowledge_alarm_row(int row);

// Tells the logger unit or the connected unit about log row 0..99.
void Send_alarm_notify(int row, int arg);

// What log row p (1..100) is about and whether it is active, read in one call.
struct alog_ident {
  int32_t config_index, lookup, arg1, arg2, arg3, status, action;
};
alog_ident Alarm_log_ident(int p);

// The status of the fixed alarm's device, 0 when none.
int Fixed_alarm_status(const fixed_alarm& a);
