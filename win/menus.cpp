// Phrase-texted menus, their records, help lines and ticks (see menus.h).
#include "win/menus.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "platform/ui_dialog.h"
#include "slib/charset.h"
#include "slib/phrase.h"
#include "slib/tasks.h"
#include "win/boards.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/map_window.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/wide_text.h"

// Builds the menus of the main and session windows from phrases and keeps a record for each item,
// so that a language change can give it a new text. The Build functions append items through
// Menu_append and Menu_modify, which store in menus_state who owns the item, where it sits and
// which phrase it shows. Refresh_menu_texts later walks these records, and Show_menu_help searches
// them to find the phrase of a highlighted popup. Ticks are not recorded: the Check functions work
// them out from the window, board, task and settings state. Windows that own records should go
// through Destroy_window, which frees them.
menus_state_rec menus_state;

namespace {

constexpr size_t TEXT_MAX = 2000;  // formatted texts are cut here
constexpr int TITLE_MAX = 40;

// A null text gives an empty string; a longer one keeps its first 2000 bytes. The result is a
// copy, so callers may change it.
std::string Cut(const char* s) { return std::string(s ? s : "", s ? strnlen(s, TEXT_MAX) : 0); }

// The used count rises but never falls here: storing in slot 7 makes it at least 8. Loops over the
// table stop at this mark and so must pass over freed records below it.
void Store(int i, const menu_item_rec& r) {
  menus_state.menu_items[i] = r;
  if (i + 1 > menus_state.menu_items_used) menus_state.menu_items_used = i + 1;
}

void Separator(host_menu m) { Menu_append_item(m, MF_SEPARATOR, 0, nullptr); }

// A popup of items (0 = separator) appended to the bar at a position.
void Popup(host_wnd w, host_menu bar, int position, int phrase, std::initializer_list<int> items) {
  // The popup is filled first and attached to the bar last. The position must equal the popup's
  // real index in the bar, because later re-texting and the help lookup both go by that number.
  host_menu p = Menu_create_popup();
  for (int id : items) {
    if (id) Menu_append(w, p, 0, 0, id);
    else Separator(p);
  }
  Menu_append(w, bar, p, position, phrase);
}

// A window that does not exist yet (0) is passed over, so ticks can be refreshed before the main
// or session window is made.
void Check(host_wnd w, int id, bool on) {
  if (w) Menu_check_item(Window_menu(w), static_cast<unsigned>(id), on);
}

}  // namespace

void Clear_menu_records() { menus_state = menus_state_rec{}; }

// Finds the lowest free record but does not reserve it: the caller must Store a record with a
// nonzero owner before asking again, or it gets the same slot. Returns -1 when all 200 are taken.
int Register_menu_item() {
  for (int i = 0; i < MENU_RECORDS; i++)
    if (menus_state.menu_items[i].owner == 0) return i;
  return -1;
}

// A nonzero popup makes the entry a submenu; otherwise the phrase id also serves as the command id
// and position is ignored. False means that the host refused the item, and then nothing is
// recorded.
bool Menu_append(host_wnd owner, host_menu menu, host_menu popup, int position, int phrase) {
  const std::string text = Menu_phrase_text(phrase);
  bool ok = popup ? Menu_append_item(menu, MF_POPUP, popup, text.c_str())
                  : Menu_append_item(menu, 0, static_cast<uintptr_t>(phrase), text.c_str());
  if (!ok) return false;
  // A full table leaves the item shown, but without re-texting.
  const int i = Register_menu_item();
  if (i < 0) return true;
  // A popup has no command id, so it is recorded by position and with MF_BYPOSITION. A plain item
  // is recorded by its command id and flags 0, which Refresh_menu_texts takes as by command.
  if (popup)
    Store(i, menu_item_rec{owner, menu, position, MF_POPUP | MF_BYPOSITION, popup,
                           static_cast<uint16_t>(phrase)});
  else
    Store(i, menu_item_rec{owner, menu, phrase, 0, static_cast<uintptr_t>(phrase),
                           static_cast<uint16_t>(phrase)});
  return true;
}

