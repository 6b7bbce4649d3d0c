// What every top-level window shares: its place and client size, moves,
// the close button and maximising (which the records turn into sizes of
// their own: a window is never maximised).
#include <algorithm>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui_layout.h"
#include "platform/ui_menu.h"
#include "platform/ui_window.h"

namespace {

int Height_above_client(gtk_win* w) {
  if (!w->menubar) return 0;
  int min = 0, nat = 0;
  gtk_widget_get_preferred_height(gtk_widget_get_parent(w->menubar), &min, &nat);
  return nat;
}

gboolean On_configure(GtkWidget* top, GdkEventConfigure*, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  gtk_win* w = Gtk_find(wnd);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(top), &x, &y);
  if (w->shown && (x != w->x || y != w->y)) {
    w->x = x;
    w->y = y;
    Post_message(wnd, HM_MOVE, 0, Make_point_param(x, y));
  }
  return FALSE;
}

gboolean On_delete(GtkWidget*, GdkEvent*, gpointer data) {
  if (const host_wnd wnd = Gtk_alive(data)) Post_message(wnd, HM_CLOSE, 0, 0);
  return TRUE;  // the record decides whether the window goes
}

gboolean On_state(GtkWidget* top, GdkEventWindowState* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  if ((ev->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
      (ev->new_window_state & GDK_WINDOW_STATE_MAXIMIZED)) {
    gtk_window_unmaximize(GTK_WINDOW(top));
    Post_message(wnd, HM_SYSCOMMAND, SC_MAXIMIZE, 0);
  }
  return FALSE;
}

}  // namespace

void Gtk_place(gtk_win* w, int x, int y, int cw, int ch) {
  if (cw < 1) cw = 1;
  if (ch < 1) ch = 1;
  w->want_w = cw;
  w->want_h = ch;
  // The session window's size is the whole window's; the others have a
  // client area below their menu bar.
  const int above = w->kind == UI_WINDOW_SESSION ? 0 : Height_above_client(w);
  // Where the window really goes: at least as big as its controls need (a
  // size asked for below that gives the smallest it can be), and wholly on
  // the screen. The record hears of a place it did not ask for as a move.
  GtkRequisition least{0, 0};
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->top))) {
    gtk_widget_show_all(child);
    gtk_widget_get_preferred_size(w->top, &least, nullptr);
  }
  int fx = x, fy = y, fw = std::max(cw, least.width), fh = std::max(ch + above, least.height);
  Ui_fit_place(&fx, &fy, &fw, &fh);
  w->x = x;
  w->y = y;
  gtk_window_move(GTK_WINDOW(w->top), fx, fy);
  gtk_window_resize(GTK_WINDOW(w->top), cw, ch + above);
}

void Gtk_connect_top(gtk_win* w) {
  const gpointer data = Gtk_data(w->wnd);
  g_signal_connect(w->top, "configure-event", G_CALLBACK(On_configure), data);
  g_signal_connect(w->top, "delete-event", G_CALLBACK(On_delete), data);
  g_signal_connect(w->top, "window-state-event", G_CALLBACK(On_state), data);
}
