// Program entry and start-up: the role and addresses from the command line,
// the window settings, the database directory, the settings file named by
// LOAD, and the run of the rest of the command line as console commands.
#pragma once
#include <cstdint>

#include "Database/image/db_startup.h"  // load_fname12
#include "Mmi/draw/lcd.h"               // bZovStyle
#include "flash/flash_files.h"          // szDbPath
#include "platform/loop.h"

constexpr int CMD_LINE_SIZE = 10000;  // the command-line work buffer
constexpr int TITLE_SIZE = 41;
constexpr int INI_KEY_SIZE = 14;

// The window's start-up record: its role, titles, settings keys, geometry
// and windows as the command line and the settings file leave them;
// Startup_state_reset puts it back as at program start.
struct startup_state_rec {
  // Titles of the main and the session window.
  char szLcdDesc[TITLE_SIZE] = "Sim Velkor";
  char szSesDesc[TITLE_SIZE] = "Sim Velkor (SESSION)";
  // Window class names by role.
  char szLcdClass[16] = "LCDQX";
  char szSesClass[16] = "SESSIONQX";
  // Geometry keys of the main and the session window, by role and instance.
  char szINIxLCD[INI_KEY_SIZE] = {}, szINIyLCD[INI_KEY_SIZE] = {}, szINIwLCD[INI_KEY_SIZE] = {},
       szINIhLCD[INI_KEY_SIZE] = {};
  char szINIxSes[INI_KEY_SIZE] = {}, szINIySes[INI_KEY_SIZE] = {}, szINIwSes[INI_KEY_SIZE] = {},
       szINIhSes[INI_KEY_SIZE] = {};
  // Geometry read from the settings file.
  int32_t ini_lcd_x = -99, ini_lcd_y = -99, ini_lcd_w = -99, ini_lcd_h = -99;
  int32_t ini_ses_x = -99, ini_ses_y = 99999, ini_ses_w = -99, ini_ses_h = -99;

  // The user connection (1..4) the display of this window uses.
  uint8_t this_uconn = 1;
  int useSession = 0;        // SessionWin
  uint8_t bDoSim2Quill = 0;  // SIMQuill
  int g_iJXiteration = 0;    // instance number of the remote window
  uint8_t key_seq_alt_shortcut = 0;

  // The command-line work buffer: what Parse_command_line and the LOAD
  // handling consume is blanked in place; the rest runs as console commands.
  char cmd_line_buf[CMD_LINE_SIZE] = {};

  // The main window (owner of the kernel's timers and of console message
  // boxes), and the session window; 0 while there is none.
  host_wnd hwndLcd = 0;
  host_wnd hwndSession = 0;
};
extern startup_state_rec startup_state;
void Startup_state_reset();

// Copies text into the work buffer; false (buffer emptied) when it does not fit.
bool Set_command_line(const char* text);
// Role token: sets unit_type, the addresses, the instance and the titles;
// blanks the token. Acts on cmd_line_buf.
void Parse_command_line();
// The name that followed a word LOAD among the program's arguments, taken
// whole (blanks included) by the next Handle_load_token; null for none.
void Set_load_word(const char* name);
// LOAD handling of the unit role: notes load_fname12, shows the start-up error
// box for a name that cannot be a settings file (and sets named_load_failed),
// blanks what it consumed of the work buffer.
enum : int {
  LOAD_TOKEN_NONE = 0,     // no LOAD and no settings-file name first
  LOAD_TOKEN_NAMED = 1,    // load_fname12 names the file
  LOAD_TOKEN_FAILED = 2,   // a name that cannot be a settings file (box shown)
  LOAD_TOKEN_NO_NAME = 3,  // LOAD with an empty or blank name: a usage error
};
int Handle_load_token();
// Unit role, before the kernel starts: battery memory placed over the image;
// an image the start-up would clear (damaged, marked corrupt, of a version
// this program cannot take) is first set aside as WINQX.BBM.bad; a new
// battery (no image kept) gets a cleared header and, when the database
// directory holds WINQX.RAM, that stored image restored. A WINQX.RAM that
// cannot be restored is renamed WINQX.RAM.bad and the image marked corrupt.
void Restore_stored_image();
// Class and key names by role, the settings of the program, the database
// directory (db_dir_override, when not null, replaces the settings file's).
void Read_window_settings(const char* db_dir_override = nullptr);

// The display: the buffer and the state, colour theme 0, the display type of
// LCDstyle (an unknown type is written back as 0). There is no scaled window:
// type 0 runs as the 320 x 240 colour type, and that is not written back.
void Init_display();
// The host's hooks below the window: the clock offset kept in the settings
// file (before the clock task first reads the clock) and the main window put
// back after a dialog.
void Install_host_hooks();

// The display formats of the settings file, stored straight into their
// parameters (no put, no hook); the navigation options, by global put.
void Copy_format_settings();
void Copy_navigation_settings();

// The console's command runner. The console sits above the host shell, so
// the program entry installs it before Winqx_main runs the command line.
extern bool (*console_run_text)(host_wnd owner, char* text);
// The typed console the program entry installs: starts taking command lines
// typed on standard input after the command line's commands (false when
// standard input is not a terminal), and ends it, telling whether every
// typed command succeeded.
extern bool (*console_typed_start)(host_wnd session);
extern bool (*console_typed_end)();
// The phrase-file tools of the session window's File menu, which belong to
// the developer tools above the host shell; installed with the console.
extern bool (*session_reload_phrases)();  // false: nothing reloaded
extern void (*session_save_text_updates)();
// The interactive host the program entry installs (null in a build without
// one): opens the display and shows the windows from then on; false when no
// display can be opened. Close ends it before the program returns.
extern bool (*interactive_host_open)();
// The console's side of the session window's edit controls (keys of the
// input line and output area, typed characters, the input line's update
// and the Run items), installed by the program entry; null members do
// nothing. reset: a new window's command history.
struct session_links {
  int (*key)(host_wnd session, int control, int vkey);
  void (*typed)(host_wnd session, int control, uint32_t ch);
  void (*command)(host_wnd session, unsigned command);
  void (*reset)();
};
extern session_links session_link;
extern void (*interactive_host_close)();

// The whole program: options, start-up, message loop. Returns the exit code.
int Winqx_main(int argc, char** argv);

// The session window: the console's output and command line. Without a
// display it is a window record only; its output is standard output.
host_wnd Create_session_window();
