// The simulated I/O board windows (OI8, RO8, SI8) and the case-controller
// window: their handles (0 while closed) and the toggles that open or close
// them.
#pragma once
#include "platform/loop.h"

extern host_wnd hwndOI8, hwndRO8, hwndSI8, hwndZMX;

void Toggle_ro8_window();
void Toggle_si8_window();
void Toggle_oi8_window();
void Toggle_zmx_window();

// Start-up, role QX: opens the windows whose open switch (section "Zud AD")
// is on and ticks their Simulator menu items.
void Reopen_board_windows();
// Shutdown: closes the SI8, OI8, RO8 and case-controller windows that are
// open, in that order, leaving their open switches as they are.
void Close_board_windows();
