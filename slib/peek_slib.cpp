// The kernel layer's variables for the memory viewer: task table, queue and
// stack, buffer and timer statistics, clock and view buffer.
#include "slib/datetime.h"
#include "slib/db_ready.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/peek_reg.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/view_buf.h"

namespace {

// Lists the kernel layer's globals by address, so the viewer reads live values and no copy is
// kept. Tables of records are entered as bytes in two dimensions, the second count being the size
// of one record, so a row is one record. The viewer derives unit addresses from the order of this
// list, so an entry inserted in the middle shifts the addresses of those after it.
const peek_reg regs[] = {
    PEEK_ARR2(task_table, NUM_TASK_ROWS, sizeof(task_def), PT_BYTE),
    PEEK_ARR2(tasking.task_queue, TASK_QUEUE_SIZE, sizeof(task_entry), PT_BYTE),
    PEEK_ARR2(tasking.task_stack, TASK_STACK_SIZE, sizeof(task_entry), PT_BYTE),
    PEEK_VAR(tasking.task_queue_len, PT_INT),
    PEEK_VAR(tasking.task_stack_len, PT_INT),
    PEEK_VAR(tasking.next_queue_id, PT_DWORD),
    PEEK_VAR(tasking.disabled_interrupt_level, PT_INT),
    PEEK_ARR(tasking.run_time, NUM_TASK_ROWS, PT_DWORD),
    PEEK_ARR(tasking.wait_time, NUM_TASK_ROWS, PT_DWORD),
    PEEK_VAR(unit_type, PT_BYTE),
    PEEK_VAR(dbg_buff_get_buffer_ok, PT_DWORD),
    PEEK_VAR(dbg_buff_get_buffer_bad, PT_DWORD),
    PEEK_VAR(dbg_buff_ajbfre_new_ok, PT_DWORD),
    PEEK_VAR(dbg_buff_ajbfre_new_bad, PT_DWORD),
    PEEK_ARR2(timer_slots, NUM_TIMER_SLOTS, sizeof(timer_slot), PT_BYTE),
    PEEK_VAR(unit_clock_offset, PT_INT),
    PEEK_VAR(ok_to_access_db, PT_BYTE),
    PEEK_VAR(this_unit_addr, PT_BYTE),
    PEEK_VAR(this_QX_addr, PT_BYTE),
    PEEK_ARR(alt_view_buf, sizeof alt_view_buf, PT_CHAR),
    PEEK_VAR(alt_view_len, PT_INT),
};

}  // namespace

// The count follows the array, so an added entry needs no other change.
const peek_list slib_peek_list = {regs, sizeof regs / sizeof regs[0]};
