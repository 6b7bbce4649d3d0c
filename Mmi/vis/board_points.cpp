// Conditions of the board-point list screens.
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"

// A row of the board-point row table on this page.
uint8_t Have_a_bdpt(int) { return Page_row_within(screen_state.lists.bdpt_list_len); }
