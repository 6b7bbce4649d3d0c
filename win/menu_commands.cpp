// The commands of the main window's menus (see lcd_window.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_format.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "platform/ui_menu.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"
#include "win/boards.h"
#include "win/db_dialogs.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/load_wizard.h"
#include "win/map_window.h"
#include "win/menus.h"
#include "win/options.h"
#include "win/print.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/warnings.h"

namespace {

// Carries out the main window's menu commands by id. Lcd_menu_command looks in the task table,
// then in the board table, and leaves the rest to a switch. A task entry sends a console command
// and keeps its own flag; a board entry toggles a window and takes its menu mark from the window's
// handle. The result is true even for an unknown id, and false only when a print call gives a
// negative result.
struct sim_task {
  int id;
  const char* start;
  const char* stop;
  // Follows the menu clicks, not the console's answer; Sim_task_flag reports it.
  bool on;
};
sim_task sim_tasks[] = {
    {MPH_ID_HVAC_Task, "STARTH", "STOPH", false},
    {MPH_ID_Lighting_Task, "STARTL", "STOPL", false},
    {MPH_ID_Misc_Task, "STARTB", "STOPB", false},
    {MPH_ID_Refrig_Task, "STARTR", "STOPR", false},
};

// wnd points at the board's handle, so the menu mark can be read after the toggle has changed it.
struct board_item {
  int id;
  void (*toggle)();
  host_wnd* wnd;
};
const board_item boards[] = {
    {MPH_ID_RO_Board, Toggle_ro8_window, &boards_state.hwndRO8},
    {MPH_ID_SI_Board, Toggle_si8_window, &boards_state.hwndSI8},
    {MPH_ID_OI_Board, Toggle_oi8_window, &boards_state.hwndOI8},
    {MPH_ID_ZMX_Controls, Toggle_zmx_window, &boards_state.hwndZMX},
};

bool Run_console(host_wnd wnd, const char* command) {
  // Without a console hook nothing runs and the result is false. The command goes through a local
  // buffer, which cuts it at 31 characters.
  if (!console_run_text) return false;
  char text[32];
  snprintf(text, sizeof text, "%s", command);
  return console_run_text(wnd, text);
}

// The load commands of the remote window need a user at level 0.
bool Supervisor_required() {
  // True tells the caller to drop the command: the user is being asked for a higher right first,
  // and the command does not resume by itself.
  if (Db_getval(syst_auth_level, startup_state.this_uconn) == 0) return false;
  screen_state.require_supervisor = 1;
  Post_key(2);
  return true;
}

void Toggle_session_window() {
  // Closes only a window that exists; with the session on but no window, one is created. The
  // choice is written to the settings either way.
  if (startup_state.useSession && startup_state.hwndSession) {
    Ini_put_int(INI_SEC_ZUD, "SessionWin", 0);
    Destroy_window(startup_state.hwndSession);
    return;
  }
  startup_state.useSession = 1;
  Ini_put_int(INI_SEC_ZUD, "SessionWin", 1);
  Create_session_window();
}

void Make_it_so() {
  const int other = First_active_uconn();
  if (other != 0 && other != startup_state.this_uconn) {
    Show_phrase_msg(MPH_Access_Denied_Other_user_authorized);
    return;
  }
  // A local put: access levels are never taken over the links.
  Db_putval(257, syst_auth_acct_level, startup_state.this_uconn);
  if (Db_getval(syst_auth_acct_level, startup_state.this_uconn) == 257) {
    Redraw_lcd();
    Show_phrase_msg(MPH_User_Authorized);
  }
}

}  // namespace

bool Sim_task_flag(int menu_id) {
  for (const sim_task& t : sim_tasks)
    if (t.id == menu_id) return t.on;
  return false;
}

// Clears the flags only; no stop command is sent and the menu marks stay as they are.
void Reset_sim_task_flags() {
  for (sim_task& t : sim_tasks) t.on = false;
}

bool Lcd_menu_command(host_wnd wnd, unsigned id) {
  for (sim_task& t : sim_tasks)
    if (static_cast<unsigned>(t.id) == id) {
      // The flag turns first and then picks the command: the first click on the Misc task sends
      // STARTB, the next one STOPB.
      t.on = !t.on;
      Run_console(wnd, t.on ? t.start : t.stop);
      Check_main_menu_item(t.id, t.on);
      return true;
    }
  for (const board_item& b : boards)
    if (static_cast<unsigned>(b.id) == id) {
      b.toggle();
      // Read after the toggle, so a board window that could not open leaves its item unmarked.
      Check_main_menu_item(b.id, *b.wnd != 0);
      return true;
    }
  switch (id) {
    case MPH_ID_Session: Toggle_session_window(); break;
    case MPH_ID_Load_Database:
      if (!Supervisor_required()) Load_database_wizard(wnd);
      break;
    case MPH_ID_Load_Files:
      if (!Supervisor_required()) Choose_definition_files(wnd);
      break;
    case MPH_ID_Save_Database:
      // Only role QX with SaveRam set writes the image through the console; otherwise the save
      // dialog opens.
      if (unit_type == QX && Ini_get_int(INI_SEC_ZUD, "SaveRam", 0)) {
        // Told only once the image was written.
        if (Run_console(wnd, "SAVERAM")) Show_phrase_msg(MPH_Saved_RAM_file);
      } else {
        Save_database_dialog(wnd);
      }
      break;
    case MPH_ID_Print_Screen: {
      const int printed = Print_dialog(0);
      // The display is redrawn whatever the print dialog returned.
      Redraw_lcd();
      return printed >= 0;
    }
    case MPH_ID_Print_Points: return Print_dialog(1) >= 0;
    case MPH_ID_Print_Setup: Print_setup_dialog(); break;
    case MPH_ID_Page_Setup: Page_setup_dialog(); break;
    case MPH_ID_Exit: Save_warning(); break;
    case MPH_ID_Font: Choose_lcd_font(); break;
    case MPH_ID_Options: Options_dialog(wnd); break;
    case MPH_ID_Small_Window:
    case MPH_ID_Large_Window:
      Set_lcd_size(id == MPH_ID_Small_Window ? lcd_sizes_state.lcd_size_small
                                             : lcd_sizes_state.lcd_size_large);
      Redraw_lcd();
      break;
    case MPH_ID_Defrost_Map:
      Toggle_map_window();
      // Marked by the handle, so a map that failed to open shows no mark.
      Check_main_menu_item(MPH_ID_Defrost_Map, map_state.hwndMap != 0);
      break;
    case MPH_ID_Make_it_so: Make_it_so(); break;
    // The system menu's maximize and close ids are handled here beside the program's own.
    case SC_MAXIMIZE:
      Set_lcd_size(lcd_sizes_state.lcd_size_large);
      Redraw_lcd();
      break;
    case SC_CLOSE: Send_message(wnd, HM_CLOSE, 0, 0); break;
    default: break;
  }
  return true;
}
