// A window's menus as GTK menus, read from the menu records: the menu bar,
// then the system-menu items in a popup of their own. A popup is brought up
// to date from its records each time it opens (ticks, grey, texts); a menu
// whose shape changed is made again. Choosing an item posts its command,
// highlighting one sends the menu-select message (the help line).
#include <string>

#include "platform/gtk/gtk_host.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/ui_layout.h"
#include "platform/ui_window.h"

namespace {

// The data of one item.
struct item_data {
  host_wnd wnd;
  unsigned id;     // command id; 0 for a popup
  host_menu menu;  // the menu that holds the item
  int pos;         // its position there
  bool system;     // a system-menu item
};

// The system menu's popup when the record gives it no title of its own.
constexpr char SYSTEM_POPUP_TEXT[] = "System";

// "&File" marks its mnemonic with '&' ("&&" a plain '&'); GTK marks it
// with '_'.
std::string Mnemonic_text(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        i++;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else if (c == '\t') {
      break;  // the accelerator text is not shown
    } else {
      out += c;
    }
  }
  return Gtk_safe_text(out.c_str());
}

void On_activate(GtkMenuItem*, gpointer p) {
  const item_data* d = static_cast<const item_data*>(p);
  gtk_win* w = Gtk_find(d->wnd);
  if (!Gtk_alive(Gtk_data(d->wnd)) || w->syncing || d->id == 0) return;
  Post_message(d->wnd, d->system ? HM_SYSCOMMAND : HM_COMMAND, d->id, 0);
}

void On_select(GtkMenuItem*, gpointer p) {
  const item_data* d = static_cast<const item_data*>(p);
  if (!Gtk_alive(Gtk_data(d->wnd))) return;
  const unsigned which = d->id ? d->id : static_cast<unsigned>(d->pos);
  Send_message(d->wnd, HM_MENUSELECT, which, static_cast<intptr_t>(d->menu));
}

void Fill(gtk_win* w, GtkWidget* shell, host_menu menu, bool system);

void On_popup_show(GtkWidget* sub, gpointer p) {
  const item_data* d = static_cast<const item_data*>(p);
  if (!Gtk_alive(Gtk_data(d->wnd))) return;
  Fill(Gtk_find(d->wnd), sub, static_cast<host_menu>(d->id), d->system);
}

GtkWidget* Make_item(gtk_win* w, host_menu menu, int pos, const menu_item_info& info, bool system) {
  if (info.flags & MF_SEPARATOR) return gtk_separator_menu_item_new();
  const std::string text = Mnemonic_text(info.text);
  GtkWidget* item;
  if (!(info.flags & MF_POPUP) && (info.flags & MF_CHECKED)) {
    item = gtk_check_menu_item_new_with_mnemonic(text.c_str());
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  } else {
    item = gtk_menu_item_new_with_mnemonic(text.c_str());
  }
  gtk_widget_set_sensitive(item, !(info.flags & MF_GRAYED));
  auto* d = g_new(item_data, 1);
  *d = item_data{w->wnd, info.flags & MF_POPUP ? 0 : info.id, menu, pos, system};
  g_object_set_data_full(G_OBJECT(item), "qx-item", d, g_free);
  g_signal_connect(item, "select", G_CALLBACK(On_select), d);
  if (info.flags & MF_POPUP) {
    GtkWidget* sub = gtk_menu_new();
    auto* sd = g_new(item_data, 1);
    *sd = item_data{w->wnd, static_cast<unsigned>(info.popup), info.popup, pos, system};
    g_object_set_data_full(G_OBJECT(sub), "qx-popup", sd, g_free);
    g_signal_connect(sub, "show", G_CALLBACK(On_popup_show), sd);
    Fill(w, sub, info.popup, system);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
  } else {
    g_signal_connect(item, "activate", G_CALLBACK(On_activate), d);
  }
  return item;
}

// A popup's items from the records.
void Fill(gtk_win* w, GtkWidget* shell, host_menu menu, bool system) {
  if (!Menu_exists(menu)) return;
  w->syncing = true;
  GList* old = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = old; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(old);
  const int n = Menu_item_count(menu);
  for (int pos = 0; pos < n; pos++) {
    menu_item_info info;
    if (!Menu_item_at(menu, pos, &info)) continue;
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), Make_item(w, menu, pos, info, system));
  }
  gtk_widget_show_all(shell);
  w->syncing = false;
}

}  // namespace

// A simulator's bar holds only its system menu, and without a window
// manager it is the window's only caption line: the popup carries the
// window's title there (no mnemonic in it).
namespace {
std::string Caption_item_text(host_wnd wnd) {
  std::string t;
  for (const char* p = Window_text(wnd); *p; p++)
    t += *p == '&' ? std::string("&&") : std::string(1, *p);
  return t;
}
}  // namespace

bool Gtk_caption_in_bar(const gtk_win* w) {
  if (w->kind != UI_WINDOW_CONTROLS && w->kind != UI_WINDOW_PAINTED) return false;
  const host_menu bar = Window_menu(w->wnd);
  return (!bar || Menu_item_count(bar) == 0) && Window_text(w->wnd)[0] != '\0';
}

void Gtk_sync_caption(gtk_win* w) {
  if (!w->menubar || !Gtk_caption_in_bar(w)) return;
  GList* items = gtk_container_get_children(GTK_CONTAINER(w->menubar));
  if (items && GTK_IS_MENU_ITEM(items->data))
    gtk_menu_item_set_label(GTK_MENU_ITEM(items->data),
                            Mnemonic_text(Caption_item_text(w->wnd)).c_str());
  g_list_free(items);
}

void Gtk_sync_menu_bar(gtk_win* w) {
  if (!w->menubar) return;
  w->syncing = true;
  GList* old = gtk_container_get_children(GTK_CONTAINER(w->menubar));
  for (GList* l = old; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(old);
  // The system menu's items (only when the record has one).
  const host_menu sys = Window_system_menu(w->wnd);
  const host_menu bar = Window_menu(w->wnd);
  const int n = bar ? Menu_item_count(bar) : 0;
  if (sys && Menu_item_count(sys) > 0) {
    const std::string title = Menu_title(sys);
    menu_item_info info{MF_POPUP, 0, sys, title.empty() ? SYSTEM_POPUP_TEXT : title};
    if (Gtk_caption_in_bar(w)) info.text = Caption_item_text(w->wnd);
    gtk_menu_shell_append(GTK_MENU_SHELL(w->menubar), Make_item(w, 0, -1, info, true));
  }
  for (int pos = 0; pos < n; pos++) {
    menu_item_info info;
    if (Menu_item_at(bar, pos, &info))
      gtk_menu_shell_append(GTK_MENU_SHELL(w->menubar), Make_item(w, bar, pos, info, false));
  }
  gtk_widget_show_all(w->menubar);
  w->syncing = false;
}

namespace {

GtkWidget* Find_item(GtkWidget* shell, unsigned id) {
  GtkWidget* found = nullptr;
  GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = items; l && !found; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    const auto* d = static_cast<const item_data*>(g_object_get_data(G_OBJECT(item), "qx-item"));
    if (d && d->id == id) found = item;
    else if (GTK_IS_MENU_ITEM(item))
      if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)))
        found = Find_item(sub, id);
  }
  g_list_free(items);
  return found;
}

}  // namespace

void* Gtk_host_menu_item(host_wnd wnd, unsigned id) {
  gtk_win* w = Gtk_find(wnd);
  return w && w->menubar && id ? Find_item(w->menubar, id) : nullptr;
}
