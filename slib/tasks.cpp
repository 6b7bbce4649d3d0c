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

uint32_t dbintid = 200, mmiid = 201, keypid = 202, lightid = 203, hvacid = 204, refriid = 205,
         histid = 206, rtcid = 207, sysmnid = 208, alarmid = 209, pchanid = 210, prolkid = 211,
         modemid = 212, iohanid = 213, offldid = 214, boolid = 215, dlimid = 216, test_id = 217,
         etherid = 218, eth485hid = 219, ethsigid = 220, vdhostid = 221, vdsourceid = 222,
         vdctrlsigid = 223, kntskid = 224, dhcptskid0 = 225, etherrec1 = 226, etherrec2 = 227,
         etherrec3 = 228, etherrec4 = 229, etherrec5 = 230, smgt_send_tskid = 231,
         smgt_rcv_tskid = 232, modbus_mgr_task_id = 233, modbus_task_id = 234, ftpCliID = 235,
         rfmgtid = 236, ethipsigid = 237;

// The rows the router and the start-up name agree with the task ids.
static_assert(ROW_DBIF + TASK_ID_BASE == DBIF_TASK_ID && ROW_MMIT + TASK_ID_BASE == MMIT_TASK_ID &&
              ROW_KEYB + TASK_ID_BASE == KEYB_TASK_ID && ROW_SMON + TASK_ID_BASE == SMON_TASK_ID &&
              ROW_ALRM + TASK_ID_BASE == ALARM_TASK_ID && ROW_R232 + TASK_ID_BASE == R232_TASK_ID &&
              ROW_R485 + TASK_ID_BASE == R485_TASK_ID && ROW_MODM + TASK_ID_BASE == MODM_TASK_ID &&
              ROW_IOID + TASK_ID_BASE == IOID_TASK_ID && ROW_ETHR + TASK_ID_BASE == ETHR_TASK_ID &&
              ROW_ETHL + TASK_ID_BASE == ETHL_TASK_ID && ROW_SMGS + TASK_ID_BASE == SMGS_TASK_ID &&
              ROW_RFMG + TASK_ID_BASE == RFMG_TASK_ID && ROW_FTPC + TASK_ID_BASE == FTPC_TASK_ID);

#define T(tag, cell, cls, ord, rem, proc) \
  { 0, 0, proc, {tag[0], tag[1], tag[2], tag[3]}, cell, rem, cls, ord }

