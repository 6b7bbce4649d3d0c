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
// The font of every control of a window: a face, a cell height in pixels
// (ascent and descent, as the canvases size text) and a weight. Set before
// the controls are placed anew; an interactive host gives it to them.
struct ui_font {
  char face[32];
  int height;
  int weight;
};
void Ui_set_controls_font(host_wnd wnd, const char* face, int height, int weight);
// False when none was set.
bool Ui_controls_font(host_wnd wnd, ui_font* out);
// Keeps a window of w x h pixels (its outer size) wholly inside the
// screen's work area: the size at most the area's, the place moved in.
void Ui_fit_place(int* x, int* y, int* w, int* h);
// Drops what is kept for a window (at its destruction).
void Ui_forget_layout(host_wnd wnd);
