// The GTK host: opening the display, the loop's idle wait, the screen's
// measures, and the window requests of the shell (see gtk_host.h).
#include "platform/gtk/gtk_host.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/clipboard.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/gtk_sim_windows.h"
#include "platform/ui_dialog.h"
#include "platform/ui_font.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"

namespace {

// Opens the GTK display and links the shell's windows to toolkit windows through the table wins.
// Gtk_host_open starts the toolkit, measures the screen and installs the peers and wait functions;
// from then on the shell's requests arrive through peer, and the loop waits in Idle_wait or
// Idle_watch. Window requests look the window up by its number and, apart from Show, do nothing
// when it is not in the table. Gtk_host_close removes the windows, then takes out what open
// installed. This flag keeps a second open or close from doing anything.
bool open = false;
// Owns the records. A pointer from Gtk_find holds until Gone removes the entry, so code that runs
// toolkit events in between must look it up again.
std::map<host_wnd, std::unique_ptr<gtk_win>> wins;
screen_info screen{};

// The height a menu bar adds above a client area.
int Menu_bar_height() {
  // Builds a bar that is never put in a window, just to ask its natural height. The sink takes
  // over the floating reference, so the bar lives until the unref after the destroy.
  GtkWidget* bar = gtk_menu_bar_new();
  g_object_ref_sink(bar);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label("File"));
  gtk_widget_show_all(bar);
  int min = 0, nat = 0;
  gtk_widget_get_preferred_height(bar, &min, &nat);
  gtk_widget_destroy(bar);
  g_object_unref(bar);
  return nat;
}

void Measure_screen() {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  // A display need not name a primary monitor; then the first one is used, and with none at all
  // the 1280 by 1024 set below stands.
  if (!m) m = gdk_display_get_monitor(d, 0);
  GdkRectangle geo{0, 0, 1280, 1024}, work = geo;
  if (m) {
    gdk_monitor_get_geometry(m, &geo);
    gdk_monitor_get_workarea(m, &work);
  }
  GdkVisual* v = gdk_screen_get_system_visual(gdk_screen_get_default());
  screen = screen_info{geo.width,
                       geo.height,
                       work.width,
                       work.height,
                       0,
                       Menu_bar_height(),
                       v ? gdk_visual_get_depth(v) : 24};
  Screen_info_set(&screen);
}

// The screen changed (another mode, a monitor added or taken away): the
// main window measures again.
void On_monitors_changed(GdkScreen*, gpointer) {
  Measure_screen();
  // Posted rather than handled here, so the window measures again from the loop, not inside the
  // toolkit's signal.
  for (auto& [wnd, w] : wins)
    if (w->kind == UI_WINDOW_MAIN) Post_message(wnd, HM_NCPAINT, 0, 0);
}

// Fires once: the flag tells the waiter that the source is already gone and its id must not be
// removed again.
gboolean On_wait_over(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// The loop's idle wait: the toolkit's events for at most max_ms.
void Idle_wait(uint32_t max_ms) {
  Ui_before_wait();
  Gtk_wait_events(max_ms);
}

// The same wait with the loop's descriptors (the link's sockets) polled by
// the toolkit's main loop beside its own: whichever comes first ends it.
void Idle_watch(loop_watch* fds, size_t n, uint32_t max_ms) {
  // The toolkit keeps pointers to these elements until they are removed below, so the vector gets
  // its full size here and must not grow.
  std::vector<GPollFD> polls(n);
  for (size_t i = 0; i < n; i++) {
    const gushort in = fds[i].want_in ? G_IO_IN : 0, out = fds[i].want_out ? G_IO_OUT : 0;
    polls[i] = GPollFD{fds[i].fd, static_cast<gushort>(in | out | G_IO_HUP | G_IO_ERR), 0};
    g_main_context_add_poll(nullptr, &polls[i], G_PRIORITY_DEFAULT);
  }
  // Its last pass is a look without waiting, so a descriptor that became
  // ready while the toolkit's own events were pending is seen too.
  Idle_wait(max_ms);
  for (size_t i = 0; i < n; i++) {
    g_main_context_remove_poll(nullptr, &polls[i]);
    // A hang-up or error sets both flags, whatever was asked for, so the descriptor's owner gets
    // to see it. With G_IO_HUP alone, ready and writable are both true.
    const gushort ended = G_IO_HUP | G_IO_ERR | G_IO_NVAL;
    fds[i].ready = (polls[i].revents & (G_IO_IN | ended)) != 0;
    fds[i].writable = (polls[i].revents & (G_IO_OUT | ended)) != 0;
  }
}

}  // namespace

