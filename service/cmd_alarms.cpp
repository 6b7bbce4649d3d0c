// Test alarms from the console: the condition check and the fixed-alarm
// report the control tasks use, and the alarm reports of field nodes. A bad or missing argument
// shows the usage in a message box, sends nothing and fails the command, as every refused
// command does.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "alarms/alarm_check.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/msgbuf.h"
#include "slib/task_ids.h"
#include "slib/tok_parse.h"
#include "win/msgbox.h"

namespace {

// alm_index dim1 dim2 dim3, then the value (a real number for ALARM).
bool Read_args(tok_reader* tok, int32_t args[4], double* val) {
  for (int k = 0; k < 4; ++k) {
    bool bad;
    args[k] = Parse_int_token(Tok_next(tok), &bad);
    if (bad) return false;
  }
  const char* text = Tok_next(tok);
  if (!text[0]) return false;
  char* end = nullptr;
  errno = 0;
  *val = std::strtod(text, &end);
  return *end == '\0' && errno == 0 && std::isfinite(*val);
}

// A node alarm command: its arguments, and the event it sends built from them.
struct node_event {
  uint16_t code;   // the alarm event's code
  uint8_t sender;  // task byte of the sender: the node, or the I/O network task
  uint8_t len;
  uint8_t body[8];
};
constexpr uint8_t IO_NET_TASK = Task_byte(IOID_TASK_ID);

uint8_t Lo(int32_t v) { return static_cast<uint8_t>(v); }

// Reads n decimal arguments; false when one is bad or missing.
bool Read_ints(tok_reader* tok, int32_t* a, int n) {
  for (int k = 0; k < n; ++k) {
    bool bad;
    a[k] = Parse_int_token(Tok_next(tok), &bad);
    if (bad) return false;
  }
  return true;
}

// Sends the event; a bad or missing argument shows the usage instead.
bool Node_alarm_command(tok_reader* tok, int nargs, const char* usage,
                        bool (*build)(const int32_t* a, node_event* e)) {
  int32_t a[7] = {};
  node_event e = {};
  if (!Read_ints(tok, a, nargs) || !build(a, &e)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", usage);
    return false;
  }
  Send_alarm_event(Task_of_byte(e.sender), e.code, 'B', e.body, e.len);
  return true;
}

// bpidx flags: a bit map report of the I/O network task.
node_event Bits_event(uint8_t sub, const int32_t* a) {
  return {Lo(a[0]), IO_NET_TASK, 6, {sub, Lo(a[0]), Lo(a[1]), 0, 0, 0}};
}

}  // namespace

bool Cmd_ALARMZMX(tok_reader* tok) {
  return Node_alarm_command(tok, 3, "ALARMZMX fcode address status",
                            [](const int32_t* a, node_event* e) {
                              if (a[0] < 100 || a[0] > 118) return false;
                              *e = {Lo(a[0]), Lo(a[1]), 6, {2, Lo(a[2]), Lo(a[0]), 0, 0, 0}};
                              return true;
                            });
}

bool Cmd_ALARMSOLVO(tok_reader* tok) {
  return Node_alarm_command(
      tok, 3, "ALARMSOLVO bpidx num status", [](const int32_t* a, node_event* e) {
        *e = {Lo(a[0]), IO_NET_TASK, 6, {19, Lo(a[0]), Lo(a[1]), Lo(a[2]), 0, 0}};
        return true;
      });
}

bool Cmd_ALARMRIVO(tok_reader* tok) {
  return Node_alarm_command(
      tok, 3, "ALARMRIVO bpidx num status", [](const int32_t* a, node_event* e) {
        *e = {0, IO_NET_TASK, 6, {26, Lo(a[2]), Lo(a[0]), Lo(a[1] >> 8), Lo(a[1]), 0}};
        return true;
      });
}

bool Cmd_ALARMB(tok_reader* tok) {
  return Node_alarm_command(tok, 2, "ALARMB bpidx flags", [](const int32_t* a, node_event* e) {
    *e = Bits_event(16, a);
    return true;
  });
}

bool Cmd_ALARMDM(tok_reader* tok) {
  return Node_alarm_command(
      tok, 7, "ALARMDM bpidx flags snsr casehi/lo producthi/lo ",
      [](const int32_t* a, node_event* e) {
        *e = {Lo(a[0]),
              IO_NET_TASK,
              8,
              {20, Lo(a[0]), Lo(a[1]), Lo(a[2]), Lo(a[3]), Lo(a[4]), Lo(a[5]), Lo(a[6])}};
        return true;
      });
}

bool Cmd_ALARMDC(tok_reader* tok) {
  return Node_alarm_command(tok, 2, "ALARMDC bpidx flags ", [](const int32_t* a, node_event* e) {
    *e = Bits_event(22, a);
    return true;
  });
}

bool Cmd_ALARMRTC(tok_reader* tok) {
  return Node_alarm_command(
      tok, 4, "ALARMRTC address alarmcode status val", [](const int32_t* a, node_event* e) {
        *e = {100, Lo(a[0]), 6, {15, Lo(a[1] >> 8), Lo(a[1]), Lo(a[2]), Lo(a[3] >> 8), Lo(a[3])}};
        return true;
      });
}

bool Cmd_ALARMCT(tok_reader* tok) {
  return Node_alarm_command(tok, 2, "ALARMCT bpidx flags ", [](const int32_t* a, node_event* e) {
    *e = Bits_event(21, a);
    return true;
  });
}

bool Cmd_ALARMCR(tok_reader* tok) {
  return Node_alarm_command(tok, 2, "ALARMCR bpidx flags ", [](const int32_t* a, node_event* e) {
    *e = Bits_event(25, a);
    return true;
  });
}

bool Cmd_ALARM(tok_reader* tok) {
  int32_t a[4];
  double val;
  if (!Read_args(tok, a, &val)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "ALARM alm_index dim1 dim2 dim3 val");
    return false;
  }
  Alarm_check(Alm_of_row(a[0]), a[1], a[2], a[3], val);
  return true;
}

bool Cmd_ALARMS(tok_reader* tok) {
  int32_t a[4];
  double val;
  if (!Read_args(tok, a, &val) || val != std::trunc(val)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "ALARMS alm_index dim1 dim2 dim3 val");
    return false;
  }
  Alarm_report(Alm_of_row(a[0]), a[1], a[2], a[3], static_cast<int>(val));
  return true;
}
