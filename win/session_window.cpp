// The session window: its creation with the menu bar, closing, and the
// commands of its menus. Its output is the session output (standard output
// when headless); the typed console reads its command line.
#include <cstdio>
#include <string>

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_load.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_window.h"
#include "slib/monitor.h"
#include "slib/tasks.h"
#include "win/host.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/options.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

constexpr size_t SESSION_OUTPUT_MAX = 32767;

// The monitor and log switches of the Monitor menu.
struct toggle_item {
  int id;
  // Points into settings_state itself, so a switch changed here is the one the rest of the program
  // reads.
  ini_setting* s;
};
const toggle_item toggles[] = {
    {MPH_ID_Monitor_Reads, &settings_state.ini_MonReads},
    {MPH_ID_Monitor_Writes, &settings_state.ini_MonWrites},
    {MPH_ID_Monitor_OCTL_Parameter_Access, &settings_state.ini_MonOCTL},
    {MPH_ID_Monitor_JX_Upload, &settings_state.ini_MonJXLoad},
    {MPH_ID_Monitor_Global_Puts_received, &settings_state.ini_MonGlPut},
    {MPH_ID_Monitor_LCD_Char_dimensions, &settings_state.ini_MonLcd},
    {MPH_ID_PcPrintf_to_Session_Window, &settings_state.ini_PcPrintfScrn},
    {MPH_ID_PcPrintf_to_File_SIMQX_OUT, &settings_state.ini_PcPrintfFile},
};

// Changes the value first, since the menu mark, the file and the monitor switches are all taken
// from it. Any value other than 0 turns to 0.
void Toggle(const toggle_item& t) {
  t.s->value = t.s->value ? 0 : 1;
  Check_session_menu_item(t.id, t.s->value != 0);
  Write_ini_setting(t.s);
  // The switches act at once, as they do when read at start-up.
  Apply_monitor_switches();
  // With a display the session window shows the output, not standard output.
  if (t.s == &settings_state.ini_PcPrintfScrn) Log_set_stdout(t.s->value != 0 && !Ui_interactive());
  if (t.s == &settings_state.ini_PcPrintfFile) {
    // The file name depends on whether the program runs as the unit itself (QX) or not.
    if (t.s->value) Log_open_file(unit_type == QX ? "simqx.out" : "winqx.out");
    else Log_close_file();
  }
}

// The style and type are stored before the size table is built and the size set, and the redraw
// comes last, when the menus already agree with the new display. Print Screen is greyed for the
// fixed types.
void Display_type(bool fixed, int type, int size) {
  lcd_state.bZovStyle = fixed ? 1 : 0;
  lcd_state.type = static_cast<uint8_t>(type);
  settings_state.ini_LCDstyle.value = type;
  Write_ini_setting(&settings_state.ini_LCDstyle);
  Build_lcd_size_table();
  Set_lcd_size(size);
  Grey_main_menu_item(MPH_ID_Print_Screen, fixed);
  Check_window_size_items();
  Redraw_lcd();
}

// Records in the settings file that the window is closed, then destroys it; the HM_DESTROY case
// clears the state that refers to it. Close_application destroys the window without coming through
// here, so these two keys keep their values when the whole program ends.
void Close_session_window(host_wnd wnd) {
  Ini_put_int(INI_SEC_ZUD, "SessionWin", 0);
  Ini_put_int(INI_SEC_ZUD, "SessionMenu", 1);
  if (Window_exists(wnd)) Destroy_window(wnd);
}

