// The screen being shown, its unpacked fields and the refresh that draws it:
// any code asks for a redraw by raising refresh_mode; the screen task's pass
// (Refresh_screen) decides from the level how much to rebuild.
#pragma once
#include <cstdint>

#include "Mmi/core/watch.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"  // the shown screen, mmi_link
#include "Mmi/objects/screen_rec.h"

// Queues dialog `number` (packed screen code) for the next refresh; an
// unknown screen queues nothing.
void Queue_dialog(int32_t number, int offset);

// Whether editing the shown screen (or open dialog) is refused; the phrase or 0.
uint16_t Edit_denied_phrase(const screen_rec* s, int user_level);

void Refresh_screen();
// The key path's moves a refresh makes: a screen's step up on arrival
// (auto_nav_up) and the exit-screen switch's way back out of the pages. The
// key path lies above the refresh; Install_engine_links fills the table.
struct refresh_key_links {
  void (*move_cursor)(int direction);
  void (*back_out_of_pages)();
};
extern refresh_key_links refresh_key_link;
// Whether the user was logged out (level 7) after the shown page worked out
// what may be edited on it for a level that could edit.
bool Logged_out_since_build();
// Answers of a message box that close it and redraw the screen at once: on
// any key, or on a digit only.
int Close_box_on_any_key(int key);
int Close_box_on_digit(int key);
void Build_screen();
// The field that gets the cursor after a build: from field n down its links
// (right for icon-menu entries) past hidden fields; where that ends on no
// stop shown, the first stop shown for an initial field, else the stop
// nearest to n (below first). Made current.
int Find_first_visible_fld(int n, bool initial);
void Set_location(int n);
void Draw_f_flds(int which);
void Draw_v_flds();
void Draw_status_line();
void Clear_lcd();
void Flush_lcd();
void Update_scroll_bar();
void Request_global_mmi_refresh(int screen, int kind);
// The attribute a field is drawn with (cursor, dialog colours).
int Field_attr(const v_fld* f, bool current);
// Whether a refresh pass is running (guards against re-entry).
bool Refresh_running();
