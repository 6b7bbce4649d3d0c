// Message boxes (see msgbox.h). There is no display back end yet, so every box
// is answered with its default button; printing shows it to whoever runs us.
#include "win/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "win/startup.h"

namespace {

bool print_boxes = false;
host_wnd session_wnds[3];
msgbox_record last_box;
int box_count = 0;

// The caption of a box without an '@' caption and without an owner: the
// program's name phrase (the phrase table is not built yet).
const char* const default_caption = "Corvane Automatic Controls";

bool Is_session_window(host_wnd w) {
  if (w == 0) return false;
  for (host_wnd s : session_wnds)
    if (s == w) return true;
  return false;
}

}  // namespace

int Msg_box_default_answer(unsigned style) {
  static const int buttons[6][3] = {
      {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  unsigned kind = style & 0x0F;
  if (kind > 5) kind = 0;
  unsigned def = (style >> 8) & 0x0F;
  if (def > 2) def = 0;
  return buttons[kind][def];
}

int Msg_box(host_wnd owner, unsigned style, const char* fmt, ...) {
  char text[MSGBOX_TEXT_MAX + 1];
  va_list ap;
  va_start(ap, fmt);
  int n = fmt ? vsnprintf(text, sizeof text, fmt, ap) : 0;
  va_end(ap);
  if (n < 0) text[0] = '\0';

  std::string caption, body;
  if (text[0] == '@') {
    const char* nl = strchr(text + 1, '\n');
    if (nl) {
      caption.assign(text + 1, static_cast<size_t>(nl - (text + 1)));
      body = nl + 1;
    } else {
      caption = text + 1;
    }
  } else {
    body = text;
    if (owner == 0) caption = default_caption;
    else if (Is_session_window(owner)) caption = szSesDesc;
    else caption = szLcdDesc;
  }

  int answer = Msg_box_default_answer(style);
  last_box = msgbox_record{caption, body, style, answer};
  box_count++;
  if (print_boxes) {
    std::string line = "[" + caption + "] " + body + "\n";
    Stdout_write_safe(line.data(), line.size());
  }
  return answer;
}

void Msg_box_set_session_windows(host_wnd session, host_wnd edit1, host_wnd edit2) {
  session_wnds[0] = session;
  session_wnds[1] = edit1;
  session_wnds[2] = edit2;
}

void Msg_box_set_print(bool on) { print_boxes = on; }

const msgbox_record& Msg_box_last() { return last_box; }
int Msg_box_count() { return box_count; }
void Msg_box_reset() {
  last_box = msgbox_record{};
  box_count = 0;
}