// False when the command failed (a phrase reload that changed nothing):
// the menu command fails with it.
bool Session_command(host_wnd wnd, unsigned id) {
  // The switches are looked up first; their ids need no cases below.
  for (const toggle_item& t : toggles)
    if (static_cast<unsigned>(t.id) == id) {
      Toggle(t);
      return true;
    }
  switch (id) {
    case MPH_ID_Load_Wren:
      // The functions in wren_link, session_link and the session_ pointers are optional: where one
      // is not set, the command does nothing.
      if (wren_link.start) wren_link.start();
      break;
    case MPH_ID_Merge_to_phrases_new: Not_implemented(); break;
    // Without a reload function this gives false as well, so the menu command fails and does not
    // pass silently.
    case MPH_ID_Reload_phrases_tbl: return session_reload_phrases && session_reload_phrases();
    case MPH_ID_Load_tx_upd: {
      // Leaves 32 characters beyond the database path for the rest of the file's path.
      char path[DB_PATH_SIZE + 32];
      Load_phrases(Make_text_update_path(path, sizeof path, this_compile_ver), 0);
      break;
    }
    case MPH_ID_Save_tx_upd:
      if (session_save_text_updates) session_save_text_updates();
      break;
    case MPH_ID_Close_:
    // The menu's own Close and the one of the system menu, which arrives through HM_SYSCOMMAND,
    // end in the same place.
    case SC_CLOSE: Close_session_window(wnd); break;
    case MPH_ID_Clear_All_Text:
      Ui_edit_replace(wnd, SESSION_OUTPUT_ID, 0, -1, "");
      // An emptied area has room again; without this Session_output would go on dropping text.
      host_state.session_output_full = 0;
      break;
    case MPH_ID_Delete_Text_Cursor_To_End: {
      int start = 0, end = 0;
      // Only the start is used: everything from there to the end goes, including any selected
      // text.
      Ui_edit_selection(wnd, SESSION_OUTPUT_ID, &start, &end);
      Ui_edit_replace(wnd, SESSION_OUTPUT_ID, start, -1, "");
      host_state.session_output_full = 0;
      break;
    }
    case MPH_ID_Run__Output_at_Bottom_:
    case MPH_ID_Run__Output_Here_:
      if (session_link.command) session_link.command(wnd, id);
      break;
    case MPH_ID_Level__50___DB_Errors_Only:
    case MPH_ID_Level_100___Most_DB_I_O___Errors:
    case MPH_ID_Level_500___All__DB_I_O___Errors:
    case MPH_ID_Stop_Database_Monitor: Set_mon_menu_level(static_cast<int>(id)); break;
    case MPH_ID_Win_Standard: Display_type(false, LCDTYPE_NONE, -1); break;
    case MPH_ID_Win_640x480: Display_type(false, LCDTYPE_NONE, LCD_SIZE_640); break;
    case MPH_ID_Win_320x240: Display_type(false, LCDTYPE_NONE, LCD_SIZE_320); break;
    case MPH_ID_ZOV_640x480_Color:
      // The fixed types keep the current size, while the plain window commands above name their
      // own.
      Display_type(true, LCDTYPE_L8, lcd_sizes_state.lcd_size_cur);
      break;
    case MPH_ID_ZOV_320x240_Color:
      Display_type(true, LCDTYPE_S4, lcd_sizes_state.lcd_size_cur);
      break;
    case MPH_ID_ZOV_320x240_Monochrome:
      Display_type(true, LCDTYPE_S1, lcd_sizes_state.lcd_size_cur);
      break;
    // Printed through %s, so a percent sign in the text is not taken as a format.
    case MPH_ID_Color_Info: Pc_printf("%s", Dump_lcd_colours("")); break;
    case MPH_ID_Pixel_Info: Pc_printf("%s", Dump_lcd_geometry("")); break;
    default: break;
  }
  return true;
}

// Session output into the output area, while PcPrintfScrn is on and until
// the area is full (32,767 characters).
void Session_output(const char* text) {
  if (!startup_state.hwndSession || !settings_state.ini_PcPrintfScrn.value ||
      host_state.session_output_full)
    return;
  std::string t;
  // Drops the carriage return of each CR LF pair, so "a\r\nb" becomes "a\nb"; a carriage return on
  // its own stays. Reading p[1] is within the text, as the closing null follows the last
  // character.
  for (const char* p = text; *p; p++)
    if (!(p[0] == '\r' && p[1] == '\n')) t += *p;
  size_t chars = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped,
  // so a two-byte letter counts once.
  for (unsigned char c : t)
    if ((c & 0xC0) != 0x80) chars++;
  // A text that does not fit is dropped whole. At 32,760 characters, 7 more still fit and 8 do
  // not. From then on shorter texts are dropped too, until a clear or delete command or a new
  // window resets the flag.
  if (Ui_edit_length(startup_state.hwndSession, SESSION_OUTPUT_ID) + chars > SESSION_OUTPUT_MAX) {
    host_state.session_output_full = 1;
    return;
  }
  Ui_edit_replace(startup_state.hwndSession, SESSION_OUTPUT_ID, -1, -1, t.c_str());
}

