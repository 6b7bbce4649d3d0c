// Phrase-texted menus: every menu item the program makes carries a phrase id
// (its command id is that id) and is re-texted when the display language
// changes. A menu phrase holds the item text, a line break and the help line
// that the display's message line shows while the item is highlighted.
#pragma once
#include <cstdint>
#include <string>

#include "Mmi/mmi_ids.h"
#include "platform/ui_menu.h"

constexpr int MENU_RECORDS = 200;
constexpr int FIRST_MENU_PHRASE = 3718, LAST_MENU_PHRASE = 4019;
constexpr int MENU_TEXT_MAX = 99;
// What a window answers to a menu command that failed (its message shown).
constexpr intptr_t MENU_COMMAND_FAILED = -1;

struct menu_item_rec {
  host_wnd owner;  // 0: record free
  host_menu menu;
  int position;  // command id, or the position of a popup
  unsigned flags;
  uintptr_t item;  // command id, or the popup's handle
  uint16_t phrase;
};
// The menu records; Clear_menu_records puts them back as at program start.
struct menus_state_rec {
  menu_item_rec menu_items[MENU_RECORDS] = {};
  int menu_items_used = 0;  // high-water mark
};
extern menus_state_rec menus_state;

inline bool Is_menu_phrase(int id) { return id >= FIRST_MENU_PHRASE && id <= LAST_MENU_PHRASE; }

void Clear_menu_records();
bool Menu_append(host_wnd owner, host_menu menu, host_menu popup, int position, int phrase);
bool Menu_modify(host_wnd owner, host_menu menu, unsigned command, int phrase);
int Register_menu_item();
// Frees the window's records, then destroys it.
void Destroy_window(host_wnd w);
void Refresh_menu_texts();
void Retext_children(host_wnd w);
void Retext_child_proc(host_wnd parent, int control_id);
// wparam and lparam of the menu-select message: the item in the low word of
// wparam, the menu in lparam.
void Show_menu_help(uintptr_t wparam, intptr_t lparam);

// The text of a phrase in the current language (the first language's for 6
// and 7); the item text of a menu phrase (before its line break).
std::string Phrase_text(int id);
std::string Menu_phrase_text(int id);
// Sets a window's title (the main window: at most 40 characters).
void Set_window_text(host_wnd w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The menus of the main and the session window, as start-up builds them.
void Build_main_menus(host_wnd w);
void Build_session_menus(host_wnd w);
// Re-texts a window's system menu; close becomes close_phrase.
void Retext_system_menu(host_wnd w, int close_phrase);

void Check_window_size_items();
void Check_main_menu_items();
void Check_session_menu_items();
void Check_main_menu_item(int id, bool on);
void Check_session_menu_item(int id, bool on);
void Grey_main_menu_item(int id, bool grey);
