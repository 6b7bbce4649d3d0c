// The reset of the whole screen engine and the links the core installs into
// the files below it (the editors' calls into the core, the refresh's calls
// into the key path).
#pragma once

// The records of the engine (screen_state, edit_state) and the state kept
// beside them (the node request, the screen context) as after start-up, no
// screen shown.
void Reset_screen_state();
// Gives the editors their calls into the core (Mmi/edit/core_link.h) and the
// refresh its calls into the key path (refresh_key_link).
void Install_engine_links();
