// The simulated I/O board windows (OI8, RO8, SI8) and the case-controller
// window: their handles (0 while closed) and the toggles that open or close
// them. Until those windows are built the toggles open nothing.
#pragma once
#include "platform/loop.h"

extern host_wnd hwndOI8, hwndRO8, hwndSI8, hwndZMX;

void Toggle_ro8_window();
void Toggle_si8_window();
void Toggle_oi8_window();
void Toggle_zmx_window();