// Compares the pointer, not the text, so a style sheet is added once as long as its callers pass
// the same lasting string. The display must be open.
void Gtk_add_screen_css(const char* css) {
  static std::vector<const char*> added;
  for (const char* a : added)
    if (a == css) return;
  added.push_back(css);
  GtkCssProvider* p = gtk_css_provider_new();
  gtk_css_provider_load_from_data(p, css, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(p),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// The toolkit's events are taken one at a time while none of them has posted a
// message: what a key posts (a dialog's Enter moving the focus on) is handled
// before the keys typed after it, as a dialog procedure called at once would be.
void Gtk_wait_events(uint32_t max_ms) {
  bool any = false;
  while (!Posted_waiting() && g_main_context_iteration(nullptr, FALSE)) any = true;
  // Having handled events counts as the wait being over, so the caller can look at its own work
  // before blocking.
  if (any || max_ms == 0 || Posted_waiting()) return;
  bool over = false;
  // The timer bounds the blocking pass below, which otherwise would last until the toolkit had an
  // event.
  const guint id = g_timeout_add(max_ms, On_wait_over, &over);
  g_main_context_iteration(nullptr, TRUE);
  while (!Posted_waiting() && g_main_context_iteration(nullptr, FALSE)) {
  }
  if (!over) g_source_remove(id);
}

namespace {

// The first call for a window builds it by kind; later calls just place it and bring it to the
// front.
void Show(host_wnd wnd, int kind, int x, int y, int cw, int ch) {
  auto it = wins.find(wnd);
  if (it == wins.end()) {
    auto w = std::make_unique<gtk_win>();
    w->wnd = wnd;
    w->kind = kind;
    gtk_win* p = w.get();
    // Entered in the table before the widgets are built, so Gtk_find already knows the window
    // while they are made.
    wins[wnd] = std::move(w);
    if (kind == UI_WINDOW_MAIN) Gtk_make_main_window(p);
    else if (kind == UI_WINDOW_CONTROLS || kind == UI_WINDOW_PAINTED) Gtk_make_sim_window(p);
    else Gtk_make_session_window(p);
    // No top-level window was made, so the entry is taken out again and a later call starts
    // afresh.
    if (!p->top) {
      wins.erase(wnd);
      return;
    }
    gtk_window_set_title(GTK_WINDOW(p->top), Gtk_safe_text(Window_text(wnd)).c_str());
    Gtk_sync_menu_bar(p);
    Gtk_connect_top(p);
    Gtk_place(p, x, y, cw, ch);
    gtk_widget_show_all(p->top);
    if (p->scroll) Gtk_sync_scroll(p);
    p->shown = true;
    return;
  }
  Gtk_place(it->second.get(), x, y, cw, ch);
  gtk_window_present(GTK_WINDOW(it->second->top));
}

void Place(host_wnd wnd, int x, int y, int cw, int ch) {
  if (gtk_win* w = Gtk_find(wnd)) Gtk_place(w, x, y, cw, ch);
}

void Invalidate(host_wnd wnd) {
  gtk_win* w = Gtk_find(wnd);
  // This just marks the area; the painting comes when the toolkit next runs its events.
  if (w && w->area) gtk_widget_queue_draw(w->area);
}

// Runs the toolkit until the client area was painted (at most 2 s).
void Update_now(host_wnd wnd) {
  gtk_win* w = Gtk_find(wnd);
  // An unmapped area is not painted, so waiting for it would use up the whole 2 seconds.
  if (!w || !w->area || !gtk_widget_get_mapped(w->area)) return;
  // The wait ends when the count differs from this value, so a paint made before the request does
  // not count.
  const int before = w->paints;
  gtk_widget_queue_draw(w->area);
  const gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  // The pass below can run code that destroys the window, so the lookup comes first and w is read
  // only while the table still holds it.
  while (Gtk_find(wnd) == w && w->paints == before && g_get_monotonic_time() < end) {
    bool over = false;
    // Wakes the blocking pass after 20 ms so that the time limit is tested even when no event
    // comes.
    const guint id = g_timeout_add(20, On_wait_over, &over);
    g_main_context_iteration(nullptr, TRUE);
    if (!over) g_source_remove(id);
  }
  // Waits until the display has handled the drawing requests, so that a snapshot taken next sees
  // them.
  gdk_display_sync(gdk_display_get_default());
}

bool Snapshot_png(host_wnd wnd, std::vector<uint8_t>* png) {
  Update_now(wnd);
  // Looked up after the update, since the window may have gone while events ran.
  gtk_win* w = Gtk_find(wnd);
  if (!w || !w->area || !gtk_widget_get_realized(w->area)) return false;
  GdkWindow* gw = gtk_widget_get_window(w->area);
  const int cw = gtk_widget_get_allocated_width(w->area);
  const int ch = gtk_widget_get_allocated_height(w->area);
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, 0, 0, cw, ch);
  if (!pb) return false;
  gchar* buf = nullptr;
  gsize len = 0;
  const bool ok = gdk_pixbuf_save_to_buffer(pb, &buf, &len, "png", nullptr, nullptr);
  g_object_unref(pb);
  if (ok) png->assign(reinterpret_cast<uint8_t*>(buf), reinterpret_cast<uint8_t*>(buf) + len);
  g_free(buf);
  return ok;
}

void Warp_pointer(host_wnd wnd, int x, int y) {
  gtk_win* w = Gtk_find(wnd);
  GtkWidget* client = w ? (w->area ? w->area : w->top) : nullptr;
  if (!client || !gtk_widget_get_realized(client)) return;
  // The pointer is moved in screen coordinates: with the client's origin at 100,50, the point 5,7
  // becomes 105,57.
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(client), &ox, &oy);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) gdk_device_warp(pointer, gdk_screen_get_default(), ox + x, oy + y);
}

