// Task table, pending-task queue, task stack and the sends.
#include "slib/tasks.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel_db.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/task_ids.h"

// The rows the router and the start-up name agree with the task ids.
static_assert(ROW_DBIF == Task_row(DBIF_TASK_ID) && ROW_MMIT == Task_row(MMIT_TASK_ID) &&
              ROW_KEYB == Task_row(KEYB_TASK_ID) && ROW_SMON == Task_row(SMON_TASK_ID) &&
              ROW_ALRM == Task_row(ALARM_TASK_ID) && ROW_R232 == Task_row(R232_TASK_ID) &&
              ROW_R485 == Task_row(R485_TASK_ID) && ROW_MODM == Task_row(MODM_TASK_ID) &&
              ROW_IOID == Task_row(IOID_TASK_ID) && ROW_ETHR == Task_row(ETHR_TASK_ID) &&
              ROW_ETHL == Task_row(ETHL_TASK_ID) && ROW_SMGS == Task_row(SMGS_TASK_ID) &&
              ROW_RFMG == Task_row(RFMG_TASK_ID) && ROW_FTPC == Task_row(FTPC_TASK_ID));

// Takes the arguments in reading order and puts them in the order of task_def's fields, procedure
// first. The tag is split into 4 characters because the field has no place for a terminator.
#define T(tag, cls, ord, rem, proc) \
  { proc, {tag[0], tag[1], tag[2], tag[3]}, rem, cls, ord }

// Rows whose subsystem installs its procedure later start with none; rows of
// tasks of the embedded build that do nothing here run Empty_task.
task_def task_table[NUM_TASK_ROWS] = {
    T("MAST", 99, 99, 0, nullptr),    T("DBIF", 7, 25, 1, nullptr),
    T("MMIT", 4, 8, 1, nullptr),      T("KEYB", 3, 4, 0, nullptr),
    T("LITE", 8, 29, 0, nullptr),     T("HVAC", 8, 28, 0, nullptr),
    T("REFR", 8, 27, 0, nullptr),     T("HIST", 24, 52, 0, nullptr),
    T("RTIM", 5, 11, 1, nullptr),     T("SMON", 8, 26, 1, nullptr),
    T("ALRM", 5, 12, 0, nullptr),     T("R232", 11, 35, 1, nullptr),
    T("R485", 5, 10, 0, nullptr),     T("MODM", 12, 37, 1, nullptr),
    T("IOID", 3, 5, 0, nullptr),      T("OFFL", 24, 53, 0, nullptr),
    T("BOOL", 15, 41, 0, nullptr),    T("DEML", 10, 31, 0, nullptr),
    T("TEST", 18, 43, 0, Empty_task), T("ETHR", 11, 36, 1, nullptr),
    T("ETHL", 6, 22, 0, Empty_task),  T("EMUL", 6, 20, 0, Empty_task),
    T("VDIH", 11, 34, 0, Empty_task), T("VDIS", 11, 33, 0, Empty_task),
    T("VDCS", 11, 32, 0, Empty_task), T("KNET", 2, 3, 0, nullptr),
    T("DHC0", 22, 49, 0, Empty_task), T("ETR1", 21, 44, 0, Empty_task),
    T("ETR2", 21, 45, 0, Empty_task), T("ETR3", 21, 46, 0, Empty_task),
    T("ETR4", 21, 47, 0, Empty_task), T("ETR5", 21, 48, 0, Empty_task),
    T("SMGS", 5, 15, 1, Smgs_task),   T("SMGR", 5, 16, 0, Empty_task),
    T("MBMG", 5, 13, 1, Empty_task),  T("MBUS", 5, 14, 0, Empty_task),
    T("FTPC", 12, 39, 0, Empty_task), T("RFMG", 12, 38, 0, Empty_task),
    T("ETIP", 6, 24, 0, Empty_task),  T("FTPS", 12, 40, 0, nullptr),
    T("WEBS", 15, 42, 0, nullptr),    T("LDII", 1, 2, 0, nullptr),
    T("IOIN", 3, 6, 0, nullptr),      T("CHAP", 3, 7, 0, nullptr),
    T("EPAS", 4, 9, 0, nullptr),      T("SLAP", 5, 18, 0, nullptr),
    T("SLVW", 5, 55, 0, nullptr),     T("LDRV", 5, 59, 0, nullptr),
    T("SMDQ", 5, 17, 0, nullptr),     T("EDPS", 6, 19, 0, nullptr),
    T("EDPC", 6, 21, 0, nullptr),     T("EMRX", 6, 23, 0, nullptr),
    T("KPEG", 9, 30, 0, nullptr),     T("USBT", 23, 50, 0, nullptr),
    T("APPU", 23, 51, 0, nullptr),    T("HSTQ", 24, 54, 0, nullptr),
    T("XAL0", 20, 55, 0, nullptr),    T("XAL1", 20, 56, 0, nullptr),
    T("XAL2", 20, 57, 0, nullptr),    T("XAL3", 20, 58, 0, nullptr),
    T("PRCT", 1, 1, 0, nullptr),      T("PRHI", 25, 60, 0, nullptr),
    T("PRLO", 25, 61, 0, nullptr),    T("PRLW", 25, 62, 0, nullptr),
};
#undef T