// Rows whose subsystem installs its procedure later start with none; rows of
// tasks of the embedded build that do nothing here run Empty_task.
task_def task_table[NUM_TASK_ROWS] = {
    T("MAST", nullptr, 99, 99, 0, nullptr),
    T("DBIF", &dbintid, 7, 25, 1, nullptr),
    T("MMIT", &mmiid, 4, 8, 1, nullptr),
    T("KEYB", &keypid, 3, 4, 0, nullptr),
    T("LITE", &lightid, 8, 29, 0, nullptr),
    T("HVAC", &hvacid, 8, 28, 0, nullptr),
    T("REFR", &refriid, 8, 27, 0, nullptr),
    T("HIST", &histid, 24, 52, 0, nullptr),
    T("RTIM", &rtcid, 5, 11, 1, nullptr),
    T("SMON", &sysmnid, 8, 26, 1, nullptr),
    T("ALRM", &alarmid, 5, 12, 0, nullptr),
    T("R232", &pchanid, 11, 35, 1, nullptr),
    T("R485", &prolkid, 5, 10, 0, nullptr),
    T("MODM", &modemid, 12, 37, 1, nullptr),
    T("IOID", &iohanid, 3, 5, 0, nullptr),
    T("OFFL", &offldid, 24, 53, 0, nullptr),
    T("BOOL", &boolid, 15, 41, 0, nullptr),
    T("DEML", &dlimid, 10, 31, 0, nullptr),
    T("TEST", &test_id, 18, 43, 0, Empty_task),
    T("ETHR", &etherid, 11, 36, 1, nullptr),
    T("ETHL", &eth485hid, 6, 22, 0, Empty_task),
    T("EMUL", &ethsigid, 6, 20, 0, Empty_task),
    T("VDIH", &vdhostid, 11, 34, 0, Empty_task),
    T("VDIS", &vdsourceid, 11, 33, 0, Empty_task),
    T("VDCS", &vdctrlsigid, 11, 32, 0, Empty_task),
    T("KNET", &kntskid, 2, 3, 0, nullptr),
    T("DHC0", &dhcptskid0, 22, 49, 0, Empty_task),
    T("ETR1", &etherrec1, 21, 44, 0, Empty_task),
    T("ETR2", &etherrec2, 21, 45, 0, Empty_task),
    T("ETR3", &etherrec3, 21, 46, 0, Empty_task),
    T("ETR4", &etherrec4, 21, 47, 0, Empty_task),
    T("ETR5", &etherrec5, 21, 48, 0, Empty_task),
    T("SMGS", &smgt_send_tskid, 5, 15, 1, Smgs_task),
    T("SMGR", &smgt_rcv_tskid, 5, 16, 0, Empty_task),
    T("MBMG", &modbus_mgr_task_id, 5, 13, 1, Empty_task),
    T("MBUS", &modbus_task_id, 5, 14, 0, Empty_task),
    T("FTPC", &ftpCliID, 12, 39, 0, Empty_task),
    T("RFMG", &rfmgtid, 12, 38, 0, Empty_task),
    T("ETIP", &ethipsigid, 6, 24, 0, Empty_task),
    T("FTPS", nullptr, 12, 40, 0, nullptr),
    T("WEBS", nullptr, 15, 42, 0, nullptr),
    T("LDII", nullptr, 1, 2, 0, nullptr),
    T("IOIN", nullptr, 3, 6, 0, nullptr),
    T("CHAP", nullptr, 3, 7, 0, nullptr),
    T("EPAS", nullptr, 4, 9, 0, nullptr),
    T("SLAP", nullptr, 5, 18, 0, nullptr),
    T("SLVW", nullptr, 5, 55, 0, nullptr),
    T("LDRV", nullptr, 5, 59, 0, nullptr),
    T("SMDQ", nullptr, 5, 17, 0, nullptr),
    T("EDPS", nullptr, 6, 19, 0, nullptr),
    T("EDPC", nullptr, 6, 21, 0, nullptr),
    T("EMRX", nullptr, 6, 23, 0, nullptr),
    T("KPEG", nullptr, 9, 30, 0, nullptr),
    T("USBT", nullptr, 23, 50, 0, nullptr),
    T("APPU", nullptr, 23, 51, 0, nullptr),
    T("HSTQ", nullptr, 24, 54, 0, nullptr),
    T("XAL0", nullptr, 20, 55, 0, nullptr),
    T("XAL1", nullptr, 20, 56, 0, nullptr),
    T("XAL2", nullptr, 20, 57, 0, nullptr),
    T("XAL3", nullptr, 20, 58, 0, nullptr),
    T("PRCT", nullptr, 1, 1, 0, nullptr),
    T("PRHI", nullptr, 25, 60, 0, nullptr),
    T("PRLO", nullptr, 25, 61, 0, nullptr),
    T("PRLW", nullptr, 25, 62, 0, nullptr),
};
#undef T

task_entry task_queue[TASK_QUEUE_SIZE];
int task_queue_len = 0;
uint32_t next_queue_id = 1;
task_entry task_stack[TASK_STACK_SIZE];
int task_stack_len = 0;
int32_t disabled_interrupt_level = 0;

uint8_t unit_type = QX;
void (*restore_mouse_position_hook)() = nullptr;