// For items whose command id is not their phrase id, such as SC_CLOSE. The record keeps both
// numbers: the command finds the item again, the phrase gives its text. Each successful call takes
// a new record without looking for an earlier one of the same item.
bool Menu_modify(host_wnd owner, host_menu menu, unsigned command, int phrase) {
  const std::string text = Menu_phrase_text(phrase);
  if (!Menu_modify_item(menu, command, MF_BYCOMMAND, text.c_str())) return false;
  const int i = Register_menu_item();
  if (i >= 0)
    Store(i, menu_item_rec{owner, menu, static_cast<int>(command), 0, command,
                           static_cast<uint16_t>(phrase)});
  return true;
}

void Destroy_window(host_wnd w) {
  // Freed slots are left as gaps, which Register_menu_item hands out again, lowest first.
  for (int i = 0; i < menus_state.menu_items_used; i++)
    if (menus_state.menu_items[i].owner == w) menus_state.menu_items[i] = menu_item_rec{};
  Window_destroy(w);
}

// Call after the display language has changed. The order matters: item texts first, then menu
// titles and bars, then ticks, and last the child controls of the board and map windows.
void Refresh_menu_texts() {
  for (int i = 0; i < menus_state.menu_items_used; i++) {
    menu_item_rec& r = menus_state.menu_items[i];
    if (r.owner == 0) continue;
    // A menu may have gone without Destroy_window being called for its owner. Its record is freed
    // here instead of being used on a dead handle.
    if (!Menu_exists(r.menu)) {
      r = menu_item_rec{};
      continue;
    }
    const std::string text = Menu_phrase_text(r.phrase);
    if (r.flags & MF_BYPOSITION)
      Menu_modify_item(r.menu, static_cast<unsigned>(r.position), MF_BYPOSITION, text.c_str());
    else Menu_modify_item(r.menu, static_cast<unsigned>(r.item), MF_BYCOMMAND, text.c_str());
  }
  for (host_wnd w :
       {startup_state.hwndLcd, startup_state.hwndSession, boards_state.hwndOI8,
        boards_state.hwndRO8, boards_state.hwndSI8, boards_state.hwndZMX, map_state.hwndMap})
    if (w && Window_exists(w)) {
      // The title of a system menu has no record of its own, so it is set here for each open
      // window. The bars of the main and session windows are left to the steps below.
      Menu_set_title(Window_system_menu(w), Menu_phrase_text(MPH_ID_System_Menu).c_str());
      if (w != startup_state.hwndLcd && w != startup_state.hwndSession) Window_draw_menu_bar(w);
    }
  Window_draw_menu_bar(startup_state.hwndLcd);
  // Ticks are set again from the current state, so they do not depend on whether changing an
  // item's text kept its tick.
  Check_main_menu_items();
  if (startup_state.useSession && startup_state.hwndSession) {
    Window_draw_menu_bar(startup_state.hwndSession);
    Check_session_menu_items();
  }
  for (host_wnd w : {boards_state.hwndOI8, boards_state.hwndRO8, boards_state.hwndSI8,
                     boards_state.hwndZMX, map_state.hwndMap})
    if (w) Retext_children(w);
}

// Controls whose id lies outside 3718 to 4019 keep their text. A dialog that uses ids in that
// range for other texts must set those after this call.
void Retext_child_proc(host_wnd parent, int control_id) {
  if (Is_menu_phrase(control_id))
    Control_set_text(parent, control_id, Phrase_text(control_id).c_str());
}

void Retext_children(host_wnd w) {
  for (int n = 0; n < Control_count(w); n++) Retext_child_proc(w, Control_id_at(w, n));
}

void Show_menu_help(uintptr_t wparam, intptr_t lparam) {
  // The low word holds a command id for a plain item but an index for a popup. With the main bar's
  // View popup highlighted it is 2, which is no menu phrase, so the record with that menu and
  // position 2 supplies the phrase.
  int phrase = static_cast<int>(wparam & 0xFFFF);
  const host_menu menu = static_cast<host_menu>(lparam);
  if (!Is_menu_phrase(phrase) && menu) {
    if (Menu_is_system(menu)) {
      // System commands such as SC_MOVE are no menu phrases either, so they share the help line of
      // the system menu as a whole.
      phrase = MPH_ID_System_Menu;
    } else {
      const int position = phrase;
      phrase = 0;
      // Plain items in the same menu cannot match a small index by mistake, since their position
      // field holds a command id. Without a match the phrase stays 0 and the help line is empty.
      for (int i = 0; i < menus_state.menu_items_used; i++)
        if (menus_state.menu_items[i].owner && menus_state.menu_items[i].menu == menu &&
            menus_state.menu_items[i].position == position) {
          phrase = menus_state.menu_items[i].phrase;
          break;
        }
    }
  }
  std::string help;
  if (Is_menu_phrase(phrase)) {
    const char* nl = strchr(Get_phrase(phrase), '\n');
    // A translation without a line break has no help part, so the help of language 0 is shown
    // instead.
    if (!nl && sram_language != 0) nl = strchr(Get_phrase_in_lang(phrase, 0), '\n');
    if (nl) help = Cut(nl + 1);
  }
  // Also reached with an empty text, so that the help of the item highlighted before does not stay
  // on the display.
  Show_msg(help.c_str());
}

