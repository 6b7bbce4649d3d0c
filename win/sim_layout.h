// Where the controls of the simulator windows and the defrost map lie, for
// an interactive host that shows them (platform/ui_layout.h): the layout
// numbers of each window for its client size and font, the showing of a
// window at the place its settings section keeps (kept on the screen), the
// place and size written back, and the system menu they share.
#pragma once
#include <cstdint>

#include "platform/canvas.h"
#include "platform/loop.h"

struct board_sim_kind;

// The windows' font at a height: the first of the faces "MS Sans Serif",
// "Arial", "Times", "Courier" that can be made, normal or bold, with its
// average character width and height.
struct sim_font {
  const char* face;
  int height, weight;
  int w, h;
};
sim_font Sim_font(int height, bool bold);

// Where the simulator windows open at a first start, side by side and
// clear of each other: the on/off input and relay boards in a first row
// (250 x 215 each), the sensor board and the case controllers below them
// (310 x 215 each).
constexpr int BOARD_FIRST_X = 100, BOARD_RO8_X = 360, BOARD_ZMX_X = 420;
constexpr int BOARD_FIRST_ROW_Y = 100, BOARD_SECOND_ROW_Y = 330;

// The window's place on the screen as last shown or moved.
struct sim_place {
  int x = 0, y = 0;
};

// The face the windows paint under their controls, and the caption's ink.
constexpr colorref SIM_FACE_COLOUR = 0xF4F5F6, SIM_TEXT_COLOUR = 0x000000;

// Lays a board window out for a client area of cw x ch pixels (its font
// too: client height / 11, SI8 / 12).
void Board_sim_layout(host_wnd w, const board_sim_kind* k, int cw, int ch);
// Lays the case-controller window out (font: client height / 13).
void Case_sim_layout(host_wnd w, int cw, int ch);
// Shows a window of a ui_layout.h kind at the outer rectangle x, y, ww, wh
// of its settings, brought inside the screen's work area (the client is
// that without the host's frame), and lays it out through an HM_SIZE of
// that client size.
void Sim_window_show(host_wnd w, int kind, sim_place* p, int x, int y, int ww, int wh);
// The system menu re-texted by phrase (close: MPH_ID_Close_), with a
// separator and "Bold font" after it when asked.
void Sim_system_menu(host_wnd w, bool bold_item);
// HM_MOVE (the window's new place) and HM_SIZE (the new client size) write
// the place, and the window's size, to the section, unless the window is
// minimised or maximised (wparam).
void Sim_window_moved(const char* section, sim_place* p, uintptr_t type, intptr_t place);
void Sim_window_sized(const char* section, const sim_place* p, uintptr_t type, int cw, int ch);
// Fills the client area with the face colour.
void Paint_face(Canvas* dc);
