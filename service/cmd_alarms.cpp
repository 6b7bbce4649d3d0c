// Test alarms from the console: the condition check and the fixed-alarm
// report the control tasks use. A bad or missing argument shows the usage in
// a message box and sends nothing, but the command counts as succeeded, so a
// command text goes on after it.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "alarms/alarm_check.h"
#include "service/commands.h"
#include "service/console.h"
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

}  // namespace

bool Cmd_ALARM(tok_reader* tok) {
  int32_t a[4];
  double val;
  if (!Read_args(tok, a, &val)) {
    Msg_box(console_owner, MB_OK | MB_ICONERROR, "ALARM alm_index dim1 dim2 dim3 val");
    return true;
  }
  Alarm_check(a[0], a[1], a[2], a[3], val);
  return true;
}

bool Cmd_ALARMS(tok_reader* tok) {
  int32_t a[4];
  double val;
  if (!Read_args(tok, a, &val) || val != std::trunc(val)) {
    Msg_box(console_owner, MB_OK | MB_ICONERROR, "ALARMS alm_index dim1 dim2 dim3 val");
    return true;
  }
  Alarm_report(a[0], a[1], a[2], a[3], static_cast<int>(val));
  return true;
}
