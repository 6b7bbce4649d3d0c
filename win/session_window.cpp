// The session window: its creation with the menu bar, closing, and the
// commands of its menus. Its output is the session output (standard output
// when headless); the typed console reads its command line.
#include <cstdio>

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_load.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "platform/ui_menu.h"
#include "slib/monitor.h"
#include "slib/tasks.h"
#include "win/host.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

// The monitor and log switches of the Monitor menu.
struct toggle_item {
  int id;
  ini_setting* s;
};
const toggle_item toggles[] = {
    {MPH_ID_Monitor_Reads, &ini_MonReads},
    {MPH_ID_Monitor_Writes, &ini_MonWrites},
    {MPH_ID_Monitor_OCTL_Parameter_Access, &ini_MonOCTL},
    {MPH_ID_Monitor_JX_Upload, &ini_MonJXLoad},
    {MPH_ID_Monitor_Global_Puts_received, &ini_MonGlPut},
    {MPH_ID_Monitor_LCD_Char_dimensions, &ini_MonLcd},
    {MPH_ID_PcPrintf_to_Session_Window, &ini_PcPrintfScrn},
    {MPH_ID_PcPrintf_to_File_SIMQX_OUT, &ini_PcPrintfFile},
};

// Items of the field-reference tool, which this build leaves out.
const int greyed_items[] = {MPH_ID_Load_Wren, MPH_ID_Merge_to_phrases_new};

void Toggle(const toggle_item& t) {
  t.s->value = t.s->value ? 0 : 1;
  Check_session_menu_item(t.id, t.s->value != 0);
  Write_ini_setting(t.s);
  // The switches act at once, as they do when read at start-up.
  MonReads = ini_MonReads.value;
  MonWrites = ini_MonWrites.value;
  MonOCTL = ini_MonOCTL.value;
  if (t.s == &ini_PcPrintfScrn) Log_set_stdout(t.s->value != 0);
  if (t.s == &ini_PcPrintfFile) {
    if (t.s->value) Log_open_file(unit_type == QX ? "simqx.out" : "winqx.out");
    else Log_close_file();
  }
}

void Display_type(bool fixed, int type, int size) {
  lcd_state.bZovStyle = fixed ? 1 : 0;
  lcd_state.type = static_cast<uint8_t>(type);
  ini_LCDstyle.value = type;
  Write_ini_setting(&ini_LCDstyle);
  Build_lcd_size_table();
  Set_lcd_size(size);
  Grey_main_menu_item(MPH_ID_Print_Screen, fixed);
  Check_window_size_items();
  Redraw_lcd();
}

void Close_session_window(host_wnd wnd) {
  Ini_put_int(INI_SEC_ZUD, "SessionWin", 0);
  Ini_put_int(INI_SEC_ZUD, "SessionMenu", 1);
  if (Window_exists(wnd)) Destroy_window(wnd);
}

void Session_command(host_wnd wnd, unsigned id) {
  for (const toggle_item& t : toggles)
    if (static_cast<unsigned>(t.id) == id) return Toggle(t);
  switch (id) {
    case MPH_ID_Merge_to_phrases_new: Not_implemented(); break;
    case MPH_ID_Reload_phrases_tbl:
      if (session_reload_phrases) session_reload_phrases();
      break;
    case MPH_ID_Load_tx_upd: {
      char path[DB_PATH_SIZE + 32];
      Load_phrases(Make_text_update_path(path, sizeof path, this_compile_ver), 0);
      break;
    }
    case MPH_ID_Save_tx_upd:
      if (session_save_text_updates) session_save_text_updates();
      break;
    case MPH_ID_Close_:
    case SC_CLOSE: Close_session_window(wnd); break;
    case MPH_ID_Clear_All_Text:
    case MPH_ID_Delete_Text_Cursor_To_End:
      // The output went to standard output: there is nothing to delete.
      break;
    case MPH_ID_Level__50___DB_Errors_Only:
    case MPH_ID_Level_100___Most_DB_I_O___Errors:
    case MPH_ID_Level_500___All__DB_I_O___Errors:
    case MPH_ID_Stop_Database_Monitor: Set_mon_menu_level(static_cast<int>(id)); break;
    case MPH_ID_Win_Standard: Display_type(false, LCDTYPE_NONE, -1); break;
    case MPH_ID_Win_640x480: Display_type(false, LCDTYPE_NONE, LCD_SIZE_640); break;
    case MPH_ID_Win_320x240: Display_type(false, LCDTYPE_NONE, LCD_SIZE_320); break;
    case MPH_ID_ZOV_640x480_Color: Display_type(true, LCDTYPE_L8, lcd_size_cur); break;
    case MPH_ID_ZOV_320x240_Color: Display_type(true, LCDTYPE_S4, lcd_size_cur); break;
    case MPH_ID_ZOV_320x240_Monochrome: Display_type(true, LCDTYPE_S1, lcd_size_cur); break;
    case MPH_ID_Color_Info: Pc_printf("%s", Dump_lcd_colours("")); break;
    case MPH_ID_Pixel_Info: Pc_printf("%s", Dump_lcd_geometry("")); break;
    default: break;
  }
}

intptr_t Session_wnd_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  switch (msg) {
    case HM_CLOSE: Close_session_window(wnd); return 0;
    case HM_DESTROY:
      // Pc_printf then writes to the log file only.
      useSession = 0;
      if (hwndSession == wnd) hwndSession = 0;
      Msg_box_set_session_windows(0, 0, 0);
      return 0;
    case HM_COMMAND:
    case HM_SYSCOMMAND: Session_command(wnd, static_cast<unsigned>(wparam & 0xFFFF)); return 0;
    case HM_MENUSELECT: Show_menu_help(wparam, lparam); return 0;
    default: return 0;
  }
}

}  // namespace

host_wnd Create_session_window() {
  if (hwndSession) return hwndSession;
  hwndSession = Window_create(Session_wnd_proc);
  if (!hwndSession) return 0;
  Set_window_text(hwndSession, "%s", szSesDesc);
  Build_session_menus(hwndSession);
  for (int id : greyed_items)
    Menu_grey_item(Window_menu(hwndSession), static_cast<unsigned>(id), true);
  Msg_box_set_session_windows(hwndSession, 0, 0);
  Check_session_menu_items();
  return hwndSession;
}