// Until Init_tasking or Tasking_reset pushes the master the stack is empty, and Run_pending_task
// refuses to run anything.
tasking_rec tasking;

uint8_t unit_type = QX;
void (*restore_mouse_position_hook)() = nullptr;

namespace {

// The database may not be up yet when a send is refused early in the start-up, so the refusal is
// then not counted.
void Count_refusal() {
  if (Kernel_db_ready()) Kernel_db_add(KP_INFO_MSG_TRASHED_BY_ROUTER, 0, 0, 1);
}

bool Is_queued(uint32_t seq) {
  for (int i = 0; i < tasking.task_queue_len; ++i)
    if (tasking.task_queue[i].seq == seq) return true;
  return false;
}

// An entry is written and copied field by field: a copy that reads wider
// than the fields were written (the tick and the sequence number are
// updated apart) stalls the store forwarding on every send. The empty asm
// keeps the compiler from joining the two 4-byte copies.
inline void Copy_entry(task_entry& d, const task_entry& s) {
  d.msg = s.msg;
  d.tick = s.tick;
  asm volatile("" ::: "memory");
  d.seq = s.seq;
  d.row = s.row;
}

// Entries [from, from + n) one place up (toward the end) or down. The stack
// and queue hold one or two entries most of the time: those move without a
// library call.
void Move_up(task_entry* a, int from, int n) {
  // The ranges overlap, which is why the longer case uses memmove; n of 0 moves nothing. The
  // caller makes sure that slot from + n exists, by checking the length against the array size
  // first.
  if (n == 1) Copy_entry(a[from + 1], a[from]);
  else if (n > 1) memmove(&a[from + 1], &a[from], sizeof(task_entry) * static_cast<size_t>(n));
}
void Move_down(task_entry* a, int from, int n) {
  if (n == 1) Copy_entry(a[from - 1], a[from]);
  else if (n > 1) memmove(&a[from - 1], &a[from], sizeof(task_entry) * static_cast<size_t>(n));
}

// The master has no message and no sequence number; its entry is the bottom of the stack, and its
// tick starts the count of its running time.
void Push_master() {
  memset(tasking.task_stack, 0, sizeof tasking.task_stack);
  tasking.task_stack[0].row = MASTER_TASK;
  tasking.task_stack[0].tick = Tick_count_ms();
  tasking.task_stack_len = 1;
}

// Common front of the sends: the id range, the role and the procedure. Returns
// 1 when the message may be queued, else the send's result (the message is
// then freed).
int Check_receiver(const char* who, task_id id, msg_buf** msg, int* row) {
  // A task is never handed a null message.
  if (!msg || !*msg) {
    Pc_printf("ERROR: %s(%d) ignored (null buffer)\n", who, Task_byte(id));
    return KERR_NULL_BUFFER;
  }
  // Ids 200..237 give rows 1..38, so the master (row 0) cannot be sent to, and the table index
  // below stays in range.
  if (Task_byte(id) < FIRST_TASK_ID || Task_byte(id) > LAST_TASK_ID) {
    Pc_printf("ERROR: %s(%d) ignored (invalid task id)\n", who, Task_byte(id));
    Count_refusal();
    Free_buffer(*msg, id);
    *msg = nullptr;
    return KERR_INVALID_TASK;
  }
  *row = Task_row(id);
  const task_def& t = task_table[*row];
  // A task without a procedure, or one that does not run in the remote-window role, swallows its
  // message: the buffer is freed and the sender gets 0, the same result as a successful send.
  if ((!Is_role_unit() && !t.remote) || !t.proc) {
    Free_buffer(*msg, id);
    *msg = nullptr;
    return 0;
  }
  return 1;
}

}  // namespace

