// Shared by the sources of the GTK back end only (never included elsewhere):
// the record of each shown window and the pieces the sources share.
#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "platform/loop.h"
#include "platform/ui_menu.h"

struct gtk_win {
  host_wnd wnd = 0;
  int kind = 0;
  GtkWidget* top = nullptr;
  GtkWidget* menubar = nullptr;
  GtkWidget* area = nullptr;    // the main window's painted client area
  GtkWidget* scroll = nullptr;  // scroll bar 77
  GtkWidget* input = nullptr;   // session window: the input line
  GtkWidget* output = nullptr;  // and the output area (a text view)
  GtkIMContext* im = nullptr;
  GtkCssProvider* colours = nullptr;   // session window: the edit controls' colours
  int want_w = 0, want_h = 0;          // the client size asked for
  int reported_w = 0, reported_h = 0;  // the last other size told to the window
  int x = 0, y = 0;
  bool shown = false;
  bool syncing = false;  // menus or the scroll bar are set from the records
  double wheel = 0;      // smooth scrolling not yet a whole step
  int paints = 0;
};

gtk_win* Gtk_find(host_wnd wnd);
// Runs the toolkit's events for at most ms.
void Gtk_wait_events(uint32_t ms);
// A record for a window the host shows by itself (a dialog); null when the
// window has one already.
gtk_win* Gtk_add(host_wnd wnd, int kind);
// The main window's top-level widget (dialogs stay above it), or null.
GtkWidget* Gtk_main_top();
// Dialogs (gtk_ui_dialog.cpp, gtk_dialogs.cpp) and the clipboard.
void Gtk_run_dialog(host_wnd dlg, int resource);
void Gtk_dialog_control_changed(gtk_win* w, int id);
// The widget of a dialog's control, null when it has none.
GtkWidget* Gtk_dialog_control(gtk_win* w, int id);
struct ui_peer;
extern const ui_peer gtk_ui_peer;
struct clipboard_peer;
extern const clipboard_peer gtk_clipboard_peer;
// The host window of a callback's data (the handle), or 0 once it is gone.
host_wnd Gtk_alive(gpointer data);
// The "draw" handler of a drawing area: the window paints an image canvas of
// the area's size (HM_PAINT), which is copied to the screen as it is.
gboolean Gtk_draw_by_paint(GtkWidget* area, cairo_t* cr, gpointer data);
inline gpointer Gtk_data(host_wnd wnd) { return GUINT_TO_POINTER(wnd); }

// Menus (gtk_menus.cpp): the bar of a window from its records, made again
// when the records' shape changed and otherwise brought up to date.
void Gtk_sync_menu_bar(gtk_win* w);
// Whether the window's bar shows its title (a simulator with only a system
// menu), and that title brought up to date after the window's text changed.
bool Gtk_caption_in_bar(const gtk_win* w);
void Gtk_sync_caption(gtk_win* w);

// Keys (gtk_keys.cpp).
int Gtk_vkey(guint keyval);
unsigned Gtk_key_mods(guint state);
uintptr_t Gtk_mouse_keys(guint state);
// The character a key press types that an input method does not commit
// (Enter, Backspace, Tab, Esc, Ctrl+letter), 0 for none.
uint32_t Gtk_control_char(guint keyval, guint state);
// Posts the characters of a UTF-8 text as typed characters.
void Gtk_post_chars(host_wnd wnd, const char* utf8);

// The main window (gtk_main_window.cpp) and the session window
// (gtk_session.cpp): widgets made for a record.
void Gtk_make_main_window(gtk_win* w);
void Gtk_make_session_window(gtk_win* w);
// The session window's edit controls (the edit requests of ui_window.h).
std::string Gtk_edit_text(host_wnd wnd, int control);
void Gtk_edit_replace(host_wnd wnd, int control, int start, int end, const char* text);
void Gtk_edit_selection(host_wnd wnd, int control, int* start, int* end);
void Gtk_edit_set_selection(host_wnd wnd, int control, int start, int end);
void Gtk_edit_colours(host_wnd wnd, uint32_t text, uint32_t back);

void Gtk_sync_scroll(gtk_win* w);
// Places a top-level window with its client size.
void Gtk_place(gtk_win* w, int x, int y, int client_w, int client_h);
// The top-level window's common events (move, close, maximise).
void Gtk_connect_top(gtk_win* w);

// Adds a style sheet for the windows of the screen, once for each sheet
// (a static text: its address is its key).
void Gtk_add_screen_css(const char* css);

// A text as the display may show it: valid UTF-8, control characters other
// than line breaks and tabs escaped as on the terminal.
std::string Gtk_safe_text(const char* text);
