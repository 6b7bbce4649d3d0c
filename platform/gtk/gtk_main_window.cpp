// The main window as a GTK window: a menu bar over a drawing area that the
// window record paints, with scroll bar 77 over its right edge. Keys,
// typed text, buttons and the wheel are posted to the record as the
// keyboard and mouse messages of the host; sizes and moves are told to it.
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_window.h"

namespace {

constexpr int SCROLL_ID = 77;

}  // namespace

gboolean Gtk_draw_by_paint(GtkWidget* area, cairo_t* cr, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  gtk_win* w = Gtk_find(wnd);
  const int cw = gtk_widget_get_allocated_width(area), ch = gtk_widget_get_allocated_height(area);
  std::unique_ptr<Canvas> dc = Canvas_image(cw, ch);
  if (!dc) return FALSE;
  Send_message(wnd, HM_PAINT, 0, reinterpret_cast<intptr_t>(dc.get()));
  std::vector<uint32_t> px = Canvas_pixels(dc.get());
  if (px.size() != static_cast<size_t>(cw) * ch) return FALSE;
  // The image canvas's pixels are 0x00RRGGBB, as cairo keeps RGB24.
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_RGB24, cw, ch, cw * 4);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(s);
  if (Gtk_find(wnd) == w) w->paints++;
  return TRUE;
}

namespace {

// A client size the window did not ask for (the user resized it): told to
// the record, which snaps to a size of its own and places the window again.
void On_size(GtkWidget*, GdkRectangle* a, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  gtk_win* w = Gtk_find(wnd);
  if (!wnd || !w->shown || a->width <= 1 || a->height <= 1) return;
  if (a->width == w->want_w && a->height == w->want_h) {
    w->reported_w = w->reported_h = 0;
    return;
  }
  // Told once: a size the window cannot leave is not a new wish each time.
  if (a->width == w->reported_w && a->height == w->reported_h) return;
  w->reported_w = a->width;
  w->reported_h = a->height;
  Post_message(wnd, HM_SIZE, 0, Make_point_param(a->width, a->height));
}

gboolean On_key(GtkWidget*, GdkEventKey* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  // F10 opens the menu bar, as the window system does with it.
  if (ev->keyval == GDK_KEY_F10) return FALSE;
  gtk_win* w = Gtk_find(wnd);
  Set_key_modifiers(Gtk_key_mods(ev->state));
  if (const int vk = Gtk_vkey(ev->keyval))
    Post_message(wnd, HM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
  if (const uint32_t ch = Gtk_control_char(ev->keyval, ev->state)) {
    Post_message(wnd, HM_CHAR, ch, 0);
    return TRUE;
  }
  // Typed text comes through the input method (composed characters too).
  if (w->im && gtk_im_context_filter_keypress(w->im, ev)) return TRUE;
  const gunichar ch = gdk_keyval_to_unicode(ev->keyval);
  if (ch) Post_message(wnd, ch < 256 ? HM_CHAR : HM_IME_CHAR, ch, 0);
  return TRUE;
}

gboolean On_key_release(GtkWidget*, GdkEventKey* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  // The state is that before the release: the released modifier is up now.
  unsigned mods = Gtk_key_mods(ev->state);
  if (ev->keyval == GDK_KEY_Shift_L || ev->keyval == GDK_KEY_Shift_R) mods &= ~KMOD_SHIFT;
  if (ev->keyval == GDK_KEY_Control_L || ev->keyval == GDK_KEY_Control_R) mods &= ~KMOD_CTRL;
  Set_key_modifiers(mods);
  gtk_win* w = Gtk_find(wnd);
  if (w->im) gtk_im_context_filter_keypress(w->im, ev);
  return FALSE;
}

void On_commit(GtkIMContext*, const char* text, gpointer data) {
  if (const host_wnd wnd = Gtk_alive(data)) Gtk_post_chars(wnd, text);
}

gboolean On_button(GtkWidget* area, GdkEventButton* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd || ev->type != GDK_BUTTON_PRESS) return FALSE;
  gtk_widget_grab_focus(area);
  uint32_t msg;
  switch (ev->button) {
    case 1: msg = HM_LBUTTONDOWN; break;
    case 2: msg = HM_MBUTTONDOWN; break;
    case 3: msg = HM_RBUTTONDOWN; break;
    default: return FALSE;
  }
  Set_key_modifiers(Gtk_key_mods(ev->state));
  Post_message(wnd, msg, Gtk_mouse_keys(ev->state),
               Make_point_param(static_cast<int>(ev->x), static_cast<int>(ev->y)));
  return TRUE;
}

void Post_wheel(host_wnd wnd, int delta, const GdkEventScroll* ev) {
  const uintptr_t wparam =
      static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16 | Gtk_mouse_keys(ev->state);
  Post_message(wnd, HM_MOUSEWHEEL, wparam,
               Make_point_param(static_cast<int>(ev->x), static_cast<int>(ev->y)));
}

// The wheel: a notch is one step; smooth scrolling is summed into steps.
gboolean On_scroll(GtkWidget*, GdkEventScroll* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  gtk_win* w = Gtk_find(wnd);
  switch (ev->direction) {
    case GDK_SCROLL_UP: Post_wheel(wnd, WHEEL_DELTA, ev); break;
    case GDK_SCROLL_DOWN: Post_wheel(wnd, -WHEEL_DELTA, ev); break;
    case GDK_SCROLL_SMOOTH:
      w->wheel += ev->delta_y;
      while (w->wheel >= 1.0) {
        w->wheel -= 1.0;
        Post_wheel(wnd, -WHEEL_DELTA, ev);
      }
      while (w->wheel <= -1.0) {
        w->wheel += 1.0;
        Post_wheel(wnd, WHEEL_DELTA, ev);
      }
      break;
    default: return FALSE;
  }
  return TRUE;
}

void On_scroll_value(GtkAdjustment* adj, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd || Gtk_find(wnd)->syncing) return;
  const int pos = static_cast<int>(gtk_adjustment_get_value(adj) + 0.5);
  Post_message(wnd, HM_VSCROLL,
               SB_THUMBPOSITION | static_cast<uintptr_t>(static_cast<uint16_t>(pos)) << 16,
               SCROLL_ID);
}