// Languages from 6 up take their phrases from language 0. The whole phrase comes back, including
// what follows a line break.
std::string Phrase_text(int id) {
  return Cut(sram_language >= 6 ? Get_phrase_in_lang(id, 0) : Get_phrase(id));
}

std::string Menu_phrase_text(int id) {
  std::string text = Phrase_text(id);
  if (!Is_menu_phrase(id)) return text;
  const size_t nl = text.find('\n');
  // Without a line break, or with one at the very start, there is no item part to cut out and the
  // text is returned whole. Otherwise "Open\nOpens a file" has its break at 4 and gives "Open".
  if (nl == std::string::npos || nl == 0) return text;
  text.resize(nl < MENU_TEXT_MAX ? nl : MENU_TEXT_MAX);
  if (id == MPH_ID_Load_tx_upd || id == MPH_ID_Save_tx_upd) {
    // The item names this build's text-update file; the phrase is a format.
    char name[64], out[MENU_TEXT_MAX + 1];
    Make_text_update_name(name, this_compile_ver);
    // The phrase was cut at its line break before this, so the help line takes no part in the
    // formatting. The result again holds at most 99 characters.
    Phrase_format(out, sizeof out, text.c_str(), name);
    text = out;
  }
  return text;
}

void Set_window_text(host_wnd w, const char* fmt, ...) {
  char text[TEXT_MAX + 1];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // If formatting fails the buffer may hold anything, so the title becomes empty.
  if (n < 0) text[0] = '\0';
  if (w != startup_state.hwndLcd) {
    Window_set_text(w, text);
    return;
  }
  // The main window's title may hold any character of the display language.
  uint16_t wide[TEXT_MAX + 1];
  int len = To_wide_text(wide, text, static_cast<int>(strlen(text)));
  // The cut is made on wide units and not on bytes, so a title of 50 accented letters keeps 40
  // whole letters instead of ending inside a multi-byte sequence.
  if (len > TITLE_MAX) len = TITLE_MAX;
  std::string utf8;
  for (int i = 0; i < len; i++) {
    char u[4];
    utf8.append(u, static_cast<size_t>(Put_utf8(u, sizeof u, wide[i])));
  }
  Window_set_text(w, utf8.c_str());
}

void Build_main_menus(host_wnd w) {
  host_menu bar = Menu_create_bar();
  // The bar is attached while still empty and filled afterwards. The positions 0 to 4 given below
  // must follow the order of appending.
  Window_set_menu(w, bar);
  const bool qx = unit_type == QX;
  host_menu file = Menu_create_popup();
  if (!qx) {
    Menu_append(w, file, 0, 0, MPH_ID_Load_Files);
    Menu_append(w, file, 0, 0, MPH_ID_Load_Database);
  }
  // A 0 in the list stands for a separator. File is built by hand rather than with Popup because
  // its first items depend on the unit type.
  for (int id : std::initializer_list<int>{MPH_ID_Save_Database, 0, MPH_ID_Print_Screen,
                                           MPH_ID_Print_Points, 0, MPH_ID_Exit}) {
    if (id) Menu_append(w, file, 0, 0, id);
    else Separator(file);
  }
  Menu_append(w, bar, file, 0, MPH_ID_File);
  Popup(w, bar, 1, MPH_ID_Edit, {MPH_ID_Font, MPH_ID_Options});
  Popup(w, bar, 2, MPH_ID_View, {MPH_ID_Small_Window, MPH_ID_Large_Window, 0, MPH_ID_Defrost_Map});
  if (qx) {
    Popup(w, bar, 3, MPH_ID_Simulator,
          {MPH_ID_Refrig_Task, MPH_ID_HVAC_Task, MPH_ID_Lighting_Task, MPH_ID_Misc_Task, 0,
           MPH_ID_RO_Board, MPH_ID_SI_Board, MPH_ID_OI_Board, MPH_ID_ZMX_Controls});
    // Position 4 is right only because the Simulator popup has just taken 3; both exist for QX
    // alone.
    if (Ini_get_int(INI_SEC_ZUD, "SimMenu", 0)) Popup(w, bar, 4, MPH_ID_Auth, {MPH_ID_Make_it_so});
  }
  Retext_system_menu(w, MPH_ID_Quit_);
  if (Ini_get_int(INI_SEC_ZUD, "SessionMenu", 0)) {
    host_menu sys = Window_system_menu(w);
    Separator(sys);
    // This item's command id is a menu phrase, so it is re-texted and shows its own help line,
    // unlike the standard system commands above it.
    Menu_append(w, sys, 0, 0, MPH_ID_Session);
  }
}

