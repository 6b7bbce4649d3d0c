// The screen being shown, its unpacked fields and the refresh that draws it:
// any code asks for a redraw by raising refresh_mode; the screen task's pass
// (Refresh_screen) decides from the level how much to rebuild.
#pragma once
#include <cstdint>

#include "Mmi/core/watch.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/objects/screen_rec.h"

// Copy of the shown screen's header (an open dialog's counts, auth level and
// initial field replace the screen's).
struct queued_dialog_rec {
  const screen_rec* screen;
  int offset;
};
// Queues dialog `number` (packed screen code) for the next refresh; an
// unknown screen queues nothing.
void Queue_dialog(int32_t number, int offset);

// What the engine needs of the host shell and the other subsystems, installed
// at start-up; null members do nothing.
struct mmi_links {
  int (*uconn)();         // this program's user connection 0..3
  void (*flush)();        // show the drawn display
  bool (*use_session)();  // the session window is enabled (F11)
  void (*set_scroll_bar)(int shown, int pos, int range);
  void (*wren_field)(int location);  // live tracking of the developer tool
  void (*service_redraw)();          // the service screens' redraw in their mode
  void (*watch_text)(char* dst, int32_t pnum, uint32_t max_len, int32_t* ctx);  // status line watch
  void (*corner_texts)(const char* first, const char* second);                  // window corners
  void (*refresh_menu_texts)();  // re-text the host's menus after a language change
};
extern mmi_links mmi_link;

// NN * 10000 + NNNN of a screen record, 0 for none.
int32_t Screen_number(const screen_rec* s);
// The user level of this program's connection (0..7, 7 not logged in).
int User_level();
// Whether editing the shown screen (or open dialog) is refused; the phrase or 0.
uint16_t Edit_denied_phrase(const screen_rec* s, int user_level);

void Refresh_screen();
// Answers of a message box that close it and redraw the screen at once: on
// any key, or on a digit only.
int Close_box_on_any_key(int key);
int Close_box_on_digit(int key);
void Build_screen();
int Find_first_visible_fld(int n);
void Set_location(int n);
void Draw_f_flds(int which);
void Draw_v_flds();
void Draw_status_line();
void Clear_lcd();
void Flush_lcd();
void Update_scroll_bar();
char* Get_units_text(char* dst, int code);
void Request_global_mmi_refresh(int screen, int kind);
// The attribute a field is drawn with (cursor, dialog colours).
int Field_attr(const v_fld* f, bool current);
// Number of the unpacked fields (the screen's, then an open dialog's).
int Num_v_flds();
int Num_f_flds();
// Whether a refresh pass is running (guards against re-entry).
bool Refresh_running();
