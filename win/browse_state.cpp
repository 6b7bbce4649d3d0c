// Browser selections (see browse_state.h).
#include "win/browse_state.h"

int32_t alt_browse_pnum = BROWSE_PNUM_INITIAL;
int32_t alt_browse_snum = 1;
int32_t browse_snum_at_start = 1;
uint8_t mem_par_len = 21;
