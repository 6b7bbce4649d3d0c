// Alarm dial-out and printing: the network alarm list sent as text lines to
// one destination at a time, a phone or network destination through a
// modem task or the printer through a serial task, driven by the links'
// reply codes; every step goes to the 1000-row output event log.
#pragma once
#include <cstdint>

#include "slib/line_msgs.h"

constexpr int NUM_DESTINATIONS = 8;  // 0..2 phones, 3..6 networks, 7 printer
constexpr int DEST_PRINTER = 7;
constexpr int OUTPUT_EVENT_ROWS = 1000;
constexpr int OUTPUT_LINE_SIZE = 128;

constexpr int PRINT_START_EVENT = Fc_wire(FC_PRINT_START);  // the print machine's start event
constexpr int DIAL_START_EVENT = 2;                         // the dial machine's start event

// Output event codes of the log.
enum : int {
  OEV_ERROR = 0,
  OEV_ATTEMPT = 1,
  OEV_ATTEMPT_IP = 2,
  OEV_ATTEMPT_LOCAL = 3,
  OEV_CONNECT_OK = 5,
  OEV_CONNECT_FAIL = 6,
  OEV_STREAM_ERROR = 7,
  OEV_NO_DIAL_TONE = 8,
  OEV_NO_RECEIVER = 9,
  OEV_UNKNOWN = 10,
  OEV_BUSY = 11,
  OEV_NO_RESPONSE = 12,
  OEV_PORT_IN_USE = 13,
  OEV_CONNECTION_LOST = 14,
};

// Kernel timers of the output jobs (-1 until the alarm task creates them);
// Alarm_output_reset puts them back.
struct alarm_output_timers {
  int hangup_timer_id = -1;
  int rs232_timer_id = -1;
};
extern alarm_output_timers alarm_output_state;

void Modem_output_event(int code);
void Printer_output_event(int code);
// The hang-up timer ran out: hang up, load the destination's wait, end.
void End_dial_call();
// The print timer ran out: load the destination's wait, end.
void End_print_job();
// more: the next line into buf (OUTPUT_LINE_SIZE bytes), false when the list
// is exhausted; !more resets the job.
bool Next_output_line(char* buf, bool more);
// Once a second: starts a print job or a call when one is due.
void Print_routing_tick();
void Log_output_event(int code);
int Current_dial_index();  // the destination (0..7) being called now, -1 none

// Tests: back to the state after a restart.
void Alarm_output_reset();