namespace {

void Count_refusal() {
  if (Kernel_db_ready()) Kernel_db_add(KP_INFO_MSG_TRASHED_BY_ROUTER, 0, 0, 1);
}

bool Is_queued(uint32_t seq) {
  for (int i = 0; i < task_queue_len; ++i)
    if (task_queue[i].seq == seq) return true;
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
  if (n == 1) Copy_entry(a[from + 1], a[from]);
  else if (n > 1) memmove(&a[from + 1], &a[from], sizeof(task_entry) * static_cast<size_t>(n));
}
void Move_down(task_entry* a, int from, int n) {
  if (n == 1) Copy_entry(a[from - 1], a[from]);
  else if (n > 1) memmove(&a[from - 1], &a[from], sizeof(task_entry) * static_cast<size_t>(n));
}

void Push_master() {
  memset(task_stack, 0, sizeof task_stack);
  task_stack[0].row = MASTER_TASK;
  task_stack[0].tick = Tick_count_ms();
  task_stack_len = 1;
}

// Common front of the sends: the id range, the role and the procedure. Returns
// 1 when the message may be queued, else the send's result (the message is
// then freed).
int Check_receiver(const char* who, uint32_t id, msg_buf** msg, int* row) {
  // A task is never handed a null message.
  if (!msg || !*msg) {
    Pc_printf("ERROR: %s(%d) ignored (null buffer)\n", who, static_cast<int>(id));
    return KERR_NULL_BUFFER;
  }
  if (id < FIRST_TASK_ID || id > LAST_TASK_ID) {
    Pc_printf("ERROR: %s(%d) ignored (invalid task id)\n", who, static_cast<int>(id));
    Count_refusal();
    Free_buffer(*msg, static_cast<int>(id));
    *msg = nullptr;
    return KERR_INVALID_TASK;
  }
  *row = static_cast<int>(id) - TASK_ID_BASE;
  const task_def& t = task_table[*row];
  if ((!Is_role_unit() && !t.remote) || !t.proc) {
    Free_buffer(*msg, static_cast<int>(id));
    *msg = nullptr;
    return 0;
  }
  return 1;
}

}  // namespace

bool Is_role_unit() { return unit_type == QX; }

bool Set_task_procedure(int row, task_proc proc) {
  if (row < 0 || row >= NUM_TASK_ROWS) return false;
  task_table[row].proc = proc;
  return true;
}

void Tasking_reset() {
  for (int i = 0; i < task_queue_len; ++i)
    Free_buffer(task_queue[i].msg, task_queue[i].row + TASK_ID_BASE);
  memset(task_queue, 0, sizeof task_queue);
  task_queue_len = 0;
  next_queue_id = 1;
  Push_master();
  disabled_interrupt_level = 0;
  for (task_def& t : task_table) t.run_time = t.wait_time = 0;
}

void Init_tasking() {
  next_queue_id = 1;
  memset(task_queue, 0, sizeof task_queue);
  task_queue_len = 0;
  Push_master();
  if (Is_role_unit() && restore_mouse_position_hook) restore_mouse_position_hook();
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return;
  msg->kind = MSG_INIT;
  Count_task_message(msg, SMON_TASK_ID);
  ajsend(sysmnid, 0, &msg);
}

uint32_t Queue_task(int row, msg_buf* msg) {
  if (task_queue_len >= TASK_QUEUE_SIZE) {
    Pc_printf("ERROR: Queue_task(%d) ignored (task queue is full)\n", row);
    Count_refusal();
    Free_buffer(msg, row + TASK_ID_BASE);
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
    Free_buffer(msg, row + TASK_ID_BASE);
    return 0;
  }
  uint8_t c = task_table[row].pclass, o = task_table[row].order;
  int pos = 0;
  for (; pos < task_queue_len; ++pos) {
    const task_def& q = task_table[task_queue[pos].row];
    if (q.pclass > c || (q.pclass == c && q.order > o)) break;
  }
  Move_up(task_queue, pos, task_queue_len - pos);
  task_entry& q = task_queue[pos];
  q.msg = msg;
  q.tick = Tick_count_ms();
  q.seq = next_queue_id;
  q.row = static_cast<uint8_t>(row);
  ++next_queue_id;
  ++task_queue_len;
  return task_queue[pos].seq;
}

uint32_t Run_pending_task() {
  if (task_queue_len <= 0) {
    Pc_printf("ERROR: Run_pending_task() ignored (no task pending)\n");
    return 0;
  }
  if (task_stack_len <= 0) {
    Pc_printf("ERROR: Run_pending_task() ignored (no MASTER TASK)\n");
    return 0;
  }
  if (task_stack_len >= TASK_STACK_SIZE) {
    Pc_printf("ERROR: Run_pending_task() ignored (task stack is full)\n");
    return 0;
  }
  Move_up(task_stack, 0, task_stack_len);
  ++task_stack_len;
  Copy_entry(task_stack[0], task_queue[0]);
  Move_down(task_queue, 1, task_queue_len - 1);
  --task_queue_len;
  task_queue[task_queue_len] = task_entry{};

  uint32_t t = Tick_count_ms();
  task_table[task_stack[1].row].run_time += t - task_stack[1].tick;
  task_stack[1].tick = t;
  task_table[task_stack[0].row].wait_time += t - task_stack[0].tick;
  task_stack[0].tick = t;

  uint32_t s = task_stack[0].seq;
  task_table[task_stack[0].row].proc(task_stack[0].msg);

  if (task_stack_len < 2 || task_stack[0].seq != s) {
    Pc_printf("ERROR: task stack corrupted, exiting Run_pending_task()\n");
    return 0;
  }
  t = Tick_count_ms();
  task_table[task_stack[0].row].run_time += t - task_stack[0].tick;
  task_table[task_stack[1].row].wait_time += t - task_stack[1].tick;
  task_stack[1].tick = t;
  Move_down(task_stack, 1, task_stack_len - 1);
  --task_stack_len;
  task_stack[task_stack_len] = task_entry{};
  return s;
}

