// Editors whose token types take no keys yet.
#include "Mmi/fld_edit.h"

uint8_t Edit_bdpt_fld(int) { return 0; }
uint8_t Edit_clock_fld(int) { return 0; }
uint8_t Edit_duration_fld(int) { return 0; }
uint8_t Edit_bitmask_fld(int) { return 0; }
uint8_t Edit_text_fld(int) { return 0; }
