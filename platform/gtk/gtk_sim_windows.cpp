// Windows made of placed child controls (the simulated board windows) and
// windows with a painted client area under their controls (the defrost
// map), as GTK windows: each control of the record becomes a widget at the
// place the shell gave it (ui_layout.h), kept up to date from the record;
// what the user does is posted to the record as window messages.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/gtk_sim_windows.h"
#include "platform/ui_dialog.h"
#include "platform/ui_keys.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"

namespace {

struct sim_widgets {
  GtkWidget* fixed = nullptr;
  std::map<int, GtkWidget*> controls;
  GtkCssProvider* font = nullptr;  // the record's controls font, for this window only
  ui_font shown_font{};            // what font holds
};
std::map<host_wnd, sim_widgets> sims;

// The controls keep to the places the shell gives them: a toolkit control's
// own padding, borders and minimum sizes would make it taller than the row
// pitch of these windows (a field's frame is drawn inside it instead).
constexpr char COMPACT_CSS[] =
    ".qx-sim entry { min-height: 0; padding: 0 3px; border-width: 0; border-radius: 0;"
    " box-shadow: inset 0 0 0 1px #8b8e8f; }"
    ".qx-sim combobox button { min-height: 0; padding: 0 2px; border-radius: 0; }"
    ".qx-sim combobox arrow { min-height: 6px; min-width: 10px; }"
    ".qx-sim combobox cellview { min-height: 0; }"
    ".qx-sim scrollbar, .qx-sim scrollbar contents, .qx-sim scrollbar trough"
    " { min-height: 0; min-width: 0; padding: 0; margin: 0; border-width: 0; }"
    ".qx-sim scrollbar slider { min-height: 4px; min-width: 4px; margin: 0;"
    " border-width: 1px; }"
    ".qx-sim scrollbar.horizontal slider { min-width: 24px; }"
    ".qx-sim scrollbar.vertical slider { min-height: 24px; }"
    ".qx-sim scrollbar button { min-height: 0; min-width: 0; padding: 0; }";

// The toolkit lays a line out with its own font options: the em size at
// which its line is no taller than the cell height (at most a few steps
// below the canvases' em).
double Fitting_em(GtkWidget* top, const std::string& family, const ui_font& f, double em) {
  PangoLayout* layout = pango_layout_new(gtk_widget_get_pango_context(top));
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family.c_str());
  pango_font_description_set_weight(desc,
                                    f.weight >= 700 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_text(layout, "Mg", -1);
  for (int step = 0; step < 8 && em > 1; step++) {
    pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    if (lh <= f.height) break;
    em -= 0.5;
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  return em;
}

// The record's controls font, for every control of the window (sized so
// that ascent and descent come to the height the shell laid the rows out
// with).
void Apply_font(gtk_win* w, sim_widgets& s) {
  ui_font f{};
  if (!Ui_controls_font(w->wnd, &f)) return;
  if (s.font && f.height == s.shown_font.height && f.weight == s.shown_font.weight &&
      strcmp(f.face, s.shown_font.face) == 0)
    return;
  std::string family;
  double em = 0;
  if (!Canvas_font_em(cv_font{f.face, f.height, 0, f.weight}, &family, &em)) return;
  for (char& c : family)
    if (c == '"' || c == '\\') c = ' ';
  em = Fitting_em(w->top, family, f, em);
  // The size in the C locale's form whatever the user's locale.
  char size[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_formatd(size, sizeof size, "%.2f", em);
  char css[256];
  snprintf(css, sizeof css,
           "#qx-sim-%u, #qx-sim-%u * { font-family: \"%s\"; font-size: %spx; font-weight: %d; }",
           w->wnd, w->wnd, family.c_str(), size, f.weight >= 700 ? 700 : 400);
  if (!s.font) {
    s.font = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(s.font),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  gtk_css_provider_load_from_data(s.font, css, -1, nullptr);
  s.shown_font = f;
}

// The control id a callback belongs to travels in the widget's data.
int Id_of(GtkWidget* widget) {
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "qx-id"));
}
host_wnd Wnd_of(GtkWidget* widget) {
  return Gtk_alive(g_object_get_data(G_OBJECT(widget), "qx-wnd"));
}

void On_scroll_value(GtkRange* range, gpointer) {
  const host_wnd wnd = Wnd_of(GTK_WIDGET(range));
  if (!wnd || Gtk_find(wnd)->syncing) return;
  const int pos = static_cast<int>(gtk_range_get_value(range) + 0.5);
  Post_message(wnd, HM_VSCROLL,
               SB_THUMBPOSITION | static_cast<uintptr_t>(static_cast<uint16_t>(pos)) << 16,
               Id_of(GTK_WIDGET(range)));
}

void On_combo_changed(GtkComboBox* combo, gpointer) {
  const host_wnd wnd = Wnd_of(GTK_WIDGET(combo));
  if (!wnd || Gtk_find(wnd)->syncing) return;
  const int id = Id_of(GTK_WIDGET(combo));
  Control_set_sel(wnd, id, gtk_combo_box_get_active(combo));
  Post_message(wnd, HM_COMMAND, static_cast<uintptr_t>(id) | CBN_SELCHANGE << 16, 0);
}

gboolean On_press(GtkWidget* widget, GdkEventButton* ev, gpointer) {
  const host_wnd wnd = Wnd_of(widget);
  if (!wnd || ev->type != GDK_BUTTON_PRESS || ev->button != 1) return FALSE;
  gtk_widget_grab_focus(widget);
  Post_message(wnd, HM_COMMAND, static_cast<uintptr_t>(Id_of(widget)) | BN_CLICKED << 16, 0);
  return TRUE;
}

gboolean On_key(GtkWidget* widget, GdkEventKey* ev, gpointer) {
  const host_wnd wnd = Wnd_of(widget);
  if (!wnd) return FALSE;
  const int id = Id_of(widget);
  Set_key_modifiers(Gtk_key_mods(ev->state));
  // Moving and editing keys go as keys, typed characters as characters
  // (never both, so a digit is not taken twice).
  static const int moving[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_LEFT, VK_UP, VK_RIGHT,
                               VK_DOWN, VK_PRIOR,  VK_NEXT,   VK_HOME, VK_END};
  const int vk = Gtk_vkey(ev->keyval);
  for (int m : moving) {
    if (vk != m) continue;
    Post_message(wnd, HM_KEYDOWN, vk, id);
    return TRUE;
  }
  const gunichar ch = gdk_keyval_to_unicode(ev->keyval);
  if (ch && ch < 128 && ch >= ' ') Post_message(wnd, HM_CHAR, ch, id);
  // The arrows and Tab stay with the record, which moves the focus itself.
  return TRUE;
}

void Tag(GtkWidget* widget, host_wnd wnd, int id) {
  g_object_set_data(G_OBJECT(widget), "qx-wnd", Gtk_data(wnd));
  g_object_set_data(G_OBJECT(widget), "qx-id", GINT_TO_POINTER(id));
}

GtkWidget* Make_control(host_wnd wnd, int id) {
  GtkWidget* c = nullptr;
  ui_rect r{0, 0, 0, 0};
  Ui_control_rect(wnd, id, &r);
  switch (Control_kind(wnd, id)) {
    case CTL_SCROLL:
      c = gtk_scrollbar_new(r.h > r.w ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL,
                            nullptr);
      g_signal_connect(c, "value-changed", G_CALLBACK(On_scroll_value), nullptr);
      break;
    case CTL_COMBO:
    case CTL_LIST: {
      c = gtk_combo_box_text_new();
      // The item's text alone decides the height, as a list's line does.
      GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(c));
      for (GList* l = cells; l; l = l->next) g_object_set(l->data, "ypad", 0, nullptr);
      g_list_free(cells);
      g_signal_connect(c, "changed", G_CALLBACK(On_combo_changed), nullptr);
      break;
    }
    case CTL_STATIC: {
      // A label has no window of its own: an event box takes its presses.
      c = gtk_event_box_new();
      GtkWidget* label = gtk_label_new("");
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_container_add(GTK_CONTAINER(c), label);
      g_signal_connect(c, "button-press-event", G_CALLBACK(On_press), nullptr);
      break;
    }
    default:  // fields: the record keeps their text and edits it by keys
      c = gtk_entry_new();
      gtk_editable_set_editable(GTK_EDITABLE(c), FALSE);
      gtk_entry_set_width_chars(GTK_ENTRY(c), 1);
      g_signal_connect(c, "button-press-event", G_CALLBACK(On_press), nullptr);
      break;
  }
  gtk_widget_set_can_focus(c, TRUE);
  g_signal_connect(c, "key-press-event", G_CALLBACK(On_key), nullptr);
  Tag(c, wnd, id);
  return c;
}

// Brings a control's widget in line with the record.
void Sync_control(gtk_win* w, sim_widgets& s, int id) {
  if (!Control_exists(w->wnd, id)) return;
  Apply_font(w, s);
  GtkWidget*& c = s.controls[id];
  if (!c) {
    c = Make_control(w->wnd, id);
    gtk_fixed_put(GTK_FIXED(s.fixed), c, 0, 0);
  }
  ui_rect r{0, 0, 0, 0};
  const bool placed = Ui_control_rect(w->wnd, id, &r);
  gtk_widget_set_visible(c, placed && Control_shown(w->wnd, id));
  if (placed) {
    gtk_fixed_move(GTK_FIXED(s.fixed), c, r.x, r.y);
    gtk_widget_set_size_request(c, r.w > 0 ? r.w : 1, r.h > 0 ? r.h : 1);
  }
  gtk_widget_set_sensitive(c, Control_enabled(w->wnd, id));
  w->syncing = true;
  const std::string text = Gtk_safe_text(Control_text(w->wnd, id).c_str());
  switch (Control_kind(w->wnd, id)) {
    case CTL_SCROLL: {
      int min = 0, max = 0, page = 0;
      Control_scroll_range(w->wnd, id, &min, &max, &page);
      GtkAdjustment* adj = gtk_range_get_adjustment(GTK_RANGE(c));
      gtk_adjustment_configure(adj, Control_scroll_pos(w->wnd, id), min, max + 1, 1,
                               page > 0 ? page : 1, 1);
      break;
    }
    case CTL_COMBO:
    case CTL_LIST: {
      GtkComboBoxText* cb = GTK_COMBO_BOX_TEXT(c);
      gtk_combo_box_text_remove_all(cb);
      for (int i = 0, n = Control_item_count(w->wnd, id); i < n; i++)
        gtk_combo_box_text_append_text(
            cb, Gtk_safe_text(Control_item_text(w->wnd, id, i).c_str()).c_str());
      gtk_combo_box_set_active(GTK_COMBO_BOX(cb), Control_sel(w->wnd, id));
      break;
    }
    case CTL_STATIC:
      gtk_label_set_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(c))), text.c_str());
      break;
    default:
      if (text != gtk_entry_get_text(GTK_ENTRY(c))) gtk_entry_set_text(GTK_ENTRY(c), text.c_str());
      break;
  }
  w->syncing = false;
}

