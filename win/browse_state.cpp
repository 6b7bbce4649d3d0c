// Browser selections (see browse_state.h).
#include "win/browse_state.h"

// Holds the browser selections and publishes them as a table of peek registers.
browse_state_rec browse_state;

void Reset_browse_state() { browse_state = browse_state_rec{}; }

namespace {

const peek_reg regs[] = {
    PEEK_MEMBER(browse_state, alt_browse_pnum, PT_INT),
    PEEK_MEMBER(browse_state, alt_browse_snum, PT_INT),
    PEEK_MEMBER(browse_state, mem_par_len, PT_BYTE),
    PEEK_MEMBER_ARR(browse_state, alt_browse_dim, BROWSE_DIM_ENTRIES, PT_INT),
    PEEK_MEMBER(browse_state, alt_pgamt, PT_INT),
};

}  // namespace

// The count follows from the array size, so a new row needs no edit here.
const peek_list win_peek_list = {regs, sizeof regs / sizeof regs[0]};