bool Is_role_unit() { return unit_type == QX; }

// A null proc is accepted and switches the row off: later sends to it are freed by Check_receiver.
// Messages already queued for the row are not looked at again before they run.
bool Set_task_procedure(int row, task_proc proc) {
  if (row < 0 || row >= NUM_TASK_ROWS) return false;
  task_table[row].proc = proc;
  return true;
}

// The queued messages are freed first, because the assignment below wipes the only list of them.
// Sequence numbers start again at 1.
void Tasking_reset() {
  for (int i = 0; i < tasking.task_queue_len; ++i)
    Free_buffer(tasking.task_queue[i].msg, Task_of_row(tasking.task_queue[i].row));
  tasking = tasking_rec{};
  Push_master();
}

// SMON's procedure must be installed by now, or Check_receiver drops the message. The master's
// class is 99 and SMON's 8, so ajsend runs SMON before this returns. Without a free buffer no
// start message is sent.
void Init_tasking() {
  tasking.next_queue_id = 1;
  memset(tasking.task_queue, 0, sizeof tasking.task_queue);
  tasking.task_queue_len = 0;
  Push_master();
  if (Is_role_unit() && restore_mouse_position_hook) restore_mouse_position_hook();
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return;
  msg->kind = MSG_INIT;
  Count_task_message(msg, SMON_TASK_ID);
  ajsend(SMON_TASK_ID, 0, &msg);
}

// Owns msg from here on: it is either queued or freed. The queue stays sorted by class, then
// order, so entry 0 is the next to run and the senders need to look only there.
uint32_t Queue_task(int row, msg_buf* msg) {
  if (tasking.task_queue_len >= TASK_QUEUE_SIZE) {
    Pc_printf("ERROR: Queue_task(%d) ignored (task queue is full)\n", row);
    Count_refusal();
    Free_buffer(msg, Task_of_row(row));
    return 0;
  }
  if (!msg) {
    Pc_printf("ERROR: Queue_task(%d) ignored (null buffer)\n", row);
    return 0;
  }
  // A message for a row that cannot run would reach a null procedure later.
  if (row < 0 || row >= NUM_TASK_ROWS || !task_table[row].proc) {
    Pc_printf("ERROR: Queue_task(%d) ignored (no task procedure)\n", row);
    Count_refusal();
    Free_buffer(msg, Task_of_row(row));
    return 0;
  }
  uint8_t c = task_table[row].pclass, o = task_table[row].order;
  int pos = 0;
  for (; pos < tasking.task_queue_len; ++pos) {
    const task_def& q = task_table[tasking.task_queue[pos].row];
    // Stops at the first entry that is strictly less urgent, so messages of equal class and order
    // keep their order of arrival. With RTIM (5,11) and HVAC (8,28) queued, ALRM (5,12) goes in at
    // position 1.
    if (q.pclass > c || (q.pclass == c && q.order > o)) break;
  }
  Move_up(tasking.task_queue, pos, tasking.task_queue_len - pos);
  task_entry& q = tasking.task_queue[pos];
  q.msg = msg;
  q.tick = Tick_count_ms();
  q.seq = tasking.next_queue_id;
  q.row = static_cast<uint8_t>(row);
  ++tasking.next_queue_id;
  ++tasking.task_queue_len;
  return tasking.task_queue[pos].seq;
}

