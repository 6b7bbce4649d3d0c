// The widgets drawn in place of a variable field (draw styles 5..9); their
// share of the key path is in Mmi/core/widget_keys.h.
#pragma once
#include "Mmi/objects/screen_rec.h"

void Draw_widget_fld(v_fld* f, int style);
// The grid, page-bar and keypad-test key routing flags off (each drawing of
// the fields sets them again).
void Reset_widget_keys();
