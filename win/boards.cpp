// Board and case-controller windows (see boards.h): not built yet, so a
// toggle says so and opens nothing.
#include "win/boards.h"

#include "win/host.h"

host_wnd hwndOI8 = 0, hwndRO8 = 0, hwndSI8 = 0, hwndZMX = 0;

void Toggle_ro8_window() { Not_implemented(); }
void Toggle_si8_window() { Not_implemented(); }
void Toggle_oi8_window() { Not_implemented(); }
void Toggle_zmx_window() { Not_implemented(); }