// The position is written each time, the size only when asked, so a move leaves the stored width
// and height alone.
void Write_geometry(host_wnd wnd, bool size) {
  (void)wnd;
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIxSes, startup_state.ini_ses_x);
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIySes, startup_state.ini_ses_y);
  if (!size) return;
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIwSes, startup_state.ini_ses_w);
  Ini_put_int(INI_SEC_ZUD, startup_state.szINIhSes, startup_state.ini_ses_h);
}

// Returns 0 for what it handled; only a failed command gives MENU_COMMAND_FAILED.
intptr_t Session_wnd_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case HM_CLOSE: Close_session_window(wnd); return 0;
    case HM_KEYDOWN:
      // The handlers take lparam before wparam, the reverse of the order in which the message
      // brings them.
      return session_link.key
                 ? session_link.key(wnd, static_cast<int>(lparam), static_cast<int>(wparam))
                 : 0;
    case HM_CHAR:
      if (session_link.typed)
        session_link.typed(wnd, static_cast<int>(lparam), static_cast<uint32_t>(wparam));
      return 0;
    case HM_MOVE:
      startup_state.ini_ses_x = Point_x(lparam);
      startup_state.ini_ses_y = Point_y(lparam);
      Write_geometry(wnd, false);
      return 0;
    case HM_SIZE:
      // Stored as received, and handed to Ui_show_window in the same form when the window is next
      // created.
      startup_state.ini_ses_w = Point_x(lparam);
      startup_state.ini_ses_h = Point_y(lparam);
      Write_geometry(wnd, true);
      return 0;
    case HM_DESTROY:
      // Pc_printf then writes to the log file only.
      Log_set_session_sink(nullptr);
      startup_state.useSession = 0;
      // Forgets the handle only if it is this window's, so a different session window on record
      // stays.
      if (startup_state.hwndSession == wnd) startup_state.hwndSession = 0;
      Msg_box_set_session_windows(0, 0, 0);
      return 0;
    case HM_COMMAND:
      // The input line's update notification: a line entered runs.
      if ((wparam >> 16) == EN_CHANGE) {
        // The whole wparam goes on, with the notification in its high word; the run commands of
        // the menu pass the bare id to the same function.
        if (session_link.command) session_link.command(wnd, static_cast<unsigned>(wparam));
        return 0;
      }
      return Session_command(wnd, static_cast<unsigned>(wparam & 0xFFFF)) ? 0 : MENU_COMMAND_FAILED;
    case HM_SYSCOMMAND:
      return Session_command(wnd, static_cast<unsigned>(wparam & 0xFFFF)) ? 0 : MENU_COMMAND_FAILED;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    case HM_USER + 2: Set_session_brush(); return 0;
    default: return 0;
  }
}

}  // namespace

// Can be called again at any time: an existing window is returned unchanged. Returns 0 when the
// window cannot be created, and a later call then tries anew.
host_wnd Create_session_window() {
  if (startup_state.hwndSession) return startup_state.hwndSession;
  startup_state.hwndSession = Window_create(Session_wnd_proc);
  if (!startup_state.hwndSession) return 0;
  Set_window_text(startup_state.hwndSession, "%s", startup_state.szSesDesc);
  Build_session_menus(startup_state.hwndSession);
  Msg_box_set_session_windows(startup_state.hwndSession, 0, 0);
  Check_session_menu_items();
  // A new window starts from the first entries of the history.
  if (session_link.reset) session_link.reset();
  // Without a display the window exists with its menus but is not shown and gets no sink. With
  // one, the sink is set last, when the output area is visible and has its colours.
  if (Ui_interactive()) {
    host_state.session_output_full = 0;
    Ui_show_window(startup_state.hwndSession, UI_WINDOW_SESSION, startup_state.ini_ses_x,
                   startup_state.ini_ses_y, startup_state.ini_ses_w, startup_state.ini_ses_h);
    Ui_edit_colours(startup_state.hwndSession, options_state.crFg, options_state.crBg);
    Log_set_session_sink(Session_output);
  }
  return startup_state.hwndSession;
}
