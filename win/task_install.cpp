// Install_task_procedures (see task_install.h).
#include "win/task_install.h"

#include <cstring>

#include "Database/image/db_startup.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/act/login.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/net_link.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_links.h"
#include "alarms/alarm_output.h"
#include "alarms/alarm_task.h"
#include "alarms/alarm_text.h"
#include "control/base/alarm_link.h"
#include "control/calc/bool_task.h"
#include "control/calc/cal_desc.h"
#include "control/calc/cal_eval.h"
#include "control/calc/demand_limit.h"
#include "control/hvac/hvac_task.h"
#include "control/lite/lighting.h"
#include "control/refr/refr_ctx.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_task.h"
#include "devices/ioid_task.h"
#include "history/hist_disp.h"
#include "history/hist_install.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "links/line_tasks.h"
#include "links/net_config.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "slib/smon.h"
#include "slib/tasks.h"
#include "win/host.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/settings.h"
#include "win/sqx_files.h"
#include "win/startup.h"

namespace {

// The history screens' slots and the screen task reach each other here.
void Install_hist_disp_links() {
  // These two slots let the screen task call into the history screens. The hist_disp_link entries
  // after them go the other way, so each side reaches the other through a table.
  mmi_task_link.hist_disp_request_pages = Hist_disp_request_pages;
  mmi_task_link.hist_disp_receive = Hist_disp_receive;
  // The lambda reads edit_state at the moment of the call, so the answer follows the screen shown
  // then and not the one shown when the link was installed.
  hist_disp_link.shown_screen = [] { return Screen_number(edit_state.current_screen); };
  hist_disp_link.redraw_mode = [] { return static_cast<int>(lcd_state.refresh_mode); };
  hist_disp_link.clear_msg = [] { Show_msg(""); };
  hist_disp_link.show_phrase = Show_phrase_msg;
  hist_disp_link.start_poll = Start_remote_poll_timer;
  hist_disp_link.stop_poll = Stop_remote_poll_timer;
  hist_disp_link.full_redraw = [] { Raise_refresh(4); };
  // Moves the fields whose row lies in first..last, both ends included, by the signed distance.
  // With first 5, last 10 and by 2, a field on row 5 goes to row 7 and one on row 11 stays. Each
  // field is tested once, against its old row, so none moves twice in a call. The sum is stored in
  // 8 bits: row 1 moved by -2 would become 255, so the caller must choose a distance that keeps
  // the rows on the screen.
  hist_disp_link.move_fields = [](int first, int last, int by) {
    const auto move = [&](uint8_t& row) {
      if (row >= first && row <= last) row = static_cast<uint8_t>(row + by);
    };
    // The count comes from the screen header. The array size is a second limit, so a larger count
    // does not lead past the end of the table.
    for (int k = 0; k < edit_state.scr_hdr.f_count && k < MAX_F_FLDS; ++k)
      move(edit_state.f_flds[k].row);
    for (int k = 0; k < edit_state.scr_hdr.v_count && k < MAX_V_FLDS; ++k)
      move(edit_state.v_flds[k].row);
  };
}

}  // namespace

// Winqx_main calls this directly before Init_tasking. The database start-up runs nested inside
// that call, so a link filled any later would be missing when the start-up needs it.
void Install_task_procedures() {
  Smon_install_tasks();  // start-up supervisor and clock task
  smon_link.db_startup = Db_startup;
  // The same loader that Restore_stored_image calls directly; the database start-up reaches it
  // through this link.
  db_startup_link.load_sqx_file = Load_sqx_file;
  Ioid_install_task();  // with the node messages of the clock task
  ioid_link.cal_recalc_points = Cal_recalc_points;
  Refr_install_task();
  Hvac_install_task();
  Lite_install_task();
  Alarm_install_task();
  // The entries of a brace list are matched to the members by position. A change in the order of
  // the structure must be followed here, because two functions of the same type would change
  // places without a compile error. The same holds for the other brace lists below.
  alarm_up_link = {Cal_formula_desc_text, Show_phrase_msg, Rack_alarm_override_running,
                   Case_soft_override_running};
  alarm_view_link = {Alarm_log_line_text, Config_alarm_line_text,  Alarm_dial_time_text,
                     Alarm_ack_text,      Alarm_type_name,         Alarm_point_name,
                     Alarm_point_address, Count_action_selections, Current_dial_index,
                     Alarm_value_label,   Alarm_group_label};
  Line_tasks_install();  // serial, RS-485, modem and Ethernet link tasks
  // The lambda passes the four arguments on unchanged and gives nothing back to the supervisor.
  smon_link.send_to_connected_unit = [](func_code fc, const uint8_t* data, task_id sndr,
                                        task_id rcvr) {
    Send_to_connected_unit(fc, data, sndr, rcvr);
  };
  Bool_install_task();
  bool_link = {List_flash_files, Read_flash_file_details};
  Deml_install_task();
  Glput_install_links();
  Dbif_install_task();
  Hist_install_task();
  Mmi_install_task();
  Login_install();  // the unit's check of a remote window's login request
  // this_uconn numbers the connections from 1 (the index of their elements);
  // the screen engine counts from 0.
  mmi_link.uconn = [] { return startup_state.this_uconn > 0 ? startup_state.this_uconn - 1 : 0; };
  // The setting SessionWin as Read_window_settings stored it; any value other than 0 counts as on.
  mmi_link.use_session = [] { return startup_state.useSession != 0; };
  mmi_link.refresh_menu_texts = Refresh_menu_texts;
  mmi_link.log_alarm_relay_off = Log_alarm_relay_off;
  // The language is also held in settings_state, so that copy is changed along with the file; for
  // other keys only the file is written. A failed write is logged and not reported to the caller,
  // and a new language then still holds for the rest of this run.
  mmi_link.put_setting = [](const char* key, int32_t value) {
    if (std::strcmp(key, settings_state.ini_Language.key) == 0)
      settings_state.ini_Language.value = value;
    if (!Ini_put_int(INI_SEC_ZUD, key, value)) Log_printf("%s not written to %s\n", key, INI_FILE);
  };
  // Position and range are set before the bar is shown, so it appears with its new values. They
  // are also set on a call that hides it.
  mmi_link.set_scroll_bar = [](int shown, int pos, int range) {
    Control_set_scroll(startup_state.hwndLcd, LCD_SCROLL_BAR_ID, 0, range, 2, pos);
    Control_show(startup_state.hwndLcd, LCD_SCROLL_BAR_ID, shown != 0);
  };
  mmi_task_link.is_role_unit = Is_role_unit;
  net_link = {Send_net_host_name, Is_dns_used, Net_object_types, Send_net_object_types};
  Install_hist_disp_links();
  // The alarm checks of the control tasks.
  alarm_link = {
      [](alm_type alm, int i1, int i2, int i3, double v) { Alarm_check(alm, i1, i2, i3, v); },
      [](alm_type alm, int i1, int i2, int i3, int v) { Alarm_check(alm, i1, i2, i3, v); },
      Alarm_cycle_count,
      [](int32_t count, int32_t on, int32_t off, int32_t days, int32_t holidays) {
        // Adds dims as the first argument, which the callers of the link do not pass; the other
        // five go through in the same order.
        return Find_active_schedule(dims, count, on, off, days, holidays);
      }};
}
