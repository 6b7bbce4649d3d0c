// Printing: the display picture (what 0) or the points listing (what 1), and
// the printer and page set-up. Until printing is built nothing is printed.
#pragma once

void Print_dialog(int what);
void Print_setup_dialog();
void Page_setup_dialog();
