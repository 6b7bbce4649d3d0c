// The simulated I/O board windows (OI8, RO8, SI8) and the case-controller
// window: their handles (0 while closed) and the toggles that open or close
// them.
#pragma once
#include "platform/loop.h"
#include "win/board_sim.h"
#include "win/case_sim.h"

// The windows' handles (0 while closed) and what each keeps for the whole
// process; Reset_boards closes the open ones and puts the record back as at
// program start.
struct boards_state_rec {
  host_wnd hwndOI8 = 0, hwndRO8 = 0, hwndSI8 = 0, hwndZMX = 0;
  board_sim_state oi8_state, ro8_state, si8_state;
  case_sim_state zmx_state;
};
extern boards_state_rec boards_state;
void Reset_boards();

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
