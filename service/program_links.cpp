// Install_program_links (see program_links.h).
#include "service/program_links.h"

#include <cstdio>

#include "Database/hooks/hooks.h"
#include "Database/image/db_files.h"
#include "Database/image/db_startup.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/evap_lists.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/act/hvac_pickers.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_text.h"
#include "devices/device_load.h"
#include "devices/node_msg.h"
#include "history/hist_archive.h"
#include "links/dde.h"
#include "service/browse_view.h"
#include "service/console.h"
#include "service/phrase_writer.h"
#include "service/session.h"
#include "service/session_edit.h"
#include "service/svc_frame.h"
#include "service/typed_console.h"
#include "service/wren.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/view_buf.h"
#include "win/host.h"
#include "win/lcd_window.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/sqx_files.h"
#include "win/sqx_name.h"
#include "win/startup.h"

void Install_program_links() {
  console_run_text = Run_command_text;
  console_typed_start = Typed_console_start;
  console_typed_end = Typed_console_end;
  session_link =
      session_links{Session_edit_key, Session_edit_char, Session_edit_command, Session_state_reset};
  session_reload_phrases = Reload_phrases;
  session_save_text_updates = Save_text_updates;
  phrase_link.uconn = [] { return static_cast<int>(startup_state.this_uconn); };
  // The field-reference tool hears of new texts, language changes and the
  // fields the user moves to, and the host shell reaches its link.
  phrase_link.loaded = [] { Wren_send_tables(); };
  mmi_link.wren_field = [](int) { Wren_tell_field(); };
  mmi_link.wren_notify = [](int kind, int32_t value) { Wren_notify(kind, value, 0, nullptr); };
  wren_link = wren_links{Wren_listen, Wren_close,    Find_wren_window,    Start_wren,
                         Init_wren,   Wren_goto_fld, Wren_send_field_info};
  Init_moi_names();  // object names, phrases and code map before anything shows text
  // The circuit steps of the status screens rebuild the evaporator rows.
  key_fn_link.prepare_evaporator_list = [] { Prepare_evaporator_list(0); };
  key_fn_link.set_current_evaporator = [](int position) {
    screen_state.lists.current_evaporator = position;
  };
  // The HVAC keys step to the first page of the same kind the next unit has.
  key_fn_link.hvac_status_screen = Hvac_status_screen;
  key_fn_link.hvac_settings_screen = Hvac_settings_screen;
  key_fn_link.hvac_schedule_screen = Hvac_schedule_screen;
  // The detail view keys of the generic-device grids read the grid afresh.
  key_fn_link.restart_device_grid = Restart_device_grid;
  key_fn_link.hist_point_prev = [] { Set_hist_display_auto_prev(0); };
  key_fn_link.hist_point_next = [] { Set_hist_display_auto_next(0); };
  key_fn_link.step_history_start = [](int direction) { Step_history_start(direction > 0); };
  // Point names are built from phrases and list texts in the reader's language.
  hook_link.phrase_in_lang = Get_phrase_in_lang;
  hook_link.format_phrase_int = [](char* out, size_t size, int id, int lang, int v) {
    Phrase_format(out, size, Get_phrase_in_lang(id, lang), v);
  };
  hook_link.list_text = Get_list_phrase_in_lang;
  hook_link.list_phrase_id = Get_list_phrase_id;
  hook_link.global_refresh = Request_global_mmi_refresh;
  // Hooks redraw or refuse by the screen shown (the audit ring, alarm lists, point records).
  hook_link.current_screen = [] { return Screen_number(edit_state.current_screen); };
  hook_link.request_refresh = Raise_refresh;
  hook_link.open_dialog = Dialog_number;
  hook_link.load_text_update = [] {
    char path[512];
    Load_phrases(Make_text_update_path(path, sizeof path, this_compile_ver), 0);
  };
  hook_link.show_message = [](int phrase, int seconds) {
    Show_phrase_msg(phrase);
    Set_msg_timeout(seconds);
  };
  hook_link.show_message_int = [](int phrase, int n, int seconds) {
    Show_phrase_msg_int(phrase, n);
    Set_msg_timeout(seconds);
  };
  hook_link.this_uconn = [] { return static_cast<int>(startup_state.this_uconn); };
  hook_link.close_application = Close_application;
  // The link to the PC front end ends the program and shows its refusals
  // through the host shell; the link starts later (Start_link).
  dde_link.close_application = Close_application;
  dde_link.fail_application = Close_application_failed;
  dde_link.send_file_request = Send_file_request;
  dde_link.msg_box = [](const char* text, const char* caption) {
    Msg_box(startup_state.hwndLcd, MB_OK, "@%s\n%s", caption, text);
  };
  dde_link.find_sqx_for_db = Find_sqx_for_db;
  dde_link.load_sqx_file = [](const char* name, int mode) {
    char file[SQX_NAME_SIZE];
    Normalise_sqx_name(file, name, true);
    return file[0] && Load_sqx_file(file, nullptr, nullptr, mode);
  };
  dde_link.save_sqx_file = [](const char* name) {
    char desc[UNIT_DESC_MAX + 1], file[SQX_NAME_SIZE];
    Normalise_sqx_name(file, name, true);
    return file[0] && Save_sqx_file(file, Db_unit_desc(desc), true);
  };
  dde_link.sqx_name_ok = [](const char* name) {
    char n[SQX_NAME_SIZE];
    Normalise_sqx_name(n, name, false);
    return n[0] != 0;
  };
  dde_link.delete_sqx_file = [](const char* name) {
    char file[SQX_NAME_SIZE], path[4096];
    Normalise_sqx_name(file, name, true);
    if (!file[0]) return false;
    Sqx_path(path, file);
    return File_delete(path) == 0;
  };
  dde_link.set_this_uconn = [](int entry) {
    startup_state.this_uconn = static_cast<uint8_t>(entry);
  };
  dde_link.forward_transfer_reply = Forward_transfer_reply;
  dde_link.hist_count_wrap = Hist_archive_count_wrap;
  dde_link.restore_mouse_position = Restore_mouse_position;
  hook_link.set_unit_title = Set_unit_title;
  hook_link.host_idle = Host_idle_hook;
  hook_link.write_nav_setting = [](int which, int32_t value) {
    ini_setting* s = which ? &settings_state.ini_EnterNav : &settings_state.ini_ArrowNav;
    if (s->value == value) return;  // the start-up's copy of the file's own value
    s->value = value;
    Write_ini_setting(s);
  };
  hook_link.goto_start_screen = [] { Goto_start_screen(); };
  hook_link.note_text_update_time = [] { Note_text_update_time(); };
  hook_link.queue_dialog = Queue_dialog;
  hook_link.show_box = [](int phrase) {
    Show_messagebox(-1, Close_box_on_digit, Get_phrase(phrase), "");
  };
  hook_link.send_node_point = Send_screen_point_write;
  // The alarm screens clear log rows and silence the unit's annunciators.
  alarm_act_link.clear_row = Req_clear_alarm_row;
  alarm_act_link.row_text = [](char* out, size_t size, int row) {
    char text[ALARM_TEXT_SIZE];
    Alarm_log_line_text(text, 0, 1, row, 0);
    snprintf(out, size, "%s", text);
  };
  alarm_act_link.reset_local_annunciators = Reset_local_annunciators;
  Install_service_screens();
  mmi_link.watch_text = Watch_text;  // the status line's WatchOption 4
  db_startup_link.view_text = [](const char* text) { View_printf(0, 0, "%s", text); };
  // Description loads report to the view buffer and the progress line.
  device_report_link.view_line = [](const char* text) { View_printf(0, 0, "%s", text); };
  device_report_link.progress = Show_progress_text;
  Device_desc_install();
}