void On_area_size(GtkWidget*, GdkRectangle* a, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  gtk_win* w = Gtk_find(wnd);
  if (!wnd || !w->shown || a->width <= 1 || a->height <= 1) return;
  if (a->width == w->reported_w && a->height == w->reported_h) return;
  w->reported_w = a->width;
  w->reported_h = a->height;
  Post_message(wnd, HM_SIZE, 0, Make_point_param(a->width, a->height));
}

// The pointer left the client area: a place no control or row is at.
gboolean On_leave(GtkWidget*, GdkEventCrossing*, gpointer data) {
  if (const host_wnd wnd = Gtk_alive(data))
    Post_message(wnd, HM_MOUSEMOVE, 0, Make_point_param(-1, -1));
  return FALSE;
}

gboolean On_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  if (const host_wnd wnd = Gtk_alive(data)) Post_message(wnd, HM_KILLFOCUS, 0, 0);
  return FALSE;
}

gboolean On_motion(GtkWidget*, GdkEventMotion* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  Post_message(wnd, HM_MOUSEMOVE, Gtk_mouse_keys(ev->state),
               Make_point_param(static_cast<int>(ev->x), static_cast<int>(ev->y)));
  return TRUE;
}

gboolean On_area_button(GtkWidget* area, GdkEventButton* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd || ev->button != 1) return FALSE;
  gtk_widget_grab_focus(area);
  const uint32_t msg = ev->type == GDK_2BUTTON_PRESS ? HM_LBUTTONDBLCLK : HM_LBUTTONDOWN;
  if (ev->type != GDK_BUTTON_PRESS && ev->type != GDK_2BUTTON_PRESS) return FALSE;
  Post_message(wnd, msg, Gtk_mouse_keys(ev->state),
               Make_point_param(static_cast<int>(ev->x), static_cast<int>(ev->y)));
  return TRUE;
}

