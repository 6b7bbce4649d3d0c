// The service screens 1 and 6..13: their values and handlers, which the
// screen table in svc_screens.cpp names (screens 2..5, the parameter
// browser's, are in browse_screens.h).
#pragma once
#include <cstdint>

#include "Mmi/objects/screen_rec.h"

#include "service/svc_frame.h"  // svc_state: the screens' own values

// Fills the table (once).
void Init_svc_screens();

// Screen 1.
void Svc_main_key();
// Screens 6 and 7.
void Screen_browse_draw();
void Screen_browse_key();
void Screen_browse_mouse();
void Screen_browse_enter();
void Screen_list_draw();
void Screen_list_key();
void Screen_number_key(bool on_list);
// The sample a variable field of the browsed screen shows, by token type.
const char* Browse_sample_text(const v_fld& v);
// Screen 8.
void Watch_menu_key();
void Watch_menu_enter();
// Screen 9.
void Charset_draw();
void Charset_key();
// Screen 10.
void Clear_menu_draw();
void Clear_menu_key();
void Clear_menu_enter();
// Screen 11.
void Reset_unit_draw();
void Reset_unit_key();
// Screen 12.
void View_output_draw();
void View_output_key();
// Screen 13.
void Lxmmi_menu_draw();
void Lxmmi_menu_key();
void Lxmmi_menu_enter();
