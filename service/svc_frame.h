// The service screens: a second user interface of text pages on the front
// panel, drawn in a display page of their own so that the normal screen stays
// untouched underneath. This is what every service screen shares: the table
// of screens and items, switching the mode, routing keys and clicks, moving
// the cursor between items, number entry, the line editor and the item draw
// callbacks. The screens themselves are in svc_screens.cpp and
// svc_screen_browse.cpp; the markup printer in svc_text.h.
#pragma once
#include <cstdint>

#include "Mmi/core/keys.h"  // goto_location: the item found by the mouse hit test

// Item kinds.
enum : uint8_t { SVC_STATIC = 0, SVC_MENU = 1, SVC_ENTRY = 2 };
constexpr uint8_t SVC_NO_LINK = 0xFF;
constexpr int SVC_SCREENS = 14;

typedef void (*svc_item_draw_fn)(int screen, int item);

struct svc_item {
  int8_t target;  // above 0: the screen Enter opens; else a selector (-1, -2, ...)
  uint8_t kind;
  uint8_t row, col, width;
  svc_item_draw_fn draw;
  const void* text;     // the item's text, or the int32_t value it shows
  int32_t value_width;  // field width of Svc_draw_value
  uint8_t links[4];     // item reached by Left, Up, Right, Down; SVC_NO_LINK none
};

struct svc_screen {
  uint8_t count;
  uint8_t current;  // kept when the screen is left: it reopens on the same item
  svc_item* items;
  void (*draw)();
  void (*key)();
  void (*mouse)();
  void (*enter)();
  void (*leave)();
};

// Entry 0 is empty; 1..13 are the screens (2..5 are the parameter browser's).
extern svc_screen svc_screens[SVC_SCREENS];

// The service screens' record; Svc_state_reset puts it back as at start.
struct svc_rec {
  uint8_t alts = 1;           // current service screen
  uint8_t prior_alts = 1;     // the one before the last change
  uint8_t altf = 0;           // current item of the current screen
  int32_t alt_val = 0;        // number typed so far
  int32_t alt_digits = 0;     // digits typed so far
  int32_t alt_ed = 0;         // the line editor is active
  int32_t alt_loc = 0;        // line editor position
  uint8_t svc_mouse_key = 0;  // mouse key offered to a screen's mouse handler
  // 0 normal screens, 1 service screens, other values a further display mode.
  int alt_lcd_mode = 0;
  // The screens' own values.
  int32_t charset_code = 0;         // character set screen: the selected code 0..255
  int32_t alt_view_toprow = 1;      // view output: the first line shown (from 1)
  int32_t alt_view_leftcol = 1;     // view output: the first column shown (from 1)
  int32_t clear_state = -1;         // -1 menu, 10 confirm, 11 code, 12 result
  int32_t lxmmi_state = -1;         // -1 menu, 2 code, 3 result
  int32_t alt_browse_snum_row = 0;  // row of the screen browser's header line
};
extern svc_rec svc_state;
void Svc_state_reset();

// Mode switching.
void Toggle_alt_mode();
void Cancel_alt_mode();
// The watch line option: also element 3 of syst_backdoor_settings while the
// database may be accessed.
void Set_watch_option(int w);

// Screen and item control.
void Svc_goto_screen(int n);
bool Svc_move_cursor();
bool Svc_enter();
void Svc_draw_items();
bool Svc_number_partial(int n);
void Svc_lock_items();
// alt_val with a digit added, for a field of k digits; counts alt_digits up to k.
void Svc_add_digit(int digit, int k);

// Item draw callbacks.
void Svc_draw_text(int s, int i);
void Svc_draw_value(int s, int i);
void Svc_draw_number(int s, int i);
void Svc_draw_screen_id(int s, int i);

// The line editor of the current item: A the allowed characters, f the fill.
bool Svc_edit_digits(int key, char* buffer, const char* allowed, char fill);

// A message box over the service page that takes the keys until its answer
// function closes it (Show_messagebox with mode 0).
void Svc_ask(int (*answer)(int key), const char* text);

// Key and mouse entry while the service screens are shown.
void Svc_key(int key);
void Run_svc_key();
int Svc_mouse(int key);

// The screen browser's screen: a screen that exists, else 1.
void Set_browse_screen(int32_t n);

// Fills the service screens' table (idempotent) and installs the framework
// into the screen task.
void Install_service_screens();
