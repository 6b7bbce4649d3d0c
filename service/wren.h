// The link to Wren, the screen developers' field-reference tool: the program
// starts it, sends it every table of the user interface when it asks, tells
// it which screen and field the user is on (a Ctrl+click on the display, and
// each field the cursor reaches while live tracking is on), tells it of a
// language change and of newly loaded texts, and obeys its requests: resend
// the tables, live tracking on or off, go to a screen field on the service
// browse screen, reload phrases.tbl. The messages travel over the copy-data
// channel of platform/ipc_tool.h; the tool is "linked" while it is connected.
//
// Messages to the tool (kind, parameter: bytes): 1, 1: image version, the
// main window's class (12 bytes) and title (40); 2, 9: nine address ranges;
// 21, 0: the parameter-number map; 22, n: the n parameter names; 41, 13: the
// object id ranges; 42, 0x8600 + language: the language ids; 61, 1..12: the
// object names by kind; 81, 0: the character table; 82, language: the
// language's built-in field-phrase block; 83, 8: the text store; 84, 0 or 1:
// the phrase table; 101, list id: a text list; 102, screen id: a screen
// block; 121, language: the language changed; 141, 0: the field the user is
// on. Every address a message carries names a block and an offset in it
// (Wren_text_address).
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_state.h"  // WREN_LANGUAGE_CHANGED
#include "Mmi/objects/screen_rec.h"

struct tool_record;

// The tool's window class and title, which its hello must name.
inline constexpr const char* WREN_CLASS = "#32770";
inline constexpr const char* WREN_TITLE = "Field Reference Dialog";
// Message kinds.
enum : uint16_t {
  WREN_HELLO = 1,
  WREN_RANGES = 2,
  WREN_PNUM_MAP = 21,
  WREN_PARM_NAMES = 22,
  WREN_MOI_RANGES = 41,
  WREN_LANGS = 42,
  WREN_MOI_NAMES = 61,
  WREN_CHAR_TABLE = 81,
  WREN_FPH_BLOCK = 82,
  WREN_TEXT_STORE = 83,
  WREN_PHRASE_TABLE = 84,
  WREN_LIST = 101,
  WREN_SCREEN = 102,
  WREN_LANGUAGE = WREN_LANGUAGE_CHANGED,
  WREN_FIELD = 141,
};
// Requests of the tool.
enum : uint16_t {
  WREN_ASK_TABLES = 1,
  WREN_ASK_TRACKING = 21,
  WREN_ASK_GOTO = 41,
  WREN_ASK_RELOAD = 61
};
constexpr int WREN_SCREEN_BLOCK_MAX = 8868;
constexpr int WREN_SCREEN_HEAD = 64;  // record, title, its zero
constexpr int WREN_FIELD_HEAD = 4;    // screen id, field kind, field index
constexpr int WREN_TITLE_FIELD = 35;

// The channel's socket (named by the main window's class), opened at start;
// closed at the end.
void Wren_listen();
void Wren_close();
// A tool is linked.
bool Find_wren_window();
// Starts the tool: the program WrenProgram of section "Telvio" of the
// settings file (an absolute path; by default "wren" beside this program)
// with the main window's class name as its argument. A tool that is linked
// already is sent the tables instead.
void Start_wren();
// Sends every table (the main window's message 1029).
void Init_wren();
// One message to the tool: its answer, 0 when no tool is linked.
uint32_t Wren_notify(int kind, int param, uint32_t count, const uint8_t* data);
// The texts again after a phrase load: kinds 83 and 84 (parameter 1).
uint32_t Wren_send_tables();
// Kind 141: the field header, and the screen block when rec is the screen
// engine's copy of the current screen's record (its field copies given).
uint32_t Wren_send_field(int screen_id, const screen_rec* rec, const v_fld* v, const f_fld* f,
                         char kind, int index);
// The screen and field under a Ctrl+click (codes 30, 31, 158, 159 at the
// screen engine's click row and column) or, with code 0, the current ones,
// sent to the tool; a left click also puts the field's phrase name on the
// clipboard.
void Wren_send_field_info(int code);
// The main window's handler of the tool's messages; answers 0.
intptr_t Wren_goto_fld(uintptr_t sender, const tool_record* msg);
// Live tracking: the screen engine's field (Wren_tell_field) and the service
// browse screen's (Wren_tell_screen).
void Wren_tell_field();
void Wren_tell_screen();
bool Wren_live_tracking();
void Wren_set_live_tracking(bool on);

// The service browse screen's side (the service screen framework's): the
// screen object the browse screen shows (0 when it is not shown, or a
// number is half typed), its current item as field kind and index ('s' 0,
// 'v' or 'f' and the index; NUL and 0xFF without a screen), and a screen
// field shown there with the service mode switched on.
int Svc_browsed_screen();
void Svc_browsed_field(char* kind, int* index);
void Svc_show_screen_field(int screen_id, char kind, int index);

// The address of a text in the form the messages carry: block << 24 |
// offset; blocks 1..8 are the field-phrase blocks of languages 0..7 (kind
// 82), 9 the text store (kind 83), 10 the built-in menu texts (no message
// carries them); 0 for no text or one in no block.
uint32_t Wren_text_address(const char* text);
// The bytes of a screen block (kinds 102 and 141).
int Wren_screen_block(uint8_t* out, int room, const screen_rec* rec, const v_fld* v,
                      const f_fld* f);
