// Host services of the shell that the console and the tasks use.
#pragma once
#include <cstdint>

// Clears the session window's output (nothing without a session window).
void Clear_session_output();
// The session window's input line: its first row (at most 150 characters)
// into command_line_text, and its length; and its first 150 characters
// replaced by a formatted text. Without a session window: 0 / nothing.
constexpr int COMMAND_LINE_MAX = 150;
// The host services' record; Reset_host_state puts it back as at program
// start.
struct host_state_rec {
  char command_line_text[COMMAND_LINE_MAX + 1] = {};
  // The output area ran out of room: nothing more is written there until it
  // is cleared.
  uint8_t session_output_full = 0;
  // The screen's size and depth when the program started.
  int32_t screen_w_at_start = 0, screen_h_at_start = 0, dev_bitspixel = 0;
};
extern host_state_rec host_state;
void Reset_host_state();
int Get_command_line();
void Set_command_line_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Does nothing; called at the end of start-up, after a database load from the
// unit and when the authorisation level changes.
void Host_idle_hook();
// Shows the main window (role QX: when the kernel starts).
void Restore_mouse_position();
// A transfer reply of a staged download (835, 837, 839) goes to the load
// wizard's open dialog, which handles it before this returns; every message
// is freed here.
struct msg_buf;
void Forward_transfer_reply(msg_buf* msg);
// Alarm relay: its log line is the whole simulated relay output.
void Log_alarm_relay_on();
void Log_alarm_relay_off();
// Whether a path names an existing directory / an existing file that is not one.
bool Dir_exists(const char* path);
bool File_exists(const char* path);
// The main window's title from the store and unit names (nothing while the
// database is not ready).
void Set_unit_title();
// Splits a dialog path into its directory (trailing separators removed; an
// existing directory gives itself and an empty name) and its name. dir and
// name hold at least strlen(path) + 1 bytes.
void Split_dialog_path(const char* path, char* dir, char* name);
// Logs "not implemented yet" (items whose work is not built).
void Not_implemented();
// The database monitor level from a session-menu item (levels 50, 100, 500,
// 0), ticking that item alone; only while the session window is in use.
void Set_mon_menu_level(int menu_id);
// Reports of the display geometry and colours, each line starting with prefix.
const char* Dump_lcd_geometry(const char* prefix);
const char* Dump_lcd_colours(const char* prefix);
// The screen's size and depth, and the icons and weights it allows.
void Check_colour_depth();
