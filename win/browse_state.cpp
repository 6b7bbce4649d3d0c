// Browser selections (see browse_state.h).
#include "win/browse_state.h"

int32_t alt_browse_pnum = BROWSE_PNUM_INITIAL;
int32_t alt_browse_snum = 1;
uint8_t mem_par_len = 21;
int32_t alt_browse_dim[BROWSE_DIM_ENTRIES];  // set to 1 by the viewer's first use
int32_t alt_pgamt = 1;

namespace {

const peek_reg regs[] = {
    PEEK_VAR(alt_browse_pnum, PT_INT), PEEK_VAR(alt_browse_snum, PT_INT),
    PEEK_VAR(mem_par_len, PT_BYTE),    PEEK_ARR(alt_browse_dim, BROWSE_DIM_ENTRIES, PT_INT),
    PEEK_VAR(alt_pgamt, PT_INT),
};

}  // namespace

const peek_list win_peek_list = {regs, sizeof regs / sizeof regs[0]};
