// The action digit beside each listed file: it always reads 0 ("no action"),
// so any digit typed is a fresh choice.
#include "Mmi/core/scr_fn.h"

void Get_file_action(int) { Set_fld_int(0, false); }