// Moves the head of the queue to slot 0 of the stack, calls its procedure and pops it. The
// procedure may send or wait and so come back in here; each such call pushes and pops its own
// entry. The message is not freed here: that is the procedure's job.
uint32_t Run_pending_task() {
  if (tasking.task_queue_len <= 0) {
    Pc_printf("ERROR: Run_pending_task() ignored (no task pending)\n");
    return 0;
  }
  if (tasking.task_stack_len <= 0) {
    Pc_printf("ERROR: Run_pending_task() ignored (no MASTER TASK)\n");
    return 0;
  }
  if (tasking.task_stack_len >= TASK_STACK_SIZE) {
    Pc_printf("ERROR: Run_pending_task() ignored (task stack is full)\n");
    return 0;
  }
  Move_up(tasking.task_stack, 0, tasking.task_stack_len);
  ++tasking.task_stack_len;
  // The head has to be copied before Move_down writes the next entry over it.
  Copy_entry(tasking.task_stack[0], tasking.task_queue[0]);
  Move_down(tasking.task_queue, 1, tasking.task_queue_len - 1);
  --tasking.task_queue_len;
  tasking.task_queue[tasking.task_queue_len] = task_entry{};

  uint32_t t = Tick_count_ms();
  // Closes the interrupted task's running slice and starts its wait; the new task's wait since it
  // was queued ends at the same instant. If the master's slice began at 1000 and a message queued
  // at 1200 starts at 1210, the master gains 210 ms of run time and the task 10 ms of wait.
  tasking.run_time[tasking.task_stack[1].row] += t - tasking.task_stack[1].tick;
  tasking.task_stack[1].tick = t;
  tasking.wait_time[tasking.task_stack[0].row] += t - tasking.task_stack[0].tick;
  tasking.task_stack[0].tick = t;

  // Kept in a local, since nested runs shift the stack while the procedure is working; after the
  // call the same number must be back in slot 0.
  uint32_t s = tasking.task_stack[0].seq;
  task_table[tasking.task_stack[0].row].proc(tasking.task_stack[0].msg);

  if (tasking.task_stack_len < 2 || tasking.task_stack[0].seq != s) {
    Pc_printf("ERROR: task stack corrupted, exiting Run_pending_task()\n");
    return 0;
  }
  t = Tick_count_ms();
  // Nested runs have moved this entry's tick forward, so only the last slice is added here and the
  // time of nested tasks is left out. The task below gets the whole call as wait and begins a new
  // slice.
  tasking.run_time[tasking.task_stack[0].row] += t - tasking.task_stack[0].tick;
  tasking.wait_time[tasking.task_stack[1].row] += t - tasking.task_stack[1].tick;
  tasking.task_stack[1].tick = t;
  Move_down(tasking.task_stack, 1, tasking.task_stack_len - 1);
  --tasking.task_stack_len;
  tasking.task_stack[tasking.task_stack_len] = task_entry{};
  return s;
}

int ajsend(task_id id, int, msg_buf** msg) {
  int row = 0;
  int r = Check_receiver("ajsend", id, msg, &row);
  if (r != 1) return r;
  // Read before queueing and kept for the loop. With an empty stack row 0 stands in, whose class
  // 99 is above that of every other row.
  uint8_t running_class =
      task_table[tasking.task_stack_len > 0 ? tasking.task_stack[0].row : 0].pclass;
  msg_buf* m = *msg;
  *msg = nullptr;
  if (Queue_task(row, m) == 0) return KERR_QUEUE_FULL;
  // Strictly lower classes only: a sender of class 5 runs a class 4 message now, but leaves one of
  // class 5 or 8 in the queue. The loop also runs other urgent messages that were already waiting.
  while (tasking.task_queue_len > 0 &&
         task_table[tasking.task_queue[0].row].pclass < running_class) {
    if (Run_pending_task() == 0) return KERR_NESTED_RUN;
  }
  return 0;
}

