/*
 * Runs one output job at a time, sending the network alarm list line by line to a modem or a
 * printer. Print_routing_tick picks the destination and raises the start event; after that each
 * reply code enters Modem_output_event or Printer_output_event, which asks Next_output_line for
 * the next line. When the lines run out, a short timer leads to End_dial_call or End_print_job,
 * which load the wait and free the job. The shared job record holds the place in the list, while
 * sent marks in the network rows and dial flags in the local log record what is finished.
 */
#include "alarms/alarm_output.h"
#include "Database/engine/alarm_ids.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_links.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_text.h"
#include "slib/kernel.h"

alarm_output_timers alarm_output_state;
alarm_up_links alarm_up_link = {};

namespace {

// A delay of this value means the destination is free; Waiting treats all others, 0 included, as a
// wait still running.
constexpr uint16_t NO_WAIT = 65535;
constexpr int PRINTER_WAIT = 60;  // seconds after a failed print job
constexpr int MODEM_WAIT = 300;   // seconds after a failed call
constexpr int LINE_TICKS = 600;   // a print line's answer
constexpr int END_TICKS = 20;     // after the last print line
constexpr int CALL_TICKS = 2400;  // a call's answer
constexpr int HANG_UP_TICKS = 50;

// A row of -1 makes Next_output_line choose a new row, and step counts the lines of that row
// already produced. The destination must be set before a start event, since the event handlers
// read it from here.
struct output_job {
  bool in_progress = false;
  int dest = 0;
  int row = -1;  // network row 0..99 being sent
  int step = 0;
  int printer_unit = 0;  // the unit whose serial task prints this job
};
output_job job;

int Db_dest(int d) { return d + 1; }

void Set_timer(int id, int ticks) {
  if (id >= 0) Timer_start(id, ticks);
}

void Send(func_code fc, int unit, task_id task, uint8_t reply, const uint8_t* body, int len) {
  msg_buf* m = Take_buffer_waiting(5);
  // Without a buffer the message is dropped, but callers expecting a reply start their timer after
  // this call, so the job still ends by timeout.
  if (!m) return;
  Msg_data_header(m, fc, Task_addr(this_unit_addr, ALARM_TASK_ID), Task_addr(unit, task), 0,
                  Msg_flags(LINK_SERIAL, 1));
  m->cmdret = reply;
  m->len = static_cast<uint16_t>(len);
  if (len > 0) memcpy(m->body, body, static_cast<size_t>(len));
  Route_message(m);
}

void Send_line(func_code fc, int unit, task_id task, const char* line) {
  const size_t n = strnlen(line, OUTPUT_LINE_SIZE - 1);
  uint8_t body[OUTPUT_LINE_SIZE] = {};
  memcpy(body, line, n);
  // The length counts the terminating NUL, at most 128 bytes with a text of 127.
  Send(fc, unit, task, 0, body, static_cast<int>(n + 1));
}

int Modem_unit(int d) { return Db_getval(d <= 4 ? comm_modem_unit_addr : comm_netmo_unit_addr); }

void Wait_before_serving(int d, int32_t secs) {
  // Capped one below NO_WAIT so that a long wait is not taken for none: 72000 seconds are stored
  // as 65534.
  if (secs > NO_WAIT - 1) secs = NO_WAIT - 1;
  Gl_putval(secs, comm_phone_dial_delay, Db_dest(d));
}

// The wait a destination keeps after a finished job.
void Load_destination_wait(int d) {
  const int comp = COMP_FIRST_DEST + d + 1;
  // Unit 1 means minutes, so a delay of 5 gives 300 seconds; with other units it is taken as
  // seconds.
  const int32_t unit = Db_getval(acfg_action_dly_uom, comp) == 1 ? 60 : 1;
  Wait_before_serving(d, Db_getval(acfg_action_dly, comp) * unit);
}

void Reset_if_idle() {
  char buf[OUTPUT_LINE_SIZE];
  // After a failure this forgets a half-sent row, so it starts again with its first line. The sent
  // marks remain, and rows already finished are skipped by the next job.
  if (!job.in_progress) Next_output_line(buf, false);
}

// Network row 0..99 whole, in one read.
struct net_row {
  uint8_t b[NOTIFY_LEN_NEW];
  explicit net_row(int row) { Network_row_get(b, row + 1); }
};

// A text field of a network row: the bytes up to the first NUL within it.
void Row_field(char* out, const net_row& r, int at, int n) {
  // Writes up to n + 1 bytes, so out needs room for the NUL beyond the field.
  int k = 0;
  for (; k < n; ++k) {
    const uint8_t c = r.b[at + k];
    if (c == 0) break;
    out[k] = static_cast<char>(c);
  }
  out[k] = '\0';
}

uint32_t Row_tripped(const net_row& r) {
  uint32_t secs = 0;
  // Starts from the most significant byte: stored bytes 16, 39, 0, 0 give 39 * 256 + 16 = 10000.
  for (int k = 3; k >= 0; --k) secs = (secs << 8) | r.b[NR_TRIPPED + k];
  return secs;
}

void Line_1(char* buf, const net_row& row) {
  char point[NR_POINT_LEN + 1], addr[8];
  Row_field(point, row, NR_POINT, 33);
  // Offset 45 lies inside the 40-byte point text that starts at 11: its first 33 characters are
  // the point and characters 35 to 40 the address.
  Row_field(addr, row, 45, 6);
  snprintf(buf, OUTPUT_LINE_SIZE, "\r\n%-33.33s %-4.4s:%-.6s\r\n", point, Alarm_phrase(PH_ADDR),
           addr);
}

void Line_2(char* buf, const net_row& row) {
  char field[51];
  memset(field, ' ', 50);
  field[50] = '\0';
  char date[ALARM_TEXT_SIZE], time[ALARM_TEXT_SIZE], name[NR_NAME_LEN + 2];
  const uint32_t tripped = Row_tripped(row);
  Format_alarm_date(date, tripped, Db_getval(syst_mmiunits_date));
  Format_alarm_time(time, tripped, Db_getval(syst_mmiunits_time));
  Row_field(name, row, NR_NAME, NR_NAME_LEN + 1);
  // The copies leave out the terminators, so the blanks between the columns survive. The name
  // takes at most 25 bytes from column 22 and ends within the 50.
  memcpy(field, date, strnlen(date, 8));
  memcpy(field + 9, time, strnlen(time, 7));
  memcpy(field + 22, name, strlen(name));
  snprintf(buf, OUTPUT_LINE_SIZE, "   %s\r\n", field);
}

int Language_of(int d) {
  static const uint8_t map[8] = {0, 1, 2, 3, 6, 5, 4, 7};
  const int l = Db_getval(comm_alarm_language, Db_dest(d));
  return l >= 0 && l <= 7 ? map[l] : 0;
}

// The newest row not yet sent in this job; -1 when none.
int Next_row() {
  const int count = Db_getval(alog_network_count);
  const bool unprinted_only = Db_getval(comm_start_printing) == 2;
  // The index is the place of the next write, so the newest row is one before it: index 0 starts
  // at row 99 and then goes down, wrapping after row 0.
  int row = (Db_getval(alog_network_index) + DIM_ALRMN - 1) % DIM_ALRMN;
  for (int k = 0; k < count && k < DIM_ALRMN; ++k, row = row == 0 ? DIM_ALRMN - 1 : row - 1) {
    const net_row r(row);
    // A start value of 2 is the one Print_routing_tick sets for due rows; it leaves out rows that
    // were printed before.
    if (unprinted_only && r.b[NR_PRINTED] != 0) continue;
    if (r.b[NR_SENT] == 0) return row;
  }
  return -1;
}

// All lines sent: the rows due for the destination are served.
void Job_done() {
  job.step = 0;
  job.row = -1;
  Gl_putval(0, comm_start_printing);
  // Marks are cleared only once the whole list has gone out, so that the next job can send the
  // rows again. Clearing them earlier would make Next_row return the same row without end.
  for (int r = 0; r < DIM_ALRMN; ++r) {
    net_row row(r);
    if (row.b[NR_SENT] == 0) continue;
    row.b[NR_SENT] = 0;
    Network_row_put(row.b, r + 1);
  }
  const int d = Db_dest(job.dest);
  for (int p = 1; p <= DIM_ALRMS; ++p) {
    // Turns each due flag (2) of this destination into served (1), also for a row that became due
    // while the job was running.
    if (Db_getval(alog_dial_flags, p, d) != 2) continue;
    Gl_putval(1, alog_dial_flags, p, d);
    Gl_putval(Alarm_now(), alog_secs_dialed, p, d);
  }
}

bool Has_due_rows(int d) {
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_dial_flags, p, Db_dest(d)) == 2) return true;
  return false;
}

