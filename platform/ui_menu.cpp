// Menu records of the host (see ui_menu.h).
#include "platform/ui_menu.h"
#include "platform/ui_window.h"

#include <map>
#include <vector>

namespace {

// Keeps menus as records in one vector, named by handles, and ties a bar and a system menu to each
// window that has them. Items refer to popups by handle, so lookups by command id walk from a menu
// down through its popups. Destroying a menu marks its record dead and leaves it in place, which
// keeps the other handles right. When a window goes, its bar and system menu go with it.
struct item_rec {
  unsigned flags;
  unsigned id;
  host_menu popup;
  std::string text;
};

struct menu_rec {
  bool alive;
  bool system;
  host_menu parent;
  std::vector<item_rec> items;
  std::string title;
};

struct window_menus {
  host_menu bar;
  host_menu system;
};

std::vector<menu_rec> menus;  // handle = index + 1
std::map<host_wnd, window_menus> by_window;

// Turns a handle into its record, or null for 0, a handle out of range or a destroyed menu. The
// pointer must not be held across Create, whose push_back may move the records.
menu_rec* Find(host_menu m) {
  if (m == 0 || m > menus.size()) return nullptr;
  menu_rec* r = &menus[m - 1];
  return r->alive ? r : nullptr;
}

host_menu Create(bool system) {
  menus.push_back(menu_rec{true, system, 0, {}, {}});
  return static_cast<host_menu>(menus.size());
}

// The item with a command id, in the menu or its popups; null when none.
item_rec* Find_command(host_menu m, unsigned id, int depth = 0) {
  menu_rec* r = Find(m);
  // The depth limit ends the walk even if popups were linked in a ring.
  if (!r || depth > 16) return nullptr;
  for (item_rec& it : r->items) {
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == id) return &it;
  }
  // A menu's own commands are tried before its popups, so with a duplicate id the nearer item wins
  // over one in a popup.
  for (size_t i = 0; i < r->items.size(); i++) {
    if (!(r->items[i].flags & MF_POPUP)) continue;
    if (item_rec* hit = Find_command(r->items[i].popup, id, depth + 1)) return hit;
  }
  return nullptr;
}

int Set_flag(host_menu m, unsigned id, unsigned flag, bool on) {
  item_rec* it = Find_command(m, id);
  if (!it) return -1;
  // The old state is read before the change, since it is the result; -1 stays free for a missing
  // item.
  int was = (it->flags & flag) ? 1 : 0;
  if (on) it->flags |= flag;
  else it->flags &= ~flag;
  return was;
}

}  // namespace

host_menu Menu_create_bar() { return Create(false); }
host_menu Menu_create_popup() { return Create(false); }

bool Menu_destroy(host_menu m) {
  menu_rec* r = Find(m);
  if (!r) return false;
  std::vector<host_menu> popups;
  for (const item_rec& it : r->items)
    if (it.flags & MF_POPUP) popups.push_back(it.popup);
  // The record is marked dead before its popups are visited, so a chain leading back here stops at
  // Find. The handles were copied out first because clearing the items would lose them.
  r->alive = false;
  r->items.clear();
  for (host_menu p : popups) Menu_destroy(p);
  return true;
}

bool Menu_exists(host_menu m) { return Find(m) != nullptr; }

bool Menu_append_item(host_menu m, unsigned flags, uintptr_t id, const char* text) {
  menu_rec* r = Find(m);
  if (!r) return false;
  // Only state and kind bits are kept; a lookup bit such as MF_BYPOSITION never reaches the
  // record.
  item_rec it{flags & (MF_POPUP | MF_SEPARATOR | MF_CHECKED | MF_GRAYED), 0, 0, ""};
  if (flags & MF_POPUP) {
    host_menu p = static_cast<host_menu>(id);
    menu_rec* pr = Find(p);
    // Checked before anything is changed, so a refused popup leaves both menus as they were.
    if (!pr || p == m) return false;
    pr->parent = m;
    pr->system = r->system;
    it.popup = p;
  } else if (!(flags & MF_SEPARATOR)) {
    it.id = static_cast<unsigned>(id);
  }
  if (!(flags & MF_SEPARATOR) && text) it.text = text;
  r->items.push_back(std::move(it));
  return true;
}

