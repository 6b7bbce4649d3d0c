// A Ui dialog (a window made from a resource id and a list of control
// records) as a GTK window: the controls where the dialog placed them, over
// its painted client area, or else one row per control in the list's order
// (the layouts of the resources are not given: a plain column). What
// the user does goes to the records and, as the controls' notifications,
// to the dialog procedure; what the procedure sets shows in the widgets.
// It runs in the platform's nested loop until End_dialog.
#include <string>

#include "platform/gtk/gtk_internal.h"
#include "platform/ui_dialog.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"

namespace {

struct control_ref {
  host_wnd dlg;
  int id;
};

void Notify(host_wnd dlg, int id, unsigned code) {
  Post_message(dlg, HM_COMMAND, static_cast<uintptr_t>(code) << 16 | static_cast<uint16_t>(id),
               static_cast<intptr_t>(dlg));
}

const control_ref* Ref(GObject* o) {
  return static_cast<const control_ref*>(g_object_get_data(o, "qx-control"));
}

bool Syncing(host_wnd dlg) {
  gtk_win* w = Gtk_find(dlg);
  return !w || w->syncing;
}

void On_entry(GtkEditable* e, gpointer) {
  const control_ref* r = Ref(G_OBJECT(e));
  if (!r || Syncing(r->dlg)) return;
  Control_set_text(r->dlg, r->id, gtk_entry_get_text(GTK_ENTRY(e)));
  Notify(r->dlg, r->id, EN_CHANGE);
}

void On_combo(GtkComboBox* c, gpointer) {
  const control_ref* r = Ref(G_OBJECT(c));
  if (!r || Syncing(r->dlg)) return;
  Control_set_sel(r->dlg, r->id, gtk_combo_box_get_active(c));
  Notify(r->dlg, r->id, LBN_SELCHANGE);
}

void On_toggle(GtkToggleButton* b, gpointer) {
  const control_ref* r = Ref(G_OBJECT(b));
  if (!r || Syncing(r->dlg)) return;
  Control_set_check(r->dlg, r->id, gtk_toggle_button_get_active(b));
  Notify(r->dlg, r->id, BN_CLICKED);
}

void On_button(GtkButton* b, gpointer) {
  const control_ref* r = Ref(G_OBJECT(b));
  if (r && !Syncing(r->dlg)) Notify(r->dlg, r->id, BN_CLICKED);
}

// The control whose widget (or a part of it, as a list's button) becomes
// the window's focus widget is the record's focused control, also while the
// window is not the active one (a click in it without a window manager).
void On_set_focus(GtkWindow*, GtkWidget* focus, gpointer) {
  for (GtkWidget* w = focus; w; w = gtk_widget_get_parent(w))
    if (const control_ref* r = Ref(G_OBJECT(w))) {
      Control_note_focus(r->dlg, r->id);
      return;
    }
}

// Enter in a field is the dialog's OK, with the focus left in the field.
void On_activate(GtkEntry* e, gpointer) {
  const control_ref* r = Ref(G_OBJECT(e));
  if (r && !Syncing(r->dlg)) Notify(r->dlg, ID_OK, BN_CLICKED);
}

gboolean On_close(GtkWidget*, GdkEvent*, gpointer data) {
  const host_wnd dlg = GPOINTER_TO_UINT(data);
  if (Dialog_running(dlg)) Notify(dlg, ID_CANCEL, BN_CLICKED);
  return TRUE;
}

// The widget of one control, from its record.
GtkWidget* Make_control(host_wnd dlg, int id, GSList** radios) {
  const int kind = Control_kind(dlg, id);
  const std::string text = Gtk_safe_text(Control_text(dlg, id).c_str());
  GtkWidget* w = nullptr;
  switch (kind) {
    case CTL_STATIC:
      w = gtk_label_new(text.c_str());
      gtk_label_set_xalign(GTK_LABEL(w), 0);
      break;
    case CTL_EDIT:
      w = gtk_entry_new();
      g_signal_connect(w, "changed", G_CALLBACK(On_entry), nullptr);
      g_signal_connect(w, "activate", G_CALLBACK(On_activate), nullptr);
      break;
    case CTL_LIST:
    case CTL_COMBO:
      w = gtk_combo_box_text_new();
      g_signal_connect(w, "changed", G_CALLBACK(On_combo), nullptr);
      break;
    case CTL_BUTTON:
      w = gtk_button_new_with_label(text.c_str());
      g_signal_connect(w, "clicked", G_CALLBACK(On_button), nullptr);
      break;
    case CTL_RADIO:
      w = gtk_radio_button_new_with_label(*radios, text.c_str());
      *radios = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w));
      g_signal_connect(w, "toggled", G_CALLBACK(On_toggle), nullptr);
      break;
    case CTL_CHECK:
      w = gtk_check_button_new_with_label(text.c_str());
      g_signal_connect(w, "toggled", G_CALLBACK(On_toggle), nullptr);
      break;
    default: return nullptr;
  }
  if (kind != CTL_RADIO) *radios = nullptr;
  auto* r = g_new(control_ref, 1);
  *r = control_ref{dlg, id};
  g_object_set_data_full(G_OBJECT(w), "qx-control", r, g_free);
  return w;
}