void Focus(host_wnd wnd, int control) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return;
  gtk_window_present(GTK_WINDOW(w->top));
  // Later matches override earlier ones: the client area or input line is the default, then a
  // session part, then a simulator control. In a dialog the dialog's own lookup decides alone, and
  // a null result leaves the focus as it is.
  GtkWidget* target = w->area ? w->area : w->input;
  if (control == SESSION_INPUT_ID && w->input) target = w->input;
  if (control == SESSION_OUTPUT_ID && w->output) target = w->output;
  if (GtkWidget* c = static_cast<GtkWidget*>(Gtk_sim_widget(wnd, control))) target = c;
  if (w->kind == UI_WINDOW_DIALOG) target = Gtk_dialog_control(w, control);
  if (target) gtk_widget_grab_focus(target);
}

void Text_changed(host_wnd wnd) {
  if (gtk_win* w = Gtk_find(wnd)) {
    gtk_window_set_title(GTK_WINDOW(w->top), Gtk_safe_text(Window_text(wnd)).c_str());
    Gtk_sync_caption(w);
  }
}

void Menu_changed(host_wnd wnd) {
  if (gtk_win* w = Gtk_find(wnd)) Gtk_sync_menu_bar(w);
}

void Control_changed(host_wnd wnd, int control) {
  gtk_win* w = Gtk_find(wnd);
  // 77 is the number under which Gtk_host_widget gives the scroll widget.
  if (w && w->scroll && control == 77) Gtk_sync_scroll(w);
  if (w && w->kind == UI_WINDOW_DIALOG) Gtk_dialog_control_changed(w, control);
  if (w && (w->kind == UI_WINDOW_CONTROLS || w->kind == UI_WINDOW_PAINTED))
    Gtk_sim_control_changed(w, control);
}

// Tears one window down; an unknown number does nothing, so a repeated call does no harm. The
// record stays alive in w until the end, because the top-level window and the references in im and
// colours are still needed from it.
void Gone(host_wnd wnd) {
  auto it = wins.find(wnd);
  if (it == wins.end()) return;
  // Out of the table first: signals the destruction raises find nothing.
  std::unique_ptr<gtk_win> w = std::move(it->second);
  wins.erase(it);
  if (w->im) g_object_unref(w->im);
  Gtk_sim_gone(wnd);
  gtk_widget_destroy(w->top);
  if (w->colours) g_object_unref(w->colours);
}