int ajsend(uint32_t id, int, msg_buf** msg) {
  int row = 0;
  int r = Check_receiver("ajsend", id, msg, &row);
  if (r != 1) return r;
  uint8_t running_class = task_table[task_stack_len > 0 ? task_stack[0].row : 0].pclass;
  msg_buf* m = *msg;
  *msg = nullptr;
  if (Queue_task(row, m) == 0) return KERR_QUEUE_FULL;
  while (task_queue_len > 0 && task_table[task_queue[0].row].pclass < running_class) {
    if (Run_pending_task() == 0) return KERR_NESTED_RUN;
  }
  return 0;
}

int ajsenw(uint32_t id, int, msg_buf** msg) {
  int row = 0;
  int r = Check_receiver("ajsenw", id, msg, &row);
  if (r != 1) return r;
  for (int i = 0; i < task_stack_len; ++i) {
    if (task_stack[i].row == row) {
      Pc_printf("ERROR: ajsenw(%d) ignored (task is already running)\n", static_cast<int>(id));
      Count_refusal();
      Free_buffer(*msg, static_cast<int>(id));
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
    if (Run_pending_task() == 0) return KERR_NESTED_RUN;
  }
  return 0;
}

int Wait_ticks(int ticks) {
  uint32_t deadline = Tick_count_ms() + static_cast<uint32_t>(ticks) * 100u;
  while (static_cast<int32_t>(deadline - Tick_count_ms()) > 0) {
    if (Quit_requested()) break;
    uint32_t step = 1;
    if (Clock_is_virtual()) {
      // Nothing can happen between timer expiries: go straight to the next
      // one (or the deadline) instead of 1-ms steps.
      int64_t left = static_cast<int32_t>(deadline - Tick_count_ms());
      int64_t next = Next_timer_due_ms();
      step = static_cast<uint32_t>(next >= 0 && next < left ? (next > 0 ? next : 1) : left);
    }
    Clock_sleep_ms(step);
    if (!Pump_messages()) break;
  }
  return 4;
}

int Wait_ticks(int, int, int ticks, int) { return Wait_ticks(ticks); }

int Current_task_id() {
  if (task_stack_len <= 0) return MMIT_TASK_ID;
  int row = task_stack[0].row;
  if (row == MASTER_TASK) return MMIT_TASK_ID;
  if (row >= NUM_TASK_ROWS) return -1;
  return row + TASK_ID_BASE;
}

int Task_id_of_cell(uint32_t value) {
  for (int row = 1; row < NUM_TASK_ROWS; ++row)
    if (task_table[row].id_cell && *task_table[row].id_cell == value) return row + TASK_ID_BASE;
  return -1;
}

void Enter_critical() { ++disabled_interrupt_level; }

void Leave_critical() {
  if (disabled_interrupt_level <= 0 && Kernel_db_ready())
    Kernel_db_add(KP_ERRO_ENABLE_INTERRUPTS, 2, 0, 1);
  --disabled_interrupt_level;
}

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

void Empty_task(msg_buf* msg) { Free_buffer(msg, Current_task_id()); }

void Smgs_task(msg_buf* msg) { Free_buffer(msg, SMGS_TASK_ID); }

void Mmi_idle_hook() {}

void Send_timer_message(int timer_id, uint32_t queue_id, int task_id, int32_t retry_ticks) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TIMER, &msg)) {
    Timer_start(timer_id, retry_ticks);
    return;
  }
  Count_timer_message(msg, task_id);
  msg->kind = MSG_TIMER;
  msg->fc = static_cast<uint16_t>(timer_id);
  msg->sndr = 0;
  ajsend(queue_id, 3, &msg);
}
