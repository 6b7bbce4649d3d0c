// The defrost map window (see map_window.h): not built yet.
#include "win/map_window.h"

#include "win/host.h"

host_wnd hwndMap = 0;

void Toggle_map_window() { Not_implemented(); }
