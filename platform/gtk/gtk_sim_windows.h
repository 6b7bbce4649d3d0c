// The GTK windows of shell-laid-out controls (ui_layout.h), for the host's
// sources and the window tests. No toolkit type appears here.
#pragma once
#include "platform/loop.h"

struct gtk_win;
// Widgets for a record of kind UI_WINDOW_CONTROLS or UI_WINDOW_PAINTED.
void Gtk_make_sim_window(gtk_win* w);
// A control of the record changed (made, placed, texted, ranged).
void Gtk_sim_control_changed(gtk_win* w, int id);
void Gtk_sim_gone(host_wnd wnd);
// The widget of a control (opaque, for tests), null when there is none.
void* Gtk_sim_widget(host_wnd wnd, int id);
