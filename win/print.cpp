// Printing (see print.h): not built yet.
#include "win/print.h"

#include "win/host.h"

void Print_dialog(int) { Not_implemented(); }
void Print_setup_dialog() { Not_implemented(); }
void Page_setup_dialog() { Not_implemented(); }
