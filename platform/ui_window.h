// The windows an interactive host shows on a display. The shell asks for a
// window to be shown, placed, repainted or focused; the host turns what the
// user does into window messages. Without an interactive host (headless) the
// requests do nothing and every window stays a record.
//
// Painting: the host sends HM_PAINT with lparam a Canvas* of the client
// size (an image canvas); the window draws its client area into it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/loop.h"

// Kinds of top-level window the host knows how to show.
enum : int {
  UI_WINDOW_MAIN = 1,     // menu bar, a painted client area, scroll bar child 77
  UI_WINDOW_SESSION = 2,  // menu bar, input line and output area (edit controls)
  UI_WINDOW_DIALOG = 3,   // a Ui dialog's controls (shown by the dialog peer itself)
};

// The session window's edit controls.
constexpr int SESSION_OUTPUT_ID = 104;
constexpr int SESSION_INPUT_ID = 105;

struct ui_window_peer {
  // Shows a window of a kind at a screen place with a client size (made on
  // first use, placed again on later calls).
  void (*show)(host_wnd wnd, int kind, int x, int y, int client_w, int client_h);
  void (*place)(host_wnd wnd, int x, int y, int client_w, int client_h);
  // Repaint soon / repaint what is invalid now.
  void (*invalidate)(host_wnd wnd);
  void (*update_now)(host_wnd wnd);
  // The client area's pixels as the display shows them (read back after a
  // repaint), as a PNG file's bytes.
  bool (*snapshot_png)(host_wnd wnd, std::vector<uint8_t>* png);
  void (*warp_pointer)(host_wnd wnd, int client_x, int client_y);
  // Keyboard focus to the window (control 0) or to one of its controls.
  void (*focus)(host_wnd wnd, int control);
  // The title, the menu bar or a control (shown, range, position) changed.
  void (*text_changed)(host_wnd wnd);
  void (*menu_changed)(host_wnd wnd);
  void (*control_changed)(host_wnd wnd, int control);
  void (*gone)(host_wnd wnd);
  // Edit controls: UTF-8 text; positions count characters.
  std::string (*edit_text)(host_wnd wnd, int control);
  void (*edit_replace)(host_wnd wnd, int control, int start, int end, const char* text);
  void (*edit_selection)(host_wnd wnd, int control, int* start, int* end);
  void (*edit_set_selection)(host_wnd wnd, int control, int start, int end);
  // The text and background colours of the edit controls (0x00BBGGRR).
  void (*edit_colours)(host_wnd wnd, uint32_t text, uint32_t back);
};
void Ui_set_window_peer(const ui_window_peer* peer);
// Whether an interactive host shows the windows.
bool Ui_interactive();

void Ui_show_window(host_wnd wnd, int kind, int x, int y, int client_w, int client_h);
void Ui_place_window(host_wnd wnd, int x, int y, int client_w, int client_h);
void Ui_invalidate(host_wnd wnd);
void Ui_update_now(host_wnd wnd);
bool Ui_snapshot_png(host_wnd wnd, std::vector<uint8_t>* png);
void Ui_warp_pointer(host_wnd wnd, int client_x, int client_y);
void Ui_focus(host_wnd wnd, int control);
void Ui_menu_changed(host_wnd wnd);
void Ui_control_changed(host_wnd wnd, int control);
// Called by the loop.
void Ui_text_changed(host_wnd wnd);
void Ui_window_gone(host_wnd wnd);

// Edit controls of a shown window ("" and 0 without a host).
std::string Ui_edit_text(host_wnd wnd, int control);
int Ui_edit_length(host_wnd wnd, int control);
void Ui_edit_replace(host_wnd wnd, int control, int start, int end, const char* text);
void Ui_edit_selection(host_wnd wnd, int control, int* start, int* end);
void Ui_edit_set_selection(host_wnd wnd, int control, int start, int end);
void Ui_edit_colours(host_wnd wnd, uint32_t text, uint32_t back);

// Called once each time the loop is about to wait (the shell flushes what
// its windows must show); null for none.
void Ui_set_before_wait(void (*hook)());
void Ui_before_wait();
