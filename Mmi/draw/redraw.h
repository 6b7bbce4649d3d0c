// The redraw request: any code (an editor, a key, a screen action) asks for
// a redraw by raising the level; the screen task's refresh pass decides from
// it how much to rebuild and lowers it again.
#pragma once
#include <cstdint>

#include "Mmi/draw/lcd.h"

// Levels: 0 nothing, 1 tick, 2 edited field, 3 values, 4 rebuild, 5 new screen.
inline void Raise_refresh(int level) {
  if (lcd_state.refresh_mode < level) lcd_state.refresh_mode = static_cast<uint8_t>(level);
}
