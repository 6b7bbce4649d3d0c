// Where the controls of the simulator windows and the defrost map lie, for
// an interactive host that shows them (platform/ui_layout.h): the layout
// numbers of each window for its client size, and the showing of a window
// at the place its settings section keeps.
#pragma once
#include "platform/loop.h"

struct board_sim_kind;

// Lays a board window out for a client area of cw x ch pixels.
void Board_sim_layout(host_wnd w, const board_sim_kind* k, int cw, int ch);
// Lays the case-controller window out.
void Case_sim_layout(host_wnd w, int cw, int ch);
// Shows a window of a ui_layout.h kind at the outer rectangle x, y, ww, wh
// of its settings (the client is that without the host's frame) and lays
// it out through an HM_SIZE of that client size.
void Sim_window_show(host_wnd w, int kind, int x, int y, int ww, int wh);
