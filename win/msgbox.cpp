// Message boxes (see msgbox.h): shown through the host's box, which a script
// or an interactive host answers; printing shows it to whoever runs us.
#include "win/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/mmi_ids.h"
#include "platform/clipboard.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "slib/phrase.h"
#include "win/startup.h"

namespace {

// Formats a message, splits off or chooses its caption, shows it through Ui_message_box and keeps
// the box and its answer for Msg_box_last. The style's low bits pick a row of box_buttons, from
// which both the allowed answers and the default are taken. Captions for session windows depend on
// Msg_box_set_session_windows having been called first.
bool print_boxes = false;
host_wnd session_wnds[3];
msgbox_record last_box;
int box_count = 0;

// Rows follow the button style, columns the default button. Short rows repeat an answer, so a
// third default on a yes/no box gives IDNO.
const int box_buttons[6][3] = {
    {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
    {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
};

unsigned Box_kind(unsigned style) {
  unsigned kind = style & 0x0F;
  return kind > 5 ? 0 : kind;
}

// The answers a box's buttons can give, a bit per answer.
unsigned Box_answers(unsigned style) {
  // MB_YESNO gives bits 6 and 7, 0xC0; repeated answers set the same bit again.
  unsigned mask = 0;
  for (int a : box_buttons[Box_kind(style)]) mask |= 1u << a;
  return mask;
}

bool Is_session_window(host_wnd w) {
  // Unset entries of session_wnds are 0 too, so a box without owner must be ruled out first.
  if (w == 0) return false;
  for (host_wnd s : session_wnds)
    if (s == w) return true;
  return false;
}

}  // namespace

int Msg_box_default_answer(unsigned style) {
  // MB_YESNO with MB_DEFBUTTON2 is 0x104: row 4, column 1, hence IDNO.
  unsigned def = (style >> 8) & 0x0F;
  if (def > 2) def = 0;
  return box_buttons[Box_kind(style)][def];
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
    if (owner == 0) caption = Get_phrase(FPH_Corvane_Automatic_Controls);
    else if (Is_session_window(owner)) caption = startup_state.szSesDesc;
    else caption = startup_state.szLcdDesc;
  }

  if (print_boxes) {
    std::string line = "[" + caption + "] " + body + "\n";
    Stdout_write_safe(line.data(), line.size());
  }
  Message_beep(style & 0xF0);
  Ui_next_box_icon(style & 0xF0);
  const int answer = Ui_message_box(owner, caption.c_str(), body.c_str(), Box_answers(style),
                                    Msg_box_default_answer(style));
  last_box = msgbox_record{caption, body, style, answer};
  box_count++;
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