void On_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  if (!Gtk_alive(data)) return;
  gtk_win* w = Gtk_find(GPOINTER_TO_UINT(data));
  if (w->im) gtk_im_context_focus_in(w->im);
}

void On_realize(GtkWidget* top, gpointer data) {
  if (!Gtk_alive(data)) return;
  gtk_win* w = Gtk_find(GPOINTER_TO_UINT(data));
  if (w->im) gtk_im_context_set_client_window(w->im, gtk_widget_get_window(top));
}

}  // namespace

void Gtk_make_main_window(gtk_win* w) {
  const gpointer data = Gtk_data(w->wnd);
  w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The menu bar may be wider than a small window: it is cut, never the
  // reason for a wider window.
  GtkWidget* bar_room = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(bar_room), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_NEVER);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(bar_room), TRUE);
  w->menubar = gtk_menu_bar_new();
  gtk_container_add(GTK_CONTAINER(bar_room), w->menubar);
  GtkWidget* overlay = gtk_overlay_new();
  w->area = gtk_drawing_area_new();
  gtk_widget_set_can_focus(w->area, TRUE);
  gtk_widget_add_events(w->area, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                     GDK_KEY_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(overlay), w->area);
  GtkAdjustment* adj = gtk_adjustment_new(0, 0, 41, 1, 2, 2);
  w->scroll = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, adj);
  gtk_widget_set_halign(w->scroll, GTK_ALIGN_END);
  gtk_widget_set_valign(w->scroll, GTK_ALIGN_FILL);
  gtk_widget_set_no_show_all(w->scroll, TRUE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), w->scroll);
  gtk_box_pack_start(GTK_BOX(box), bar_room, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), overlay, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w->top), box);

  w->im = gtk_im_multicontext_new();
  g_signal_connect(w->im, "commit", G_CALLBACK(On_commit), data);
  g_signal_connect(w->top, "realize", G_CALLBACK(On_realize), data);
  g_signal_connect(w->top, "focus-in-event", G_CALLBACK(On_focus_in), data);
  g_signal_connect(w->area, "draw", G_CALLBACK(Gtk_draw_by_paint), data);
  g_signal_connect(w->area, "size-allocate", G_CALLBACK(On_size), data);
  g_signal_connect(w->area, "button-press-event", G_CALLBACK(On_button), data);
  g_signal_connect(w->area, "scroll-event", G_CALLBACK(On_scroll), data);
  g_signal_connect(w->top, "key-press-event", G_CALLBACK(On_key), data);
  g_signal_connect(w->top, "key-release-event", G_CALLBACK(On_key_release), data);
  g_signal_connect(adj, "value-changed", G_CALLBACK(On_scroll_value), data);
}

void Gtk_sync_scroll(gtk_win* w) {
  int min = 0, max = 0, page = 0;
  if (!Control_scroll_range(w->wnd, SCROLL_ID, &min, &max, &page)) return;
  w->syncing = true;
  GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(w->scroll));
  gtk_adjustment_configure(adj, Control_scroll_pos(w->wnd, SCROLL_ID), min, max + 1, 1,
                           page > 0 ? page : 1, page > 0 ? page : 1);
  gtk_widget_set_visible(w->scroll, Control_shown(w->wnd, SCROLL_ID));
  w->syncing = false;
}
