// Windows made of child controls placed by the shell (the simulated board
// windows) and windows with a painted client area under such controls (the
// defrost map): the kinds an interactive host shows them as, and the place
// of each control in client pixels. Without a host the places are only
// kept.
#pragma once
#include "platform/loop.h"

enum : int {
  UI_WINDOW_CONTROLS = 4,  // the controls alone on a plain face
  UI_WINDOW_PAINTED = 5,   // a client area painted by HM_PAINT, the controls over it
};

struct ui_rect {
  int x, y, w, h;
};
// Places a control (a scroll bar wider than high runs horizontally). An
// interactive host posts what the user does to a placed control as the
// window's messages: HM_VSCROLL for scroll bars, HM_COMMAND with
// CBN_SELCHANGE for lists, HM_COMMAND with BN_CLICKED for a press on a text
// or field, HM_KEYDOWN and HM_CHAR with lparam the control's id.
void Ui_set_control_rect(host_wnd wnd, int id, int x, int y, int w, int h);
// False when the control was never placed.
bool Ui_control_rect(host_wnd wnd, int id, ui_rect* out);
// Drops what is kept for a window (at its destruction).
void Ui_forget_layout(host_wnd wnd);
