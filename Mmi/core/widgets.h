// The widgets drawn in place of a variable field (draw styles 5..9) and
// their share of the key path.
#pragma once
#include "Mmi/objects/screen_rec.h"

void Draw_widget_fld(v_fld* f, int style);
// The grid, page-bar and keypad-test key routing flags off (each drawing of
// the fields sets them again).
void Reset_widget_keys();
// Key path hooks: each returns true when a widget took the key.
bool Widget_test_key(int key);  // the keypad test takes every key first
bool Widget_move_key(int dir);  // cursor directions 0..3, 150, 152
bool Widget_enter_key();        // Enter on a grid or page-bar field
bool Widget_page_key(int dir);  // PgUp (1) and PgDn (3) page the grid
bool Widget_edit_key(int key);  // +/- and 20 on a read-only grid field
