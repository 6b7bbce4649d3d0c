// The session window's input line on a terminal: a unit run without a
// display takes console commands typed at a prompt. Keys arrive as window
// messages (platform/terminal.h): printable characters type, Backspace
// deletes, Esc empties the line, Up and Down step through the ten-entry
// command history, Enter runs the line (echoed as the session window echoes
// it; a line of more than 150 characters is refused whole, as a failed
// command), Ctrl-D on an empty line and the end of input act as LOGOFF.
#pragma once
#include <string>

#include "platform/loop.h"

// Makes the input line of the session window (the owner of the boxes its
// commands show); the history starts from its initial entries.
host_wnd Create_input_line(host_wnd session);
// Starts reading typed lines from standard input; false (nothing started)
// when standard input is not a terminal.
bool Typed_console_start(host_wnd session);
// Ends the typed console and puts the terminal back as it was; true when every
// typed command succeeded.
bool Typed_console_end();

// The input line's window and text.
host_wnd Input_line_window();
const std::string& Input_line_text();