void Build_session_menus(host_wnd w) {
  host_menu bar = Menu_create_bar();
  Window_set_menu(w, bar);
  host_menu file = Menu_create_popup();
  Menu_append(w, file, 0, 0, MPH_ID_Load_Wren);
  if (unit_type == QX) {
    // The list starts with 0 to set these items apart from Load_Wren. On other unit types the
    // group is absent and one separator remains before Close.
    for (int id : std::initializer_list<int>{0, MPH_ID_Reload_phrases_tbl, MPH_ID_Load_tx_upd, 0,
                                             MPH_ID_Merge_to_phrases_new, MPH_ID_Save_tx_upd}) {
      if (id) Menu_append(w, file, 0, 0, id);
      else Separator(file);
    }
  }
  Separator(file);
  Menu_append(w, file, 0, 0, MPH_ID_Close_);
  Menu_append(w, bar, file, 0, MPH_ID_File);
  Popup(w, bar, 1, MPH_ID_Edit, {MPH_ID_Clear_All_Text, MPH_ID_Delete_Text_Cursor_To_End});
  Popup(w, bar, 2, MPH_ID_Run, {MPH_ID_Run__Output_at_Bottom_, MPH_ID_Run__Output_Here_});
  Popup(w, bar, 3, MPH_ID_Monitor,
        {MPH_ID_Level__50___DB_Errors_Only, MPH_ID_Level_100___Most_DB_I_O___Errors,
         MPH_ID_Level_500___All__DB_I_O___Errors, MPH_ID_Stop_Database_Monitor, 0,
         MPH_ID_Monitor_Reads, MPH_ID_Monitor_Writes, MPH_ID_Monitor_OCTL_Parameter_Access,
         MPH_ID_Monitor_JX_Upload, MPH_ID_Monitor_Global_Puts_received,
         MPH_ID_Monitor_LCD_Char_dimensions, 0, MPH_ID_PcPrintf_to_Session_Window,
         MPH_ID_PcPrintf_to_File_SIMQX_OUT});
  Popup(w, bar, 4, MPH_ID_Window,
        {MPH_ID_Win_Standard, MPH_ID_Win_640x480, MPH_ID_Win_320x240, 0, MPH_ID_ZOV_640x480_Color,
         MPH_ID_ZOV_320x240_Color, MPH_ID_ZOV_320x240_Monochrome, 0, MPH_ID_Color_Info,
         MPH_ID_Pixel_Info});
  Retext_system_menu(w, MPH_ID_Close_);
}

void Retext_system_menu(host_wnd w, int close_phrase) {
  host_menu sys = Window_system_menu(w);
  // The host's command numbers stay as they are, so the window still answers them in the usual
  // way; only the texts come from phrases. Close differs by window: Quit for the main one, Close
  // for the session one.
  const struct {
    unsigned command;
    int phrase;
  } items[] = {{SC_RESTORE, MPH_ID_Restore},   {SC_MOVE, MPH_ID_Move},
               {SC_SIZE, MPH_ID_Size},         {SC_MINIMIZE, MPH_ID_Minimize},
               {SC_MAXIMIZE, MPH_ID_Maximize}, {SC_CLOSE, close_phrase}};
  for (const auto& it : items) Menu_modify(w, sys, it.command, it.phrase);
  // A host that shows it in the menu bar names it apart from the popups of
  // the bar (the session window has a "Window" popup of its own).
  Menu_set_title(sys, Menu_phrase_text(MPH_ID_System_Menu).c_str());
}

