// The session window as a GTK window: its menu bar, the input line (an
// entry, control 105) above the output area (a text view, control 104).
// Keys in either go to the record first (HM_KEYDOWN and HM_CHAR with the
// control's id in lparam); what it does not take, the widget does. The
// record reads and changes their text through the edit requests.
#include <cstdio>
#include <string>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui_keys.h"
#include "platform/ui_window.h"

namespace {

// Messages are sent, not posted, because the record's answer decides here whether the widget sees
// the key: TRUE ends the event, FALSE lets the entry or text view handle it. A key taken as
// HM_KEYDOWN sends no HM_CHAR.
gboolean On_edit_key(GtkWidget*, GdkEventKey* ev, gpointer data, int control) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  Set_key_modifiers(Gtk_key_mods(ev->state));
  if (const int vk = Gtk_vkey(ev->keyval))
    if (Send_message(wnd, HM_KEYDOWN, static_cast<uintptr_t>(vk), control)) return TRUE;
  const uint32_t ch = Gtk_control_char(ev->keyval, ev->state);
  // The control character wins over the key's own: Ctrl+A sends 1, not 'a'. Keys that type
  // nothing, such as the arrows, give 0 and skip HM_CHAR.
  const gunichar typed = ch ? ch : gdk_keyval_to_unicode(ev->keyval);
  // Handling HM_KEYDOWN may have closed the window, so the handle is checked again before the
  // second message.
  if (typed && Gtk_alive(data) && Send_message(wnd, HM_CHAR, typed, control)) return TRUE;
  return FALSE;
}
gboolean On_input_key(GtkWidget* w, GdkEventKey* ev, gpointer data) {
  return On_edit_key(w, ev, data, SESSION_INPUT_ID);
}
gboolean On_output_key(GtkWidget* w, GdkEventKey* ev, gpointer data) {
  return On_edit_key(w, ev, data, SESSION_OUTPUT_ID);
}

// The session window's size goes to the record (the geometry keys).
gboolean On_configure(GtkWidget* top, GdkEventConfigure*, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  gtk_win* w = Gtk_find(wnd);
  int cw = 0, ch = 0;
  gtk_window_get_size(GTK_WINDOW(top), &cw, &ch);
  // A configure event also comes when the window only moves. Comparing with the wanted size leaves
  // out moves and sizes the host asked for itself.
  if (w->shown && (cw != w->want_w || ch != w->want_h)) {
    // Kept before posting, so further events with the same size post nothing more.
    w->want_w = cw;
    w->want_h = ch;
    Post_message(wnd, HM_SIZE, 0, Make_point_param(cw, ch));
  }
  // FALSE lets GTK's own configure handling run as well.
  return FALSE;
}

GtkTextBuffer* Buffer(gtk_win* w) { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(w->output)); }

// Offsets count characters, not bytes. A negative one means the end of the text, and GTK also
// takes one past the end as the end.
void Iter_at(GtkTextBuffer* b, GtkTextIter* it, int offset) {
  if (offset < 0) gtk_text_buffer_get_end_iter(b, it);
  else gtk_text_buffer_get_iter_at_offset(b, it, offset);
}

}  // namespace

void Gtk_make_session_window(gtk_win* w) {
  // The callbacks get the handle, not the record's pointer, so Gtk_alive can tell them when the
  // window is gone.
  const gpointer data = Gtk_data(w->wnd);
  w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The scrolled window lets the bar be cut when the window is narrower, so its items do not set
  // the window's least width.
  GtkWidget* bar_room = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(bar_room), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_NEVER);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(bar_room), TRUE);
  w->menubar = gtk_menu_bar_new();
  gtk_container_add(GTK_CONTAINER(bar_room), w->menubar);
  w->input = gtk_entry_new();
  gtk_widget_set_margin_start(w->input, 4);
  gtk_widget_set_margin_end(w->input, 4);
  gtk_widget_set_margin_top(w->input, 4);
  gtk_widget_set_margin_bottom(w->input, 4);
  // The entry holds at most 150 characters; this also cuts text put in by Gtk_edit_replace.
  gtk_entry_set_max_length(GTK_ENTRY(w->input), 150);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  w->output = gtk_text_view_new();
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(w->output), TRUE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(w->output), GTK_WRAP_NONE);
  gtk_container_add(GTK_CONTAINER(scroller), w->output);
  gtk_box_pack_start(GTK_BOX(box), bar_room, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), w->input, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), scroller, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w->top), box);
  // Handlers connected this way run before the widget's own key handling, which is what lets the
  // record take a key first.
  g_signal_connect(w->input, "key-press-event", G_CALLBACK(On_input_key), data);
  g_signal_connect(w->output, "key-press-event", G_CALLBACK(On_output_key), data);
  g_signal_connect(w->top, "configure-event", G_CALLBACK(On_configure), data);
  gtk_widget_grab_focus(w->input);
}

// An unknown window or control gives an empty text, the same as an empty control.
std::string Gtk_edit_text(host_wnd wnd, int control) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return std::string();
  if (control == SESSION_INPUT_ID && w->input) return gtk_entry_get_text(GTK_ENTRY(w->input));
  if (control != SESSION_OUTPUT_ID || !w->output) return std::string();
  GtkTextIter a, b;
  gtk_text_buffer_get_bounds(Buffer(w), &a, &b);
  // GTK hands over a newly allocated string, so it is copied and then freed; the entry's text
  // above belongs to the entry and is only copied.
  gchar* t = gtk_text_buffer_get_text(Buffer(w), &a, &b, TRUE);
  std::string s = t ? t : "";
  g_free(t);
  return s;
}