bool Waiting(int d) { return Db_getval(comm_phone_dial_delay, Db_dest(d)) != NO_WAIT; }

// A destination's dial-out schedules: while any is in use (kind 1) the
// destination is served only when one in use holds now; its due rows wait
// for it. A destination without a schedule in use is served at any time.
bool Schedule_open(int d) {
  bool any = false;
  for (int s = 1; s <= DIM_PNSCH; ++s) {
    if (Db_getval(comm_phone_sched_type, Db_dest(d), s) != 1) continue;
    any = true;
    if (Schedule_holds_now(Db_getval(comm_phone_sched_start, Db_dest(d), s),
                           Db_getval(comm_phone_sched_stop, Db_dest(d), s),
                           Db_getval(comm_phone_sched_days, Db_dest(d), s),
                           Db_getval(comm_phone_sched_hdays, Db_dest(d), s)))
      return true;
  }
  return !any;
}

void Modem_failed(int event, int fault, bool wait) {
  // The due flags are left at 2, so Print_routing_tick calls this destination again after the
  // wait.
  Log_output_event(event);
  if (wait) Wait_before_serving(job.dest, MODEM_WAIT);
  job.in_progress = false;
  Set_timer(alarm_output_state.hangup_timer_id, 0);
  Gl_putval(fault, erro_alarm_fault);
}

