// The main (display) window: the simulated front panel. PC keys, typed
// characters, clicks and the wheel become front-panel key codes posted to the
// screen task; its timers drive the kernel's timers; a scroll bar serves grid
// screens; the window takes only the sizes of the size table; and it runs the
// commands of the main menu and the system menu.
#pragma once
#include <cstdint>

#include "platform/loop.h"

// The program's own messages to the main window.
constexpr uint32_t HM_REDRAW_LCD = HM_USER + 2;     // redraw the display
constexpr uint32_t HM_REBUILD_SIZES = HM_USER + 3;  // rebuild the size table, re-apply the size
constexpr uint32_t HM_WREN_INIT = HM_USER + 5;      // send the field-reference tool every table
constexpr int LCD_SCROLL_BAR_ID = 77;

intptr_t Lcd_wnd_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// The wide-character front of Lcd_wnd_proc (the main window's procedure).
intptr_t Lcd_subclass_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// mods: KMOD_SHIFT, KMOD_CTRL held. Nonzero when a key code was posted (or
// the key was used, as Ctrl+Tab towards the session window).
int Map_key_down(int vkey, unsigned mods);
int Map_char(int ch, unsigned mods);
bool Key_allowed_fixed_mode(int code);
// The display code of a UTF-16 character in a language, 0 when none.
uint16_t Map_wide_char(uint32_t ch, int lang);

// The main window's record; Reset_lcd_window puts it back as at program
// start.
struct lcd_window_state_rec {
  int last_vkey = 0;  // the remembered virtual key of the last key press
};
extern lcd_window_state_rec lcd_window_state;
void Reset_lcd_window();

// With the screen task running: redraw level 4 now.
void Redraw_lcd();

// Paints the client area into dc (HM_PAINT's lparam, a canvas of the client
// size).
class Canvas;
void Paint_lcd_client(Canvas* dc);
// Asks the interactive host to repaint the main window when what the display
// shows changed since it was last painted (called before the loop waits).
void Lcd_window_before_wait();

// The main menu's commands (HM_COMMAND / HM_SYSCOMMAND word parameter);
// false when the command failed (its message was shown).
bool Lcd_menu_command(host_wnd wnd, unsigned id);
// The state of a Simulator task item (refrigeration, HVAC, lighting, misc).
bool Sim_task_flag(int menu_id);
void Reset_sim_task_flags();

// Role JX: the definition files to send to the unit, and the next of them
// (called when a file transfer ends).
void Choose_definition_files(host_wnd owner);
void Send_file_request();

// The field-reference tool's link, installed by the program entry: its
// socket opened at start and closed at the end; the tool found, started
// (Load Wren, and at start when it is linked already) and sent every table
// (HM_WREN_INIT); the tool's messages (HM_COPYDATA: wparam the sender,
// lparam a const tool_record*); a Ctrl+click's code.
struct tool_record;
struct wren_links {
  void (*listen)();
  void (*close)();
  bool (*found)();
  void (*start)();
  void (*init)();
  intptr_t (*copy_data)(uintptr_t sender, const tool_record* msg);
  void (*click)(int code);
};
extern wren_links wren_link;
// A click's code (30, 31, 158, 159) with Ctrl held, at the click row and
// column already set: to the field-reference tool while the session window
// is in use (true), else posted to the screen task as the click it is.
bool Ctrl_click(int code);