int ajsenw(task_id id, int, msg_buf** msg) {
  int row = 0;
  int r = Check_receiver("ajsenw", id, msg, &row);
  if (r != 1) return r;
  // A receiver that is running or suspended anywhere on the stack is refused, which includes a
  // task sending to itself. The result is the same -1 as for a bad id.
  for (int i = 0; i < tasking.task_stack_len; ++i) {
    if (tasking.task_stack[i].row == row) {
      Pc_printf("ERROR: ajsenw(%d) ignored (task is already running)\n", Task_byte(id));
      Count_refusal();
      Free_buffer(*msg, id);
      *msg = nullptr;
      return KERR_INVALID_TASK;
    }
  }
  msg_buf* m = *msg;
  *msg = nullptr;
  uint32_t s = Queue_task(row, m);
  if (s == 0) return KERR_QUEUE_FULL;
  // Done once the message has left the queue: it may also have been run by a
  // wait nested deeper (a task run here that itself waits), which this loop
  // would never see come back.
  while (Is_queued(s)) {
    // Takes the queue from its head whatever the class, so more urgent messages run before the
    // awaited one, even if they belong to other tasks.
    if (Run_pending_task() == 0) return KERR_NESTED_RUN;
  }
  return 0;
}

int Wait_ticks(int ticks) {
  // A tick is 100 ms, so 5 ticks wait 500 ms. The signed difference in the loop keeps the
  // comparison right when the 32-bit clock wraps.
  uint32_t deadline = Tick_count_ms() + static_cast<uint32_t>(ticks) * 100u;
  while (static_cast<int32_t>(deadline - Tick_count_ms()) > 0) {
    if (Quit_requested()) break;
    uint32_t step = 1;
    if (Clock_is_virtual()) {
      // Nothing can happen between timer expiries: go straight to the next
      // one (or the deadline) instead of 1-ms steps.
      int64_t left = static_cast<int32_t>(deadline - Tick_count_ms());
      int64_t next = Next_timer_due_ms();
      // With 500 ms left, a timer due in 30 gives a step of 30, one due now gives 1 so that the
      // clock still moves, and a negative result gives the full 500.
      step = static_cast<uint32_t>(next >= 0 && next < left ? (next > 0 ? next : 1) : left);
    }
    Clock_sleep_ms(step);
    if (!Pump_messages()) break;
  }
  // The result is 4 whether the time ran out or a quit cut the wait short.
  return 4;
}

int Wait_ticks(int, int, int ticks, int) { return Wait_ticks(ticks); }

// The master and an empty stack have no id that can receive messages, so the screen task stands
// for them.
task_id Current_task_id() {
  if (tasking.task_stack_len <= 0) return MMIT_TASK_ID;
  int row = tasking.task_stack[0].row;
  if (row == MASTER_TASK) return MMIT_TASK_ID;
  return Task_of_row(row);
}

void Enter_critical() { ++tasking.disabled_interrupt_level; }

void Leave_critical() {
  if (tasking.disabled_interrupt_level <= 0 && Kernel_db_ready())
    Kernel_db_add(KP_ERRO_ENABLE_INTERRUPTS, 2, 0, 1);
  --tasking.disabled_interrupt_level;
}

// Every resource gets the same handle 1; reserve and release ignore it and report success.
int Resource_create(uint32_t* handle, const char*, int) {
  if (handle) *handle = 1;
  return 0;
}

int Resource_create_unnamed(uint32_t* handle) {
  if (handle) *handle = 1;
  return 0;
}

int Resource_reserve(uint32_t, int) { return 0; }
int Resource_release(uint32_t) { return 0; }

// Shared by many rows, so the id the buffer is freed under comes from the stack.
void Empty_task(msg_buf* msg) { Free_buffer(msg, Current_task_id()); }

void Smgs_task(msg_buf* msg) { Free_buffer(msg, SMGS_TASK_ID); }

void Mmi_idle_hook() {}

void Send_timer_message(int timer_id, task_id task, int32_t retry_ticks) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TIMER, &msg)) {
    // Starting the timer again means the message is tried later and not lost.
    Timer_start(timer_id, retry_ticks);
    return;
  }
  Count_timer_message(msg, task);
  msg->kind = MSG_TIMER;
  msg->timer = static_cast<uint16_t>(timer_id);
  msg->sndr = 0;
  // ajsend takes the buffer over and may run the task before it returns.
  ajsend(task, 3, &msg);
}
