// Check_link_tables (see link_check.h).
#include "service/link_check.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/glput_link.h"
#include "Database/engine/hist_link.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_files.h"
#include "Database/image/db_startup.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/net_link.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/grid.h"
#include "Mmi/text/phrase_load.h"
#include "alarms/alarm_links.h"
#include "control/base/alarm_link.h"
#include "control/calc/bool_task.h"
#include "devices/device_load.h"
#include "devices/gn_device.h"
#include "devices/ioid_task.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "devices/point_address.h"
#include "history/hist_disp.h"
#include "links/dde.h"
#include "slib/datetime.h"
#include "slib/kernel_db.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/rtim.h"
#include "slib/smon.h"
#include "slib/tasks.h"
#include "slib/util.h"
#include "win/lcd_window.h"
#include "win/startup.h"

namespace {

// Slots left empty on purpose, each with the reason; any other empty slot is
// a fault of the install steps.
struct known_empty {
  // Must be spelled exactly as the S macro or Walk_all builds the name, nested fields included. A
  // misspelt row matches nothing, and its slot is then named as an unexpected empty one.
  const char* slot;
  const char* reason;
};
constexpr const char* ALARM_TYPES =
    "the alarm type table that answers it is not built yet; the caller skips the type match";
constexpr const char* GENERIC_DESC =
    "the generic device descriptions have no pack parameters or user names in this build; callers "
    "fall back to the plain names";
constexpr const char* START_AUDIT = "the audit trail does not yet record the database start-up";
constexpr const char* GRID_EDIT =
    "the grid editors' row callbacks, parameter names and audit lines come with the grid screens";
constexpr const char* OWN_ADDRESS = "empty: the screen task reads the unit's own addresses";
constexpr const char* REMOTE_ROLE =
    "the remote role's text update and window corners are not built; this program runs as the "
    "unit";
constexpr const char* HEADLESS = "the window flush has no owner yet; the caller skips it";
constexpr const char* PHRASE_CHANGE =
    "no owner yet redraws on a change of the current language's phrases";
constexpr const char* SMON_VIEW =
    "no view window takes the supervisor's clock-adjust line yet; it is skipped";
// The table name is part of the key: load_text_update is listed for mmi_task_link but not for
// hook_link, so an empty one there still counts. When a slot gets its owner, its row must go, or
// the check names it as out of date.
const known_empty known_empty_slots[] = {
    {"hook_link.alarm_type_parms", ALARM_TYPES},
    {"hook_link.device_pack_count", GENERIC_DESC},
    {"hook_link.device_parm_name", GENERIC_DESC},
    {"point_address_link.gn.category", GENERIC_DESC},
    {"point_address_link.gn.param_name", GENERIC_DESC},
    {"point_address_link.list_text", GENERIC_DESC},
    {"db_startup_link.audit_phrase", START_AUDIT},
    {"fld_dispatch_link.clear_row_callback", GRID_EDIT},
    {"fld_dispatch_link.box_has_answer", GRID_EDIT},
    {"fld_dispatch_link.report_bp_alloc", GRID_EDIT},
    {"grid_link.param_name", GRID_EDIT},
    {"grid_link.to_internal", GRID_EDIT},
    {"grid_link.write_audit", GRID_EDIT},
    {"mmi_task_link.this_unit_addr", OWN_ADDRESS},
    {"mmi_task_link.this_qx_addr", OWN_ADDRESS},
    {"mmi_task_link.this_qx_connport", OWN_ADDRESS},
    {"mmi_task_link.load_text_update", REMOTE_ROLE},
    {"mmi_link.corner_texts", REMOTE_ROLE},
    {"mmi_link.flush", HEADLESS},
    {"phrase_link.current_changed", PHRASE_CHANGE},
    {"smon_link.view_print", SMON_VIEW},
};

// One slot as the walk sees it. The name is a string literal, so the pointer stays valid; set is
// read once, when the entry is built.
struct slot {
  const char* name;
  bool set;
};

struct walker {
  // May be null, in which case differences are only counted.
  void (*empty)(const char* slot, void* ctx);
  void* ctx;
  // Counts both kinds of difference: empty but not listed, and set but listed.
  int count;
};

bool Known_empty(const char* name) {
  for (const known_empty& k : known_empty_slots)
    if (strcmp(k.slot, name) == 0) return true;
  return false;
}

// Compares a slot's state with the list. Set and unlisted, or empty and listed, is as expected;
// the two other pairs are counted and passed to the callback.
void Note(walker& w, const slot& s) {
  const bool listed = Known_empty(s.name);
  // Expected means exactly one of the two holds. With set and listed both true the list is stale;
  // with both false an install step is lacking.
  if (s.set != listed) return;
  // Counted before the callback is looked at, so the total is the same with or without one.
  ++w.count;
  if (!w.empty) return;
  if (!listed) {
    w.empty(s.name, w.ctx);
    return;
  }
  // The added words take 23 characters, so a name of up to 72 fits whole and a longer one is cut.
  // The buffer ends with this call: a callback that keeps the text must copy it.
  char text[96];
  snprintf(text, sizeof text, "%s (set, listed as empty)", s.name);
  w.empty(text, w.ctx);
}

// A table made only of slots: the list names every one of them, so a slot
// added to the table without a line here does not compile.
template <class T, size_t N>
void Walk(walker& w, const T&, const slot (&slots)[N]) {
  // Only the type of the table is used, to compare its size with the list: eight slots of 8 bytes
  // must make 64. The sizes say nothing of the names, so each entry must name a different field. A
  // data field in the table breaks the build; such a table needs one of the walks below.
  static_assert(sizeof(T) == N * sizeof(void (*)()), "a slot of the table is not listed");
  for (const slot& s : slots) Note(w, s);
}

// A table whose slots follow its data fields (the first slot at Begin).
template <size_t Begin, class T, size_t N>
void Walk_from(walker& w, const T&, const slot (&slots)[N]) {
  // Begin is the byte offset of the first slot. All bytes from there to the end must be slots, so
  // data or padding after them does not compile.
  static_assert(sizeof(T) - Begin == N * sizeof(void (*)()), "a slot of the table is not listed");
  for (const slot& s : slots) Note(w, s);
}

// A table whose slots come before its data fields (which start at End).
template <size_t End, class T, size_t N>
void Walk_to(walker& w, const T&, const slot (&slots)[N]) {
  // End is the offset of the first data field, which equals the size of the slots before it: four
  // slots of 8 bytes give 32. What follows End is not looked at, so slots must stay ahead of the
  // data.
  static_assert(End == N * sizeof(void (*)()), "a slot of the table is not listed");
  for (const slot& s : slots) Note(w, s);
}

// Takes the name from the source text and the state from the live table, so the two cannot drift
// apart. The field may be nested: gn.category of point_address_link gives
// point_address_link.gn.category, the spelling the list of known empties uses.
#define S(table, field) \
  slot { #table "." #field, table.field != nullptr }

// Reads the tables as they are at the moment of the call, so it must run after the install steps.
// The order of the walks is the order in which the callback hears of differences.
void Walk_all(walker& w) {
  Walk(w, hist_link,
       {S(hist_link, startup), S(hist_link, create_ldp), S(hist_link, delete_ldp),
        S(hist_link, command), S(hist_link, serve_page), S(hist_link, serve_stats),
        S(hist_link, ram_page), S(hist_link, decode_page)});
  // Three of these are listed as empty: alarm_type_parms, device_pack_count and device_parm_name.
  // The others must be filled.
  Walk(w, hook_link,
       {S(hook_link, clear_alarm_log_entry),
        S(hook_link, clear_alarm_log),
        S(hook_link, acknowledge_alarm_row),
        S(hook_link, alarm_report),
        S(hook_link, alarm_cycle_count),
        S(hook_link, alarm_type_parms),
        S(hook_link, alarm_check),
        S(hook_link, odp_list_update),
        S(hook_link, current_screen),
        S(hook_link, request_refresh),
        S(hook_link, open_dialog),
        S(hook_link, global_refresh),
        S(hook_link, list_text),
        S(hook_link, list_phrase_id),
        S(hook_link, phrase_in_lang),
        S(hook_link, format_phrase_int),
        S(hook_link, load_device_description),
        S(hook_link, restore_device_slot_base),
        S(hook_link, load_udf_file),
        S(hook_link, device_value),
        S(hook_link, device_alarm_count),
        S(hook_link, device_pack_count),
        S(hook_link, device_parm_name),
        S(hook_link, use_normal_patterns),
        S(hook_link, circuit_alarm_inhibit),
        S(hook_link, load_text_update),
        S(hook_link, show_message),
        S(hook_link, show_message_int),
        S(hook_link, this_uconn),
        S(hook_link, close_application),
        S(hook_link, set_unit_title),
        S(hook_link, host_idle),
        S(hook_link, write_nav_setting),
        S(hook_link, goto_start_screen),
        S(hook_link, note_text_update_time),
        S(hook_link, show_box),
        S(hook_link, reset_lead_cond_fan),
        S(hook_link, stop_zone_timers),
        S(hook_link, send_node_point),
        S(hook_link, queue_dialog),
        S(hook_link, login_request)});
  Walk(w, db_files_link, {S(db_files_link, show_progress)});
  // boxes_wait_for_keys is the first field after the four slots. A new slot belongs before it and
  // in this list; a field put before it that is no slot changes the offset and stops the build.
  Walk_to<offsetof(db_startup_links, boxes_wait_for_keys)>(
      w, db_startup_link,
      {S(db_startup_link, load_sqx_file), S(db_startup_link, audit_phrase),
       S(db_startup_link, view_text), S(db_startup_link, devices_started)});
  // Half of the six are expected empty; screen_auth, capture_audit and write_audit must be set.
  Walk(w, fld_dispatch_link,
       {S(fld_dispatch_link, screen_auth), S(fld_dispatch_link, clear_row_callback),
        S(fld_dispatch_link, capture_audit), S(fld_dispatch_link, write_audit),
        S(fld_dispatch_link, box_has_answer), S(fld_dispatch_link, report_bp_alloc)});
  Walk(w, key_fn_link,
       {S(key_fn_link, hvac_status_screen), S(key_fn_link, hvac_settings_screen),
        S(key_fn_link, hvac_schedule_screen), S(key_fn_link, prepare_evaporator_list),
        S(key_fn_link, set_current_evaporator), S(key_fn_link, hist_point_prev),
        S(key_fn_link, hist_point_next), S(key_fn_link, step_history_start),
        S(key_fn_link, restart_device_grid)});
  // Four of these are expected empty: load_text_update and the three slots that begin with this_.
  Walk(w, mmi_task_link,
       {S(mmi_task_link, is_role_unit), S(mmi_task_link, load_text_update),
        S(mmi_task_link, make_service_code), S(mmi_task_link, alt_mode_key),
        S(mmi_task_link, toggle_alt_mode), S(mmi_task_link, cancel_alt_mode),
        S(mmi_task_link, alt_mode_half_entered), S(mmi_task_link, svc_mouse),
        S(mmi_task_link, svc_key), S(mmi_task_link, service_mode),
        S(mmi_task_link, hist_disp_request_pages), S(mmi_task_link, hist_disp_receive),
        S(mmi_task_link, this_unit_addr), S(mmi_task_link, this_qx_addr),
        S(mmi_task_link, this_qx_connport)});
  Walk(w, mmi_link,
       {S(mmi_link, uconn), S(mmi_link, flush), S(mmi_link, use_session),
        S(mmi_link, set_scroll_bar), S(mmi_link, wren_field), S(mmi_link, service_redraw),
        S(mmi_link, watch_text), S(mmi_link, corner_texts), S(mmi_link, refresh_menu_texts),
        S(mmi_link, put_setting), S(mmi_link, wren_notify), S(mmi_link, log_alarm_relay_off)});
  Walk(w, alarm_act_link,
       {S(alarm_act_link, clear_row), S(alarm_act_link, row_text),
        S(alarm_act_link, reset_local_annunciators)});
  Walk(w, edit_core_link,
       {S(edit_core_link, fld_row), S(edit_core_link, open_dialog_screen),
        S(edit_core_link, cancel_dialog_screen), S(edit_core_link, layout_dialog),
        S(edit_core_link, refresh_screen), S(edit_core_link, set_location),
        S(edit_core_link, existing_racks)});
  Walk(w, refresh_key_link,
       {S(refresh_key_link, move_cursor), S(refresh_key_link, back_out_of_pages)});
  // The whole table is listed as empty, so the first of the three to be filled shows up as set,
  // listed as empty, until its row is removed.
  Walk(w, grid_link,
       {S(grid_link, param_name), S(grid_link, to_internal), S(grid_link, write_audit)});
  Walk(w, session_link,
       {S(session_link, key), S(session_link, typed), S(session_link, command),
        S(session_link, reset)});
  Walk(w, wren_link,
       {S(wren_link, listen), S(wren_link, close), S(wren_link, found), S(wren_link, start),
        S(wren_link, init), S(wren_link, copy_data), S(wren_link, click)});
  Walk(w, net_link,
       {S(net_link, send_net_host_name), S(net_link, is_dns_used), S(net_link, net_object_types),
        S(net_link, send_net_ip_list)});
  Walk(w, phrase_link,
       {S(phrase_link, uconn), S(phrase_link, loaded), S(phrase_link, current_changed)});
  Walk(w, alarm_up_link,
       {S(alarm_up_link, cal_formula_desc_text), S(alarm_up_link, show_phrase_msg),
        S(alarm_up_link, rack_alarm_override_running),
        S(alarm_up_link, case_soft_override_running)});
  Walk(w, alarm_view_link,
       {S(alarm_view_link, log_line_text), S(alarm_view_link, config_line_text),
        S(alarm_view_link, dial_time_text), S(alarm_view_link, ack_text),
        S(alarm_view_link, type_name), S(alarm_view_link, point_name),
        S(alarm_view_link, point_address), S(alarm_view_link, count_action_selections),
        S(alarm_view_link, current_dial_index), S(alarm_view_link, value_label),
        S(alarm_view_link, group_label)});
  Walk(w, alarm_link,
       {S(alarm_link, check_value), S(alarm_link, check_onoff), S(alarm_link, cycle_count),
        S(alarm_link, find_active_schedule)});
  Walk(w, bool_link, {S(bool_link, list_flash_files), S(bool_link, read_flash_file_details)});
  Walk(w, device_report_link, {S(device_report_link, view_line), S(device_report_link, progress)});
  Walk(w, gn_screen_link,
       {S(gn_screen_link, device), S(gn_screen_link, disable_keys),
        S(gn_screen_link, enable_keys_soon), S(gn_screen_link, redraw), S(gn_screen_link, box),
        S(gn_screen_link, close_box), S(gn_screen_link, saved_quick_setup),
        S(gn_screen_link, clear_audit_mode)});
  Walk(w, ioid_link, {S(ioid_link, cal_recalc_points)});
  // Seven slots come before ph_failed, the first data field; the offset is taken from the type
  // node_init_link_t, not from the variable.
  Walk_to<offsetof(node_init_link_t, ph_failed)>(
      w, node_init_link,
      {S(node_init_link, msg_line), S(node_init_link, msg_box), S(node_init_link, audit),
       S(node_init_link, page_to), S(node_init_link, context), S(node_init_link, reread),
       S(node_init_link, step_failed)});
  // Two of the three pointers sit in the nested gn. The size of the table includes them, so they
  // count as slots of their own.
  Walk(w, point_address_link,
       {S(point_address_link, list_text), S(point_address_link, gn.category),
        S(point_address_link, gn.param_name)});
  Walk(w, hist_disp_link,
       {S(hist_disp_link, shown_screen), S(hist_disp_link, redraw_mode),
        S(hist_disp_link, clear_msg), S(hist_disp_link, show_phrase), S(hist_disp_link, start_poll),
        S(hist_disp_link, stop_poll), S(hist_disp_link, full_redraw),
        S(hist_disp_link, move_fields)});
  Walk(w, datetime_link, {S(datetime_link, read_clock_params), S(datetime_link, utc_of_local)});
  Walk(w, node_link,
       {S(node_link, append_octl_raw), S(node_link, send_zmx_global_write),
        S(node_link, send_octl_global_write)});
  Walk_to<offsetof(router_links, serves_pc_requests)>(w, router_link, {S(router_link, send_glput)});
  Walk(w, smon_link,
       {S(smon_link, db_startup), S(smon_link, show_progress), S(smon_link, view_print),
        S(smon_link, send_to_connected_unit)});
  Walk(w, util_link,
       {S(util_link, uconn_info), S(util_link, auth_level), S(util_link, uconn_val),
        S(util_link, unit_ident), S(util_link, mmi_init_counter), S(util_link, clear_lcd),
        S(util_link, redraw), S(util_link, show_messagebox), S(util_link, erase_messagebox)});
  // The data fields come first here, so the offset names the first slot, close_application. The
  // thirteen slots must run to the end of the struct.
  Walk_from<offsetof(dde_links, close_application)>(
      w, dde_link,
      {S(dde_link, close_application), S(dde_link, msg_box), S(dde_link, fail_application),
       S(dde_link, find_sqx_for_db), S(dde_link, load_sqx_file), S(dde_link, save_sqx_file),
       S(dde_link, sqx_name_ok), S(dde_link, delete_sqx_file), S(dde_link, set_this_uconn),
       S(dde_link, forward_transfer_reply), S(dde_link, hist_count_wrap),
       S(dde_link, restore_mouse_position), S(dde_link, send_file_request)});
  Walk(w, lcd_host,
       {S(lcd_host, pie), S(lcd_host, icon), S(lcd_host, polyline), S(lcd_host, fill_pattern),
        S(lcd_host, gauge), S(lcd_host, axis_label)});
  // kernel_db is a pointer to a table, not a table, so the pointer is a slot itself. When it is
  // null that is one difference, and its members are neither read nor counted.
  Note(w, slot{"kernel_db", kernel_db != nullptr});
  if (kernel_db) {
    // No size is compared for these members: one added to the table needs its own line here.
    Note(w, slot{"kernel_db.get", kernel_db->get != nullptr});
    Note(w, slot{"kernel_db.put", kernel_db->put != nullptr});
    Note(w, slot{"kernel_db.gl_put", kernel_db->gl_put != nullptr});
  }
  // The single hooks.
  Note(w, slot{"phrase_reader", phrase_reader != nullptr});
  // A single hook has no table whose size could be checked, so a new one is walked only if a line
  // is added here by hand.
  Note(w, slot{"phrase_lang_reader", phrase_lang_reader != nullptr});
  Note(w, slot{"list_phrase_id_reader", list_phrase_id_reader != nullptr});
  Note(w, slot{"glput_queue", glput_queue != nullptr});
  Note(w, slot{"Db_list_text_hook", Db_list_text_hook != nullptr});
  Note(w, slot{"db_stored_dim1_of", db_stored_dim1_of != nullptr});
  Note(w, slot{"mmi_end_fld_edit", mmi_end_fld_edit != nullptr});
  Note(w, slot{"lcd_screen_number", lcd_screen_number != nullptr});
  Note(w, slot{"rtim_clock_offset_changed", rtim_clock_offset_changed != nullptr});
  Note(w, slot{"restore_mouse_position_hook", restore_mouse_position_hook != nullptr});
  Note(w, slot{"console_run_text", console_run_text != nullptr});
  Note(w, slot{"console_typed_start", console_typed_start != nullptr});
  Note(w, slot{"console_typed_end", console_typed_end != nullptr});
  Note(w, slot{"session_reload_phrases", session_reload_phrases != nullptr});
  Note(w, slot{"session_save_text_updates", session_save_text_updates != nullptr});
}

}  // namespace

// Returns 0 when the tables and the list agree. It changes no table and starts a new count each
// time, so it can be run again after more slots are filled.
int Check_link_tables(void (*empty)(const char* slot, void* ctx), void* ctx) {
  walker w{empty, ctx, 0};
  Walk_all(w);
  return w.count;
}
