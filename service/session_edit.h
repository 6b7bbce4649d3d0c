// The session window's two edit controls as the console drives them: the
// keys of the input line and of the output area, running the input line
// once Enter was pressed, and running lines of the output area. The host
// shell calls these through its session links (installed by the program
// entry), as the window sits below the console.
#pragma once
#include <cstdint>

#include "platform/loop.h"

// A key pressed in control 104 (output) or 105 (input): nonzero when it was
// taken (the control's own handling then does not see it).
int Session_edit_key(host_wnd session, int control, int vkey);
// A typed character in either control (the Esc poll's last key).
void Session_edit_char(host_wnd session, int control, uint32_t ch);
// The input line's text was updated (after Enter: it runs), or a Run item
// of the session menu.
void Session_edit_command(host_wnd session, unsigned command);