void Send_next_modem_line() {
  char line[OUTPUT_LINE_SIZE];
  if (job.in_progress && Next_output_line(line, true)) {
    // Having a line to send means the call is up, so both modem alarms are reported with 0, the
    // counterpart of the 1 given on failure.
    Alarm_report(alm_type::NO_DIALTONE, this_unit_addr, 0, 0, 0);
    Alarm_report(alm_type::MODEM_FAIL, this_unit_addr, 0, 0, 0);
    Send_line(FC_LINE, Modem_unit(job.dest), MODM_TASK_ID, line);
    Set_timer(alarm_output_state.hangup_timer_id, CALL_TICKS);
  } else {
    Set_timer(alarm_output_state.hangup_timer_id, HANG_UP_TICKS);
  }
}

void Send_next_print_line() {
  char line[OUTPUT_LINE_SIZE];
  if (job.in_progress && Next_output_line(line, true)) {
    Send_line(FC_LINE, job.printer_unit, R232_TASK_ID, line);
    Set_timer(alarm_output_state.rs232_timer_id, LINE_TICKS);
  } else {
    Set_timer(alarm_output_state.rs232_timer_id, END_TICKS);
    // Also needed when the job is no longer in progress, since Job_done has then not cleared the
    // request.
    Gl_putval(0, comm_start_printing);
  }
}

}  // namespace

// Only a call or print job in progress has a destination being called: the
// destination of the last job stays in the record after it ended.
int Current_dial_index() { return job.in_progress ? job.dest : -1; }

void Log_output_event(int code) {
  int row = Db_getval(almi_cursor);
  // The cursor is the one-based row to write; a value out of range restarts at 1, and row 1000 is
  // followed by row 1.
  if (row < 1 || row > OUTPUT_EVENT_ROWS) row = 1;
  Gl_putval(code, almi_stat, row);
  Gl_putval(Alarm_now(), almi_secs, row);
  Gl_putval(row % OUTPUT_EVENT_ROWS + 1, almi_cursor);
  const int count = Db_getval(almi_count);
  if (count < OUTPUT_EVENT_ROWS) Gl_putval(count + 1, almi_count);
}

bool Next_output_line(char* buf, bool more) {
  buf[0] = '\0';
  if (!more) {
    job.step = 0;
    job.row = -1;
    job.in_progress = false;
    return false;
  }
  // Left set: the destination's language holds for the whole job.
  alm_lang = static_cast<uint8_t>(Language_of(job.dest));
  if (job.row < 0) job.row = Next_row();
  if (job.row < 0) {
    // in_progress stays set here: the job is held until the end timer has run out, so no other
    // destination starts in between.
    Job_done();
    return false;
  }
  net_row row(job.row);
  // Each row takes two calls. The first gives the point line, the second the date and name line,
  // and only then is the row marked printed and sent.
  if (++job.step == 1) {
    Line_1(buf, row);
    return true;
  }
  Line_2(buf, row);
  row.b[NR_PRINTED] = 1;
  row.b[NR_SENT] = 1;
  Network_row_put(row.b, job.row + 1);
  job.step = 0;
  job.row = -1;
  return true;
}

void Printer_output_event(int code) {
  switch (code) {
    case PRINT_START_EVENT: {
      if (job.in_progress) break;
      job.in_progress = true;
      const int d = job.dest;
      const uint8_t body[2] = {static_cast<uint8_t>(Db_getval(comm_phone_baud, Db_dest(d))),
                               static_cast<uint8_t>(d)};
      const bool local = d == DEST_PRINTER;
      // Kept for the whole job, so later lines go to the unit that got the start message even if
      // the setting changes.
      job.printer_unit = Db_getval(local ? acfg_printer_addr : comm_ether_addr);
      Log_output_event(local ? OEV_ATTEMPT_LOCAL : OEV_ATTEMPT_IP);
      Send(local ? FC_PRINT_START : FC_NET_PRINT_START, job.printer_unit, R232_TASK_ID, 0, body, 2);
      Set_timer(alarm_output_state.rs232_timer_id, LINE_TICKS);
      break;
    }
    case LINE_REPLY_READY:
      job.in_progress = true;
      Log_output_event(OEV_CONNECT_OK);
      Send_next_print_line();
      break;
    case LINE_REPLY_PRINTED: Send_next_print_line(); break;
    // A busy printer keeps the print request, so the job is tried again after the wait. The
    // default case drops it; due rows then raise it anew through Print_routing_tick, other
    // requests are lost.
    case 'Q':
      Log_output_event(OEV_BUSY);
      Wait_before_serving(job.dest, PRINTER_WAIT);
      job.in_progress = false;
      break;
    default:
      Log_output_event(code == 'D'                      ? OEV_NO_RESPONSE
                       : code == LINE_REPLY_NO_RECEIVER ? OEV_NO_RECEIVER
                                                        : OEV_UNKNOWN);
      Wait_before_serving(job.dest, PRINTER_WAIT);
      job.in_progress = false;
      Gl_putval(0, comm_start_printing);
      if (alarm_up_link.show_phrase_msg) alarm_up_link.show_phrase_msg(PH_PRINTING_FAILED);
      break;
  }
  Reset_if_idle();
}