bool Menu_modify_item(host_menu m, unsigned which, unsigned by, const char* text) {
  item_rec* it = nullptr;
  if (by & MF_BYPOSITION) {
    menu_rec* r = Find(m);
    // The position counts separators too, but the check below refuses to give one a text.
    if (!r || which >= r->items.size()) return false;
    it = &r->items[which];
  } else {
    it = Find_command(m, which);
  }
  if (!it || (it->flags & MF_SEPARATOR)) return false;
  it->text = text ? text : "";
  return true;
}

int Menu_check_item(host_menu m, unsigned id, bool on) { return Set_flag(m, id, MF_CHECKED, on); }
int Menu_grey_item(host_menu m, unsigned id, bool grey) { return Set_flag(m, id, MF_GRAYED, grey); }

int Menu_item_count(host_menu m) {
  menu_rec* r = Find(m);
  return r ? static_cast<int>(r->items.size()) : -1;
}

bool Menu_item_at(host_menu m, int pos, menu_item_info* out) {
  menu_rec* r = Find(m);
  if (!r || pos < 0 || static_cast<size_t>(pos) >= r->items.size()) return false;
  const item_rec& it = r->items[static_cast<size_t>(pos)];
  *out = menu_item_info{it.flags, it.id, it.popup, it.text};
  return true;
}

bool Menu_find_item(host_menu m, unsigned id, menu_item_info* out) {
  item_rec* it = Find_command(m, id);
  if (!it) return false;
  *out = menu_item_info{it->flags, it->id, it->popup, it->text};
  return true;
}

bool Menu_set_title(host_menu m, const char* text) {
  menu_rec* r = Find(m);
  if (!r) return false;
  r->title = text ? text : "";
  return true;
}

std::string Menu_title(host_menu m) {
  const menu_rec* r = Find(m);
  return r ? r->title : std::string();
}

bool Menu_is_system(host_menu m) {
  menu_rec* r = Find(m);
  return r && r->system;
}

bool Window_set_menu(host_wnd wnd, host_menu bar) {
  // A bar of 0 is accepted and takes the menu bar away; any other handle must be alive.
  if (!Window_exists(wnd) || (bar && !Find(bar))) return false;
  by_window[wnd].bar = bar;
  return true;
}

host_menu Window_menu(host_wnd wnd) {
  auto it = by_window.find(wnd);
  // A bar destroyed since it was set reads as 0, so callers do not get a dead handle.
  return it == by_window.end() || !Find(it->second.bar) ? 0 : it->second.bar;
}

host_menu Window_system_menu(host_wnd wnd) {
  if (!Window_exists(wnd)) return 0;
  window_menus& w = by_window[wnd];
  // A new map entry starts with handle 0, which Find rejects, so the first request builds the
  // menu; so does a request after it was destroyed.
  if (Find(w.system)) return w.system;
  w.system = Create(true);
  const struct {
    unsigned id;
    const char* text;
  } standard[] = {{SC_RESTORE, "&Restore"},   {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
                  {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
                  {SC_CLOSE, "&Close"}};
  // The entry with null text becomes the separator before Close.
  for (const auto& s : standard)
    Menu_append_item(w.system, s.text ? 0u : static_cast<unsigned>(MF_SEPARATOR), s.id, s.text);
  return w.system;
}

void Window_draw_menu_bar(host_wnd wnd) { Ui_menu_changed(wnd); }

void Menu_window_gone(host_wnd wnd) {
  auto it = by_window.find(wnd);
  if (it == by_window.end()) return;
  // Copied before the erase, which ends the entry's life. Either handle may be 0, which
  // Menu_destroy simply refuses.
  window_menus w = it->second;
  by_window.erase(it);
  Menu_destroy(w.bar);
  Menu_destroy(w.system);
}

void Menu_reset() {
  menus.clear();
  by_window.clear();
}