// A widget shows its record.
void Show_record(GtkWidget* w, host_wnd dlg, int id) {
  const std::string text = Gtk_safe_text(Control_text(dlg, id).c_str());
  if (GTK_IS_LABEL(w)) {
    gtk_label_set_text(GTK_LABEL(w), text.c_str());
  } else if (GTK_IS_ENTRY(w)) {
    if (text != gtk_entry_get_text(GTK_ENTRY(w))) gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
  } else if (GTK_IS_COMBO_BOX_TEXT(w)) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w));
    for (int i = 0; i < Control_item_count(dlg, id); i++)
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w),
                                     Gtk_safe_text(Control_item_text(dlg, id, i).c_str()).c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(w), Control_sel(dlg, id));
  } else if (GTK_IS_TOGGLE_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), text.c_str());
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), Control_checked(dlg, id));
  } else if (GTK_IS_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), text.c_str());
  }
  // Over a painted client a control goes where the dialog placed it; one it
  // did not place is not shown there.
  ui_rect rc{};
  const bool placed = Ui_control_rect(dlg, id, &rc);
  GtkWidget* parent = gtk_widget_get_parent(w);
  if (parent && GTK_IS_FIXED(parent) && placed) {
    gtk_fixed_move(GTK_FIXED(parent), w, rc.x, rc.y);
    gtk_widget_set_size_request(w, rc.w > 0 ? rc.w : 1, rc.h > 0 ? rc.h : 1);
  }
  gtk_widget_set_visible(w, Control_shown(dlg, id) && (placed || !GTK_IS_FIXED(parent)));
  gtk_widget_set_sensitive(w, Control_enabled(dlg, id));
}

// Whether the dialog placed its controls itself (it then paints its client
// area too: a preview, a picture).
bool Placed(host_wnd dlg, int* w, int* h) {
  bool any = false;
  *w = *h = 0;
  for (int n = 0; n < Control_count(dlg); n++) {
    ui_rect rc{};
    if (!Ui_control_rect(dlg, Control_id_at(dlg, n), &rc)) continue;
    any = true;
    if (rc.x + rc.w > *w) *w = rc.x + rc.w;
    if (rc.y + rc.h > *h) *h = rc.y + rc.h;
  }
  return any;
}

// A placed control keeps the size the dialog gave it: the toolkit's own
// paddings and minimum heights would make it larger, over its neighbours
// and the painted client area.
constexpr char PLACED_CSS[] =
    ".qx-placed button { min-height: 0; min-width: 0; padding: 0 4px; }"
    ".qx-placed combobox button { padding: 0 4px; }"
    ".qx-placed combobox cellview { min-height: 0; }";

// The container the controls' widgets are in.
GtkWidget* Controls_of(gtk_win* w) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(w->top), "qx-controls"));
}

}  // namespace

