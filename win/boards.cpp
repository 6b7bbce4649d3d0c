// Board and case-controller windows (see boards.h). The board windows are
// the members of board_sim.h, the case-controller window is case_sim.h.
#include "win/boards.h"

#include "Mmi/mmi_ids.h"
#include "slib/tasks.h"
#include "win/board_sim.h"
#include "win/case_sim.h"
#include "win/host.h"
#include "win/menus.h"
#include "win/settings.h"

// Opens and closes the simulated board windows and the case-controller window, and reopens at
// start-up those whose switch is on. The toggles and window procedures share one record,
// boards_state, where a nonzero handle means an open window.
boards_state_rec boards_state;

void Reset_boards() {
  for (host_wnd w :
       {boards_state.hwndOI8, boards_state.hwndRO8, boards_state.hwndSI8, boards_state.hwndZMX})
    if (w) Window_destroy(w);
  // The record is cleared last, because clearing it first would lose the handles needed to destroy
  // the windows.
  boards_state = boards_state_rec{};
}

void Toggle_ro8_window() { Board_sim_toggle(&ro8_kind); }
void Toggle_si8_window() { Board_sim_toggle(&si8_kind); }
void Toggle_oi8_window() { Board_sim_toggle(&oi8_kind); }
void Toggle_zmx_window() { Case_sim_toggle(); }

void Reopen_board_windows() {
  if (unit_type != QX) return;
  struct reopen {
    const char* key;
    void (*toggle)();
    host_wnd* wnd;
    int menu_id;
  };
  static const reopen order[] = {
      {"SimROBoard", Toggle_ro8_window, &boards_state.hwndRO8, MPH_ID_RO_Board},
      {"SimSIBoard", Toggle_si8_window, &boards_state.hwndSI8, MPH_ID_SI_Board},
      {"SimOIBoard", Toggle_oi8_window, &boards_state.hwndOI8, MPH_ID_OI_Board},
      {"SimZMXBoard", Toggle_zmx_window, &boards_state.hwndZMX, MPH_ID_ZMX_Controls},
  };
  for (const reopen& r : order) {
    // A missing key reads as 0, so its window stays closed.
    if (Ini_get_int(INI_SEC_ZUD, r.key, 0) == 0) continue;
    r.toggle();
    // The handle is read through its pointer after the toggle, so a window that failed to open
    // gets no tick.
    if (*r.wnd) Check_main_menu_item(r.menu_id, true);
  }
}

void Close_board_windows() {
  for (host_wnd* w :
       {&boards_state.hwndSI8, &boards_state.hwndOI8, &boards_state.hwndRO8, &boards_state.hwndZMX})
    if (*w) Destroy_window(*w);
}
