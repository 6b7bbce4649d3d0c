// The display layer's variables for the memory viewer: the screen context,
// the watched parameter and the last key.
#include "Mmi/core/peek_mmi.h"

#include "Mmi/core/cur_dim.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/core/watch.h"
#include "Mmi/edit/edit_state.h"

namespace {

const peek_reg regs[] = {
    PEEK_ARR(edit_state.cur_dim, NUM_DIM_KINDS, PT_INT),
    PEEK_ARR(screen_state.local_dim, NUM_DIM_KINDS, PT_INT),
    PEEK_VAR(screen_state.alt_watch_option, PT_INT),
    PEEK_VAR(screen_state.alt_watch_pnum, PT_INT),
    PEEK_ARR(screen_state.alt_watch_dim, BROWSE_DIM_ENTRIES, PT_INT),
    PEEK_VAR(edit_state.key_pressed, PT_BYTE),
};

}  // namespace

const peek_list mmi_peek_list = {regs, sizeof regs / sizeof regs[0]};