void Check_window_size_items() {
  // In ZOV style the three size items lose their ticks whatever the current size is. The ZOV items
  // go by the display type alone.
  const bool scaled = !lcd_state.bZovStyle;
  const int t = lcd_state.type;
  Check_session_menu_item(MPH_ID_Win_Standard,
                          scaled && lcd_sizes_state.lcd_size_cur < LCD_SIZE_COMPUTED_MAX);
  Check_session_menu_item(MPH_ID_Win_640x480,
                          scaled && lcd_sizes_state.lcd_size_cur == LCD_SIZE_640);
  Check_session_menu_item(MPH_ID_Win_320x240,
                          scaled && lcd_sizes_state.lcd_size_cur == LCD_SIZE_320);
  Check_session_menu_item(MPH_ID_ZOV_640x480_Color, t == LCDTYPE_L8);
  Check_session_menu_item(MPH_ID_ZOV_320x240_Color, t == LCDTYPE_S4);
  Check_session_menu_item(MPH_ID_ZOV_320x240_Monochrome, t == LCDTYPE_S1);
}

void Check_main_menu_items() {
  // Small and Large are compared separately: with the current size 3, small 2 and large 5 neither
  // is ticked, and both are if the two sizes are equal.
  Check_main_menu_item(MPH_ID_Small_Window,
                       lcd_sizes_state.lcd_size_cur == lcd_sizes_state.lcd_size_small);
  Check_main_menu_item(MPH_ID_Large_Window,
                       lcd_sizes_state.lcd_size_cur == lcd_sizes_state.lcd_size_large);
  Check_main_menu_item(MPH_ID_Defrost_Map, map_state.hwndMap != 0);
  // This runs for each unit type, though the Simulator popup is built for QX only, so
  // Menu_check_item may be given ids that the menu lacks.
  for (int id : {MPH_ID_HVAC_Task, MPH_ID_Lighting_Task, MPH_ID_Misc_Task, MPH_ID_Refrig_Task})
    Check_main_menu_item(id, Sim_task_flag(id));
  Check_main_menu_item(MPH_ID_RO_Board, boards_state.hwndRO8 != 0);
  Check_main_menu_item(MPH_ID_SI_Board, boards_state.hwndSI8 != 0);
  Check_main_menu_item(MPH_ID_OI_Board, boards_state.hwndOI8 != 0);
  Check_main_menu_item(MPH_ID_ZMX_Controls, boards_state.hwndZMX != 0);
}

void Check_session_menu_items() {
  Check_session_menu_item(MPH_ID_Stop_Database_Monitor, true);
  // The table holds pointers to the settings, so each call ticks by their values at that moment.
  const struct {
    int id;
    const ini_setting* s;
  } items[] = {{MPH_ID_Monitor_Reads, &settings_state.ini_MonReads},
               {MPH_ID_Monitor_Writes, &settings_state.ini_MonWrites},
               {MPH_ID_Monitor_OCTL_Parameter_Access, &settings_state.ini_MonOCTL},
               {MPH_ID_Monitor_JX_Upload, &settings_state.ini_MonJXLoad},
               {MPH_ID_Monitor_Global_Puts_received, &settings_state.ini_MonGlPut},
               {MPH_ID_Monitor_LCD_Char_dimensions, &settings_state.ini_MonLcd},
               {MPH_ID_PcPrintf_to_Session_Window, &settings_state.ini_PcPrintfScrn},
               {MPH_ID_PcPrintf_to_File_SIMQX_OUT, &settings_state.ini_PcPrintfFile}};
  for (const auto& it : items) Check_session_menu_item(it.id, it.s->value != 0);
  Check_window_size_items();
}

void Check_main_menu_item(int id, bool on) { Check(startup_state.hwndLcd, id, on); }
void Check_session_menu_item(int id, bool on) { Check(startup_state.hwndSession, id, on); }

void Grey_main_menu_item(int id, bool grey) {
  if (startup_state.hwndLcd)
    Menu_grey_item(Window_menu(startup_state.hwndLcd), static_cast<unsigned>(id), grey);
}
