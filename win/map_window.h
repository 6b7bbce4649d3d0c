// The defrost map window: its handle (0 while closed) and its toggle. Until
// the window is built the toggle opens nothing.
#pragma once
#include "platform/loop.h"

extern host_wnd hwndMap;

void Toggle_map_window();