// Replaces the characters from start up to end; a negative position means the end of the text. In
// an entry with "hello", 2, 4 and "XY" give "heXYo", while -1, -1 and "XY" append.
void Gtk_edit_replace(host_wnd wnd, int control, int start, int end, const char* text) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return;
  const std::string safe = Gtk_safe_text(text);
  if (control == SESSION_INPUT_ID && w->input) {
    GtkEditable* e = GTK_EDITABLE(w->input);
    const int len = static_cast<int>(gtk_entry_get_text_length(GTK_ENTRY(w->input)));
    if (start < 0 || start > len) start = len;
    if (end < 0 || end > len) end = len;
    // A reversed range becomes an empty one at start: 4, 2 deletes nothing and inserts at 4.
    if (end < start) end = start;
    gtk_editable_delete_text(e, start, end);
    // The insertion moves pos past the new text, and the cursor is then put there.
    gint pos = start;
    gtk_editable_insert_text(e, safe.c_str(), -1, &pos);
    gtk_editable_set_position(e, pos);
    return;
  }
  if (control != SESSION_OUTPUT_ID || !w->output) return;
  GtkTextBuffer* b = Buffer(w);
  GtkTextIter a, z;
  Iter_at(b, &a, start);
  Iter_at(b, &z, end);
  if (gtk_text_iter_compare(&z, &a) < 0) z = a;
  // Must be asked before the deletion and insertion, which change where the iterators stand.
  const bool at_end = gtk_text_iter_is_end(&z);
  // GTK sets the iterators passed to it valid again: after the deletion a is where the text was,
  // after the insertion it is behind the new text.
  gtk_text_buffer_delete(b, &a, &z);
  gtk_text_buffer_insert(b, &a, safe.c_str(), -1);
  // Output appended at the end keeps the end in sight.
  if (at_end) {
    gtk_text_buffer_place_cursor(b, &a);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(w->output), gtk_text_buffer_get_insert(b));
  }
}

// With no such window or control, start and end are left untouched, so the caller must set them
// beforehand.
void Gtk_edit_selection(host_wnd wnd, int control, int* start, int* end) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return;
  if (control == SESSION_INPUT_ID && w->input) {
    GtkEditable* e = GTK_EDITABLE(w->input);
    // Without a selection both become the cursor's position, as the text buffer's bounds do by
    // themselves below.
    if (!gtk_editable_get_selection_bounds(e, start, end))
      *start = *end = gtk_editable_get_position(e);
    return;
  }
  if (control != SESSION_OUTPUT_ID || !w->output) return;
  GtkTextIter a, b;
  gtk_text_buffer_get_selection_bounds(Buffer(w), &a, &b);
  *start = gtk_text_iter_get_offset(&a);
  *end = gtk_text_iter_get_offset(&b);
}

void Gtk_edit_set_selection(host_wnd wnd, int control, int start, int end) {
  gtk_win* w = Gtk_find(wnd);
  if (!w) return;
  if (control == SESSION_INPUT_ID && w->input) {
    // A negative end selects up to the end of the text.
    gtk_editable_select_region(GTK_EDITABLE(w->input), start, end);
    return;
  }
  if (control != SESSION_OUTPUT_ID || !w->output) return;
  GtkTextBuffer* b = Buffer(w);
  GtkTextIter a, z;
  Iter_at(b, &a, start);
  Iter_at(b, &z, end);
  // The first iterator is where the cursor goes, so it lands at end and the scrolling below shows
  // that side of the selection.
  gtk_text_buffer_select_range(b, &z, &a);
  gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(w->output), gtk_text_buffer_get_insert(b));
}

// Both edit controls in the display's colours (the entry, the text view and
// the text view's text node each paint a background of their own).
void Gtk_edit_colours(host_wnd wnd, uint32_t text, uint32_t back) {
  gtk_win* w = Gtk_find(wnd);
  // Only a session window's record has both controls; for others nothing happens.
  if (!w || !w->input || !w->output) return;
  auto hex = [](uint32_t c) {
    char s[8];
    // Red is in the lowest byte and blue in the third: 0x0000FF gives "#ff0000". With the
    // terminating zero this fills the 8 bytes exactly.
    snprintf(s, sizeof s, "#%02x%02x%02x", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    return std::string(s);
  };
  const std::string css = "entry, textview, textview text { color: " + hex(text) +
                          "; background-color: " + hex(back) +
                          "; background-image: none; transition: none; }";
  // The provider is made and attached to both widgets once; later calls only load it again.
  if (!w->colours) {
    w->colours = gtk_css_provider_new();
    for (GtkWidget* c : {w->input, w->output})
      gtk_style_context_add_provider(gtk_widget_get_style_context(c),
                                     GTK_STYLE_PROVIDER(w->colours),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Loading replaces the provider's earlier rules, so old colours do not pile up.
  gtk_css_provider_load_from_data(w->colours, css.c_str(), -1, nullptr);
}
