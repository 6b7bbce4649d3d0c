// Editors whose token types take no keys yet.
#include "Mmi/fld_edit.h"

uint8_t Edit_bdpt_fld(int) { return 0; }
