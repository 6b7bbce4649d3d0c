// Globals of the program entry and start-up (see startup.h).
#include "win/startup.h"

// Holds the start-up record and the hooks through which the program entry ties in the console and
// the display; they start null, so test before calling.
startup_state_rec startup_state;

void Startup_state_reset() { startup_state = startup_state_rec{}; }

bool (*console_run_text)(host_wnd owner, char* text) = nullptr;
bool (*console_typed_start)(host_wnd session) = nullptr;
bool (*interactive_host_open)() = nullptr;
session_links session_link{};
void (*interactive_host_close)() = nullptr;
bool (*console_typed_end)() = nullptr;
bool (*session_reload_phrases)() = nullptr;
void (*session_save_text_updates)() = nullptr;
