// The task table and the cooperative scheduler. A task is a procedure that is
// called with one message, handles it to completion and frees or passes it on.
// Sending to a more urgent task runs it at once, nested in the sender; the
// host's loop runs everything else that is pending.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/task_ids.h"

struct msg_buf;
typedef void (*task_proc)(msg_buf* msg);

constexpr int NUM_TASK_ROWS = 64;
constexpr int TASK_QUEUE_SIZE = 255;
constexpr int TASK_STACK_SIZE = 64;
constexpr int MASTER_TASK = 0;     // row of the GUI thread itself
constexpr int TASK_ID_BASE = 199;  // id = 199 + row

// The task of a row of the table and the row of a task (rows past 56 have no
// id that fits a byte and receive no messages).
constexpr task_id Task_of_row(int row) { return Task_of_byte(row + TASK_ID_BASE); }
constexpr int Task_row(task_id t) { return Task_byte(t) - TASK_ID_BASE; }

// A row of the task table. Row n is the task with id n + TASK_ID_BASE (the
// ids are constants, slib/task_ids.h); only the procedure changes, installed
// by the task's subsystem at start-up.
struct task_def {
  task_proc proc;  // null: no procedure in this build
  char tag[4];     // not terminated
  uint8_t remote;  // 1: also runs in the remote-window role
  uint8_t pclass;  // priority class, lower = more urgent
  uint8_t order;   // tie-break within a class, lower first
};
extern task_def task_table[NUM_TASK_ROWS];

struct task_entry {
  msg_buf* msg;
  uint32_t tick;  // ms: queued at, later start of the current slice
  uint32_t seq;
  uint8_t row;
};

// The scheduler's record: the pending-task queue (by class and order), the
// stack of running tasks (slot 0 the one running) and each row's times.
// Tasking_reset puts it back.
struct tasking_rec {
  task_entry task_queue[TASK_QUEUE_SIZE] = {};
  int task_queue_len = 0;
  uint32_t next_queue_id = 1;
  task_entry task_stack[TASK_STACK_SIZE] = {};
  int task_stack_len = 0;
  int32_t disabled_interrupt_level = 0;
  uint32_t run_time[NUM_TASK_ROWS] = {};   // per row: ms spent running
  uint32_t wait_time[NUM_TASK_ROWS] = {};  // per row: ms queued or pre-empted
};
extern tasking_rec tasking;

// Rows of the tasks other code names.
enum : int {
  ROW_DBIF = 1,
  ROW_MMIT = 2,
  ROW_KEYB = 3,
  ROW_LITE = 4,
  ROW_HVAC = 5,
  ROW_REFR = 6,
  ROW_HIST = 7,
  ROW_RTIM = 8,
  ROW_SMON = 9,
  ROW_ALRM = 10,
  ROW_R232 = 11,
  ROW_R485 = 12,
  ROW_MODM = 13,
  ROW_IOID = 14,
  ROW_OFFL = 15,
  ROW_BOOL = 16,
  ROW_DEML = 17,
  ROW_TEST = 18,
  ROW_ETHR = 19,
  ROW_ETHL = 20,
  ROW_SMGS = 32,
  ROW_MBMG = 34,
  ROW_FTPC = 36,
  ROW_RFMG = 37,
};

// The program's role: QX the unit (default), JX the remote window. The unit
// role's number shows in stored names ("ZZJJJJJJ": six base-36 digits of 19).
constexpr uint8_t QX = 19;
constexpr uint8_t JX = 20;
extern uint8_t unit_type;
bool Is_role_unit();

// Subsystems install their task procedures at start-up, before Init_tasking.
// Returns false for a row outside 0..63.
bool Set_task_procedure(int row, task_proc proc);
// Host hook Init_tasking calls in the unit role (restores the main window and
// the mouse position); null: nothing.
extern void (*restore_mouse_position_hook)();

void Init_tasking();
uint32_t Queue_task(int row, msg_buf* msg);  // sequence number, 0 refused
uint32_t Run_pending_task();                 // sequence number run, 0 failed
// Sends: the priority argument is ignored; the buffer passes to the kernel
// whatever the result, and *msg is set to null. A null buffer is refused with
// -55 and a log line (nothing to free).
int ajsend(task_id id, int priority, msg_buf** msg);
int ajsenw(task_id id, int priority, msg_buf** msg);
// The body of a task's timer callback: sends a timer message for timer_id to
// task_id, counted for it; without a free timer buffer the timer is started
// again for retry_ticks instead.
void Send_timer_message(int timer_id, task_id task, int32_t retry_ticks);
int Wait_ticks(int ticks);
int Wait_ticks(int unused1, int unused2, int ticks, int unused4);
task_id Current_task_id();

void Enter_critical();
void Leave_critical();

int Resource_create(uint32_t* handle, const char* name, int flags);
int Resource_create_unnamed(uint32_t* handle);
int Resource_reserve(uint32_t handle, int wait = 0);
int Resource_release(uint32_t handle);

// Diagnostics. Format_task_entry needs TASK_ENTRY_TEXT bytes; the print calls
// write whole lines into text (size bytes, always terminated) and return the
// number of lines written.
constexpr size_t TASK_ENTRY_TEXT = 32;
void Format_task_entry(char* text, int row, const msg_buf* msg);
int Print_task_stack(char* text, size_t size, int first_stack_slot, int first_queue_slot,
                     int count);
int Print_task_list(char* text, size_t size, int first_row, int count);

// Empty procedures.
void Empty_task(msg_buf* msg);
void Smgs_task(msg_buf* msg);
void Mmi_idle_hook();

// Kernel error codes.
enum : int {
  KERR_INVALID_TASK = -1,
  KERR_TIMER_SLOT = -10,
  KERR_NO_TIMER = -11,
  KERR_TIMER_PERIOD = -13,
  KERR_NESTED_RUN = -15,
  KERR_NULL_BUFFER = -55,
  KERR_QUEUE_FULL = -73,
};

// Back to the state before Init_tasking: the queued messages freed, the
// queue empty, the master task alone on the stack, the times zero (the
// installed procedures stay).
void Tasking_reset();
