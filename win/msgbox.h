// Message boxes. A text that begins with '@' carries its caption up to the
// first line break. Without a display the box is printed (caption and text) on
// standard output and answered with its default button.
#pragma once
#include <string>

#include "platform/loop.h"

// Styles: buttons, icon and default button, as the host window system has them.
enum : unsigned {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};
// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Formatted texts are held in MSGBOX_TEXT_MAX characters; longer ones are cut.
constexpr int MSGBOX_TEXT_MAX = 2000;

// Never pass text from outside as the format: use "%s".
int Msg_box(host_wnd owner, unsigned style, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// The answer a box of this style gets from its default button.
int Msg_box_default_answer(unsigned style);

// Windows whose boxes take the session window's title as caption.
void Msg_box_set_session_windows(host_wnd session, host_wnd edit1, host_wnd edit2);
// Whether boxes are printed on standard output (headless).
void Msg_box_set_print(bool on);

// The last box shown, and how many were shown (tests and scripts).
struct msgbox_record {
  std::string caption;
  std::string text;
  unsigned style;
  int answer;
};
const msgbox_record& Msg_box_last();
int Msg_box_count();
void Msg_box_reset();
