// Conditions of the board-point list screens.
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_lists.h"

// A row of the board-point row table on this page.
uint8_t Have_a_bdpt(int) { return Page_row_within(bdpt_list_len); }