gboolean On_area_scroll(GtkWidget*, GdkEventScroll* ev, gpointer data) {
  const host_wnd wnd = Gtk_alive(data);
  if (!wnd) return FALSE;
  int delta = 0;
  if (ev->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
  else if (ev->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
  else if (ev->direction == GDK_SCROLL_SMOOTH && ev->delta_y != 0)
    delta = ev->delta_y < 0 ? WHEEL_DELTA : -WHEEL_DELTA;
  if (!delta) return FALSE;
  Post_message(wnd, HM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16,
               Make_point_param(static_cast<int>(ev->x), static_cast<int>(ev->y)));
  return TRUE;
}

}  // namespace

void Gtk_make_sim_window(gtk_win* w) {
  const gpointer data = Gtk_data(w->wnd);
  Gtk_add_screen_css(COMPACT_CSS);
  w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  char name[32];
  snprintf(name, sizeof name, "qx-sim-%u", w->wnd);
  gtk_widget_set_name(w->top, name);
  gtk_style_context_add_class(gtk_widget_get_style_context(w->top), "qx-sim");
  sim_widgets& s = sims[w->wnd];
  s = sim_widgets{};
  s.fixed = gtk_fixed_new();
  // The system menu's commands (and the window's own items there) in a bar.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar_room = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(bar_room), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_NEVER);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(bar_room), TRUE);
  w->menubar = gtk_menu_bar_new();
  gtk_container_add(GTK_CONTAINER(bar_room), w->menubar);
  gtk_box_pack_start(GTK_BOX(box), bar_room, FALSE, FALSE, 0);
  GtkWidget* client = s.fixed;
  if (w->kind == UI_WINDOW_PAINTED) {
    GtkWidget* overlay = gtk_overlay_new();
    w->area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(w->area, TRUE);
    gtk_widget_add_events(w->area, GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                       GDK_SMOOTH_SCROLL_MASK);
    gtk_container_add(GTK_CONTAINER(overlay), w->area);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), s.fixed);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), s.fixed, TRUE);
    client = overlay;
    g_signal_connect(w->area, "draw", G_CALLBACK(Gtk_draw_by_paint), data);
    g_signal_connect(w->area, "size-allocate", G_CALLBACK(On_area_size), data);
    g_signal_connect(w->area, "motion-notify-event", G_CALLBACK(On_motion), data);
    g_signal_connect(w->area, "leave-notify-event", G_CALLBACK(On_leave), data);
    g_signal_connect(w->area, "button-press-event", G_CALLBACK(On_area_button), data);
    g_signal_connect(w->area, "scroll-event", G_CALLBACK(On_area_scroll), data);
  } else {
    g_signal_connect(s.fixed, "size-allocate", G_CALLBACK(On_area_size), data);
  }
  gtk_box_pack_start(GTK_BOX(box), client, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(w->top), box);
  g_signal_connect(w->top, "focus-out-event", G_CALLBACK(On_focus_out), data);
  for (int i = 0, n = Control_count(w->wnd); i < n; i++)
    Sync_control(w, s, Control_id_at(w->wnd, i));
}

void Gtk_sim_control_changed(gtk_win* w, int id) {
  auto it = sims.find(w->wnd);
  if (it != sims.end()) Sync_control(w, it->second, id);
}

void Gtk_sim_gone(host_wnd wnd) {
  auto it = sims.find(wnd);
  if (it == sims.end()) return;
  if (it->second.font) {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(it->second.font));
    g_object_unref(it->second.font);
  }
  sims.erase(it);
}

void* Gtk_sim_widget(host_wnd wnd, int id) {
  auto it = sims.find(wnd);
  if (it == sims.end()) return nullptr;
  auto c = it->second.controls.find(id);
  return c == it->second.controls.end() ? nullptr : c->second;
}
