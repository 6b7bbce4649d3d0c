// The interactive host: GTK 3 windows for the window records, on an X
// display. No toolkit type appears here; only the sources of platform/gtk
// include the toolkit's headers.
#pragma once
#include "platform/loop.h"

// Opens the display and installs the host: the loop's idle wait runs the
// toolkit, windows shown by the shell become GTK windows, the Ui dialogs,
// message boxes and the clipboard use GTK widgets, and the screen's size
// and depth come from the display. False (nothing installed) when no
// display can be opened.
bool Gtk_host_open();
// Takes the host away again (windows closed, headless answers back).
void Gtk_host_close();
bool Gtk_host_is_open();
// Runs the toolkit until nothing is pending (tests).
void Gtk_host_iterate();

// The widgets of a shown window, as opaque pointers for tests: part 0 the
// top-level window, 1 the painted client area (or the session output), 2
// the menu bar; a control id its control (a dialog's, the session window's
// edit controls, scroll bar 77). Null when there is none.
enum : int { GTK_PART_TOP = 0, GTK_PART_CLIENT = 1, GTK_PART_MENU_BAR = 2 };
void* Gtk_host_widget(host_wnd wnd, int part);
// The menu item of a command id in a shown window's menu bar (its popups
// included), null when there is none.
void* Gtk_host_menu_item(host_wnd wnd, unsigned id);
