// The simulated I/O board windows OI8, RO8 and SI8: one skeleton for the three
// members of the family. Each window shows the eight points of one board and
// module, refreshes them from the database every second and writes what the
// user does to a point straight into the database. The windows are host
// windows with plain child controls (platform/ui_dialog.h); a display peer
// shows them, a script drives them through the functions below.
#pragma once
#include <cstdint>
#include "slib/point_types.h"

#include "platform/loop.h"
#include "win/sim_layout.h"

// Control ids. The name and value texts have ids of their own, so no two
// children of a window share one.
enum : int {
  BSIM_ROWS = 8,
  BSIM_NAME_ID = 10,   // + row: the name text
  BSIM_VALUE_ID = 20,  // + row: SI8's value text
  BSIM_BOARD_FIELD = 117,
  BSIM_MODULE_FIELD = 118,
  BSIM_ENTRY_MAX = 6,  // characters of a typed entry buffer
  BSIM_FIELD_MAX = 4,  // characters the board and module fields hold
  SI8_SCROLL_MAX = 6000,
  SI8_SCROLL_ZERO = 1000,  // scroll position of the value 0
};

// One member of the family.
struct board_sim_kind {
  point_type ptype;  // PT_OI, PT_RO or PT_SI
  const char* create_title;
  const char* board_title;  // "%d": the board
  const char* point_title;  // "%s (%s)": name and state or value
  const char* section;
  const char* open_key;  // in section "Zud AD"
  uintptr_t timer;
  int menu_id;
  int x, y, w, h;  // default geometry
  host_wnd* wnd;
};
extern const board_sim_kind oi8_kind, ro8_kind, si8_kind;

// What a window keeps for the whole process (it survives a close).
struct board_sim_state {
  int board = 1;        // 1..199
  int module = 0;       // 0..11, 0 = the board itself
  int focus = 117;      // 0..7 a row, 117 the board field, 118 the module field
  bool bold = true;     // cleared at opening when the setting "bold" is 0
  bool replace = true;  // the next typed character replaces the field's text
  char entry[BSIM_ROWS][BSIM_ENTRY_MAX + 1] = {};  // SI8's typed entry buffers
  int client_w = 0, client_h = 0;                  // last client size
  sim_place place;                                 // the window's place
};

const board_sim_kind* Board_sim_kind_of(host_wnd w);
board_sim_state* Board_sim_state_of(const board_sim_kind* k);

// Opens the member's window when it is closed, else closes it; the window
// (0 when none).
host_wnd Board_sim_toggle(const board_sim_kind* k);
// The board-point index row r shows, 0 when its point is not configured.
int Board_sim_row_bpidx(const board_sim_kind* k, const board_sim_state* s, int row);
// Rereads the eight rows; a text that did not change is not set again.
void Board_sim_refresh(host_wnd w);
// A key (virtual-key number, shift held or not) or a typed character in a
// field: a row (0..7), BSIM_BOARD_FIELD or BSIM_MODULE_FIELD.
void Board_sim_key(host_wnd w, int field, int vk, bool shift);
void Board_sim_char(host_wnd w, int field, char c);
// A left press on row r's state field (OI8, RO8).
void Board_sim_click(host_wnd w, int row);
// Flips row r's point (OI8, RO8); the new value, 0 for an unconfigured row.
int Board_sim_toggle_point(host_wnd w, int row);
// Moves the focus to the next field (backwards with the flag).
void Board_sim_next_focus(host_wnd w, bool backwards);
// The close box: closes the window and clears its open switch.
void Board_sim_close_box(host_wnd w);

// SI8 values: tenths of the display unit of a board point's value.
int SI8_read_value(int32_t pnum, int32_t index_code, int32_t bpidx);
int SI8_write_value(int16_t tenths, int32_t pnum, int32_t index_code, int32_t bpidx);
char* SI8_unit_text(char* out, int32_t pnum, int32_t index_code, int32_t bpidx);
// The new position of a value scroll bar at pos after a notification (SB_
// code, thumb position), kept within 0..SI8_SCROLL_MAX.
int Scroll_position(int pos, unsigned code, int thumb);
// A scroll notification (SB_ code, thumb position) from row r's scroll bar.
void SI8_scroll(host_wnd w, int row, unsigned code, int thumb);
// A key of a typed entry buffer (SI8 and the case controllers): Escape gives
// "0", digits of both keyboards are appended, the keypad's plus and minus
// toggle a leading minus; the buffer then holds the decimal text of its value,
// 0 when that lies outside -1000..5000. The value, or -32768 for a key that
// is none of these (the buffer unchanged).
constexpr int ENTRY_NO_KEY = -32768;
int Entry_key(char* buf, int vk);
// "%d.%d" or "-%d.%d" with a unit text.
void SI8_value_text(char* out, int size, int tenths, const char* unit);
