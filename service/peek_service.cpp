// The console's and the browser's variables for the memory viewer.
#include "service/console.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/session.h"

namespace {

// Lists the console, session, text view and memory viewer variables that the viewer can show, its
// own bo_index and bo_len among them. Each row pairs an object with its element type, and arrays
// add their dimensions.
const peek_reg regs[] = {
    PEEK_ARR2(session_state.cmd_history, CMD_HISTORY_SIZE, CMD_HISTORY_TEXT, PT_CHAR),
    PEEK_VAR(session_state.cmd_history_next, PT_INT),
    PEEK_VAR(session_state.cmd_history_pos, PT_INT),
    PEEK_VAR(session_state.session_key, PT_INT),
    PEEK_ARR(console_state.cmd_word, sizeof console_state.cmd_word, PT_CHAR),
    PEEK_VAR(console_state.esc_abort, PT_BYTE),
    PEEK_ARR(console_state.temp_buf, sizeof console_state.temp_buf, PT_BYTE),
    PEEK_ARR(view_state.view_text, sizeof view_state.view_text, PT_CHAR),
    PEEK_VAR(view_state.view_stop, PT_BYTE),
    PEEK_VAR(peek_state.bo_index, PT_INT),
    PEEK_VAR(peek_state.bo_len, PT_WORD),
};

}  // namespace

// The count follows the array, so a new row needs no other change.
const peek_list service_peek_list = {regs, sizeof regs / sizeof regs[0]};