void Modem_output_event(int code) {
  switch (code) {
    case DIAL_START_EVENT: {
      if (job.in_progress) break;
      job.in_progress = true;
      const uint8_t body[1] = {static_cast<uint8_t>(job.dest + 1)};
      Send(FC_DIAL, Modem_unit(job.dest), MODM_TASK_ID, 0, body, 1);
      Set_timer(alarm_output_state.hangup_timer_id, CALL_TICKS);
      Log_output_event(OEV_ATTEMPT);
      break;
    }
    case '@':
      job.in_progress = true;
      Log_output_event(OEV_CONNECT_OK);
      Send_next_modem_line();
      break;
    case '0': Send_next_modem_line(); break;
    // The job is not ended here: the short timer leads to End_dial_call, which hangs up and loads
    // the destination's wait. The rows stay due.
    case '1':
    case '2':
    case '4':
    case '5':
      Alarm_report(alm_type::MODEM_FAIL, this_unit_addr, 0, 0, 1);
      Log_output_event(OEV_STREAM_ERROR);
      Set_timer(alarm_output_state.hangup_timer_id, HANG_UP_TICKS);
      Gl_putval(7, erro_alarm_fault);
      break;
    case 'B':
      Alarm_report(alm_type::NO_DIALTONE, this_unit_addr, 0, 0, 1);
      // A line without dial tone is tried again after the modem's wait, not
      // at the next second.
      Modem_failed(OEV_NO_DIAL_TONE, 6, true);
      break;
    case 'A':
      Alarm_report(alm_type::MODEM_FAIL, this_unit_addr, 0, 0, 1);
      Modem_failed(OEV_CONNECT_FAIL, 5, true);
      break;
    case 'C': Modem_failed(OEV_BUSY, 4, true); break;
    case 'D': Modem_failed(OEV_NO_RESPONSE, 4, true); break;
    case 'G': Modem_failed(OEV_PORT_IN_USE, 4, true); break;
    case 'E': Modem_failed(OEV_CONNECTION_LOST, 4, true); break;
    default: Modem_failed(OEV_UNKNOWN, 4, true); break;
  }
  Reset_if_idle();
}

// Serves both a finished call and one whose answer never came. job.dest outlives the reset, but
// the line position does not.
void End_dial_call() {
  Send(FC_HANG_UP, Modem_unit(job.dest), MODM_TASK_ID, CMD_WRITE_NOREPLY, nullptr, 0);
  Load_destination_wait(job.dest);
  char buf[OUTPUT_LINE_SIZE];
  Next_output_line(buf, false);
}

void End_print_job() {
  Load_destination_wait(job.dest);
  char buf[OUTPUT_LINE_SIZE];
  Next_output_line(buf, false);
}

void Print_routing_tick() {
  if (!Is_role_unit() || job.in_progress) return;
  if (Db_getval(comm_start_printing) != 0) {
    // A pending print request holds back all calls too, until the printer's wait is over.
    if (Waiting(DEST_PRINTER)) return;
    job.dest = DEST_PRINTER;
    Printer_output_event(PRINT_START_EVENT);
    return;
  }
  if (Has_due_rows(DEST_PRINTER) && !Waiting(DEST_PRINTER) && Schedule_open(DEST_PRINTER)) {
    // Only raises the request; the print itself starts on a later tick through the branch above.
    Gl_putval(2, comm_start_printing);
    return;
  }
  // Lower destinations go first, and one call is started per tick. job.dest has to be set before
  // the event, which reads it.
  for (int d = 0; d < DEST_PRINTER; ++d) {
    if (Waiting(d) || !Has_due_rows(d) || !Schedule_open(d)) continue;
    job.dest = d;
    Modem_output_event(DIAL_START_EVENT);
    return;
  }
}

void Alarm_output_reset() {
  job = output_job{};
  alarm_output_state = alarm_output_timers{};
}
