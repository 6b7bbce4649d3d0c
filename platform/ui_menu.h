// Menus of the host, without a toolkit: bars and popups holding items (a
// command with an id, a popup, or a separator), each with its text, tick and
// grey state. A window has a menu bar and, on request, a system menu of its
// own (a popup with the standard window commands). An interactive host shows
// these records; a headless one only keeps them, and scripts pick items.
#pragma once
#include <cstdint>
#include <string>

#include "platform/loop.h"

typedef uint32_t host_menu;  // 0 = no menu; handles are never reused

// Item flags, as the classic window system has them.
enum : unsigned {
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
};

// System commands of the system menu (HM_SYSCOMMAND's word parameter).
enum : unsigned {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_RESTORE = 0xF120,
};

host_menu Menu_create_bar();
host_menu Menu_create_popup();
// Destroys a menu and every popup it holds.
bool Menu_destroy(host_menu menu);
bool Menu_exists(host_menu menu);

// Appends an item. flags MF_POPUP: id is the popup's handle (which then
// belongs to this menu); MF_SEPARATOR: no id, no text. False for a missing
// menu or popup.
bool Menu_append_item(host_menu menu, unsigned flags, uintptr_t id, const char* text);
// Changes the text (and for a popup, by position, nothing else) of an item
// found by command id (searching popups too) or by position.
bool Menu_modify_item(host_menu menu, unsigned which, unsigned by, const char* text);
// Ticks or greys an item found by command id (searching popups too); the
// previous state (0 or 1), or -1 when there is no such item.
int Menu_check_item(host_menu menu, unsigned id, bool on);
int Menu_grey_item(host_menu menu, unsigned id, bool grey);

// Reading items (by position within one menu).
struct menu_item_info {
  unsigned flags;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED
  unsigned id;     // command id; 0 for popups and separators
  host_menu popup;
  std::string text;
};
int Menu_item_count(host_menu menu);
bool Menu_item_at(host_menu menu, int pos, menu_item_info* out);
// An item by command id, searching popups too; false when there is none.
bool Menu_find_item(host_menu menu, unsigned id, menu_item_info* out);
// A menu's own title: what a host that shows a window's system menu as a
// popup of the menu bar names it ("" none: the host's own word).
bool Menu_set_title(host_menu menu, const char* text);
std::string Menu_title(host_menu menu);
// Whether the popup belongs to the system menu (is it or hangs below it).
bool Menu_is_system(host_menu menu);

// A window's menu bar (0: none) and its system menu, made on first request
// with the standard commands restore, move, size, minimise, maximise, a
// separator and close. A destroyed window's menus are destroyed with it.
bool Window_set_menu(host_wnd wnd, host_menu bar);
host_menu Window_menu(host_wnd wnd);
host_menu Window_system_menu(host_wnd wnd);
// Asks the host to redraw a window's menu bar (nothing headless).
void Window_draw_menu_bar(host_wnd wnd);

// Called by the loop when a window goes, and for a clean start.
void Menu_window_gone(host_wnd wnd);
void Menu_reset();