void Gtk_run_dialog(host_wnd dlg, int) {
  gtk_win* w = Gtk_add(dlg, UI_WINDOW_DIALOG);
  if (!w) return;
  w->top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // A dialog that names itself has its title; another the program's.
  GtkWidget* main = Gtk_main_top();
  const char* program = main ? gtk_window_get_title(GTK_WINDOW(main)) : nullptr;
  const std::string title = *Window_text(dlg) ? Window_text(dlg) : program ? program : "";
  gtk_window_set_title(GTK_WINDOW(w->top), Gtk_safe_text(title.c_str()).c_str());
  // Controls the dialog placed lie over its painted client area; otherwise
  // (the layouts of the resources are not given) they stand in a column.
  int cw = 0, ch = 0;
  GtkWidget* box;
  GtkWidget* outer;
  if (Placed(dlg, &cw, &ch)) {
    Gtk_add_screen_css(PLACED_CSS);
    gtk_style_context_add_class(gtk_widget_get_style_context(w->top), "qx-placed");
    outer = gtk_overlay_new();
    w->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(w->area, cw + 10, ch + 10);
    gtk_container_add(GTK_CONTAINER(outer), w->area);
    box = gtk_fixed_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(outer), box);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(outer), box, TRUE);
    g_signal_connect(w->area, "draw", G_CALLBACK(Gtk_draw_by_paint), Gtk_data(dlg));
    gtk_widget_show(w->area);
  } else {
    box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    outer = box;
  }
  gtk_container_add(GTK_CONTAINER(w->top), outer);
  g_object_set_data(G_OBJECT(w->top), "qx-controls", box);
  GSList* radios = nullptr;
  w->syncing = true;
  for (int n = 0; n < Control_count(dlg); n++) {
    const int id = Control_id_at(dlg, n);
    if (GtkWidget* c = Make_control(dlg, id, &radios)) {
      if (GTK_IS_FIXED(box)) gtk_fixed_put(GTK_FIXED(box), c, 0, 0);
      else gtk_box_pack_start(GTK_BOX(box), c, FALSE, FALSE, 0);
      gtk_widget_show(c);
      Show_record(c, dlg, id);
    }
  }
  w->syncing = false;
  gtk_widget_show(box);
  gtk_widget_show(outer);
  // The keyboard starts where the procedure put the focus.
  if (GtkWidget* f = Gtk_dialog_control(w, Control_focus(dlg))) gtk_widget_grab_focus(f);
  g_signal_connect(w->top, "set-focus", G_CALLBACK(On_set_focus), nullptr);
  g_signal_connect(w->top, "delete-event", G_CALLBACK(On_close), Gtk_data(dlg));
  gtk_window_set_modal(GTK_WINDOW(w->top), TRUE);
  if (main) gtk_window_set_transient_for(GTK_WINDOW(w->top), GTK_WINDOW(main));
  gtk_window_present(GTK_WINDOW(w->top));
  host_msg m;
  while (Dialog_running(dlg) && !Quit_requested()) {
    const int r = Get_message(&m);
    if (r == GM_MESSAGE) {
      Translate_message(&m);
      Dispatch_message(&m);
    } else if (r == GM_IDLE) {
      Gtk_wait_events(50);  // nothing else can happen: the user's answer
    }
  }
  // The widgets go with the record (Dialog_box destroys it).
}

GtkWidget* Gtk_dialog_control(gtk_win* w, int id) {
  GtkWidget* box = w->top ? Controls_of(w) : nullptr;
  if (!box) return nullptr;
  GtkWidget* found = nullptr;
  GList* kids = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* l = kids; l && !found; l = l->next) {
    const control_ref* r = Ref(G_OBJECT(l->data));
    if (r && r->id == id) found = GTK_WIDGET(l->data);
  }
  g_list_free(kids);
  return found;
}

void Gtk_dialog_control_changed(gtk_win* w, int id) {
  GtkWidget* c = Gtk_dialog_control(w, id);
  if (!c) return;
  w->syncing = true;
  Show_record(c, w->wnd, id);
  w->syncing = false;
}