const ui_window_peer peer{Show,
                          Place,
                          Invalidate,
                          Update_now,
                          Snapshot_png,
                          Warp_pointer,
                          Focus,
                          Text_changed,
                          Menu_changed,
                          Control_changed,
                          Gone,
                          Gtk_edit_text,
                          Gtk_edit_replace,
                          Gtk_edit_selection,
                          Gtk_edit_set_selection,
                          Gtk_edit_colours};

}  // namespace

// Registers a window whose widgets the caller builds itself. The caller must set top, which Gone
// later destroys. Null means that the shell has no such window or that it is already in the table.
gtk_win* Gtk_add(host_wnd wnd, int kind) {
  if (!Window_exists(wnd) || wins.count(wnd)) return nullptr;
  auto w = std::make_unique<gtk_win>();
  w->wnd = wnd;
  w->kind = kind;
  w->shown = true;
  gtk_win* p = w.get();
  wins[wnd] = std::move(w);
  return p;
}

// Null until the main window has been shown and after it has gone.
GtkWidget* Gtk_main_top() {
  for (auto& [wnd, w] : wins)
    if (w->kind == UI_WINDOW_MAIN) return w->top;
  return nullptr;
}

gtk_win* Gtk_find(host_wnd wnd) {
  auto it = wins.find(wnd);
  return it == wins.end() ? nullptr : it->second.get();
}

// Callbacks carry the window's number in the data pointer instead of a record's address, so one
// that comes late finds 0 rather than freed memory.
host_wnd Gtk_alive(gpointer data) {
  const host_wnd wnd = GPOINTER_TO_UINT(data);
  return Gtk_find(wnd) && Window_exists(wnd) ? wnd : 0;
}

bool Gtk_host_open() {
  if (open) return true;
  // Without a display this fails quietly; the caller says so in one line.
  if (!gtk_init_check(nullptr, nullptr)) return false;
  open = true;
  // Needs the display just opened, and comes before the peers so that the screen's measures are
  // set when the first window request arrives.
  Measure_screen();
  g_signal_connect(gdk_screen_get_default(), "monitors-changed", G_CALLBACK(On_monitors_changed),
                   nullptr);
  g_signal_connect(gdk_screen_get_default(), "size-changed", G_CALLBACK(On_monitors_changed),
                   nullptr);
  Ui_set_window_peer(&peer);
  Ui_set_peer(&gtk_ui_peer);
  Clipboard_set_peer(&gtk_clipboard_peer);
  Loop_set_idle_wait(Idle_wait);
  Loop_set_idle_watch(Idle_watch);
  return true;
}

void Gtk_host_close() {
  // The windows go first, through the same Gone as a single one, while the peers are still
  // installed.
  if (!open) return;
  while (!wins.empty()) Gone(wins.begin()->first);
  Ui_set_window_peer(nullptr);
  Ui_set_peer(nullptr);
  Clipboard_set_peer(nullptr);
  Loop_set_idle_wait(nullptr);
  Loop_set_idle_watch(nullptr);
  Ui_set_before_wait(nullptr);
  Screen_info_set(nullptr);
  // Matches by function and data, so this one call removes both connections made at opening.
  g_signal_handlers_disconnect_by_func(gdk_screen_get_default(),
                                       reinterpret_cast<gpointer>(On_monitors_changed), nullptr);
  // Runs the events that the destroyed windows left behind, before the host counts as closed.
  Gtk_host_iterate();
  open = false;
}

bool Gtk_host_is_open() { return open; }

// Handles what is pending and returns without waiting.
void Gtk_host_iterate() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// The widget still belongs to the host and is not to be released by the caller. It can be null
// when the window lacks that part.
void* Gtk_host_widget(host_wnd wnd, int part) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return nullptr;
  switch (part) {
    case GTK_PART_TOP: return w->top;
    // A window without a drawing area gives its output widget as the client.
    case GTK_PART_CLIENT: return w->area ? w->area : w->output;
    case GTK_PART_MENU_BAR: return w->menubar;
    case 77: return w->scroll;
    case SESSION_INPUT_ID: return w->input;
    case SESSION_OUTPUT_ID: return w->output;
    default: return w->kind == UI_WINDOW_DIALOG ? Gtk_dialog_control(w, part) : nullptr;
  }
}
